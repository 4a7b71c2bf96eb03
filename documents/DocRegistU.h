#pragma once
// Registration of stored documents with the date from which each may be disposed of.
#include <QDialog>

#include "documents/core/Registrations.h"
#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class DataGrid;
class DateBox;
class LookupCombo;
}  // namespace ui

class TDocRegistFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDocRegistFrm(QWidget *owner = nullptr);

    db::Dataset TypeQr;
    db::Dataset RoomQr;
    db::Dataset RegistQr;

    QGroupBox *cxGroupBox1;                // ข้อมูล
    ui::DateBox *cxDBDateEdit1;            // doc_regist_date
    ui::LookupCombo *cxDBLookupComboBox1;  // doc_type_id
    ui::LookupCombo *cxDBLookupComboBox2;  // doc_room_id
    QLineEdit *cxDBTextEdit1;              // doc_regist_name
    QPlainTextEdit *cxDBMemo1;             // doc_regist_member
    QLineEdit *txtSubID;                   // org_sub_id (hidden)
    QLineEdit *txtCIDadd;                  // cid (hidden)
    QPushButton *btn_del;
    QPushButton *btn_add;
    QPushButton *btn_edit;
    QPushButton *btn_cancel;
    QPushButton *btn_save;
    QGroupBox *cxGroupBox2;  // รายละเอียด
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton1;  // ปิดฟอร์ม
    QLabel *txtSub_id;
    QLabel *txtCID;

    void FormShow();
    void btn_addClick();
    void btn_editClick();
    void btn_cancelClick();
    void btn_saveClick();
    void btn_delClick();

    // Escape, the window's close box and cxButton1 all come here: a changed row that is not saved
    // is not left without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillDisposalDate();
    documents::Owner owner() const;
    void reopenAt(qlonglong id);
    // The registration on screen as this desk read it, or with what was typed.
    documents::Registration shownRow(bool asRead) const;
    bool hasUnsavedChange() const;
    // Saving as btn_save does; true when the row is stored.
    bool save();
    void showSaved(qlonglong id);
    enum class Settled { Stored, NotStored, Unknown };
    Settled settle();
    // A new row whose insert lost the commit's answer: its key, until the server has said whether
    // it is stored. Nothing is sent for the row before that.
    qlonglong unsettled_ = 0;
    bool shown_ = false;
    // The pending row's disposal date was filled in by an attempt to write it, not read as stored.
    bool disposalFilled_ = false;
};
