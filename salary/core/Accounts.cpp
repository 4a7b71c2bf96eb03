/*
 * Writes the account password reset and the shared default hash, each inside db::inTransaction.
 * claimDefaultHash reads df_pwd row 1 with FOR UPDATE, so workstations wait on it in turn, and
 * writes only when the row is empty. resetPassword locks and counts the citizen number's accounts,
 * claims the hash, resets them and logs the reset; logChange and syncDefaultHash wrap single
 * steps.
 */
#include "salary/core/Accounts.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/TransactionRunner.h"
#include "salary/core/MemberSql.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// Row 1 read (and locked) and given `hash` when it holds none.
DefaultHash claimDefaultHash(db::Connection &connection, const QString &hash) {
    db::Query read(connection);
    read.setSql(defaultHashReadSql() + u" FOR UPDATE"_s);
    read.open();
    const QString stored = read.isEmpty() ? QString() : read.asString(u"df_password"_s);
    // Equality is tested first, so an empty hash against an empty row returns Same and writes
    // nothing.
    if (stored == hash) return DefaultHash::Same;
    if (!stored.isEmpty()) return DefaultHash::Differs;
    // The upsert covers both cases, a missing row and an empty value.
    connection.execute(defaultHashWriteSql(connection, hash).text());
    return DefaultHash::Written;
}

void insertLog(db::Connection &connection, const QString &adminCid, const QString &userCid,
               const QString &action) {
    // Exactly one inserted row is required. Throwing out of the transaction keeps a reset from
    // being stored without its log row.
    if (connection.execute(changeLogInsertSql(connection, adminCid, userCid, action).text()) != 1)
        throw db::DbError(u"บันทึกประวัติการเปลี่ยนแปลงของบัญชี %1 ไม่ได้ ไม่มีการบันทึกใด ๆ"_s.arg(userCid));
}
}  // namespace

ResetOutcome resetPassword(db::Connection &connection, const QString &adminCid, const QString &userCid,
                           const QString &defaultHash) {
    // Checked before any transaction opens; the outcome reports zero accounts.
    if (userCid.isEmpty()) return {ResetResult::NoCitizenNumber, 0};
    return db::inTransaction(connection, [&] {
        ResetOutcome out;
        db::SqlText count(connection);
        // FOR UPDATE locks the matching accounts, so the count still holds when the UPDATE runs
        // below.
        count.lit(u"SELECT COUNT(*) AS n FROM users WHERE user_cid=").str(userCid).lit(u" FOR UPDATE");
        db::Query accounts(connection);
        accounts.setSql(count);
        accounts.open();
        const auto held = quint64(accounts.asInt(u"n"_s));
        if (held == 0) {
            out.result = ResetResult::UnknownAccount;
            return out;
        }
        if (claimDefaultHash(connection, defaultHash) == DefaultHash::Differs) {
            out.result = ResetResult::DeploymentDiffers;
            return out;
        }
        const quint64 reset = connection.execute(resetPasswordSql(connection, userCid).text());
        // Any affected-row count other than held throws, so a partial reset is not committed.
        if (reset != held)
            throw db::DbError(u"รีเซ็ตรหัสผ่านได้ %1 จาก %2 บัญชีของเลขประจำตัวประชาชน %3 ไม่มีการบันทึกใด ๆ"_s.arg(reset)
                                  .arg(held)
                                  .arg(userCid));
        insertLog(connection, adminCid, userCid, u"reset password"_s);
        out.accounts = reset;
        return out;
    });
}

void logChange(db::Connection &connection, const QString &adminCid, const QString &userCid,
               const QString &action) {
    db::inTransaction(connection, [&] { insertLog(connection, adminCid, userCid, action); });
}

DefaultHash syncDefaultHash(db::Connection &connection, const QString &hash) {
    return db::inTransaction(connection, [&] { return claimDefaultHash(connection, hash); });
}

}  // namespace salary
