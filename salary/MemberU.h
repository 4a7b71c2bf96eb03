#pragma once
// The salary-slip accounts: find, add and edit them, change their type and status, reset a password
// to the portal's default password, read an account's change log and print account sheets.
#include <QDialog>

#include "platform/db/Dataset.h"
#include "salary/core/MemberSql.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class LookupCombo;
}  // namespace ui

class TMemberFrm : public QDialog {
    Q_OBJECT
public:
    explicit TMemberFrm(QWidget *owner = nullptr);

    db::Dataset UserQr;     // the account list; the detail edits and the add dialog are bound to it
    db::Dataset StatusQr;   // statuses offered in the status list
    db::Dataset LogListQr;  // change log of the selected account
    db::Query ChkPrintQr;   // does the selected account still have the default password?
    db::Query ReportQr;     // rows of the account sheets

    QGroupBox *cxGroupBox1;  // ข้อมูลสมาชิก
    QLineEdit *txtSearch;
    QPushButton *cxButton1;  // ค้นหา
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox2;  // รายละเอียด
    QLineEdit *txtID;
    QLineEdit *txtCID2;
    QLineEdit *txtFullName;
    QLineEdit *txtMail;
    QComboBox *txtType;
    ui::LookupCombo *txtStatus;
    QPushButton *BT_Reset;
    QPushButton *cxButton2;  // เพิ่ม
    QPushButton *btn_print;  // พิมพ์รายงาน
    QCheckBox *cxCheckBox1;  // New All
    QPushButton *cxButton3;  // แก้ไข
    QPushButton *cxButton4;  // บันทึก
    ui::DataGrid *cxGrid2;   // change log
    QLabel *txtCID;
    QLabel *txtUser;

    void FormShow();
    void cxButton1Click();
    void cxGrid1DBTableView1CellClick();
    void cxButton3Click();
    void cxButton4Click();
    void BT_ResetClick();
    void cxButton2Click();
    void btn_printClick();
    void txtStatusPropertiesEditValueChanged();
    void txtTypePropertiesEditValueChanged();

    // Escape and the window's close box come here: an edited account is not left unsaved without
    // asking (a status or type already logged stays logged).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setDetailEditable(bool on);
    void followNoClick();
    void reopenLog();
    void logPick(const QString &field, QString &logged, const QString &action);
    void syncDefaultHash();
    static QString deploymentDiffersText();
    QString storedText(const QString &field) const;
    salary::DefaultPassword defaults() const;

    QString problem_;  // what is wrong with the stored default password; empty when usable
    salary::DefaultPassword default_;
    QString logCid_;  // the citizen number whose change log is shown
    bool shown_ = false;
    bool deploymentDiffers_ = false;     // df_pwd row 1 changed since the form read it
    QString loggedStatus_, loggedType_;  // the values last logged (or shown at Edit) of the account
};
