#pragma once
// The one-day agenda of a report group's executives: selection, grid and the printed agenda.
#include <QDialog>

#include "platform/db/Dataset.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
namespace ui {
class DataGrid;
class DateBox;
class LookupCombo;
}  // namespace ui

class TReportActivityFrm : public QDialog {
    Q_OBJECT
public:
    explicit TReportActivityFrm(QWidget *owner = nullptr);

    db::Dataset ListQr;
    db::Dataset DataQr;
    QGroupBox *cxGroupBox1;  // เงื่อนไข
    ui::DateBox *cxDateEdit1;
    ui::LookupCombo *cxLookupComboBox1;
    QCheckBox *cxCheckBox1;  // ทั้งหมด
    QCheckBox *cxCheckBox2;  // เฉพาะ ผอ.กลุ่ม
    QPushButton *cxButton1;  // ประมวลผล
    QGroupBox *cxGroupBox2;  // รายละเอียด
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton2;  // พิมพ์รายงาน

    void cxCheckBox1PropertiesChange();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
};
