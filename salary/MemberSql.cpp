/*
 * Checks the deployment's default slip password and builds the SQL that the member and password
 * screens run. defaultPasswordProblem returns a message when the default cannot be used, and
 * defaultPassword turns that message into an exception, so a returned pair has always passed all
 * three checks. Each builder appends literal pieces and values to a db::SqlText for the given
 * connection, except the two that return fixed text. df_pwd row 1 holds the default hash that
 * resets copy, and it is written with an upsert.
 */
#include "salary/MemberSql.h"

#include <QRegularExpression>
#include <stdexcept>

#include "platform/core/PasswordHash.h"

using namespace Qt::StringLiterals;

namespace salary {

// Returns an empty string when the default is usable. Otherwise it returns the first failing
// check: both values present, then the hash in bcrypt $2y$ cost-10 form, then the password
// verifying against the hash. Because of this order, verify only ever sees a well-formed hash.
QString defaultPasswordProblem(const settings::Deployment &deployment) {
    const QString file = settings::deploymentPath();
    if (deployment.slipDefaultPassword.isEmpty() || deployment.slipDefaultPasswordHash.isEmpty())
        return u"ไม่ได้กำหนดรหัสผ่านเริ่มต้นของระบบสลิปเงินเดือน ([slip] DefaultPassword และ DefaultPasswordHash) "
               u"ในไฟล์ตั้งค่าการติดตั้ง %1"_s.arg(file);
    // Compiled once. It requires the $2y$10$ prefix followed by exactly 53 characters from
    // bcrypt's alphabet, 60 characters in all.
    static const QRegularExpression bcrypt10(u"^\\$2y\\$10\\$[./A-Za-z0-9]{53}$"_s);
    if (!bcrypt10.match(deployment.slipDefaultPasswordHash).hasMatch())
        return u"DefaultPasswordHash ในไฟล์ตั้งค่าการติดตั้ง %1 ไม่ใช่รหัส bcrypt แบบ $2y$ ความยาก 10"_s.arg(file);
    if (!password::verify(deployment.slipDefaultPassword, deployment.slipDefaultPasswordHash))
        return u"DefaultPasswordHash ในไฟล์ตั้งค่าการติดตั้ง %1 ไม่ตรงกับ DefaultPassword"_s.arg(file);
    return {};
}

DefaultPassword defaultPassword(const settings::Deployment &deployment) {
    const QString problem = defaultPasswordProblem(deployment);
    // Callers get either a usable pair or a std::runtime_error carrying the same message as the
    // check.
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
    return {deployment.slipDefaultPassword, deployment.slipDefaultPasswordHash};
}

DefaultPassword defaultPassword() {
    return defaultPassword(settings::deployment());
}

db::SqlText memberSearchSql(const db::Connection &connection, const QString &text) {
    db::SqlText sql(connection);
    sql.lit(u"     select * from users     WHERE ")
        .likeAny({u"user_name", u"user_cid", u"user_email"}, text)
        // A stable order, so the list does not reshuffle between searches.
        .lit(u"   ORDER BY user_id");
    return sql;
}

db::SqlText changeLogSql(const db::Connection &connection, const QString &cid) {
    db::SqlText sql(connection);
    // Newest first. chang_log_id breaks ties between entries written within the same NOW() second.
    sql.lit(u"select * from chang_log  where user_cid =")
        .str(cid)
        .lit(u" ")
        .lit(u" order by vst_log DESC, chang_log_id DESC ");
    return sql;
}

db::SqlText changeLogInsertSql(const db::Connection &connection, const QString &adminCid,
                               const QString &userCid, const QString &action) {
    db::SqlText sql(connection);
    // The server stamps vst_log with NOW(), so the time comes from the database and not from the
    // workstation.
    sql.lit(u"INSERT INTO chang_log(admin_cid,user_cid,action_list,vst_log)    VALUES(")
        .str(adminCid)
        .lit(u",")
        .str(userCid)
        .lit(u",")
        .str(action)
        .lit(u",NOW());");
    return sql;
}

db::SqlText resetPasswordSql(const db::Connection &connection, const QString &cid) {
    db::SqlText sql(connection);
    // The hash is copied inside the statement from df_pwd row 1, so no hash value from the client
    // enters this update.
    sql.lit(
           u"UPDATE users  SET user_password=(SELECT df_password FROM df_pwd WHERE id=1)        WHERE "
           u"user_cid = ")
        .str(cid)
        .lit(u" ");
    return sql;
}

QString defaultPasswordCheckSql() {
    // Uses named parameters bound by the caller. A row comes back only while that account's stored
    // hash still equals the default hash.
    return u"SELECT * FROM users\r\nWHERE (user_id = :user_id\r\nAND user_password=:df_password)"_s;
}

db::SqlText accountSheetAllSql(const db::Connection &connection, const QString &hash) {
    db::SqlText sql(connection);
    // Every account whose password is still the given hash, in user_id order.
    sql.lit(u"SELECT * FROM users      WHERE user_password=").str(hash).lit(u" ORDER BY user_id ");
    return sql;
}

// The same match for one account. userId goes in as a number through num, not as a quoted string.
db::SqlText accountSheetOneSql(const db::Connection &connection, const QString &userId, const QString &hash) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT * FROM users      WHERE user_id = ")
        .num(userId)
        .lit(u"  ")
        .lit(u" AND user_password=")
        .str(hash)
        .lit(u" ");
    return sql;
}

QString defaultHashReadSql() {
    return u"SELECT df_password FROM df_pwd WHERE id=1"_s;
}

db::SqlText defaultHashWriteSql(const db::Connection &connection, const QString &hash) {
    db::SqlText sql(connection);
    // Upserts row 1. With MySQL's ON DUPLICATE KEY, VALUES(df_password) means the value this
    // INSERT carried, so an existing row is overwritten and a missing one is created.
    sql.lit(u"INSERT INTO df_pwd (id, df_password) VALUES (1, ")
        .str(hash)
        .lit(u") ON DUPLICATE KEY UPDATE df_password = VALUES(df_password)");
    return sql;
}

}  // namespace salary
