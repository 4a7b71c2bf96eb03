#include "app/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/LoginU.h"
#include "app/MainU.h"
#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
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

namespace {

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

}  // namespace

DatabaseChecks checkDatabase(db::Connection &connection) {
    DatabaseChecks out;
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
    if (out.refuse) return out;
    // A table that cannot roll back would keep half of an all-or-nothing write.
    if (const QString problem = checkSays([&] { return db::tablesWithoutTransactions(connection); });
        !problem.isEmpty())
        out.errors << problem;
    return out;
}

int run(const Options &options) {
    if (const QString problem = settings::deploymentProblem(); !problem.isEmpty()) {
        ui::errorReport(problem);
        return 1;
    }
    // A password rule for slip files that would protect no one stops the program before it connects.
    if (const QString problem = salary::slipProtectionProblem(settings::deployment()); !problem.isEmpty()) {
        ui::errorReport(problem);
        return 1;
    }
    TDataModule1 dataModule;
    std::optional<TMainFrm> mainFrm;
    if (const QString built = errorText([&] { mainFrm.emplace(); }); !built.isEmpty()) {
        ui::errorReport(built);
        return 1;
    }

    QuitAtLogin quitAtLogin;
    if (options.quitAtLogin) qApp->installEventFilter(&quitAtLogin);
    mainFrm->FormCreate();
    if (TMainFrm::terminateRequested() || options.quitAtLogin) return 0;
    return QApplication::exec();
}

}  // namespace startup
