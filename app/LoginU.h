#pragma once
// The login window: reconnects from the settings file before every attempt, looks the user up,
// fills CurrentUser and chooses the menu set.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainFrm;

class TLoginFrm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginFrm(TMainFrm *owner);

    QLineEdit *txtUsername;
    QLineEdit *txtPassword;
    QPushButton *cxButton1;  // connection settings
    QPushButton *cxButton4;  // AutoConn, never visible
    QPushButton *cxButton3;  // log in
    QPushButton *cxButton2;  // end the program

    void FormShow();
    void cxButton4Click();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton2Click();

    // The visible tabs, the dispensing button and the selected tab for a login of `rows` rows.
    static void applyMenuSet(TMainFrm *main, int rows);

    // Closes the window only for "ปิดโปรแกรม": Escape and the close box leave it open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setConnectCaption(const QString &caption);
    TMainFrm *main_;
    bool shown_ = false;
    bool ending_ = false;  // "ปิดโปรแกรม" was pressed
};
