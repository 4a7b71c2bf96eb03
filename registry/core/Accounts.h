#pragma once
// Each person who may log in has a database account of their own, named as they log in; the server
// checks their password and gives them the role of their menu set. These are the account's
// statements, for the registration form and for varnelctl. Account statements commit at once (the
// server cannot take them back with a transaction), so callers order them around their row's write
// and undo them when the row cannot be written.
#include <QString>

#include "platform/db/Connection.h"

namespace registry {

// The Thai refusal of a log-in name that cannot name an account; empty when it can.
QString accountNameProblem(const QString &name);
// The Thai refusal of a weak password for `name`; empty when it is strong enough.
QString passwordProblem(const QString &name, const QString &password);

// The menu role of a user whose role value is `userChk`, by the log_chk rows of that value; empty
// when the value is empty (such a user cannot log in).
QString menuRoleOf(db::Connection &connection, const QString &userChk);

struct NewAccount {
    QString name;
    QString password;
    QString menuRole;         // empty: no role
    bool locked = false;      // not allowed to log in
    bool expired = false;     // a one-time password: the person chooses their own at first login
    bool requireTls = false;  // the deployment encrypts the connection: the account may only use TLS
};

enum class AccountResult { Done, Exists, Missing };

// Exists: an account of that name is already on the server (nothing changed).
AccountResult createAccount(db::Connection &connection, const NewAccount &account);
// Missing: no account of that name (nothing changed).
AccountResult setAccountPassword(db::Connection &connection, const QString &name, const QString &password,
                                 bool requireTls);
AccountResult setAccountLocked(db::Connection &connection, const QString &name, bool locked);
AccountResult renameAccount(db::Connection &connection, const QString &from, const QString &to);
AccountResult dropAccount(db::Connection &connection, const QString &name);
// Whether the server has an account of that name (an administrator may not read the server's list).
bool accountExists(db::Connection &connection, const QString &name);
// Grants `menuRole` (the administrators' with the right to pass it on) and takes every other menu
// role back. An empty role takes all of them back.
AccountResult setAccountRole(db::Connection &connection, const QString &name, const QString &menuRole);

}  // namespace registry
