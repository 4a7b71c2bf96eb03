#include "app/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "app/LoginU.h"
#include "app/MainU.h"
#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/db/PasswordStore.h"
#include "platform/db/SchemaCheck.h"
#include "platform/db/SchemaVersion.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"

namespace startup {

namespace {

// Closes the login window once it has been shown and has made its automatic connection, and says
// so on standard output (the start-up benchmark checks that the login, not an error, was shown).
class QuitAtLogin : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *login = qobject_cast<TLoginFrm *>(watched))
                QTimer::singleShot(0, login, [login] {
                    std::printf("shown: %s\n", login->windowTitle().toUtf8().constData());
                    std::fflush(stdout);
                    login->done(QDialog::Rejected);
                });
        return false;
    }
};

}  // namespace

Options fromEnvironment() {
    Options o;
    o.quitAtLogin = qEnvironmentVariable("VARNELAPP_QUIT_AT_LOGIN") == QStringLiteral("1");
    return o;
}

void openConnection(TDataModule1 &dataModule) {
    db::Connection &connection = dataModule.slip;
    const settings::ConnectSettings s = settings::connectSettings(IniFile(settings::connectIniPath()));
    bool isNumber = false;
    const int port = s.port.toInt(&isNumber);
    if (isNumber) {
        connection.setServer(s.server);
        connection.setDatabase(s.database);
        connection.setUser(s.user);
        connection.setPassword(s.password);
        connection.setPort(port);
        try {
            connection.open();
            return;
        } catch (const db::DbError &) {
            // The login reports this profile's failure itself ("Connect False").
        }
    }
    dataModule.openBuiltinProfile();
}

int run(const Options &options) {
    TDataModule1 dataModule(false);
    try {
        openConnection(dataModule);
    } catch (const std::exception &e) {
        // No profile reaches a server: nothing in the program could work, so it ends before any window.
        ui::errorReport(QString::fromUtf8(e.what()));
        return 1;
    }

    // A database newer than this program knows is not touched; an older one works, and the
    // administrator is told to carry it forward.
    bool refuse = false;
    const bool checked = ui::guarded([&] {
        const QString said = db::schemaVersionMessage(db::schemaVersion(dataModule.slip), &refuse);
        if (refuse)
            ui::errorReport(said);
        else if (!said.isEmpty())
            ui::info(said);
    });
    if (checked && refuse) return 1;

    // A password column too narrow for a hash is said now, not when a password change fails.
    ui::guarded([&] {
        const QString narrow = password::columnTooNarrow(dataModule.slip);
        if (!narrow.isEmpty()) ui::errorReport(narrow);
    });
    // A table that cannot roll back would keep half of an all-or-nothing write.
    ui::guarded([&] {
        const QString plain = db::tablesWithoutTransactions(dataModule.slip);
        if (!plain.isEmpty()) ui::errorReport(plain);
    });

    QuitAtLogin quitAtLogin;
    if (options.quitAtLogin) qApp->installEventFilter(&quitAtLogin);
    TMainFrm mainFrm;
    mainFrm.FormCreate();
    if (TMainFrm::terminateRequested() || options.quitAtLogin) return 0;
    return QApplication::exec();
}

}  // namespace startup
