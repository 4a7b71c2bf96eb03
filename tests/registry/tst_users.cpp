// The register's rules without its form: the user search, the work groups of an organization, the
// checks before a user's row is written, and the login check.
#include <QtTest>

#include "platform/core/PasswordHash.h"
#include "platform/db/Query.h"
#include "registry/core/Login.h"
#include "registry/core/Users.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Users 1-3 log in; 4 is not allowed to (status N); 5 has no role; 6 still has a plain-text password;
// 7 and 8 share a name and password; 9 has a name with a quote. The seed gives admin 9 log_chk rows,
// staff 5 and user 3.
const QString kFixture =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name) VALUES (1, 'สำนักงานจังหวัด'), (2, 'บริษัท ''เอ'' จำกัด'),
      (3, 'สำนักงานจังหวัด');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_full_name) VALUES
      (1, 1, 'กลุ่มงานบริหาร'), (2, 2, 'ฝ่ายขาย'), (3, 3, 'กลุ่มงานแผน');
    INSERT INTO user_regist (user_id, user_cid, user_fullname, email, user_chk, user_status, username, password,
                             org_sub_id, mm_id) VALUES
      (1, '3100000000001', 'นายหนึ่ง ร้อยเปอร์เซ็นต์ 100%', 'one@phrae.go.th', 'admin', 'Y', 'one', :h1, 1, 4),
      (2, '3100000000002', 'นางสอง ทดสอบ', 'two_x@phrae.go.th', 'staff', 'Y', 'two', :h2, 2, NULL),
      (3, '3100000000003', 'นายสาม ทดสอบ', 'twoxx@example.com', 'user', 'Y', 'three', :h3, 1, NULL),
      (4, '3100000000004', 'นายสี่ พักงาน', NULL, 'admin', 'N', 'four', :h4, 1, NULL),
      (5, '3100000000005', 'นายห้า ไม่มีสิทธิ์', NULL, NULL, 'Y', 'five', :h5, 1, NULL),
      (6, '3100000000006', 'นายหก เก่า', NULL, 'staff', 'Y', 'six', 'plain-6', 1, NULL),
      (7, '3100000000007', 'นายเจ็ด แฝด', NULL, 'user', 'Y', 'twin', :h7, 1, NULL),
      (8, '3100000000008', 'นายแปด แฝด', NULL, 'user', 'Y', 'twin', :h7, 1, NULL),
      (9, '', 'นายเก้า โอ''ไบรอัน', 'o''brien@example.com', 'user', 'Y', 'o''brien', :h9, 1, NULL);
)"_s;

QString fixture() {
    QString sql = kFixture;
    for (const auto &[key, plain] :
         std::initializer_list<std::pair<QString, QString>>{{u":h1"_s, u"pass-1"_s},
                                                            {u":h2"_s, u"pass-2"_s},
                                                            {u":h3"_s, u"pass-3"_s},
                                                            {u":h4"_s, u"pass-4"_s},
                                                            {u":h5"_s, u"pass-5"_s},
                                                            {u":h7"_s, u"pass-7"_s},
                                                            {u":h9"_s, u"pass-9"_s}})
        sql.replace(key, u"'"_s + password::hash(plain) + u"'"_s);
    return sql;
}
}  // namespace

class TestUsers : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection connection;

    QString scalar(const QString &sql) { return testdb::scalar(connection, sql); }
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
    }
    void init() {
        testdb::run(dbName,
                    u"DELETE FROM user_regist; DELETE FROM organize_sub_list; DELETE FROM organize_list;"_s +
                        fixture());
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

    void checkUser_data() {
        QTest::addColumn<qlonglong>("userId");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<registry::UserRefusal>("refusal");
        using R = registry::UserRefusal;
        QTest::newRow("new user") << 0LL << u"3200000000001"_s << u"new"_s << u"pw"_s << R::None;
        QTest::newRow("new user without a password")
            << 0LL << u"3200000000001"_s << u"new"_s << QString() << R::NoPassword;
        QTest::newRow("new user, a taken name")
            << 0LL << u"3200000000001"_s << u"two"_s << u"pw"_s << R::UsernameTaken;
        QTest::newRow("taken name in other case")
            << 0LL << u"3200000000001"_s << u"TWO"_s << u"pw"_s << R::UsernameTaken;
        QTest::newRow("new user, a taken number")
            << 0LL << u"3100000000002"_s << u"new"_s << u"pw"_s << R::CidTaken;
        QTest::newRow("empty number is not compared") << 0LL << QString() << u"new"_s << u"pw"_s << R::None;
        QTest::newRow("edit keeping own name and number")
            << 2LL << u"3100000000002"_s << u"two"_s << QString() << R::None;
        QTest::newRow("edit to another's name")
            << 2LL << u"3100000000002"_s << u"three"_s << QString() << R::UsernameTaken;
        QTest::newRow("edit to another's number")
            << 2LL << u"3100000000003"_s << u"two"_s << QString() << R::CidTaken;
        QTest::newRow("an older duplicate kept as it is")
            << 7LL << u"3100000000007"_s << u"twin"_s << u"new-pw"_s << R::None;
    }
    void checkUser() {
        QFETCH(qlonglong, userId);
        QFETCH(QString, cid);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(registry::UserRefusal, refusal);
        const QString before = scalar(u"SELECT COUNT(*) FROM user_regist"_s);
        const registry::UserCheck check = registry::checkUser(connection, {userId, cid, username, password});
        QCOMPARE(check.refusal, refusal);
        // A hash only for a typed password of a row that may be written, and one that verifies.
        QCOMPARE(check.passwordHash.isEmpty(), refusal != registry::UserRefusal::None || password.isEmpty());
        if (!check.passwordHash.isEmpty()) QVERIFY(password::verify(password, check.passwordHash));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM user_regist"_s), before);  // it only reads
    }

    // Writing a user: a refusal writes nothing; a new user's password is stored as its hash; an edit
    // without a typed password keeps the stored one; an edit of a vanished user changes nothing.
    void saveUser_data() {
        QTest::addColumn<qlonglong>("userId");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<registry::UserRefusal>("refusal");
        using R = registry::UserRefusal;
        QTest::newRow("new user") << 0LL << u"3200000000001"_s << u"new"_s << u"รหัส-1"_s << R::None;
        QTest::newRow("new user without a password")
            << 0LL << u"3200000000001"_s << u"new"_s << QString() << R::NoPassword;
        QTest::newRow("new user, a taken name")
            << 0LL << u"3200000000001"_s << u"three"_s << u"pw"_s << R::UsernameTaken;
        QTest::newRow("new user, a taken number")
            << 0LL << u"3100000000004"_s << u"new"_s << u"pw"_s << R::CidTaken;
        QTest::newRow("edit, password kept")
            << 2LL << u"3100000000002"_s << u"two-b"_s << QString() << R::None;
        QTest::newRow("edit, new password") << 2LL << u"3100000000002"_s << u"two"_s << u"ใหม่"_s << R::None;
        QTest::newRow("edit to another's name")
            << 2LL << u"3100000000002"_s << u"one"_s << u"pw"_s << R::UsernameTaken;
        QTest::newRow("edit of a deleted user")
            << 42LL << u"3200000000002"_s << u"gone"_s << QString() << R::Gone;
    }
    void saveUser() {
        QFETCH(qlonglong, userId);
        QFETCH(QString, cid);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(registry::UserRefusal, refusal);
        const auto table = [this] {
            return scalar(
                u"SELECT GROUP_CONCAT(CONCAT_WS('|', user_id, user_cid, user_fullname, username, password, "
                u"org_sub_id, HEX(user_img)) ORDER BY user_id) FROM user_regist"_s);
        };
        const QString before = table();
        const QString storedBefore = scalar(u"SELECT password FROM user_regist WHERE user_id = 2"_s);
        registry::UserRecord u;
        u.userId = userId;
        u.cid = cid;
        u.fullName = u"นายทดสอบ 'ใหม่' \\ 100%"_s;
        u.username = username;
        u.role = u"user"_s;
        u.status = u"Y"_s;
        u.orgSubId = 2LL;
        u.picture = QByteArray("\x89PNG\0'\\", 8);
        u.typedPassword = password;
        const registry::UserSaved out = registry::saveUser(connection, u);
        QCOMPARE(out.refusal, refusal);
        if (refusal != registry::UserRefusal::None) {
            QCOMPARE(table(), before);
            return;
        }
        QVERIFY(out.userId > 0);
        const QString written =
            QStringList{cid,      u"นายทดสอบ 'ใหม่' \\ 100%"_s,
                        username, u"user"_s,
                        u"2"_s,   QString::fromLatin1(u.picture.toByteArray().toHex().toUpper()),
                        u"1"_s}
                .join(u'|');
        QCOMPARE(scalar(u"SELECT CONCAT_WS('|', user_cid, user_fullname, username, user_chk, org_sub_id, "
                        u"HEX(user_img), position_type IS NULL) FROM user_regist WHERE user_id = %1"_s.arg(
                            out.userId)),
                 written);
        const QString stored =
            scalar(u"SELECT password FROM user_regist WHERE user_id = %1"_s.arg(out.userId));
        if (password.isEmpty()) {
            QCOMPARE(stored, storedBefore);
        } else {
            QVERIFY2(stored.startsWith(u"$y$"_s), qPrintable(stored));
            QVERIFY(password::verify(password, stored));
        }
        // The user logs in with the name and password now stored.
        const QString loginPassword = password.isEmpty() ? u"pass-2"_s : password;
        QCOMPARE(registry::checkLogin(connection, username, loginPassword).user.cid, cid);
    }

    void login_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<registry::LoginResult>("result");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cid");
        using R = registry::LoginResult;
        QTest::newRow("admin, right password")
            << u"one"_s << u"pass-1"_s << R::Accepted << 9 << u"3100000000001"_s;
        QTest::newRow("staff") << u"two"_s << u"pass-2"_s << R::Accepted << 5 << u"3100000000002"_s;
        QTest::newRow("user") << u"three"_s << u"pass-3"_s << R::Accepted << 3 << u"3100000000003"_s;
        QTest::newRow("wrong password") << u"one"_s << u"pass-2"_s << R::Refused << 0 << QString();
        QTest::newRow("password with a space added")
            << u"one"_s << u"pass-1 "_s << R::Refused << 0 << QString();
        QTest::newRow("empty password") << u"one"_s << QString() << R::Refused << 0 << QString();
        QTest::newRow("unknown user") << u"nobody"_s << u"pass-1"_s << R::Refused << 0 << QString();
        QTest::newRow("not allowed to log in") << u"four"_s << u"pass-4"_s << R::Refused << 0 << QString();
        QTest::newRow("no role") << u"five"_s << u"pass-5"_s << R::Refused << 0 << QString();
        QTest::newRow("twin rows count twice")
            << u"twin"_s << u"pass-7"_s << R::Accepted << 6 << u"3100000000007"_s;
        QTest::newRow("quote in the name") << u"o'brien"_s << u"pass-9"_s << R::Accepted << 3 << QString();
        QTest::newRow("a quote cannot open the door")
            << u"x' OR '1'='1"_s << u"pass-1"_s << R::Refused << 0 << QString();
    }
    void login() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(registry::LoginResult, result);
        QFETCH(int, rows);
        QFETCH(QString, cid);
        const registry::LoginOutcome out = registry::checkLogin(connection, username, password);
        QCOMPARE(out.result, result);
        QCOMPARE(out.rows, rows);
        QCOMPARE(out.user.cid, cid);
        QCOMPARE(out.rehashed, 0);
    }

    // The values the session carries come from the user's row.
    void loginCarriesTheUsersValues() {
        const registry::LoginOutcome out = registry::checkLogin(connection, u"one"_s, u"pass-1"_s);
        QCOMPARE(out.user.fullName, u"นายหนึ่ง ร้อยเปอร์เซ็นต์ 100%"_s);
        QCOMPARE(out.user.role, u"admin"_s);
        QCOMPARE(out.user.orgSubId, u"1"_s);
        QCOMPARE(out.user.mmId, u"4"_s);
    }

    // A plain-text password that proves right is replaced by its hash; a wrong one changes nothing.
    void plainPasswordIsHashedOnlyWhenRight_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << u"plain-6"_s << true;
        QTest::newRow("wrong") << u"plain-7"_s << false;
    }
    void plainPasswordIsHashedOnlyWhenRight() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const registry::LoginOutcome out = registry::checkLogin(connection, u"six"_s, typed);
        QCOMPARE(out.result == registry::LoginResult::Accepted, accepted);
        QCOMPARE(out.rehashed, accepted ? 1 : 0);
        const QString stored = scalar(u"SELECT password FROM user_regist WHERE user_id = 6"_s);
        if (accepted) {
            QVERIFY2(stored.startsWith(u"$y$"_s), qPrintable(stored));
            QVERIFY(password::verify(typed, stored));
            const registry::LoginOutcome again = registry::checkLogin(connection, u"six"_s, typed);
            QCOMPARE(again.result, registry::LoginResult::Accepted);
            QCOMPARE(again.rehashed, 0);
        } else {
            QCOMPARE(stored, u"plain-6"_s);
        }
    }

    // Two rows of one name and plain password are both hashed, each once although the role joins it
    // to several rows.
    void plainTwinsAreHashedTogether() {
        testdb::run(
            dbName,
            u"INSERT INTO user_regist (user_id, user_cid, user_chk, user_status, username, password) VALUES "
            u"(20, '3100000000020', 'user', 'Y', 'pair', 'same'), "
            u"(21, '3100000000021', 'user', 'Y', 'pair', 'same');"_s);
        const registry::LoginOutcome out = registry::checkLogin(connection, u"pair"_s, u"same"_s);
        QCOMPARE(out.result, registry::LoginResult::Accepted);
        QCOMPARE(out.rows, 6);
        QCOMPARE(out.rehashed, 2);
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM user_regist WHERE user_id IN (20, 21) AND password LIKE '$y$%'"_s),
            u"2"_s);
    }

    // The hash must fit the column whole: otherwise nothing changes and the login stops.
    void hashThatDoesNotFitChangesNothing() {
        testdb::run(
            dbName,
            u"DELETE FROM user_regist WHERE user_id <> 6; ALTER TABLE user_regist MODIFY password VARCHAR(40)"_s);
        const auto restore = qScopeGuard(
            [&] { testdb::run(dbName, u"ALTER TABLE user_regist MODIFY password VARCHAR(255)"_s); });
        QVERIFY_THROWS_EXCEPTION(db::DbError, registry::checkLogin(connection, u"six"_s, u"plain-6"_s));
        QCOMPARE(scalar(u"SELECT password FROM user_regist WHERE user_id = 6"_s), u"plain-6"_s);
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
