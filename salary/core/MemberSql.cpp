/*
 * Builds the member form's statements and reads the portal's default password pair.
 * storedDefaultPassword takes the clear password from office_secrets and the hash from df_pwd row
 * 1. defaultPasswordProblem checks the pair in order: presence, then the "$2y$" cost-10 format,
 * then verification. defaultPassword throws on the first problem. The SQL builders append values
 * through db::SqlText's str, num, like and likeAny calls rather than splicing raw text.
 */
#include "salary/core/MemberSql.h"

#include <QRegularExpression>
#include <stdexcept>

#include "platform/core/PasswordHash.h"
#include "platform/db/Query.h"
#include "salary/core/OfficeSecrets.h"

using namespace Qt::StringLiterals;

namespace salary {

DefaultPassword storedDefaultPassword(db::Connection &connection) {
    DefaultPassword stored;
    stored.password = officeSecret(connection, kSlipDefaultPassword);
    db::Query q(connection);
    q.setSql(defaultHashReadSql());
    q.open();
    // A missing row leaves the hash empty, which defaultPasswordProblem reports as not set.
    if (!q.isEmpty()) stored.hash = q.asString(u"df_password"_s);
    return stored;
}

QString defaultPasswordProblem(const DefaultPassword &stored) {
    if (stored.password.isEmpty() || stored.hash.isEmpty())
        return u"ยังไม่ได้กำหนดรหัสผ่านเริ่มต้นของระบบสลิปเงินเดือนในฐานข้อมูล (slip_default_password ในตาราง "
               u"office_secrets และรหัส bcrypt ในตาราง df_pwd) กรุณาติดต่อผู้ดูแลระบบ"_s;
    // Matches $2y$10$ followed by 53 characters of bcrypt's alphabet (22 of salt, 31 of hash), 60
    // characters in all. The expression is static, so it is compiled once.
    static const QRegularExpression bcrypt10(u"^\\$2y\\$10\\$[./A-Za-z0-9]{53}$"_s);
    if (!bcrypt10.match(stored.hash).hasMatch())
        return u"รหัสผ่านเริ่มต้นในตาราง df_pwd ไม่ใช่รหัส bcrypt แบบ $2y$ ความยาก 10"_s;
    // The costly verification runs last, only once the format has passed.
    if (!password::verify(stored.password, stored.hash))
        return u"รหัส bcrypt ในตาราง df_pwd ไม่ตรงกับรหัสผ่านเริ่มต้น slip_default_password"_s;
    return {};
}

DefaultPassword defaultPassword(db::Connection &connection) {
    const DefaultPassword stored = storedDefaultPassword(connection);
    const QString problem = defaultPasswordProblem(stored);
    // The Thai message passes to std::runtime_error converted by toStdString.
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
    return stored;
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
    // Rows with the same vst_log are ordered by chang_log_id, newest insert first.
    sql.lit(u"select * from chang_log  where user_cid =")
        .str(cid)
        .lit(u" ")
        .lit(u" order by vst_log DESC, chang_log_id DESC ");
    return sql;
}

db::SqlText changeLogInsertSql(const db::Connection &connection, const QString &adminCid,
                               const QString &userCid, const QString &action) {
    db::SqlText sql(connection);
    // NOW() stamps the row with the database server's time, not the workstation's.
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
    // The hash is read from df_pwd at update time; resetPassword runs this only after
    // claimDefaultHash has compared row 1 with its hash.
    sql.lit(
           u"UPDATE users  SET user_password=(SELECT df_password FROM df_pwd WHERE id=1)        WHERE "
           u"user_cid = ")
        .str(cid)
        .lit(u" ");
    return sql;
}

QString defaultPasswordCheckSql() {
    // The caller binds :user_id and :df_password; a row comes back only while the account's stored
    // hash is unchanged.
    return u"SELECT * FROM users\r\nWHERE (user_id = :user_id\r\nAND user_password=:df_password)"_s;
}

db::SqlText accountSheetAllSql(const db::Connection &connection, const QString &hash) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT * FROM users      WHERE user_password=").str(hash).lit(u" ORDER BY user_id ");
    return sql;
}

db::SqlText accountSheetOneSql(const db::Connection &connection, const QString &userId, const QString &hash) {
    db::SqlText sql(connection);
    // userId goes through num, so it is written as a number rather than a quoted string.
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
    // ON DUPLICATE KEY turns the insert into an update of row 1 when it exists. claimDefaultHash
    // decides whether the statement may run.
    sql.lit(u"INSERT INTO df_pwd (id, df_password) VALUES (1, ")
        .str(hash)
        .lit(u") ON DUPLICATE KEY UPDATE df_password = VALUES(df_password)");
    return sql;
}

}  // namespace salary
