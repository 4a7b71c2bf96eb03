#pragma once
// What every varnelctl command shares: its exit codes, standard error for messages, the connection
// from the program's settings file or options, and the program's login.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "platform/db/Backup.h"
#include "platform/db/Connection.h"
#include "registry/core/Login.h"

namespace ctl {

enum Exit { Done = 0, Failed = 1, WrongUse = 2, Refused = 3 };

// Messages and progress (Thai) go here; results go to standard output.
QTextStream &err();
QTextStream &out();

// Nothing to write: one rule for every command that writes a file. No file is made, standard error
// says why and that no file was written, and the command fails (Failed), so that a script or a cron
// job learns that nothing came out. Returns Failed.
int nothingToWrite(const QString &why, const QString &file);

// A password from the environment variable, else typed at the terminal without echo.
QString secret(const char *variable, const QString &prompt);

// The server, port and database of the program's own settings file, each overridable by an option,
// and the account: a person's own (--login NAME, password from VARNELCTL_PASSWORD or typed without
// echo), or the database's maintenance account (--db-user NAME, VARNELCTL_DB_PASSWORD).
db::ServerAccount account(const QCommandLineParser &p);

// Opens the connection; a person's session enables their menu role, as the program's does. A
// server that does not answer, a database that is not there or not the account's is said in Thai.
void open(db::Connection &c, const db::ServerAccount &a, bool person);

// When the server refused the account's login (wrong password, unknown or locked account, a
// one-time password not yet replaced, no right on the database), says so on standard error and
// returns true; false for any other error.
bool refusedLogin(const db::DbError &e, const QString &user);

// The person named by --login logs in as in the program's login window (their own account, then
// their row) and the tabs their role opens must include `tab`. Says why on standard error when not.
std::optional<registry::LoginOutcome> loggedIn(db::Connection &c, const db::ServerAccount &a,
                                               const QString &tab);

}  // namespace ctl
