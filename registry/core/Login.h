#pragma once
// The login: the person has opened the connection with their own account (the server checked the
// password and enabled their menu role); this reads their row for the session's values and the
// tabs their role opens.
#include <QString>
#include <QStringList>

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
    Refused,  // no row of that log-in name that is allowed to log in (status) and has a role
};

struct LoginOutcome {
    LoginResult result = LoginResult::Refused;
    LoginUser user;    // the first matching row
    QStringList tabs;  // the ribbon tabs that the session's role opens
    QString menuRole;  // the menu role the session enabled
};

// The rows of log-in name `username` that are allowed to log in.
db::SqlText loginSql(const db::Connection &connection, const QString &username);

// For the account the connection is open as.
LoginOutcome checkLogin(db::Connection &connection);

}  // namespace registry
