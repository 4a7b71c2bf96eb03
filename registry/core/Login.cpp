#include "registry/core/Login.h"

#include <QHash>

#include "platform/core/PasswordHash.h"
#include "platform/db/PasswordStore.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace registry {

db::SqlText loginSql(const db::Connection &connection, const QString &username) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT u.* FROM user_regist u    LEFT JOIN log_chk l ON l.type=u.user_chk    WHERE (u.username=")
        .str(username)
        .lit(u"   ")
        .lit(u" AND u.user_chk is not null   ")
        .lit(u" AND u.user_status='Y') ");
    return sql;
}

namespace {
struct ChangedMeanwhile {};
}  // namespace

LoginOutcome checkLogin(db::Connection &connection, const QString &username, const QString &typedPassword) {
    db::Query q(connection);
    q.setSql(loginSql(connection, username));
    q.open();

    LoginOutcome out;
    int first = -1;
    QHash<QString, QString> plainStored;  // user_id -> the plain text that proved right
    for (q.first(); !q.eof(); q.next()) {
        const QString stored = q.asString(u"password"_s);
        if (!password::verify(typedPassword, stored)) continue;
        if (first < 0) first = q.recNo();
        ++out.rows;
        if (!password::isHash(stored)) plainStored.insert(q.asString(u"user_id"_s), stored);
    }
    if (first < 0) return out;

    // Replaced before the user counts as logged in: if the hash cannot be stored, the login stops
    // with nothing changed.
    if (!plainStored.isEmpty()) {
        const QString hashed = password::hashForStore(connection, typedPassword);
        try {
            out.rehashed = db::inTransaction(connection, [&] {
                int written = 0;
                for (auto it = plainStored.cbegin(); it != plainStored.cend(); ++it) {
                    db::SqlText update(connection);
                    update.lit(u"UPDATE user_regist SET password=")
                        .str(hashed)
                        .lit(u" WHERE user_id=")
                        .num(it.key())
                        .lit(u" AND password=")
                        .str(it.value());
                    if (connection.execute(update.text()) != 1) throw ChangedMeanwhile{};
                    ++written;
                }
                return written;
            });
        } catch (const ChangedMeanwhile &) {
            out.rows = 0;
            out.result = LoginResult::PasswordChanged;
            return out;
        }
    }

    q.setRecNo(first);
    out.user = {q.asString(u"user_cid"_s), q.asString(u"user_fullname"_s), q.asString(u"user_chk"_s),
                q.asString(u"org_sub_id"_s), q.asString(u"mm_id"_s)};
    out.result = LoginResult::Accepted;
    return out;
}

}  // namespace registry
