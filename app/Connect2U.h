#pragma once
// The connection settings window: the server list, port, database and the caption label. It opens
// `slip` as the person whose name and password the login window holds, and saves the settings to
// connect_p.ini once the server has answered. It keeps no user or password: a desk holds none.
#include <QDialog>

#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TConnect2Frm : public QDialog {
    Q_OBJECT
public:
    // `credentials`: the login window's typed name and password, for the connect action.
    struct Credentials {
        QString user;
        QString password;
    };
    explicit TConnect2Frm(QWidget *owner = nullptr, const Credentials &credentials = {});

    QComboBox *txtHIS;
    QLineEdit *host1;
    QLineEdit *db1;
    QLineEdit *port1;
    QPushButton *cxButton1;

    QString path_ini;

    void cxButton1Click();

    // The connect action on these values, without the window (the login runs it on the settings
    // file's values): opens `slip` as the person and, once the server has answered (it let the
    // person in, or refused their name or password), saves the values. Shows nothing: the caller
    // says why it failed (`error`, in Thai).
    enum class Result {
        Connected,
        Refused,          // the server refused the account: unknown, wrong password, locked
        PasswordExpired,  // the account's one-time password must be replaced first
        NoRole,           // the account holds no role of the program (error says so)
        Unreachable,      // no server answered, or not as the settings require (TLS)
    };
    struct ConnectOutcome {
        Result result;
        QString caption;  // for the login window's connection button
        QString error;    // the reason, for NoRole and Unreachable
    };
    static ConnectOutcome connectAction(const settings::ConnectSettings &values,
                                        const Credentials &credentials, IniFile &store);

signals:
    // The caption the login window's connection button takes after a connect action.
    void connectCaption(const QString &caption);

private:
    void FormCreate();
    IniFile ControlStore1;
    Credentials credentials_;
};
