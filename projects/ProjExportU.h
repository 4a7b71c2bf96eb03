#pragma once
// The annual report: the projects of a fiscal year with their project text and budget, the budget
// summary by strategic issue and budget source, and each exported to a workbook.
#include <QDialog>

#include "platform/db/Dataset.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
namespace ui {
class DataGrid;
class HeaderBar;
}  // namespace ui

class TProjExportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProjExportFrm(QWidget *owner = nullptr);

    db::Dataset ListQr;
    db::Dataset MoneyQr;

    ui::HeaderBar *dxBarHeader;
    QGroupBox *cxGroupBox1;
    QComboBox *txtYear;
    QPushButton *cxButton1;  // ประมวลผลข้อมูล
    QPushButton *cxButton5;  // ส่งออกข้อมูลโครงการฯ
    QPushButton *cxButton2;  // ส่งออกข้อมูลสรุปงบประมาณ
    QTabWidget *cxPageControl1;
    ui::DataGrid *cxGrid1;  // projects
    ui::DataGrid *cxGrid2;  // summary
    QLabel *lblCount;       // the bottom bar's caption

    void txtYearPropertiesChange();
    void cxButton1Click();
    void cxButton5Click();
    void cxButton2Click();
};
