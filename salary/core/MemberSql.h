#pragma once
// The salary-slip accounts (users), their change log and the portal's default password: the
// statements of the member form and the deployment's default password, checked.
#include <QString>

#include "platform/db/SqlText.h"

namespace salary {

// The password that new and reset accounts start with and its bcrypt hash ("$2y$", cost 10): the
// office's secret slip_default_password and df_pwd row 1 (what the portal stores). The form shows
// the password only in the reset message and on the account sheet; nothing writes it to a log or
// to standard output.
struct DefaultPassword {
    QString password;
    QString hash;
};
// The two as the database holds them (either empty when absent).
DefaultPassword storedDefaultPassword(db::Connection &connection);
// What is wrong with them, in Thai; empty when they are usable: both values present, the hash a
// cost-10 "$2y$" bcrypt hash, and the hash verifying the password.
QString defaultPasswordProblem(const DefaultPassword &stored);
// The default password; throws std::runtime_error with the problem when unusable.
DefaultPassword defaultPassword(db::Connection &connection);

// Accounts whose name, citizen number or e-mail address contains `text` (every account when empty).
db::SqlText memberSearchSql(const db::Connection &connection, const QString &text);
// The change log of the accounts of citizen number `cid`, newest first.
db::SqlText changeLogSql(const db::Connection &connection, const QString &cid);
// One change-log row: `adminCid` changed the accounts of `userCid` by `action`, now.
db::SqlText changeLogInsertSql(const db::Connection &connection, const QString &adminCid,
                               const QString &userCid, const QString &action);
// Every account of citizen number `cid` gets the hash of df_pwd row 1.
db::SqlText resetPasswordSql(const db::Connection &connection, const QString &cid);
// Does account :user_id still have the default password hash :df_password? One row when it does.
QString defaultPasswordCheckSql();
// The account sheet rows: every account still on the default password hash, or the one account
// `userId` if it still is.
db::SqlText accountSheetAllSql(const db::Connection &connection, const QString &hash);
db::SqlText accountSheetOneSql(const db::Connection &connection, const QString &userId, const QString &hash);
// df_pwd row 1: read, and set to `hash` (inserted when missing).
QString defaultHashReadSql();
db::SqlText defaultHashWriteSql(const db::Connection &connection, const QString &hash);

}  // namespace salary
