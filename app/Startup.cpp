#include "app/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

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
#include "salary/core/SlipProtection.h"

namespace startup {

namespace {

// Closes the login window once it is on the screen (painted the first time, or after five seconds on
// a platform that never paints) and has made its automatic connection, and says so on standard output
// (the start-up benchmark checks that the login, not an error, was shown).
class QuitAtLogin : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *login = qobject_cast<TLoginFrm *>(watched);
        if (login && event->type() == QEvent::Show) QTimer::singleShot(5000, login, [login] { quit(login); });
        if (login && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, login, [login] { quit(login); });  // once this paint is done
        }
        return false;
    }

private:
    static void quit(TLoginFrm *login) {
        if (!login->isVisible()) return;
        std::printf("shown: %s\n", login->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        login->done(QDialog::Rejected);
    }
    bool painted_ = false;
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

namespace {

// What opening the connection and the start-up checks found, said on the window thread afterwards.
struct Opened {
    QString failure;      // no profile reaches a server
    QStringList errors;   // each check's error report, in order
    QString versionInfo;  // an older database
    bool refuse = false;  // a newer database
};

QString errorText(const std::function<void()> &fn) {
    try {
        fn();
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ");
    }
}

// What a check says: its report, or the error that stopped it; empty when all is well.
QString checkSays(const std::function<QString()> &check) {
    QString said;
    const QString error = errorText([&] { said = check(); });
    return error.isEmpty() ? said : error;
}

void openAndCheck(TDataModule1 &dataModule, Opened &out) {
    out.failure = errorText([&] { openConnection(dataModule); });
    if (!out.failure.isEmpty()) return;
    db::Connection &connection = dataModule.slip;
    // A database newer than this program knows is not touched; an older one works, and the
    // administrator is told to carry it forward.
    QString said;
    const QString versionError =
        errorText([&] { said = db::schemaVersionMessage(db::schemaVersion(connection), &out.refuse); });
    if (!versionError.isEmpty()) {
        out.errors << versionError;
        out.refuse = false;
    } else if (out.refuse) {
        out.errors << said;
    } else {
        out.versionInfo = said;
    }
    if (out.refuse) return;
    // A password column too narrow for a hash is said now, not when a password change fails.
    if (const QString problem = checkSays([&] { return password::columnTooNarrow(connection); });
        !problem.isEmpty())
        out.errors << problem;
    // A table that cannot roll back would keep half of an all-or-nothing write.
    if (const QString problem = checkSays([&] { return db::tablesWithoutTransactions(connection); });
        !problem.isEmpty())
        out.errors << problem;
}

}  // namespace

int run(const Options &options) {
    // A password rule for slip files that would protect no one stops the program before it connects.
    if (const QString problem = salary::slipProtectionProblem(settings::deployment()); !problem.isEmpty()) {
        ui::errorReport(problem);
        return 1;
    }
    TDataModule1 dataModule(false);
    // The connection opens, and the start-up checks run, while the main window is built: with a
    // distant server the two waits overlap. Nothing is shown before the outcome is known, and the
    // window thread touches neither the connection nor the data module until then.
    Opened opened;
    std::thread connecting([&] { openAndCheck(dataModule, opened); });
    std::optional<TMainFrm> mainFrm;
    const QString built = errorText([&] { mainFrm.emplace(); });
    connecting.join();
    if (!opened.failure.isEmpty()) {
        // No profile reaches a server: nothing in the program could work, so it ends before any window.
        ui::errorReport(opened.failure);
        return 1;
    }
    if (!built.isEmpty()) {
        ui::errorReport(built);
        return 1;
    }
    for (const QString &error : std::as_const(opened.errors)) ui::errorReport(error);
    if (opened.refuse) return 1;
    if (!opened.versionInfo.isEmpty()) ui::info(opened.versionInfo);

    QuitAtLogin quitAtLogin;
    if (options.quitAtLogin) qApp->installEventFilter(&quitAtLogin);
    mainFrm->FormCreate();
    if (TMainFrm::terminateRequested() || options.quitAtLogin) return 0;
    return QApplication::exec();
}

}  // namespace startup
