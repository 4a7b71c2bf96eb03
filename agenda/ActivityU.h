#pragma once
// The appointments of the executive whom the user serves as secretary, one day at a time, and their
// export to a calendar file.
#include <QDialog>

#include "agenda/core/Appointments.h"
#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace ui {
class DataGrid;
class DateBox;
}  // namespace ui

class TActivityFrm : public QDialog {
    Q_OBJECT
public:
    explicit TActivityFrm(QWidget *owner = nullptr);

    db::Dataset MNListQr;
    db::Dataset ActivityQr;

    QGroupBox *cxGroupBox1;  // ผู้บริหาร
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox2;      // นัดวาระผู้บริหาร
    QLineEdit *cxDBTextEdit1;    // the executive's m_fullname
    QLineEdit *cxDBTextEdit2;    // m_position
    QLineEdit *cxDBTextEdit3;    // m_position_full
    ui::DateBox *cxDBDateEdit1;  // vstdate
    QTimeEdit *cxDBTimeEdit1;    // vsttime
    QPlainTextEdit *cxDBMemo1;   // activity_list
    QPlainTextEdit *cxDBMemo2;   // place_name
    QPlainTextEdit *cxDBMemo3;   // units
    QPlainTextEdit *cxDBMemo4;   // bodyset_id
    QLineEdit *cxDBTextEdit4;    // join_man
    QLineEdit *cxDBTextEdit5;    // sub_phone
    QGroupBox *cxGroupBox3;      // รายละเอียด
    ui::DateBox *txtDate;
    QPushButton *cxButton3;  // ประมวลผล
    ui::DataGrid *cxGrid2;
    ui::DateBox *txtIcsFrom;
    ui::DateBox *txtIcsTo;
    QPushButton *btnIcs;  // ส่งออกปฏิทิน
    QLabel *txtMM_id;
    QLabel *txtType;
    QLabel *txtCID;
    QPushButton *cxButton1;  // ลบรายการ
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *cxButton2;  // ยกเลิก
    QPushButton *btnSave;

    void FormShow();
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void cxButton2Click();
    void cxButton1Click();
    void cxButton3Click();
    void btnIcsClick();

    // Escape and the window's close box come here: a changed appointment is not left unsaved
    // without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool hasUnsavedChange() const;
    // Saving as btnSave does; true when the appointment is stored.
    bool save();
    // False, with a message, when the user serves no executive in service.
    bool haveExecutive() const;
    agenda::Appointment appointmentOnScreen() const;
    // Writes the appointment on screen and reads the list again; false, with a message, when refused.
    bool storeAppointment();
    bool shown_ = false;
};
