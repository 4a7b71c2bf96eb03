#pragma once
// The register of users: its search, the work groups offered for an organization, and the rules a
// user's row must keep before it is written.
#include <QString>
#include <QVariant>

#include "platform/db/RowEdit.h"
#include "platform/db/SqlText.h"

namespace registry {

// Users whose name, citizen number or e-mail contains `typed`, matched literally (% and _ are
// characters like any other). An empty text lists every user.
db::SqlText userSearchSql(const db::Connection &connection, const QString &typed);

// The work groups of the organization :org_id.
QString workGroupsOfSql();

// The work groups of every organization whose full name is `organizationName`.
db::SqlText workGroupsSql(const db::Connection &connection, const QString &organizationName);

// A user's row as it is about to be written.
struct UserRow {
    qlonglong userId = 0;  // 0: a new user
    QString cid;
    QString username;
    QString typedPassword;  // empty: the password stays
};

enum class UserRefusal {
    None,
    NoPassword,       // a new user without a password could never log in
    UsernameTaken,    // another user logs in with that name
    CidTaken,         // another user holds that citizen number
    Gone,             // the user's row was deleted meanwhile
    BadName,          // the log-in name cannot name a database account (accountNameProblem)
    WeakPassword,     // passwordProblem
    AccountTaken,     // the server already has an account of that name that is not this user's
    EditedElsewhere,  // another desk changed the row since this desk read it: nothing written
};

// The rules a row must keep that need no other row: the log-in name and a typed password.
UserRefusal checkAccountFields(const UserRow &row);

// A user's row as the register's editors hold it: each value as it stands, a null value for none.
struct UserRecord {
    qlonglong userId = 0;  // 0: a new user
    QVariant cid, fullName, positionName, positionType, email, telephone, role, status, username;
    QVariant picture, orgId, orgSubId, mmId;
    QString typedPassword;  // empty: the stored password stays
    // An edited user's row as this desk read it (userColumns of the values read). Only the columns
    // that differ from it are written, and only while the row still holds it. Empty: every column
    // is written as given.
    db::ColumnValues read;
};

// The row's columns as the register writes them, by column name.
db::ColumnValues userColumns(const UserRecord &user);

struct UserSaved {
    UserRefusal refusal = UserRefusal::None;
    qlonglong userId = 0;  // the row written
};

// Checks the row and writes it with its database account. The account statements run first (the
// server commits each at once): a new user's account is made with the typed password and the menu
// role of their role value, locked unless they are allowed to log in; an edit renames the account,
// sets a typed password, locks or unlocks it and changes its role as the row changes. Then the row
// is written in one transaction, the other users' rows of that name and number locked meanwhile (a
// new user inserted, a user edited by key, exactly one row). An edited user's row must still hold
// what `user.read` says, checked before the account statements and again under lock with the write
// (EditedElsewhere: neither the account nor the row changed). When the row cannot be written, the
// account statements are undone, so the account never says other than the row (a new password
// stays: the row does not hold it). `requireTls`: new passwords' accounts may log in only over TLS.
// The log-in name and the citizen number are unique keys of the table: an empty one is stored as
// none (NULL), and a name or number the key refuses is UsernameTaken or CidTaken.
UserSaved saveUser(db::Connection &connection, const UserRecord &user, bool requireTls);

}  // namespace registry
