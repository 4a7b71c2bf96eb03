#include "registry/core/Users.h"

#include "platform/db/PasswordStore.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace registry {

db::SqlText userSearchSql(const db::Connection &connection, const QString &typed) {
    db::SqlText sql(connection);
    sql.lit(u"     select * from user_regist   WHERE ")
        .likeAny({u"user_fullname", u"user_cid", u"email"}, typed)
        .lit(u"   ");
    return sql;
}

QString workGroupsOfSql() {
    return u"select * from organize_sub_list where org_id = :org_id"_s;
}

db::SqlText workGroupsSql(const db::Connection &connection, const QString &organizationName) {
    db::SqlText sql(connection);
    sql.lit(
           u"select * from organize_sub_list     WHERE org_id in (SELECT org_id FROM organize_list    WHERE "
           u"org_full_name = ")
        .str(organizationName)
        .lit(u" ) ");
    return sql;
}

namespace {

// Whether another user than `userId` holds `value` in the column.
bool takenByAnother(db::Connection &connection, bool username, const QString &value, qlonglong userId) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT COUNT(*) AS n FROM user_regist WHERE ")
        .lit(username, u"username = ", u"user_cid = ")
        .str(value)
        .lit(u" AND user_id <> ")
        .num(userId);
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.asInt(u"n"_s) > 0;
}

}  // namespace

UserCheck checkUser(db::Connection &connection, const UserRow &row) {
    UserCheck out;
    const bool isNew = row.userId == 0;
    if (isNew && row.typedPassword.isEmpty()) {
        out.refusal = UserRefusal::NoPassword;
        return out;
    }
    QString storedName, storedCid;
    if (!isNew) {
        db::SqlText sql(connection);
        sql.lit(u"SELECT username, user_cid FROM user_regist WHERE user_id = ").num(row.userId);
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        if (!q.isEmpty()) {
            storedName = q.asString(u"username"_s);
            storedCid = q.asString(u"user_cid"_s);
        }
    }
    if (!row.username.isEmpty() && row.username != storedName &&
        takenByAnother(connection, true, row.username, row.userId)) {
        out.refusal = UserRefusal::UsernameTaken;
        return out;
    }
    if (!row.cid.isEmpty() && row.cid != storedCid &&
        takenByAnother(connection, false, row.cid, row.userId)) {
        out.refusal = UserRefusal::CidTaken;
        return out;
    }
    if (!row.typedPassword.isEmpty())
        out.passwordHash = password::hashForStore(connection, row.typedPassword);
    return out;
}

}  // namespace registry
