#pragma once
// What was dispensed over a range of requisition dates: the work group's requisitions and lines, the
// organization's totals per item, and the two printed reports (work group and organization).
#include <QDialog>

#include "platform/db/Dataset.h"
#include "supplies/core/Reports.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class DataGrid;
class DateBox;
class HeaderBar;
}  // namespace ui

class TDocReportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDocReportFrm(QWidget *owner = nullptr);

    db::Query OrgQr;
    db::Dataset GroupQr;      // the requisition list: one row per batch
    db::Dataset ListOrderQr;  // dispensed lines of the work group, or of one batch
    db::Dataset OrgGrQr;      // the organization's totals per item
    db::Query Report1Qr;      // work-group report
    db::Query Report2Qr;      // organization report

    ui::HeaderBar *dxBarHeader;
    QGroupBox *cxGroupBox3;  // เงื่อนไข
    ui::DateBox *txtDate1;
    ui::DateBox *txtDate2;
    QPushButton *cxButton1;  // ประมวลผล
    QPushButton *cxButton4;  // พิมพ์รายงานหน่วยงาน (prints the work-group report)
    QPushButton *cxButton2;  // พิมพ์รายงานกลุ่มงาน (prints the organization report)
    QGroupBox *cxGroupBox1;  // ข้อมูลเบิก
    ui::DataGrid *cxGrid1;   // requisitions
    QTabWidget *cxPageControl1;
    QWidget *cxTabSheet1;    // ระดับกลุ่มงาน
    QWidget *cxTabSheet2;    // ระดับหน่วยงาน
    QGroupBox *cxGroupBox2;  // รายละเอียด (lines)
    QGroupBox *cxGroupBox4;  // รายละเอียด (totals)
    ui::DataGrid *cxGrid2;   // lines
    ui::DataGrid *cxGrid3;   // totals
    QLabel *txtSub_id;
    QLabel *txtType;
    QLabel *txtCID;
    QLabel *txtG_id;
    QLineEdit *txtVN;

    void FormShow();
    void cxButton1Click();
    void cxGrid1DBTableView1CellClick();
    void cxButton4Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    supplies::DateRange range() const;
    bool shown_ = false;
};
