#pragma once
// The register of users: its search, the work groups offered for an organization, and the rules a
// user's row must keep before it is written.
#include <QString>
#include <QVariant>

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
    QString typedPassword;  // empty: the stored password stays
};

enum class UserRefusal {
    None,
    NoPassword,     // a new user without a password could never log in
    UsernameTaken,  // another user logs in with that name
    CidTaken,       // another user holds that citizen number
    Gone,           // the user's row was deleted meanwhile
};

struct UserCheck {
    UserRefusal refusal = UserRefusal::None;
    QString passwordHash;  // what to store for a typed password; empty when none was typed
};

// Checks the row against the other users and hashes a typed password for the column. A name or
// number the user already had is not checked again, so older duplicates do not block other edits.
// Throws DbError when the password column is too narrow for a hash.
UserCheck checkUser(db::Connection &connection, const UserRow &row);

// A user's row as the register's editors hold it: each value as it stands, a null value for none.
struct UserRecord {
    qlonglong userId = 0;  // 0: a new user
    QVariant cid, fullName, positionName, positionType, email, telephone, role, status, username;
    QVariant picture, orgId, orgSubId, mmId;
    QString typedPassword;  // empty: the stored password stays
};

struct UserSaved {
    UserRefusal refusal = UserRefusal::None;
    qlonglong userId = 0;  // the row written
};

// Checks the row as checkUser does and writes it in one transaction, the other users' rows of that
// name and number locked meanwhile: a new user is inserted, a user edited by key (exactly one row).
// A typed password is stored as its hash.
UserSaved saveUser(db::Connection &connection, const UserRecord &user);

}  // namespace registry
