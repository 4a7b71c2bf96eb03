#pragma once
// The login check: the user's rows by the typed name, the typed password checked against each
// row's stored hash, and a password still kept in plain text replaced by its hash.
#include <QString>

#include "platform/db/SqlText.h"

namespace registry {

// The values the session carries for the logged-in user, as text.
struct LoginUser {
    QString cid;
    QString fullName;
    QString role;
    QString orgSubId;
    QString mmId;
};

enum class LoginResult {
    Accepted,
    Refused,          // unknown name, wrong password, not allowed to log in (status) or no role
    PasswordChanged,  // the plain password was changed by someone else meanwhile; nothing written
};

struct LoginOutcome {
    LoginResult result = LoginResult::Refused;
    LoginUser user;  // the first matching row
    int rows = 0;    // the matching rows joined to the role's log_chk rows: chooses the menu set
    int rehashed = 0;
};

// The rows of user name `username` allowed to log in, each joined to its role's log_chk rows.
db::SqlText loginSql(const db::Connection &connection, const QString &username);

// The typed password never reaches the server. Throws DbError when a plain password proves right
// but its hash does not fit the column (nothing is changed then).
LoginOutcome checkLogin(db::Connection &connection, const QString &username, const QString &typedPassword);

}  // namespace registry
