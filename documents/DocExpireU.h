#pragma once
// The disposal list: the work group's registered documents whose disposal date has come by a chosen
// date, as the office draws it up before destroying documents, and its printed report. Read-only.
#include <QDialog>

#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QPushButton;
namespace ui {
class DataGrid;
class DateBox;
}  // namespace ui

class TDocExpireFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDocExpireFrm(QWidget *owner = nullptr);

    db::Dataset DataQr;
    QGroupBox *cxGroupBox1;  // เงื่อนไข
    ui::DateBox *txtDate;    // disposal dates up to this day
    QPushButton *cxButton1;  // ประมวลผล
    QGroupBox *cxGroupBox2;  // รายละเอียด
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton2;  // พิมพ์รายงาน
    QPushButton *cxButton3;  // ปิดฟอร์ม
    QLabel *txtSub_id;

    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
