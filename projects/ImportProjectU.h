#pragma once
// Consolidation of the five-year list: the new projects waiting to be added beside the list, the
// addition on request, and the list's export to Excel.
#include <QDialog>

#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QPushButton;
namespace ui {
class DataGrid;
}  // namespace ui

class TImportProjectFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImportProjectFrm(QWidget *owner = nullptr);

    db::Dataset ListQr;     // the waiting projects (the addition's selection)
    db::Dataset ProjectQr;  // the five-year list with each entry's total

    QGroupBox *cxGroupBox1;  // โครงการใหม่ (รอส่งโครงการหลัก)
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox2;  // ข้อมูลโครงการ 5 ปี (โครงการหลัก)
    ui::DataGrid *cxGrid2;
    QLabel *Label1;
    QPushButton *cxButton1;  // นำเข้าโครงการใหม่
    QLabel *Label2;
    QPushButton *cxButton2;  // ส่งออกข้อมูล Excel

    void FormShow();
    void ListQrAfterOpen();
    void ProjectQrAfterOpen();
    void cxButton1Click();
    void cxButton2Click();

    static QString exportFileName() { return QStringLiteral("project5year.xls"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
