/*
 * A dialog that sets the database connection. The constructor builds the form, and FormCreate
 * fills it from the settings file. The button gathers the fields and runs the static
 * connectAction. That action checks the port, configures the shared slip connection with the
 * login's credentials and the menu roles, opens it and sorts any failure by kind. It writes the
 * settings back only when the server answered. The caption is emitted after every attempt, and the
 * window closes unless the server could not be reached.
 */
#include "app/Connect2U.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace {
// Every key connectAction writes or removes lives in this section.
const QString kSection = u"setting2"_s;
}

TConnect2Frm::TConnect2Frm(QWidget *owner, const Credentials &credentials)
    : QDialog(owner),
      path_ini(settings::connectIniPath()),
      ControlStore1(path_ini),
      credentials_(credentials) {
    setObjectName(u"Connect2Frm"_s);
    setWindowTitle(u"ตั้งค่าการเชื่อมต่อฐานข้อมูล"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"Connect DB"_s, this));

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 12);
    txtHIS = new QComboBox(this);
    txtHIS->setObjectName(u"txtHIS"_s);
    // Editable, so a value other than the single listed item can be typed and saved as HIS.
    txtHIS->setEditable(true);
    txtHIS->addItem(u"VPN"_s);
    txtHIS->setStyleSheet(u"QComboBox { color: red; }"_s);
    const auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(220);
        return e;
    };
    host1 = edit(u"host1"_s);
    db1 = edit(u"db1"_s);
    port1 = edit(u"port1"_s);
    form->addRow(u"Security"_s, txtHIS);
    form->addRow(u"Server :"_s, host1);
    form->addRow(u"DB :"_s, db1);
    form->addRow(u"port :"_s, port1);
    layout->addLayout(form);

    auto *bar = new ui::FooterBar(this);
    bar->row()->addStretch();
    cxButton1 = bar->add(new QPushButton(u"เชื่อมฐานข้อมูล"_s, this));
    cxButton1->setObjectName(u"cxButton1"_s);
    // Not auto-default, so pressing Return in a field does not start a connect.
    cxButton1->setAutoDefault(false);
    layout->addWidget(bar);

    ui::onClick(cxButton1, this, &TConnect2Frm::cxButton1Click);
    // Runs after every field exists, since it writes into all four.
    FormCreate();
}

void TConnect2Frm::FormCreate() {
    const settings::ConnectSettings s = settings::connectSettings(ControlStore1);
    host1->setText(s.server);
    db1->setText(s.database);
    port1->setText(s.port);
    txtHIS->setCurrentText(s.his);
}

void TConnect2Frm::cxButton1Click() {
    settings::ConnectSettings values;
    values.server = host1->text();
    values.database = db1->text();
    values.port = port1->text();
    values.his = txtHIS->currentText();
    const ConnectOutcome out = connectAction(values, credentials_, ControlStore1);
    // Emitted on every outcome: "Not connect!!" when unreachable, otherwise the HIS value followed
    // by ".connect".
    emit connectCaption(out.caption);
    // The person is here to mend the settings: the reason, and the window stays.
    if (out.result == Result::Unreachable)
        ui::info(out.error);
    else
        accept();
}

TConnect2Frm::ConnectOutcome TConnect2Frm::connectAction(const settings::ConnectSettings &values,
                                                         const Credentials &credentials, IniFile &store) {
    // The port is checked before any setting changes, so a typing slip leaves an open
    // connection alone.
    bool isNumber = false;
    // toInt fails on empty text or any non-digit, for example "33o6", and the throw happens before
    // slip is changed.
    const int port = values.port.toInt(&isNumber);
    if (!isNumber)
        throw std::runtime_error(u"'%1' ไม่ใช่ตัวเลขจำนวนเต็ม (port)"_s.arg(values.port).toStdString());

    db::Connection &connection = slip();
    connection.setServer(values.server);
    connection.setDatabase(values.database);
    connection.setUser(credentials.user);
    connection.setPassword(credentials.password);
    connection.setPort(port);
    // The menu roles are set as session roles before opening.
    connection.setSessionRoles(registry::menuRoles());
    Result result = Result::Connected;
    QString error;
    try {
        connection.open();
    } catch (const db::DbError &e) {
        // Only the kind of failure is kept: the server's text may name the account.
        qWarning("connect failed: error %u", e.code());
        // Only NoRole and Unreachable keep a message; Refused and PasswordExpired carry the kind
        // alone.
        switch (db::accountRefusal(e)) {
            case db::AccountRefusal::Refused:
                result = Result::Refused;
                break;
            case db::AccountRefusal::PasswordExpired:
                result = Result::PasswordExpired;
                break;
            case db::AccountRefusal::NoRole:
                result = Result::NoRole;
                error = e.message();
                break;
            case db::AccountRefusal::None:
                result = Result::Unreachable;
                // The message is built from the code, the server's text and the typed server, port
                // and database.
                error = db::connectionFailureMessage(e.code(), e.message(), values.server, values.port,
                                                     values.database);
        }
    }
    // Unreachable returns before any write, so the file keeps the last working values.
    if (result == Result::Unreachable) return {result, u"Not connect!!"_s, error};
    // Reached on success and on any refusal by the server, which shows that these values reach a
    // server.
    store.writeString(kSection, u"Server"_s, values.server);
    store.writeString(kSection, u"Database"_s, values.database);
    store.writeString(kSection, u"Port"_s, values.port);
    store.writeString(kSection, u"HIS"_s, values.his);
    // What earlier versions kept here: a desk holds no database password.
    store.remove(kSection, u"Username"_s);
    store.remove(kSection, u"Password"_s);
    // All writes and removals go out in one save.
    store.save();
    // With HIS "VPN", the caption is "VPN.connect".
    return {result, values.his + u".connect"_s, error};
}
