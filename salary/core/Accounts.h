#pragma once
// The salary-slip accounts' writes: the password reset with its change-log row, the log of a status
// or type the operator picks, and df_pwd row 1, the default password hash the accounts start with.
#include <QString>

#include "platform/db/Connection.h"

namespace salary {

enum class ResetResult {
    Reset,
    NoCitizenNumber,    // the account has no citizen number to reset by
    UnknownAccount,     // no account holds the citizen number (any more)
    DeploymentDiffers,  // df_pwd row 1 holds another default password hash than this workstation's
};
struct ResetOutcome {
    ResetResult result = ResetResult::Reset;
    quint64 accounts = 0;  // accounts given the default password hash
};

// Every account of citizen number `userCid` gets the default password hash (df_pwd row 1, given
// `defaultHash` when it holds none), and one change-log row says that `adminCid` reset it; all or
// nothing. Refused when row 1 holds another hash: the password told would not be the one set.
ResetOutcome resetPassword(db::Connection &connection, const QString &adminCid, const QString &userCid,
                           const QString &defaultHash);

// One change-log row: `adminCid` changed the accounts of `userCid` by `action`, now.
void logChange(db::Connection &connection, const QString &adminCid, const QString &userCid,
               const QString &action);

enum class DefaultHash {
    Written,  // row 1 held none and now holds `hash`
    Same,     // row 1 already holds `hash`
    Differs,  // row 1 holds another hash, left as it is
};
// df_pwd row 1, which the reset copies and the portal reads, is shared by every workstation: it is
// given `hash` only while it holds none (no row, or an empty value), never overwritten.
DefaultHash syncDefaultHash(db::Connection &connection, const QString &hash);

}  // namespace salary
