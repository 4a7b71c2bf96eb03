#pragma once
// The connection settings window: applies the six settings, opens `slip`, and saves them
// to connect_p.ini after a successful connection only.
#include <QDialog>

#include "platform/core/IniFile.h"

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

signals:
    // The caption the login window's connection button takes after a connect action.
    void connectCaption(const QString &caption);

private:
    void FormCreate();
    IniFile ControlStore1;
};
