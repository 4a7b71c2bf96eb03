/*
 * Reads the logged-in person's row from user_regist and builds the session's outcome. checkLogin
 * queries by the account name the connection opened as, keeps the first row by user_id, and adds
 * the menu role the server enabled and the tabs whose roles the session holds.
 */
#include "registry/core/Login.h"

#include "platform/db/Query.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace registry {

db::SqlText loginSql(const db::Connection &connection, const QString &username) {
    // The columns by name: a person's role may read every column of the register but the old
    // password column.
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT u.user_cid, u.user_fullname, u.user_chk, u.org_sub_id, u.mm_id FROM user_regist u    "
           u"WHERE (u.username=")
        .str(username)
        .lit(u"   ")
        .lit(u" AND u.user_chk is not null   ")
        .lit(u" AND u.user_status='Y') ORDER BY u.user_id");
    return sql;
}

LoginOutcome checkLogin(db::Connection &connection) {
    db::Query q(connection);
    q.setSql(loginSql(connection, connection.user()));
    q.open();
    LoginOutcome out;
    // With no row, the outcome stays at its defaults: Refused, with no user, tabs or role.
    if (q.isEmpty()) return out;
    q.first();
    out.user = {q.asString(u"user_cid"_s), q.asString(u"user_fullname"_s), q.asString(u"user_chk"_s),
                q.asString(u"org_sub_id"_s), q.asString(u"mm_id"_s)};
    out.menuRole = connection.sessionRole();
    // The tabs follow the roles the server enabled, not the row's user_chk value.
    out.tabs = tabsOf(connection.enabledRoles());
    out.result = LoginResult::Accepted;
    return out;
}

}  // namespace registry
