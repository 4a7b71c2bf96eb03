#include "registry/core/Users.h"

#include "platform/db/PasswordStore.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"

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
        .num(userId)
        .lit(u" FOR UPDATE");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.asInt(u"n"_s) > 0;
}

// Whether the row breaks a rule; the rows it is compared with stay locked until the transaction ends.
UserRefusal refusalFor(db::Connection &connection, const UserRow &row) {
    const bool isNew = row.userId == 0;
    if (isNew && row.typedPassword.isEmpty()) return UserRefusal::NoPassword;
    QString storedName, storedCid;
    if (!isNew) {
        db::SqlText sql(connection);
        sql.lit(u"SELECT username, user_cid FROM user_regist WHERE user_id = ")
            .num(row.userId)
            .lit(u" FOR UPDATE");
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        if (q.isEmpty()) return UserRefusal::Gone;
        storedName = q.asString(u"username"_s);
        storedCid = q.asString(u"user_cid"_s);
    }
    if (!row.username.isEmpty() && row.username != storedName &&
        takenByAnother(connection, true, row.username, row.userId))
        return UserRefusal::UsernameTaken;
    if (!row.cid.isEmpty() && row.cid != storedCid && takenByAnother(connection, false, row.cid, row.userId))
        return UserRefusal::CidTaken;
    return UserRefusal::None;
}

// The columns written from the editors, in the order of UserRecord.
void bindRecord(db::Query &q, const UserRecord &u) {
    q.setParam(u"user_cid"_s, u.cid);
    q.setParam(u"user_fullname"_s, u.fullName);
    q.setParam(u"position_name"_s, u.positionName);
    q.setParam(u"position_type"_s, u.positionType);
    q.setParam(u"email"_s, u.email);
    q.setParam(u"telephone"_s, u.telephone);
    q.setParam(u"user_chk"_s, u.role);
    q.setParam(u"user_status"_s, u.status);
    q.setParam(u"username"_s, u.username);
    q.setParam(u"user_img"_s, u.picture);
    q.setParam(u"org_id"_s, u.orgId);
    q.setParam(u"org_sub_id"_s, u.orgSubId);
    q.setParam(u"mm_id"_s, u.mmId);
}

}  // namespace

UserCheck checkUser(db::Connection &connection, const UserRow &row) {
    UserCheck out;
    out.refusal = refusalFor(connection, row);
    if (out.refusal == UserRefusal::None && !row.typedPassword.isEmpty())
        out.passwordHash = password::hashForStore(connection, row.typedPassword);
    return out;
}

UserSaved saveUser(db::Connection &connection, const UserRecord &user) {
    const UserRow row{user.userId, user.cid.toString(), user.username.toString(), user.typedPassword};
    // Hashing takes a while: done before the rows are locked.
    const QString hash =
        user.typedPassword.isEmpty() ? QString() : password::hashForStore(connection, user.typedPassword);
    return db::inTransaction(connection, [&] {
        UserSaved out;
        out.refusal = refusalFor(connection, row);
        if (out.refusal != UserRefusal::None) return out;
        db::Query q(connection);
        if (user.userId == 0) {
            q.setSql(
                u"INSERT INTO user_regist (user_cid, user_fullname, position_name, position_type, email, "
                u"telephone, "
                u"user_chk, user_status, username, password, user_img, org_id, org_sub_id, mm_id) VALUES "
                u"(:user_cid, :user_fullname, :position_name, :position_type, :email, :telephone, :user_chk, "
                u":user_status, :username, :password, :user_img, :org_id, :org_sub_id, :mm_id)"_s);
            bindRecord(q, user);
            q.setParam(u"password"_s, hash);
            q.exec();
            out.userId = qlonglong(q.lastInsertId());
            return out;
        }
        const QString set =
            u"UPDATE user_regist SET user_cid = :user_cid, user_fullname = :user_fullname, "
            u"position_name = :position_name, position_type = :position_type, email = :email, "
            u"telephone = :telephone, user_chk = :user_chk, user_status = :user_status, username = "
            u":username, "
            u"user_img = :user_img, org_id = :org_id, org_sub_id = :org_sub_id, mm_id = :mm_id"_s;
        q.setSql(set + (hash.isEmpty() ? QString() : u", password = :password"_s) +
                 u" WHERE user_id = :user_id"_s);
        bindRecord(q, user);
        if (!hash.isEmpty()) q.setParam(u"password"_s, hash);
        q.setParam(u"user_id"_s, user.userId);
        if (q.exec() != 1) {
            out.refusal = UserRefusal::Gone;
            return out;
        }
        out.userId = user.userId;
        return out;
    });
}

}  // namespace registry
