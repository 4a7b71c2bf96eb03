#pragma once
// The connection settings window: applies the six settings, opens `slip`, and saves them
// to connect_p.ini after a successful connection only.
#include <QDialog>

#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TConnect2Frm : public QDialog {
    Q_OBJECT
public:
    explicit TConnect2Frm(QWidget *owner = nullptr);

    QComboBox *txtHIS;
    QLineEdit *host1;
    QLineEdit *user1;
    QLineEdit *pass1;
    QLineEdit *db1;
    QLineEdit *port1;
    QPushButton *cxButton1;

    QString path_ini;

    void cxButton1Click();

    // The connect action on these values, without the window (the login's automatic connection
    // runs it on the settings file's values): opens `slip` and, once connected, saves the values.
    struct ConnectOutcome {
        bool connected;
        QString caption;  // for the login window's connection button
    };
    static ConnectOutcome connectAction(const settings::ConnectSettings &values, IniFile &store);

signals:
    // The caption the login window's connection button takes after a connect action.
    void connectCaption(const QString &caption);

private:
    void FormCreate();
    IniFile ControlStore1;
};
