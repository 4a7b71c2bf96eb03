#pragma once
// The salary-slip accounts' writes: the password reset with its change-log row, the log of a status
// or type the operator picks, and df_pwd row 1 kept to the deployment's default password hash.
#include <QString>

#include "platform/db/Connection.h"

namespace salary {

enum class ResetResult {
    Reset,
    NoCitizenNumber,  // the account has no citizen number to reset by
    UnknownAccount,   // no account holds the citizen number (any more)
};
struct ResetOutcome {
    ResetResult result = ResetResult::Reset;
    quint64 accounts = 0;  // accounts given the default password hash
};

// Every account of citizen number `userCid` gets the default password hash (df_pwd row 1, first
// brought to `defaultHash`), and one change-log row says that `adminCid` reset it; all or nothing.
ResetOutcome resetPassword(db::Connection &connection, const QString &adminCid, const QString &userCid,
                           const QString &defaultHash);

// One change-log row: `adminCid` changed the accounts of `userCid` by `action`, now.
void logChange(db::Connection &connection, const QString &adminCid, const QString &userCid,
               const QString &action);

// df_pwd row 1, which the reset copies and the portal reads, set to `hash` when it differs.
// Returns whether it was written.
bool syncDefaultHash(db::Connection &connection, const QString &hash);

}  // namespace salary
