#pragma once
// The login window: each attempt connects to the server as the person typed (the server checks
// their password and enables their menu role), runs the start-up checks as that person, reads
// their row into CurrentUser and shows the tabs their role opens.
#include <QDialog>

#include "app/Connect2U.h"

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

    // The visible tabs, the dispensing button and the selected tab for a session whose menu role
    // opens `tabs`.
    static void applyMenuSet(TMainFrm *main, const QStringList &tabs, const QString &menuRole);

    // Closes the window only for "ปิดโปรแกรม": Escape and the close box leave it open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setConnectCaption(const QString &caption);
    TConnect2Frm::ConnectOutcome connectAs(const QString &password);
    void offerSettings(const QString &why);
    bool replaceExpiredPassword();
    void endProgram();
    TConnect2Frm::Credentials typed() const;
    TMainFrm *main_;
    bool shown_ = false;
    bool ending_ = false;  // "ปิดโปรแกรม" was pressed
};
