#include "registry/core/Users.h"

#include <QVector>
#include <functional>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "registry/core/Accounts.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace registry {

db::SqlText userSearchSql(const db::Connection &connection, const QString &typed) {
    db::SqlText sql(connection);
    sql.lit(u"     select * from user_regist   WHERE ")
        .likeAny({u"user_fullname", u"user_cid", u"email"}, typed)
        .lit(u"   ");
    return sql;
}

QString workGroupsOfSql() {
    return u"select * from organize_sub_list where org_id = :org_id"_s;
}

db::SqlText workGroupsSql(const db::Connection &connection, const QString &organizationName) {
    db::SqlText sql(connection);
    sql.lit(
           u"select * from organize_sub_list     WHERE org_id in (SELECT org_id FROM organize_list    WHERE "
           u"org_full_name = ")
        .str(organizationName)
        .lit(u" ) ");
    return sql;
}

namespace {

// Whether another user than `userId` holds `value` in the column.
bool takenByAnother(db::Connection &connection, bool username, const QString &value, qlonglong userId) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT COUNT(*) AS n FROM user_regist WHERE ")
        .lit(username, u"username = ", u"user_cid = ")
        .str(value)
        .lit(u" AND user_id <> ")
        .num(userId)
        .lit(u" FOR UPDATE");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.asInt(u"n"_s) > 0;
}

// Whether the row breaks a rule; the rows it is compared with stay locked until the transaction ends.
UserRefusal refusalFor(db::Connection &connection, const UserRow &row) {
    const bool isNew = row.userId == 0;
    if (isNew && row.typedPassword.isEmpty()) return UserRefusal::NoPassword;
    QString storedName, storedCid;
    if (!isNew) {
        db::SqlText sql(connection);
        sql.lit(u"SELECT username, user_cid FROM user_regist WHERE user_id = ")
            .num(row.userId)
            .lit(u" FOR UPDATE");
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        if (q.isEmpty()) return UserRefusal::Gone;
        storedName = q.asString(u"username"_s);
        storedCid = q.asString(u"user_cid"_s);
    }
    if (!row.username.isEmpty() && row.username != storedName &&
        takenByAnother(connection, true, row.username, row.userId))
        return UserRefusal::UsernameTaken;
    if (!row.cid.isEmpty() && row.cid != storedCid && takenByAnother(connection, false, row.cid, row.userId))
        return UserRefusal::CidTaken;
    return UserRefusal::None;
}

// The columns written from the editors, in the order of UserRecord.
void bindRecord(db::Query &q, const UserRecord &u) {
    q.setParam(u"user_cid"_s, u.cid);
    q.setParam(u"user_fullname"_s, u.fullName);
    q.setParam(u"position_name"_s, u.positionName);
    q.setParam(u"position_type"_s, u.positionType);
    q.setParam(u"email"_s, u.email);
    q.setParam(u"telephone"_s, u.telephone);
    q.setParam(u"user_chk"_s, u.role);
    q.setParam(u"user_status"_s, u.status);
    q.setParam(u"username"_s, u.username);
    q.setParam(u"user_img"_s, u.picture);
    q.setParam(u"org_id"_s, u.orgId);
    q.setParam(u"org_sub_id"_s, u.orgSubId);
    q.setParam(u"mm_id"_s, u.mmId);
}

// The edit of a user's row: the columns changed from what the desk read (`withChanges`), or none
// (only the check that the row still holds what was read).
db::RowEdit editOf(const UserRecord &user, bool withChanges) {
    db::RowEdit edit{u"user_regist"_s, u"user_id"_s, user.userId, user.read, {}};
    if (withChanges) edit.written = db::changedColumns(user.read, userColumns(user));
    return edit;
}

UserRefusal editRefusal(db::EditResult result) {
    switch (result) {
        case db::EditResult::Saved:
            return UserRefusal::None;
        case db::EditResult::EditedElsewhere:
            return UserRefusal::EditedElsewhere;
        case db::EditResult::Gone:
            break;
    }
    return UserRefusal::Gone;
}

// The row itself, in one transaction with the checks against the other users' rows. Persons'
// passwords live in their accounts: the row's old password column is never written.
UserSaved writeRow(db::Connection &connection, const UserRecord &user, const UserRow &row) {
    return db::inTransaction(connection, [&] {
        UserSaved out;
        out.refusal = refusalFor(connection, row);
        if (out.refusal != UserRefusal::None) return out;
        db::Query q(connection);
        if (user.userId == 0) {
            q.setSql(
                u"INSERT INTO user_regist (user_cid, user_fullname, position_name, position_type, email, "
                u"telephone, user_chk, user_status, username, user_img, org_id, org_sub_id, mm_id) VALUES "
                u"(:user_cid, :user_fullname, :position_name, :position_type, :email, :telephone, :user_chk, "
                u":user_status, :username, :user_img, :org_id, :org_sub_id, :mm_id)"_s);
            bindRecord(q, user);
            q.exec();
            out.userId = qlonglong(q.lastInsertId());
            return out;
        }
        // Only what the person changed, and only while the row holds what their desk read: another
        // desk's change to the user is never undone by a save made from an older reading.
        out.refusal = editRefusal(db::writeEdit(connection, editOf(user, true)));
        if (out.refusal == UserRefusal::None) out.userId = user.userId;
        return out;
    });
}

}  // namespace

db::ColumnValues userColumns(const UserRecord &u) {
    return {{u"user_cid"_s, u.cid},
            {u"user_fullname"_s, u.fullName},
            {u"position_name"_s, u.positionName},
            {u"position_type"_s, u.positionType},
            {u"email"_s, u.email},
            {u"telephone"_s, u.telephone},
            {u"user_chk"_s, u.role},
            {u"user_status"_s, u.status},
            {u"username"_s, u.username},
            {u"user_img"_s, u.picture},
            {u"org_id"_s, u.orgId},
            {u"org_sub_id"_s, u.orgSubId},
            {u"mm_id"_s, u.mmId}};
}

UserRefusal checkAccountFields(const UserRow &row) {
    if (row.userId == 0 && row.typedPassword.isEmpty()) return UserRefusal::NoPassword;
    // A row without a log-in name has no account (such a user cannot log in).
    if (!row.username.isEmpty() && !accountNameProblem(row.username).isEmpty()) return UserRefusal::BadName;
    if (!row.typedPassword.isEmpty() && !passwordProblem(row.username, row.typedPassword).isEmpty())
        return UserRefusal::WeakPassword;
    return UserRefusal::None;
}

namespace {

// What the row says of the account before this save.
struct AccountState {
    QString username;
    QString role;  // menu role
    bool locked = true;
};

std::optional<AccountState> storedAccount(db::Connection &connection, qlonglong userId) {
    db::Query q(connection);
    q.setSql(u"SELECT username, user_chk, user_status FROM user_regist WHERE user_id = :user_id"_s);
    q.setParam(u"user_id"_s, userId);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return AccountState{q.asString(u"username"_s), menuRoleOf(connection, q.asString(u"user_chk"_s)),
                        q.asString(u"user_status"_s) != u"Y"_s};
}

// Account statements already run, undone latest first when the row cannot be written.
class AccountSteps {
public:
    void then(std::function<void()> undo) { undo_.append(std::move(undo)); }
    void undo() {
        for (qsizetype i = undo_.size() - 1; i >= 0; --i) {
            try {
                undo_.at(i)();
            } catch (const db::DbError &e) {
                qWarning("an account statement could not be undone: %s", qPrintable(e.message()));
            }
        }
        undo_.clear();
    }

private:
    QVector<std::function<void()>> undo_;
};

// Brings the account in line with the row about to be written. Returns a refusal when the name
// belongs to an account that is not this user's.
UserRefusal applyAccount(db::Connection &c, const UserRecord &user, const AccountState &before,
                         bool requireTls, AccountSteps &steps) {
    const QString name = user.username.toString();
    if (name.isEmpty()) return UserRefusal::None;
    const AccountState after{name, menuRoleOf(c, user.role.toString()), user.status.toString() != u"Y"_s};
    const bool isNew = user.userId == 0;
    const QString &password = user.typedPassword;

    bool hasAccount = false;
    if (!isNew && !before.username.isEmpty()) {
        if (before.username == name) {
            hasAccount = true;
        } else if (renameAccount(c, before.username, name) == AccountResult::Done) {
            hasAccount = true;
            steps.then([&c, from = before.username, name] { renameAccount(c, name, from); });
            // The server forgets a renamed account's right to give roles until it next reads its
            // tables (MariaDB 10.11): an administrator's roles are given again at once.
            if (before.role == adminMenuSet().role) setAccountRole(c, name, before.role);
        } else if (accountExists(c, before.username)) {
            // The user's account is there, so the new name is another's.
            return UserRefusal::AccountTaken;
        }
    }
    if (!password.isEmpty() && hasAccount &&
        setAccountPassword(c, name, password, requireTls) == AccountResult::Missing)
        hasAccount = false;
    if (!hasAccount) {
        // A new user, or one who had no account yet: made now when a password is given. Without
        // one, the row must not take the name of an account that is someone else's.
        if (password.isEmpty()) return accountExists(c, name) ? UserRefusal::AccountTaken : UserRefusal::None;
        if (createAccount(c, {name, password, after.role, after.locked, false, requireTls}) ==
            AccountResult::Exists)
            return UserRefusal::AccountTaken;
        steps.then([&c, name] { dropAccount(c, name); });
        return UserRefusal::None;
    }
    if (after.locked != before.locked && setAccountLocked(c, name, after.locked) == AccountResult::Done)
        steps.then([&c, name, was = before.locked] { setAccountLocked(c, name, was); });
    if (after.role != before.role && setAccountRole(c, name, after.role) == AccountResult::Done)
        steps.then([&c, name, was = before.role] { setAccountRole(c, name, was); });
    return UserRefusal::None;
}

constexpr unsigned int kDuplicateKey = 1062;

// What a duplicate-key refusal of the row names: the log-in name or the citizen number, by the value
// the server quotes (compared as the table's collation does, regardless of case). None when it is
// neither.
UserRefusal duplicateRefusal(const db::DbError &e, const UserRow &row) {
    if (e.code() != kDuplicateKey) return UserRefusal::None;
    if (!row.username.isEmpty() && e.value().compare(row.username, Qt::CaseInsensitive) == 0)
        return UserRefusal::UsernameTaken;
    if (!row.cid.isEmpty() && e.value().compare(row.cid, Qt::CaseInsensitive) == 0)
        return UserRefusal::CidTaken;
    return UserRefusal::None;
}

}  // namespace

UserSaved saveUser(db::Connection &connection, const UserRecord &given, bool requireTls) {
    // An empty log-in name or citizen number is stored as none, which their unique keys allow for
    // any number of users.
    UserRecord user = given;
    for (QVariant *value : {&user.username, &user.cid})
        if (value->toString().isEmpty()) *value = QVariant();
    const UserRow row{user.userId, user.cid.toString(), user.username.toString(), user.typedPassword};
    UserSaved out;
    out.refusal = checkAccountFields(row);
    if (out.refusal != UserRefusal::None) return out;
    // The row's rules are checked once before the account changes, and again under lock with the write.
    // An edit made from an older reading of the row is refused here, before any account statement.
    out.refusal = db::inTransaction(connection, [&] {
        const UserRefusal refusal = refusalFor(connection, row);
        if (refusal != UserRefusal::None || user.userId == 0) return refusal;
        return editRefusal(db::writeEdit(connection, editOf(user, false)));
    });
    if (out.refusal != UserRefusal::None) return out;
    AccountState before;
    if (user.userId != 0) {
        const std::optional<AccountState> stored = storedAccount(connection, user.userId);
        if (!stored) return {UserRefusal::Gone, 0};
        before = *stored;
    }
    AccountSteps steps;
    try {
        out.refusal = applyAccount(connection, user, before, requireTls, steps);
        if (out.refusal != UserRefusal::None) {
            steps.undo();
            return out;
        }
        out = writeRow(connection, user, row);
    } catch (const db::DbError &e) {
        // A unique key refused the name or the number: another user's row that the checks could not
        // see yet (on a cluster, one written at another node that had not reached this one).
        out = {duplicateRefusal(e, row), 0};
        if (out.refusal == UserRefusal::None) {
            steps.undo();
            throw;
        }
    } catch (...) {
        steps.undo();
        throw;
    }
    if (out.refusal != UserRefusal::None) steps.undo();
    return out;
}

}  // namespace registry
