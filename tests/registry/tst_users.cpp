// The register's rules without its form: the user search, the work groups of an organization, the
// rules of log-in names and passwords, a user's row written together with their database account,
// and the login's reading of the person's row.
#include <QtTest>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "registry/core/Accounts.h"
#include "registry/core/Login.h"
#include "registry/core/Rights.h"
#include "registry/core/Users.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Users 1-3 have accounts (us_one administrator, us_two staff, us_three user); 4 is not allowed to
// log in (status N); 5 has no role value. The seed gives admin 9 log_chk rows, staff 5 and user 3.
const QString kFixture =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name) VALUES (1, 'สำนักงานจังหวัด'), (2, 'บริษัท ''เอ'' จำกัด'),
      (3, 'สำนักงานจังหวัด');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_full_name) VALUES
      (1, 1, 'กลุ่มงานบริหาร'), (2, 2, 'ฝ่ายขาย'), (3, 3, 'กลุ่มงานแผน');
    INSERT INTO user_regist (user_id, user_cid, user_fullname, email, user_chk, user_status, username,
                             org_sub_id, mm_id) VALUES
      (1, '3100000000001', 'นายหนึ่ง ร้อยเปอร์เซ็นต์ 100%', 'one@phrae.go.th', 'admin', 'Y', 'us_one', 1, 4),
      (2, '3100000000002', 'นางสอง ทดสอบ', 'two_x@phrae.go.th', 'staff', 'Y', 'us_two', 2, NULL),
      (3, '3100000000003', 'นายสาม ทดสอบ', 'twoxx@example.com', 'user', 'Y', 'us_three', 1, NULL),
      (4, '3100000000004', 'นายสี่ พักงาน', NULL, 'admin', 'N', 'us_four', 1, NULL),
      (5, '3100000000005', 'นายห้า ไม่มีสิทธิ์', NULL, NULL, 'Y', 'us_five', 1, NULL),
      (6, '3100000000006', 'นายหก เก่า', NULL, 'staff', 'Y', 'us_six', 1, NULL),
      (7, '3100000000007', 'นายเจ็ด แฝด', NULL, 'user', 'Y', 'us_twin', 1, NULL),
      (8, '3100000000008', 'นายแปด แฝด', NULL, 'user', 'Y', 'us_twin_b', 1, NULL),
      (9, '', 'นายเก้า โอ''ไบรอัน', 'o''brien@example.com', 'user', 'Y', 'o''brien', 1, NULL);
)"_s;
const QString kPassword = u"Passw0rd1"_s;
}  // namespace

class TestUsers : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection connection;  // the server's administrator: fixtures and look-ups
    db::Connection asAdmin;     // a person of the administrators' menu set, as the form runs

    bool logsIn(const QString &name, const QString &password) {
        return testdb::logsIn(dbName, {name, password});
    }

    QString scalar(const QString &sql) { return testdb::scalar(connection, sql); }

    // The user's row as the register's form reads it: its values, and the same as what was read.
    registry::UserRecord readUser(qlonglong userId) {
        db::Dataset q(connection);
        q.setSql(u"SELECT * FROM user_regist WHERE user_id = %1"_s.arg(userId));
        q.open();
        registry::UserRecord u;
        u.userId = userId;
        for (const QString &c : {u"user_cid"_s, u"user_fullname"_s, u"position_name"_s, u"position_type"_s,
                                 u"email"_s, u"telephone"_s, u"user_chk"_s, u"user_status"_s, u"username"_s,
                                 u"user_img"_s, u"org_id"_s, u"org_sub_id"_s, u"mm_id"_s})
            setColumn(u, c, q.fieldValue(c));
        u.read = registry::userColumns(u);
        return u;
    }
    static void setColumn(registry::UserRecord &u, const QString &column, const QVariant &value) {
        QVariant *const fields[] = {&u.cid,       &u.fullName, &u.positionName, &u.positionType, &u.email,
                                    &u.telephone, &u.role,     &u.status,       &u.username,     &u.picture,
                                    &u.orgId,     &u.orgSubId, &u.mmId};
        const QStringList names{u"user_cid"_s, u"user_fullname"_s, u"position_name"_s, u"position_type"_s,
                                u"email"_s,    u"telephone"_s,     u"user_chk"_s,      u"user_status"_s,
                                u"username"_s, u"user_img"_s,      u"org_id"_s,        u"org_sub_id"_s,
                                u"mm_id"_s};
        *fields[names.indexOf(column)] = value;
    }
    QStringList column(const db::SqlText &sql, const QString &field) {
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.asString(field);
        return out;
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"users"_s);
        testdb::connect(connection, dbName);
        testdb::person(u"us_admin"_s, registry::menuSetFor(9).role);
        testdb::connectAs(asAdmin, dbName, {u"us_admin"_s, kPassword});
    }
    void init() {
        testdb::run(dbName,
                    u"DELETE FROM user_regist; DELETE FROM organize_sub_list; DELETE FROM organize_list;"_s +
                        kFixture);
        testdb::person(u"us_one"_s, registry::menuSetFor(9).role);
        testdb::person(u"us_two"_s, registry::menuSetFor(5).role);
        testdb::person(u"us_three"_s, registry::menuSetFor(3).role);
        testdb::run(
            dbName,
            u"DROP USER IF EXISTS 'us_new'@'%', 'us_two_b'@'%', 'us_two_c'@'%', 'us_made_by_clerk'@'%';"
            u"CREATE USER IF NOT EXISTS 'us_stranger'@'%';"_s);
    }

    // The typed text is found in any of the three columns, and only as it is: % and _ match
    // themselves, a quote is a character of the text.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("part of a name") << u"ทดสอบ"_s << QStringList{u"2"_s, u"3"_s};
        QTest::newRow("part of a citizen number") << u"00000004"_s << QStringList{u"4"_s};
        QTest::newRow("part of an e-mail") << u"example.com"_s << QStringList{u"3"_s, u"9"_s};
        QTest::newRow("percent sign") << u"100%"_s << QStringList{u"1"_s};
        QTest::newRow("percent alone matches no wildcard") << u"0%0"_s << QStringList{};
        QTest::newRow("underscore is a character") << u"two_"_s << QStringList{u"2"_s};
        QTest::newRow("quote") << u"o'brien"_s << QStringList{u"9"_s};
        QTest::newRow("escape character") << u"!"_s << QStringList{};
        QTest::newRow("empty lists all") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,
                                                                     u"6"_s, u"7"_s, u"8"_s, u"9"_s};
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        QCOMPARE(column(registry::userSearchSql(connection, typed), u"user_id"_s), ids);
    }

    // Every organization of that full name gives its groups; a quote is part of the name.
    void workGroups_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("two organizations of one name") << u"สำนักงานจังหวัด"_s << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("quote in the name") << u"บริษัท 'เอ' จำกัด"_s << QStringList{u"2"_s};
        QTest::newRow("no such organization") << u"ไม่มี"_s << QStringList{};
    }
    void workGroups() {
        QFETCH(QString, name);
        QFETCH(QStringList, groups);
        QCOMPARE(column(registry::workGroupsSql(connection, name), u"org_sub_id"_s), groups);
    }

    // Names and passwords that the server's accounts, every desk and every terminal take alike.
    void accountFields_data() {
        QTest::addColumn<qlonglong>("userId");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<registry::UserRefusal>("refusal");
        using R = registry::UserRefusal;
        QTest::newRow("new user") << 0LL << u"somchai.k"_s << u"Somchai2026"_s << R::None;
        QTest::newRow("new user without a password") << 0LL << u"somchai"_s << QString() << R::NoPassword;
        QTest::newRow("edit without a password") << 2LL << u"somchai"_s << QString() << R::None;
        QTest::newRow("no name: no account") << 2LL << QString() << QString() << R::None;
        QTest::newRow("quote in the name") << 0LL << u"o'brien"_s << u"Obrien2026"_s << R::BadName;
        QTest::newRow("Thai name") << 0LL << u"สมชาย"_s << u"Somchai2026"_s << R::BadName;
        QTest::newRow("space in the name") << 0LL << u"som chai"_s << u"Somchai2026"_s << R::BadName;
        QTest::newRow("33 characters") << 0LL << QString(33, u'a') << u"Somchai2026"_s << R::BadName;
        QTest::newRow("starts with a dot") << 0LL << u".somchai"_s << u"Somchai2026"_s << R::BadName;
        QTest::newRow("the server's own") << 0LL << u"root"_s << u"Somchai2026"_s << R::BadName;
        QTest::newRow("a program's role") << 0LL << u"varnel_menu_admin"_s << u"Somchai2026"_s << R::BadName;
        QTest::newRow("7 characters") << 0LL << u"somchai"_s << u"Abcdef1"_s << R::WeakPassword;
        QTest::newRow("no digit") << 0LL << u"somchai"_s << u"Abcdefgh"_s << R::WeakPassword;
        QTest::newRow("no letter") << 0LL << u"somchai"_s << u"12345678"_s << R::WeakPassword;
        QTest::newRow("Thai letters") << 0LL << u"somchai"_s << u"รหัสผ่าน2026"_s << R::WeakPassword;
        QTest::newRow("a space") << 0LL << u"somchai"_s << u"Somchai 2026"_s << R::WeakPassword;
        QTest::newRow("holds the name") << 0LL << u"somchai"_s << u"SOMCHAI2026"_s << R::WeakPassword;
    }
    void accountFields() {
        QFETCH(qlonglong, userId);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(registry::UserRefusal, refusal);
        QCOMPARE(registry::checkAccountFields({userId, {}, username, password}), refusal);
        if (refusal == registry::UserRefusal::BadName)
            QVERIFY(registry::accountNameProblem(username).contains(username));
        if (refusal == registry::UserRefusal::WeakPassword)
            QVERIFY(!registry::passwordProblem(username, password).isEmpty());
    }

    // Writing a user and their account, as an administrator: a refusal writes neither; otherwise the
    // row and the account say the same, and the person logs in with what was typed.
    void saveUser_data() {
        QTest::addColumn<qlonglong>("userId");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        QTest::addColumn<registry::UserRefusal>("refusal");
        QTest::addColumn<QStringList>("tabs");  // what the person's login opens
        using R = registry::UserRefusal;
        const QStringList documents{u"document_menu"_s};
        const QStringList supplies{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s};
        QTest::newRow("new user") << 0LL << u"3200000000001"_s << u"us_new"_s << u"Rahat2026x"_s << u"user"_s
                                  << R::None << documents;
        QTest::newRow("new staff") << 0LL << u"3200000000001"_s << u"us_new"_s << u"Rahat2026x"_s
                                   << u"staff"_s << R::None << supplies;
        QTest::newRow("new user without a password") << 0LL << u"3200000000001"_s << u"us_new"_s << QString()
                                                     << u"user"_s << R::NoPassword << QStringList{};
        QTest::newRow("a taken name") << 0LL << u"3200000000001"_s << u"us_three"_s << u"Rahat2026x"_s
                                      << u"user"_s << R::UsernameTaken << QStringList{};
        QTest::newRow("a taken number") << 0LL << u"3100000000004"_s << u"us_new"_s << u"Rahat2026x"_s
                                        << u"user"_s << R::CidTaken << QStringList{};
        QTest::newRow("an account of the server")
            << 0LL << u"3200000000001"_s << u"us_stranger"_s << u"Rahat2026x"_s << u"user"_s
            << R::AccountTaken << QStringList{};
        QTest::newRow("a weak password") << 0LL << u"3200000000001"_s << u"us_new"_s << u"short1"_s
                                         << u"user"_s << R::WeakPassword << QStringList{};
        QTest::newRow("edit, password kept")
            << 2LL << u"3100000000002"_s << u"us_two"_s << QString() << u"staff"_s << R::None << supplies;
        QTest::newRow("edit, new password") << 2LL << u"3100000000002"_s << u"us_two"_s << u"Mai2026xyz"_s
                                            << u"staff"_s << R::None << supplies;
        QTest::newRow("edit, renamed")
            << 2LL << u"3100000000002"_s << u"us_two_b"_s << QString() << u"staff"_s << R::None << supplies;
        QTest::newRow("edit, role changed")
            << 2LL << u"3100000000002"_s << u"us_two"_s << QString() << u"user"_s << R::None << documents;
        QTest::newRow("edit to another's name") << 2LL << u"3100000000002"_s << u"us_three"_s << QString()
                                                << u"staff"_s << R::UsernameTaken << QStringList{};
        QTest::newRow("edit to an account of the server")
            << 2LL << u"3100000000002"_s << u"us_stranger"_s << QString() << u"staff"_s << R::AccountTaken
            << QStringList{};
        QTest::newRow("no account yet, a name of the server")
            << 6LL << u"3100000000006"_s << u"us_stranger"_s << QString() << u"staff"_s << R::AccountTaken
            << QStringList{};
        QTest::newRow("edit of a deleted user") << 42LL << u"3200000000002"_s << u"us_gone"_s << QString()
                                                << u"staff"_s << R::Gone << QStringList{};
    }
    void saveUser() {
        QFETCH(qlonglong, userId);
        QFETCH(QString, cid);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, role);
        QFETCH(registry::UserRefusal, refusal);
        QFETCH(QStringList, tabs);
        const auto table = [this] {
            return scalar(
                u"SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_cid, user_fullname, username, user_chk, "
                u"org_sub_id, HEX(user_img)) ORDER BY user_id) FROM user_regist"_s);
        };
        const QString before = table();
        registry::UserRecord u;
        u.userId = userId;
        u.cid = cid;
        u.fullName = u"นายทดสอบ 'ใหม่' \\ 100%"_s;
        u.username = username;
        u.role = role;
        u.status = u"Y"_s;
        u.orgSubId = 2LL;
        u.picture = QByteArray("\x89PNG\0'\\", 8);
        u.typedPassword = password;
        const registry::UserSaved out = registry::saveUser(asAdmin, u, false);
        QCOMPARE(out.refusal, refusal);
        if (refusal != registry::UserRefusal::None) {
            QCOMPARE(table(), before);
            // Nothing was made or changed on the server either.
            QVERIFY(!logsIn(username, password.isEmpty() ? u"Rahat2026x"_s : password) ||
                    username == u"us_three"_s);
            QVERIFY(logsIn(u"us_two"_s, kPassword));
            return;
        }
        QVERIFY(out.userId > 0);
        const QString written =
            QStringList{cid,      u"นายทดสอบ 'ใหม่' \\ 100%"_s,
                        username, role,
                        u"2"_s,   QString::fromLatin1(u.picture.toByteArray().toHex().toUpper()),
                        u"1"_s}
                .join(u'|');
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS('|', user_cid, user_fullname, username, user_chk, org_sub_id, "
                   u"HEX(user_img), password IS NULL) FROM user_regist WHERE user_id = %1"_s.arg(out.userId)),
            written);
        // The person logs in with the name and password now in force, and the role opens their tabs.
        db::Connection person;
        testdb::connectAs(person, dbName, {username, password.isEmpty() ? kPassword : password});
        const registry::LoginOutcome login = registry::checkLogin(person);
        QCOMPARE(login.result, registry::LoginResult::Accepted);
        QCOMPARE(login.user.cid, cid);
        QCOMPARE(login.tabs, tabs);
        if (!password.isEmpty() && userId != 0) QVERIFY(!logsIn(username, kPassword));
        if (username != u"us_two"_s && userId != 0) QVERIFY(!logsIn(u"us_two"_s, kPassword));
    }

    // Where the deployment asks for TLS, the account may log in over TLS only.
    void accountRequiresTls() {
        registry::UserRecord u;
        u.cid = u"3200000000005"_s;
        u.username = u"us_new"_s;
        u.role = u"user"_s;
        u.status = u"Y"_s;
        u.typedPassword = u"Rahat2026x"_s;
        QCOMPARE(registry::saveUser(asAdmin, u, true).refusal, registry::UserRefusal::None);
        QVERIFY(!logsIn(u"us_new"_s, u"Rahat2026x"_s));  // in plain text
        db::Connection person;
        person.setTls({true, qEnvironmentVariable("VARNEL_TEST_DB_TLS_CA"), {}, {}});
        testdb::connectAs(person, dbName, {u"us_new"_s, u"Rahat2026x"_s});
        QVERIFY(!person.cipher().isEmpty());
        QCOMPARE(registry::checkLogin(person).tabs, QStringList{u"document_menu"_s});
    }

    // "อนุญาตใช้งาน" N locks the account, Y opens it again.
    void statusLocksTheAccount() {
        registry::UserRecord u;
        u.userId = 3;
        u.cid = u"3100000000003"_s;
        u.username = u"us_three"_s;
        u.role = u"user"_s;
        u.status = u"N"_s;
        QCOMPARE(registry::saveUser(asAdmin, u, false).refusal, registry::UserRefusal::None);
        db::Connection person;
        try {
            testdb::connectAs(person, dbName, {u"us_three"_s, kPassword});
            QFAIL("a locked account logged in");
        } catch (const db::DbError &e) {
            QCOMPARE(e.code(), db::kAccountLocked);
        }
        u.status = u"Y"_s;
        QCOMPARE(registry::saveUser(asAdmin, u, false).refusal, registry::UserRefusal::None);
        QVERIFY(logsIn(u"us_three"_s, kPassword));
    }

    // When the row cannot be written, what was done to the account is undone: here the row of the
    // renamed user is taken meanwhile by another desk's new user of the same number.
    void accountStepsAreUndoneWhenTheRowFails() {
        registry::UserRecord u;
        u.userId = 2;
        u.cid = u"3100000000002"_s;
        u.username = u"us_two_c"_s;
        u.role = u"user"_s;
        u.status = u"N"_s;
        // The row is refused only under lock, after the account statements ran: another user's row
        // appears between the first check and the write.
        testdb::run(dbName,
                    u"CREATE TRIGGER us_block BEFORE UPDATE ON user_regist FOR EACH ROW "
                    u"SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'blocked'"_s);
        const auto drop = qScopeGuard([&] { testdb::run(dbName, u"DROP TRIGGER us_block"_s); });
        QVERIFY_THROWS_EXCEPTION(db::DbError, registry::saveUser(asAdmin, u, false));
        QVERIFY(!logsIn(u"us_two_c"_s, kPassword));
        db::Connection person;
        testdb::connectAs(person, dbName, {u"us_two"_s, kPassword});  // not renamed, not locked
        QCOMPARE(registry::checkLogin(person).tabs,
                 (QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}));
    }

    // Two desks edit user 3: desk B read the row before desk A saved. B's save is refused while the
    // row no longer holds what B read; neither the row nor the account takes B's change. Read
    // again, B's change is saved beside A's.
    void editedElsewhere_data() {
        QTest::addColumn<QString>("deskA");   // "status N" through the register, else SQL on the row
        QTest::addColumn<QString>("column");  // what desk B changes
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");    // user_status|telephone|email|username after B's second save
        QTest::addColumn<QString>("logsInAs");  // the account that logs in afterwards (empty: none)
        QTest::newRow("status N, then the telephone")
            << u"status N"_s << u"telephone"_s << u"054-511111"_s
            << u"N|054-511111|twoxx@example.com|us_three"_s << QString();
        QTest::newRow("e-mail, then a new name")
            << u"UPDATE user_regist SET email = 'three@phrae.go.th' WHERE user_id = 3"_s << u"username"_s
            << u"us_three_b"_s << u"Y||three@phrae.go.th|us_three_b"_s << u"us_three_b"_s;
        QTest::newRow("only the case of the e-mail, then the role")
            << u"UPDATE user_regist SET email = 'TWOXX@example.com' WHERE user_id = 3"_s << u"user_chk"_s
            << u"staff"_s << u"Y||TWOXX@example.com|us_three"_s << u"us_three"_s;
    }
    void editedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, logsInAs);
        testdb::run(dbName, u"DROP USER IF EXISTS 'us_three_b'@'%';"_s);
        db::Connection deskAConnection;
        testdb::connectAs(deskAConnection, dbName, {u"us_admin"_s, kPassword});
        const auto row = [this] {
            return scalar(
                u"SELECT CONCAT_WS('|', user_status, COALESCE(telephone, ''), COALESCE(email, ''), "
                u"username) FROM user_regist WHERE user_id = 3"_s);
        };
        registry::UserRecord deskB = readUser(3);
        if (deskA == u"status N"_s) {
            registry::UserRecord a = readUser(3);
            a.status = u"N"_s;
            QCOMPARE(registry::saveUser(deskAConnection, a, false).refusal, registry::UserRefusal::None);
        } else {
            testdb::run(dbName, deskA);
        }
        const QString afterA = row();
        const bool allowed = deskA != u"status N"_s;
        setColumn(deskB, column, value);
        QCOMPARE(registry::saveUser(asAdmin, deskB, false).refusal, registry::UserRefusal::EditedElsewhere);
        QCOMPARE(row(), afterA);
        QCOMPARE(logsIn(u"us_three"_s, kPassword), allowed);  // not renamed, locked or unlocked by B
        QVERIFY(!logsIn(u"us_three_b"_s, kPassword));

        // Desk B as it shows the user again: the stored row with B's change on it.
        registry::UserRecord again = readUser(3);
        setColumn(again, column, value);
        QCOMPARE(registry::saveUser(asAdmin, again, false).refusal, registry::UserRefusal::None);
        QCOMPARE(row(), stored);
        QCOMPARE(scalar(u"SELECT user_chk FROM user_regist WHERE user_id = 3"_s),
                 column == u"user_chk"_s ? value : u"user"_s);
        if (logsInAs.isEmpty()) {
            QVERIFY(!logsIn(u"us_three"_s, kPassword));
        } else {
            db::Connection person;
            testdb::connectAs(person, dbName, {logsInAs, kPassword});
            QCOMPARE(registry::checkLogin(person).result, registry::LoginResult::Accepted);
        }
        if (logsInAs == u"us_three_b"_s) testdb::run(dbName, u"DROP USER 'us_three_b'@'%';"_s);
    }

    // The unique keys refuse a name or number that the checks did not see (on a cluster, another
    // node's row that had not reached this one when checked; here the server's refusal is raised by
    // a trigger as the key raises it): the refusal names it, and the account steps are undone.
    void takenByTheKey_data() {
        QTest::addColumn<qlonglong>("userId");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("duplicate");  // the entry the key refuses, and its key
        QTest::addColumn<int>("refusal");        // registry::UserRefusal; -1: the error stands
        using R = registry::UserRefusal;
        QTest::newRow("new user, the name")
            << 0LL << u"3200000000007"_s << u"us_new"_s << u"'us_new' for key 'user_regist_username'"_s
            << int(R::UsernameTaken);
        QTest::newRow("new user, the number")
            << 0LL << u"3200000000007"_s << u"us_new"_s << u"'3200000000007' for key 'user_regist_cid'"_s
            << int(R::CidTaken);
        QTest::newRow("edit, the name")
            << 2LL << u"3100000000002"_s << u"us_two_b"_s << u"'US_TWO_B' for key 'user_regist_username'"_s
            << int(R::UsernameTaken);
        QTest::newRow("edit, the number")
            << 2LL << u"3200000000008"_s << u"us_two"_s << u"'3200000000008' for key 'user_regist_cid'"_s
            << int(R::CidTaken);
        QTest::newRow("another key") << 0LL << u"3200000000007"_s << u"us_new"_s
                                     << u"'42' for key 'PRIMARY'"_s << -1;
    }
    void takenByTheKey() {
        QFETCH(qlonglong, userId);
        QFETCH(QString, cid);
        QFETCH(QString, username);
        QFETCH(QString, duplicate);
        QFETCH(int, refusal);
        const QString table =
            scalar(u"SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_cid, username)) FROM user_regist"_s);
        testdb::run(
            dbName,
            u"CREATE TRIGGER us_dup BEFORE %1 ON user_regist FOR EACH ROW SIGNAL SQLSTATE '23000' "
            u"SET MYSQL_ERRNO = 1062, MESSAGE_TEXT = 'Duplicate entry %2'"_s.arg(
                userId == 0 ? u"INSERT"_s : u"UPDATE"_s, QString(duplicate).replace(u"'"_s, u"''"_s)));
        const auto drop = qScopeGuard([&] { testdb::run(dbName, u"DROP TRIGGER us_dup"_s); });
        registry::UserRecord u = userId == 0 ? registry::UserRecord{} : readUser(userId);
        u.cid = cid;
        u.username = username;
        u.role = u"staff"_s;
        u.status = u"Y"_s;
        if (userId == 0) u.typedPassword = u"Rahat2026x"_s;
        if (refusal < 0)
            QVERIFY_THROWS_EXCEPTION(db::DbError, registry::saveUser(asAdmin, u, false));
        else
            QCOMPARE(int(registry::saveUser(asAdmin, u, false).refusal), refusal);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_cid, username)) FROM user_regist"_s),
            table);
        QVERIFY(!logsIn(u"us_new"_s, u"Rahat2026x"_s));
        QVERIFY(!logsIn(u"us_two_b"_s, kPassword));
        QVERIFY(logsIn(u"us_two"_s, kPassword));
    }

    // A user without a log-in name or citizen number holds none (NULL), so any number of users may
    // be without: new users, and an edit that clears them.
    void noNameOrNumberIsNone() {
        for (int i = 0; i < 2; ++i) {
            registry::UserRecord u;
            u.cid = u""_s;
            u.username = u""_s;
            u.fullName = u"นายไม่มี ชื่อผู้ใช้ %1"_s.arg(i);
            u.typedPassword = u"Rahat2026x"_s;
            const registry::UserSaved out = registry::saveUser(asAdmin, u, false);
            QCOMPARE(out.refusal, registry::UserRefusal::None);
            QCOMPARE(
                scalar(
                    u"SELECT CONCAT(user_cid IS NULL, username IS NULL) FROM user_regist WHERE user_id = %1"_s
                        .arg(out.userId)),
                u"11"_s);
        }
        registry::UserRecord six = readUser(6);
        six.cid = u""_s;
        six.username = u""_s;
        QCOMPARE(registry::saveUser(asAdmin, six, false).refusal, registry::UserRefusal::None);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM user_regist WHERE user_cid IS NULL AND username IS NULL"_s),
                 u"3"_s);
    }

    // A renamed administrator still manages accounts under the new name.
    void renamedAdministratorKeepsTheRight() {
        registry::UserRecord u;
        u.userId = 1;
        u.cid = u"3100000000001"_s;
        u.username = u"us_one_b"_s;
        u.role = u"admin"_s;
        u.status = u"Y"_s;
        QCOMPARE(registry::saveUser(asAdmin, u, false).refusal, registry::UserRefusal::None);
        db::Connection renamed;
        testdb::connectAs(renamed, dbName, {u"us_one_b"_s, kPassword});
        QCOMPARE(registry::setAccountRole(renamed, u"us_three"_s, registry::menuSetFor(5).role),
                 registry::AccountResult::Done);
        testdb::run(dbName, u"DROP USER 'us_one_b'@'%';"_s);
    }

    // What a person may not do to accounts: the server refuses, whatever the program would send.
    void onlyAdministratorsManageAccounts() {
        testdb::person(u"us_clerk"_s, registry::menuSetFor(5).role);
        db::Connection clerk;
        testdb::connectAs(clerk, dbName, {u"us_clerk"_s, kPassword});
        registry::UserRecord u;
        u.userId = 0;
        u.cid = u"3200000000009"_s;
        u.username = u"us_made_by_clerk"_s;
        u.role = u"admin"_s;
        u.status = u"Y"_s;
        u.typedPassword = u"Rahat2026x"_s;
        QVERIFY_THROWS_EXCEPTION(db::DbError, registry::saveUser(clerk, u, false));
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, registry::setAccountRole(clerk, u"us_clerk"_s, registry::menuSetFor(9).role));
        QVERIFY_THROWS_EXCEPTION(db::DbError, clerk.execute(u"SET ROLE varnel_menu_admin"_s));
        QVERIFY(!logsIn(u"us_made_by_clerk"_s, u"Rahat2026x"_s));
    }

    // The values the session carries come from the person's own row.
    void loginCarriesTheUsersValues() {
        db::Connection person;
        testdb::connectAs(person, dbName, {u"us_one"_s, kPassword});
        const registry::LoginOutcome out = registry::checkLogin(person);
        QCOMPARE(out.user.cid, u"3100000000001"_s);
        QCOMPARE(out.user.fullName, u"นายหนึ่ง ร้อยเปอร์เซ็นต์ 100%"_s);
        QCOMPARE(out.user.role, u"admin"_s);
        QCOMPARE(out.user.orgSubId, u"1"_s);
        QCOMPARE(out.user.mmId, u"4"_s);
        QCOMPARE(out.menuRole, registry::menuSetFor(9).role);
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
