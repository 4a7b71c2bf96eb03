#pragma once
// Entering a new salary-slip account into the member form's account list.
#include <QDialog>

#include "platform/db/Dataset.h"

class QLineEdit;
class QPushButton;

class TAddFrm : public QDialog {
    Q_OBJECT
public:
    // `accounts` is the member form's account list; a new account starts with `defaultHash`.
    TAddFrm(db::Dataset &accounts, const QString &defaultHash, QWidget *owner = nullptr);

    QLineEdit *txtCID;
    QLineEdit *txtFullName;
    QLineEdit *txtMail;
    QPushButton *cxButton2;  // บันทึก
    QPushButton *cxButton1;  // ปิดฟอร์ม

    void FormShow();
    void cxButton2Click();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc and the window's close button cancel like Close

private:
    db::Dataset &UserQr;
    QString defaultHash_;
    bool shown_ = false;
    bool saved_ = false;
};
