#include "registry/core/Accounts.h"

#include <QRegularExpression>

#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace registry {

namespace {

// Codes the server gives for an account statement on a name that is or is not there.
constexpr unsigned int kOperationFailed = 1396;  // CREATE of an existing / ALTER of a missing account
constexpr unsigned int kRoleNotGranted = 1962;   // REVOKE of a role the account does not hold

// Every account of a person is for any desk of the office.
db::SqlText &account(db::SqlText &sql, const QString &name) {
    return sql.str(name).lit(u"@'%'");
}

// ed25519 on MariaDB; MySQL 8's own strong method there.
db::SqlText &identifiedBy(db::SqlText &sql, db::Connection &connection, const QString &password) {
    if (connection.isMariaDb())
        return sql.lit(u" IDENTIFIED VIA ed25519 USING PASSWORD(").str(password).lit(u")");
    return sql.lit(u" IDENTIFIED WITH caching_sha2_password BY ").str(password);
}

// Runs the statement; false when the server refused it with `code` (any other refusal throws).
bool ranUnless(db::Connection &connection, const db::SqlText &sql, unsigned int code) {
    try {
        connection.execute(sql.text());
    } catch (const db::DbError &e) {
        if (e.code() == code) return false;
        throw;
    }
    return true;
}

// A statement on an account that is there, or Missing.
AccountResult onAccount(db::Connection &connection, const db::SqlText &sql) {
    return ranUnless(connection, sql, kOperationFailed) ? AccountResult::Done : AccountResult::Missing;
}

}  // namespace

QString accountNameProblem(const QString &name) {
    // Within what both MariaDB and MySQL 8 take as an account name, and what a person types at any
    // desk or terminal.
    static const QRegularExpression shape(u"^[A-Za-z0-9][A-Za-z0-9._-]{0,31}$"_s);
    if (!shape.match(name).hasMatch())
        return u"ชื่อผู้ใช้ (UserName) \"%1\" ใช้ไม่ได้: ต้องเป็นตัวอักษรภาษาอังกฤษ ตัวเลข จุด ขีดกลาง หรือขีดล่าง "
               u"ยาวไม่เกิน 32 ตัว และขึ้นต้นด้วยตัวอักษรหรือตัวเลข"_s.arg(name);
    const QString lower = name.toLower();
    static const QStringList reserved{u"root"_s,   u"mysql"_s, u"mariadb.sys"_s,
                                      u"public"_s, u"none"_s,  u"current_user"_s};
    if (reserved.contains(lower) || lower.startsWith(u"varnel_"_s))
        return u"ชื่อผู้ใช้ \"%1\" สงวนไว้สำหรับระบบฐานข้อมูล กรุณาใช้ชื่ออื่น"_s.arg(name);
    return {};
}

QString passwordProblem(const QString &name, const QString &password) {
    static const QRegularExpression printable(u"^[\\x21-\\x7e]+$"_s);
    const bool letter = password.contains(QRegularExpression(u"[A-Za-z]"_s));
    const bool digit = password.contains(QRegularExpression(u"[0-9]"_s));
    if (password.size() < 8 || !printable.match(password).hasMatch() || !letter || !digit ||
        (!name.isEmpty() && password.contains(name, Qt::CaseInsensitive)))
        return u"รหัสผ่านไม่ปลอดภัยพอ: ต้องยาวอย่างน้อย 8 ตัว มีทั้งตัวอักษรภาษาอังกฤษและตัวเลข "
               u"ไม่มีช่องว่างหรืออักษรภาษาไทย และไม่มีชื่อผู้ใช้อยู่ในรหัสผ่าน"_s;
    return {};
}

QString menuRoleOf(db::Connection &connection, const QString &userChk) {
    if (userChk.trimmed().isEmpty()) return {};
    db::Query q(connection);
    q.setSql(u"SELECT COUNT(*) AS n FROM log_chk WHERE type = :type"_s);
    q.setParam(u"type"_s, userChk);
    q.open();
    return menuSetFor(q.asInt(u"n"_s)).role;
}

AccountResult createAccount(db::Connection &connection, const NewAccount &a) {
    db::SqlText sql(connection);
    sql.lit(u"CREATE USER ");
    account(sql, a.name);
    identifiedBy(sql, connection, a.password);
    if (a.requireTls) sql.lit(u" REQUIRE SSL");
    if (a.expired) sql.lit(u" PASSWORD EXPIRE");
    if (a.locked) sql.lit(u" ACCOUNT LOCK");
    if (!ranUnless(connection, sql, kOperationFailed)) return AccountResult::Exists;
    // An account without its role would log in to nothing; it goes again if the role cannot be given.
    try {
        if (!a.menuRole.isEmpty()) setAccountRole(connection, a.name, a.menuRole);
    } catch (...) {
        dropAccount(connection, a.name);
        throw;
    }
    return AccountResult::Done;
}

AccountResult setAccountPassword(db::Connection &connection, const QString &name, const QString &password,
                                 bool requireTls) {
    db::SqlText sql(connection);
    sql.lit(u"ALTER USER ");
    account(sql, name);
    identifiedBy(sql, connection, password);
    if (requireTls) sql.lit(u" REQUIRE SSL");
    return onAccount(connection, sql);
}

AccountResult setAccountLocked(db::Connection &connection, const QString &name, bool locked) {
    db::SqlText sql(connection);
    sql.lit(u"ALTER USER ");
    account(sql, name).lit(locked, u" ACCOUNT LOCK", u" ACCOUNT UNLOCK");
    return onAccount(connection, sql);
}

AccountResult renameAccount(db::Connection &connection, const QString &from, const QString &to) {
    db::SqlText sql(connection);
    sql.lit(u"RENAME USER ");
    account(sql, from).lit(u" TO ");
    account(sql, to);
    return onAccount(connection, sql);
}

AccountResult dropAccount(db::Connection &connection, const QString &name) {
    db::SqlText sql(connection);
    sql.lit(u"DROP USER ");
    account(sql, name);
    return onAccount(connection, sql);
}

bool accountExists(db::Connection &connection, const QString &name) {
    // ALTER USER without a clause changes nothing, and needs no more than the right to make accounts.
    db::SqlText sql(connection);
    sql.lit(u"ALTER USER ");
    account(sql, name);
    return ranUnless(connection, sql, kOperationFailed);
}

AccountResult setAccountRole(db::Connection &connection, const QString &name, const QString &menuRole) {
    const auto grant = [&](const QString &r, bool withAdmin) {
        db::SqlText sql(connection);
        sql.lit(u"GRANT ");
        sql.ident(r).lit(u" TO ");
        account(sql, name);
        if (withAdmin) sql.lit(u" WITH ADMIN OPTION");
        return onAccount(connection, sql);
    };
    if (menuRole == adminMenuSet().role) {
        // An administrator may give every menu role, their own included. The right is the account's
        // own: held through the administrators' role, the other menu roles would open their tabs too.
        for (const QString &r : menuRoles())
            if (grant(r, true) == AccountResult::Missing) return AccountResult::Missing;
        return AccountResult::Done;
    }
    // Every menu role goes first, the new one too: a former administrator's right to give it goes
    // with it.
    for (const QString &r : menuRoles()) {
        db::SqlText revoke(connection);
        revoke.lit(u"REVOKE ");
        revoke.ident(r).lit(u" FROM ");
        account(revoke, name);
        ranUnless(connection, revoke, kRoleNotGranted);
    }
    return menuRole.isEmpty() ? AccountResult::Done : grant(menuRole, false);
}

}  // namespace registry
