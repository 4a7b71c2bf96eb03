#pragma once
// What every varnelctl command shares: its exit codes, standard error for messages, the connection
// from the program's settings file or options, and the program's login.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

#include "platform/db/Backup.h"
#include "platform/db/Connection.h"
#include "registry/core/Login.h"

namespace ctl {

enum Exit { Done = 0, Failed = 1, WrongUse = 2, Refused = 3 };

// Messages and progress (Thai) go here; results go to standard output.
QTextStream &err();
QTextStream &out();

// A password from the environment variable, else typed at the terminal without echo.
QString secret(const char *variable, const QString &prompt);

// The database account of the program's own settings file, each part overridable by an option.
db::ServerAccount account(const QCommandLineParser &p);

void open(db::Connection &c, const db::ServerAccount &a);

// The user named by --login logs in as in the program's login window and must be `allowed` (by
// role or by the menu set the login opens). Says why on standard error when not.
using Allowed = std::function<bool(const registry::LoginOutcome &)>;
std::optional<registry::LoginOutcome> loggedIn(db::Connection &c, const QCommandLineParser &p,
                                               const Allowed &allowed);

}  // namespace ctl
