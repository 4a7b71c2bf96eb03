/*
 * Holds what the commands share: the two message streams, the no-file failure, a password from the
 * environment or typed without echo, and the server account built from the settings file and
 * options. A command builds the account with account() first. It then either opens it as the
 * maintenance account, or passes it to loggedIn(), which opens it as a person. loggedIn() turns
 * the server's refusals into Thai lines through refusedLogin() and checks the program's own login
 * row and tabs. Errors that are not a refusal leave as db::DbError for the caller to report.
 */
#include "ctl/Cli.h"

#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

#if defined(Q_OS_UNIX)
#include <termios.h>
#include <unistd.h>
#endif

#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"
#include "platform/db/ServerMessages.h"
#include "registry/core/Login.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace ctl {

// One stream per process, made at first use, so every caller's writes to standard error share the
// same buffer.
QTextStream &err() {
    static QTextStream s(stderr);
    return s;
}

QTextStream &out() {
    static QTextStream s(stdout);
    return s;
}

int nothingToWrite(const QString &why, const QString &file) {
    err() << u"%1 จึงไม่ได้บันทึกไฟล์ %2"_s.arg(why, QDir::toNativeSeparators(file)) << "\n";
    return Failed;
}

QString secret(const char *variable, const QString &prompt) {
    // A variable that is set but empty still counts as set, so no prompt is shown and the empty
    // string is the password.
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    // The prompt goes to standard error, keeping standard output for results, and is flushed so it
    // shows before the read blocks.
    err() << prompt << Qt::flush;
#if defined(Q_OS_UNIX)
    termios old{};
    // Echo is turned off only when standard input is a terminal whose settings could be read;
    // piped input is read as it comes, and `old` is what the terminal is put back to after the
    // line.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    // Reads up to the newline; at end of input the line stays empty and an empty password is
    // returned.
    std::getline(std::cin, line);
#if defined(Q_OS_UNIX)
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    // With echo off the typed newline was not shown, so one is written to keep the next message on
    // its own line.
    err() << "\n";
    return QString::fromStdString(line);
}

db::ServerAccount account(const QCommandLineParser &p) {
    const settings::ConnectSettings s = settings::connectSettings(IniFile(settings::connectIniPath()));
    const settings::Deployment d = settings::deployment();
    db::ServerAccount a;
    a.host = p.isSet(u"server"_s) ? p.value(u"server"_s) : s.server;
    // A port that is not a number gives 0 from toInt, which becomes 3306 below; e.g. an empty port
    // in the settings file with no --port gives 3306.
    a.port = (p.isSet(u"port"_s) ? p.value(u"port"_s) : s.port).toInt();
    a.database = p.isSet(u"database"_s) ? p.value(u"database"_s) : s.database;
    // --db-user is tested first, so with both options the maintenance account wins and --login is
    // ignored; with neither, user and password stay empty.
    if (p.isSet(u"db-user"_s)) {
        a.user = p.value(u"db-user"_s);
        a.password = secret("VARNELCTL_DB_PASSWORD", u"รหัสผ่านบัญชีฐานข้อมูล: "_s);
    } else if (p.isSet(u"login"_s)) {
        a.user = p.value(u"login"_s);
        a.password = secret("VARNELCTL_PASSWORD", u"รหัสผ่านของ %1: "_s.arg(a.user));
    }
    // TLS comes from the deployment alone; no option overrides it.
    a.tls = {d.tlsRequired, d.tlsCa, d.tlsCert, d.tlsKey};
    if (a.port <= 0) a.port = 3306;
    return a;
}

void open(db::Connection &c, const db::ServerAccount &a, bool person) {
    c.setServer(a.host);
    c.setPort(a.port);
    c.setDatabase(a.database);
    c.setUser(a.user);
    c.setPassword(a.password);
    c.setTls(a.tls);
    if (person) c.setSessionRoles(registry::menuRoles());
    // Any db::DbError from open() is rethrown with its message rewritten to name host, port and
    // database; other exceptions pass unchanged.
    try {
        c.open();
    } catch (const db::DbError &e) {
        // Said in Thai, as the program says it; the code stays, for refusedLogin.
        throw db::DbError(
            db::connectionFailureMessage(e.code(), e.message(), a.host, QString::number(a.port), a.database),
            e.code());
    }
}

bool refusedLogin(const db::DbError &e, const QString &user) {
    // Checked before accountRefusal, and the message printed is the server's own, as open()
    // rewrote it.
    if (e.code() == db::kNoRightOnDatabase) {
        err() << e.message() << "\n";
        return true;
    }
    switch (db::accountRefusal(e)) {
        case db::AccountRefusal::Refused:
            err() << u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s << "\n";
            return true;
        case db::AccountRefusal::PasswordExpired:
            err() << u"รหัสผ่านของ %1 เป็นรหัสผ่านสำหรับเข้าใช้งานครั้งแรก กรุณาเข้าโปรแกรม VarnelAPP "
                     u"เพื่อตั้งรหัสผ่านของท่านเองก่อน"_s.arg(user)
                  << "\n";
            return true;
        // NoRole is not reported here: loggedIn says it apart, and for the maintenance account
        // main rethrows it as a failure.
        case db::AccountRefusal::NoRole:
        case db::AccountRefusal::None:
            return false;
    }
    return false;
}

std::optional<registry::LoginOutcome> loggedIn(db::Connection &c, const db::ServerAccount &a,
                                               const QString &tab) {
    try {
        open(c, a, true);
    } catch (const db::DbError &e) {
        if (refusedLogin(e, a.user)) return std::nullopt;
        // A missing role gets the server's message; any other error is not a login problem and
        // leaves for the caller.
        if (db::accountRefusal(e) != db::AccountRefusal::NoRole) throw;
        err() << e.message() << "\n";
        return std::nullopt;
    }
    // Opening proves only the server account; checkLogin then looks up the program's own row, and
    // anything but Accepted gets the same line as a wrong password.
    const registry::LoginOutcome outcome = registry::checkLogin(c);
    if (outcome.result != registry::LoginResult::Accepted) {
        err() << u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s << "\n";
        return std::nullopt;
    }
    // `tab` is the one main's command table gives, e.g. salary_menu for import-salary.
    if (!outcome.tabs.contains(tab)) {
        err() << u"ผู้ใช้ %1 ไม่มีสิทธิ์ใช้คำสั่งนี้"_s.arg(a.user) << "\n";
        return std::nullopt;
    }
    return outcome;
}

}  // namespace ctl
