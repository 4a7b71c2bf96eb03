// The database's upkeep through varnelctl, run as a process against the test server: an upgrade
// keeps every row, a backup restores to the same checksums, a failing upgrade says what to restore,
// upkeep runs as the database's maintenance account and never as a person, and `accounts` gives
// every user an account of their own with a one-time password.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/SchemaVersion.h"
#include "registry/core/Rights.h"
#include "tests/db/Varnelctl.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    db::Connection conn;
    testdb::Person admin;  // a person of the administrators' menu set
    QString goodBackup;    // a backup of a database of this version, and its tables' checksums
    QMap<QString, QString> goodSums;

    // A database as version 1 made it, with the seed and the demo office in it.
    QString makeVersion1(const QString &name) {
        const QString db = u"vt_"_s + name;
        testdb::run(u"mysql"_s,
                    u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 "
                    u"COLLATE tis620_thai_ci;"_s.arg(db));
        QByteArray sql = readFile(testdb::sourcePath(u"tests/db/fixtures/schema-v1.sql"_s));
        for (const QString &f : {u"db/seed.sql"_s, u"db/demo.sql"_s, u"db/demo_supplies.sql"_s})
            sql += readFile(testdb::sourcePath(f));
        // The two tables the demo leaves empty get a row too, so that every table has one to keep.
        sql +=
            "INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES ('54', '00', '00', 'แพร่');"
            "INSERT INTO df_pwd (id, df_password) VALUES (1, '$2y$10$abcdefghijklmnopqrstuu');";
        testdb::run(db, QString::fromUtf8(sql));
        return db;
    }
    varnelctl::Run ctl(const QString &database, const QStringList &args, const QString &password = {}) {
        return varnelctl::run(tmp, database, tmp.filePath(u"none.ini"_s), args, password);
    }
    // As the maintenance account: the test server's own.
    varnelctl::Run upkeep(const QString &database, const QStringList &args) {
        return ctl(database, args + QStringList{u"--db-user"_s, testdb::server().user});
    }
    // Every table's rows and checksum, by name.
    QMap<QString, QString> checksums(const QString &database) {
        testdb::connect(conn, database);
        db::Query tables(conn);
        tables.setSql(
            u"SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            u"TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME <> 'schema_version' ORDER BY TABLE_NAME"_s);
        tables.open();
        QMap<QString, QString> sums;
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString t = tables.asString(u"TABLE_NAME"_s);
            db::Query sum(conn);
            sum.setSql(u"CHECKSUM TABLE `%1`"_s.arg(t));
            sum.open();
            sums[t] = testdb::scalar(conn, u"SELECT COUNT(*) FROM `%1`"_s.arg(t)) + u'/' +
                      sum.asString(u"Checksum"_s);
        }
        return sums;
    }
    // The register: one who may log in under a good name, one under a name no account can carry,
    // one who may not log in, one without a role value, one whose name the server has an account
    // for already.
    QString makeRegister(const QString &name) {
        testdb::run(u"mysql"_s, u"DROP USER IF EXISTS 'mt_new'@'%', 'mt_gone'@'%', 'mt_norole'@'%';"_s);
        testdb::person(u"mt_exists"_s, registry::menuSetFor(3).role);
        return testdb::create(
            name, true,
            u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username) VALUES "
            u"('1000000000001', 'นางสาวมาลี ใจดี', 'staff', 'Y', 'mt_new'), "
            u"('1000000000002', 'นายโอไบรอัน ทดสอบ', 'user', 'Y', 'o''brien'), "
            u"('1000000000003', 'นายพ้น ราชการ', 'admin', 'N', 'mt_gone'), "
            u"('1000000000004', 'นายไร้ สิทธิ์', '', 'Y', 'mt_norole'), "
            u"('1000000000005', 'นางมี บัญชี', 'user', 'Y', 'mt_exists');"_s);
    }
    // The names of the register that the server has accounts for.
    QString accountsOfRegister() {
        testdb::connect(conn, u"mysql"_s);
        return testdb::scalar(conn,
                              u"SELECT GROUP_CONCAT(User ORDER BY User) FROM mysql.user WHERE User IN "
                              u"('mt_new', 'o''brien', 'mt_gone', 'mt_norole', 'mt_exists')"_s);
    }
    // The error code with which the person's login is refused; 0 when it is not.
    static unsigned int refusedCode(const QString &database, const testdb::Person &who) {
        db::Connection c;
        try {
            testdb::connectAs(c, database, who);
        } catch (const db::DbError &e) {
            return e.code();
        }
        return 0;
    }

private slots:
    void initTestCase() {
        testdb::create(u"maintenance"_s, false);  // the program's roles come with the upgrade files
        admin = testdb::person(u"mt_admin"_s, registry::adminMenuSet().role);
        // A maintenance account with rights on one database alone (its password the test account's,
        // which varnelctl is given).
        testdb::run(
            u"mysql"_s,
            u"DROP USER IF EXISTS 'mt_onedb'@'%'; CREATE USER 'mt_onedb'@'%' IDENTIFIED BY '%1'; "
            u"GRANT ALL PRIVILEGES ON `vt_roundtrip`.* TO 'mt_onedb'@'%';"_s.arg(testdb::server().password));
    }

    void versionAndHelp() {
        const varnelctl::Run version = ctl(u"mysql"_s, {u"--version"_s});
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.out.contains(QStringLiteral(VARNEL_VERSION)), qPrintable(version.out));
        QCOMPARE(ctl(u"mysql"_s, {u"--help"_s}).exitCode, 0);
        QProcess app;
        app.start(QStringLiteral(VARNELAPP_PATH), {u"--version"_s});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(app.readAllStandardOutput()).trimmed(),
                 u"VarnelAPP "_s + QStringLiteral(VARNEL_VERSION));
        QCOMPARE(ctl(u"mysql"_s, {u"frobnicate"_s}).exitCode, 2);
        QCOMPARE(ctl(u"mysql"_s, {u"backup"_s}).exitCode, 2);  // no file named
        // Run from cron there is no session's runtime folder: nothing is said about it.
        const varnelctl::Run schema = upkeep(u"vt_maintenance"_s, {u"version"_s});
        QCOMPARE(schema.exitCode, 0);
        for (const varnelctl::Run &r : {version, schema})
            QVERIFY2(!r.err.contains(u"XDG_RUNTIME_DIR"_s), qPrintable(r.err));
    }

    // Wrong use is exit code 2, whatever is wrong, and nothing is connected to.
    void wrongUse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("a port that is no number") << QStringList{u"--port"_s, u"abc"_s} << u"abc"_s;
        QTest::newRow("a port out of range") << QStringList{u"--port"_s, u"70000"_s} << u"70000"_s;
        QTest::newRow("an unknown option") << QStringList{u"--bogus"_s} << u"--bogus"_s;
        QTest::newRow("an option without its value") << QStringList{u"--database"_s} << u"--database"_s;
    }
    void wrongUse() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const varnelctl::Run wrong =
            ctl(u"vt_maintenance"_s, QStringList{u"version"_s, u"--db-user"_s, testdb::server().user} + args);
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.contains(says) && wrong.err.contains(u"--help"_s), qPrintable(wrong.err));
        QCOMPARE(wrong.out, QString());
    }

    // What stops the connection is said in Thai, naming what to check, never in the server's English.
    void connectionRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("an unknown database") << QStringList{u"--database"_s, u"vt_no_such_database"_s} << 1
                                             << u"ไม่พบฐานข้อมูล vt_no_such_database"_s;
        QTest::newRow("no server at the port")
            << QStringList{u"--port"_s, u"1"_s} << 1 << u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูล 127.0.0.1 พอร์ต 1 ไม่ได้"_s;
        QTest::newRow("an account without rights on the database")
            << QStringList{u"--db-user"_s, u"mt_onedb"_s} << 3
            << u"ไม่พบฐานข้อมูล vt_maintenance บนเซิร์ฟเวอร์ 127.0.0.1 หรือบัญชีนี้ไม่มีสิทธิ์"_s;
        QTest::newRow("an unknown account")
            << QStringList{u"--db-user"_s, u"mt_nobody"_s} << 3 << u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s;
    }
    void connectionRefused() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // The last --db-user given is the one used.
        const varnelctl::Run r =
            ctl(u"vt_maintenance"_s, QStringList{u"version"_s, u"--db-user"_s, testdb::server().user} + args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        for (const QString &english : {u"Unknown database"_s, u"Access denied"_s, u"Can't connect"_s})
            QVERIFY2(!r.err.contains(english), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // A database of version 1 with rows in its tables comes to the newest version with every row.
    void upgradeKeepsEveryRow() {
        const QString db = makeVersion1(u"upgrade"_s);
        QMap<QString, QString> before = checksums(db);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(!it.value().startsWith(u"0/"_s), qPrintable(it.key()));
        QCOMPARE(db::schemaVersion(conn), 1);
        const QString hashes = u"SELECT COUNT(*) FROM user_regist WHERE password IS NOT NULL"_s;
        QCOMPARE(testdb::scalar(conn, hashes), u"4"_s);
        QCOMPARE(upkeep(db, {u"version"_s}).out.trimmed(), u"1 %1"_s.arg(db::kSchemaVersion));

        const varnelctl::Run up = upkeep(db, {u"upgrade"_s});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);
        // Version 3 adds the office's secrets and keeps no password hash in the register; version 4
        // adds the imported periods' table.
        QMap<QString, QString> after = checksums(db);
        QCOMPARE(after.take(u"office_secrets"_s), u"0/0"_s);
        QCOMPARE(after.take(u"slip_period"_s), u"0/0"_s);
        QCOMPARE(after.take(u"user_regist"_s).section(u'/', 0, 0),
                 before.take(u"user_regist"_s).section(u'/', 0, 0));
        QCOMPARE(testdb::scalar(conn, hashes), u"0"_s);
        QCOMPARE(after, before);
        // Run again: nothing left to do, nothing changed.
        const varnelctl::Run again = upkeep(db, {u"upgrade"_s});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.err.contains(u"รุ่นล่าสุดแล้ว"_s));
        // A new database is made at the newest version straight away.
        testdb::connect(conn, testdb::create(u"fresh"_s));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);
        QCOMPARE(db::upgradesIn(testdb::sourcePath(u"db/upgrades"_s)).last().version, db::kSchemaVersion);
    }

    // The upkeep runs as the maintenance account alone: a person's own login, an administrator's
    // too, is wrong use, and an account the server refuses does nothing.
    void upkeepAccount_data() {
        QTest::addColumn<QStringList>("account");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("an administrator's own login")
            << QStringList{u"--login"_s, admin.name} << 2 << u"--db-user"_s;
        QTest::newRow("no account") << QStringList() << 2 << u"--db-user"_s;
        QTest::newRow("refused by the server")
            << QStringList{u"--db-user"_s, u"mt_nobody"_s} << 3 << u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s;
    }
    void upkeepAccount() {
        QFETCH(QStringList, account);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const QString db = makeVersion1(u"refused"_s);
        const QString file = tmp.filePath(u"never.sql"_s);
        for (const QStringList &command : {QStringList{u"upgrade"_s}, QStringList{u"backup"_s, file}}) {
            const varnelctl::Run r = ctl(db, command + account, admin.password);
            QCOMPARE(r.exitCode, exitCode);
            QVERIFY2(r.err.contains(says), qPrintable(r.err));
        }
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 1);
        QVERIFY(!QFile::exists(file));
    }

    // An upgrade that stops half-way says which file, the version the database is left at, and to
    // restore the backup.
    void failingUpgradeSaysWhatToRestore() {
        const QString db = makeVersion1(u"halfway"_s);
        const QString folder = tmp.filePath(u"upgrades"_s);
        QDir().mkpath(folder);
        QFile::copy(testdb::sourcePath(u"db/upgrades/002-schema-version.sql"_s),
                    folder + u"/002-schema-version.sql"_s);
        QFile broken(folder + u"/003-broken.sql"_s);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(
            "CREATE TABLE added_by_3 (id INT PRIMARY KEY);\nALTER TABLE no_such_table ADD COLUMN x INT;\n");
        broken.close();
        const varnelctl::Run r = upkeep(db, {u"upgrade"_s, u"--upgrades"_s, folder});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"003-broken.sql"_s) && r.err.contains(u"ค้างอยู่ที่รุ่น 2"_s) &&
                     r.err.contains(u"varnelctl restore"_s),
                 qPrintable(r.err));
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 2);
    }

    // Log-in names and citizen numbers become unique keys: users that share one are listed by the
    // upgrade, which stops before it changes anything; once they are mended it goes on. Users
    // without a name or number (empty) do not count: they are kept as none.
    void upgradeListsDuplicateUsers() {
        const QString db = makeVersion1(u"duplicates"_s);
        testdb::run(db,
                    u"INSERT INTO user_regist (user_id, user_cid, user_fullname, username) VALUES "
                    u"(101, '3540100234561', 'นายซ้ำ เลขบัตร', 'dup_cid'), "
                    u"(102, '3999999999102', 'นายซ้ำ ชื่อ', 'admin'), "
                    u"(103, '', 'นายไม่มี ชื่อผู้ใช้', ''), (104, '', 'นางไม่มี ชื่อผู้ใช้', '');"_s);
        const QString users =
            u"SELECT GROUP_CONCAT(CONCAT_WS('/', user_id, IFNULL(user_cid, 'NULL'), IFNULL(username, "
            u"'NULL')) "
            u"ORDER BY user_id) FROM user_regist WHERE user_id > 100"_s;
        testdb::connect(conn, db);
        const QString before = testdb::scalar(conn, users);

        const varnelctl::Run refused = upkeep(db, {u"upgrade"_s});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(u"004-cluster-guards.sql"_s) && refused.err.contains(u"ซ้ำกัน 2 ค่า"_s) &&
                     refused.err.contains(u"username \"admin\" (user_id 1,102)"_s) &&
                     refused.err.contains(u"user_cid 3540100234561 (user_id 1,101)"_s) &&
                     refused.err.contains(u"ยังเป็นรุ่น 3"_s) && refused.err.contains(u"ไม่มีการเปลี่ยนแปลง"_s),
                 qPrintable(refused.err));
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 3);
        QCOMPARE(testdb::scalar(conn, users), before);

        testdb::run(db,
                    u"UPDATE user_regist SET user_cid = '3999999999101' WHERE user_id = 101; "
                    u"UPDATE user_regist SET username = 'admin2' WHERE user_id = 102;"_s);
        const varnelctl::Run mended = upkeep(db, {u"upgrade"_s});
        QVERIFY2(mended.exitCode == 0, qPrintable(mended.err));
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);
        QCOMPARE(testdb::scalar(conn, users),
                 u"101/3999999999101/dup_cid,102/3999999999102/admin2,103/NULL/NULL,104/NULL/NULL"_s);
    }

    // A backup taken while the database is in use restores into an empty database with every
    // table's rows and checksum; the file is its owner's alone; a database with tables is not
    // restored into.
    void backupRestoresEveryTable() {
        const QString source = makeVersion1(u"backup_source"_s);
        QVERIFY(upkeep(source, {u"upgrade"_s}).exitCode == 0);
        const QString file = tmp.filePath(u"person.sql"_s);
        const varnelctl::Run backup = upkeep(source, {u"backup"_s, file});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        QVERIFY2(!backup.err.contains(u'\r'), qPrintable(backup.err));  // no terminal: no progress
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        const QString target = u"vt_backup_target"_s;
        testdb::run(u"mysql"_s,
                    u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 "
                    u"COLLATE tis620_thai_ci;"_s.arg(target));
        const varnelctl::Run restore = upkeep(target, {u"restore"_s, file});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QVERIFY2(!restore.err.contains(u'\r'), qPrintable(restore.err));
        QCOMPARE(checksums(target), checksums(source));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);

        const varnelctl::Run twice = upkeep(target, {u"restore"_s, file});
        QCOMPARE(twice.exitCode, 1);
        QVERIFY(twice.err.contains(u"ฐานข้อมูลว่าง"_s));
    }

    // The maintenance account may hold rights on its one database alone: it backs it up and restores
    // the backup into it, emptied, with every row; the views name no account (the invoker's rights),
    // so the one that made them need not exist where the backup goes.
    void roundTripOnOneDatabase() {
        const QString db = makeVersion1(u"roundtrip"_s);
        QVERIFY(upkeep(db, {u"upgrade"_s}).exitCode == 0);
        const QMap<QString, QString> before = checksums(db);
        const QString views =
            u"SELECT GROUP_CONCAT(CONCAT(TABLE_NAME, ':', SECURITY_TYPE) ORDER BY TABLE_NAME) FROM "
            u"information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE()"_s;
        const QString invoker = u"show_address:INVOKER,show_project_data:INVOKER,store_total_all:INVOKER"_s;
        QCOMPARE(testdb::scalar(conn, views), invoker);
        const QString projects = testdb::scalar(conn, u"SELECT COUNT(*) FROM show_project_data"_s);

        const QStringList account{u"--db-user"_s, u"mt_onedb"_s};
        const QString file = tmp.filePath(u"roundtrip.sql"_s);
        const varnelctl::Run backup = ctl(db, QStringList{u"backup"_s, file} + account);
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        conn.close();
        testdb::run(
            u"mysql"_s,
            u"DROP DATABASE `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 COLLATE tis620_thai_ci;"_s.arg(
                db));
        const varnelctl::Run restore = ctl(db, QStringList{u"restore"_s, file} + account);
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QCOMPARE(checksums(db), before);
        QCOMPARE(testdb::scalar(conn, views), invoker);
        QCOMPARE(testdb::scalar(conn, u"SELECT COUNT(*) FROM show_project_data"_s), projects);
        QVERIFY2(!restore.err.contains(u"XDG_RUNTIME_DIR"_s), qPrintable(restore.err));
    }

    // The views become INVOKER by the upgrade even where another account made them (the server's root
    // made the demo's) and the maintenance account has rights on its own database alone, as an
    // office's has: only their definer or a server-wide right may alter them in place.
    void invokerViewsByAnotherAccount() {
        const QString db = makeVersion1(u"viewowner"_s);
        QVERIFY(upkeep(db, {u"upgrade"_s}).exitCode == 0);
        testdb::run(db,
                    uR"(
            SET @v = (SELECT CONCAT('ALTER SQL SECURITY DEFINER VIEW store_total_all AS ', VIEW_DEFINITION)
                        FROM information_schema.VIEWS
                       WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'store_total_all');
            EXECUTE IMMEDIATE @v;
            DELETE FROM schema_version WHERE version = 5;)"_s);
        testdb::run(u"mysql"_s, u"GRANT ALL PRIVILEGES ON `%1`.* TO 'mt_onedb'@'%';"_s.arg(db));
        const varnelctl::Run up = ctl(db, {u"upgrade"_s, u"--db-user"_s, u"mt_onedb"_s});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 5);
        QCOMPARE(testdb::scalar(conn,
                                u"SELECT GROUP_CONCAT(DISTINCT SECURITY_TYPE) FROM information_schema.VIEWS "
                                u"WHERE TABLE_SCHEMA = DATABASE()"_s),
                 u"INVOKER"_s);
        QCOMPARE(testdb::scalar(conn, u"SELECT COUNT(*) > 0 FROM store_total_all"_s), u"1"_s);
    }

    // A restore loads SQL alone, and only from a file that varnelctl backup wrote: a client command
    // in it, a file without the backup's header and a backup cut short are refused, whatever they
    // made is removed so that the database is empty again, and a good backup then restores. The
    // message names the line, never the statement.
    void restoreRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("says");
        QTest::newRow("a shell command") << u"shell"_s << u"บรรทัดที่ "_s;
        QTest::newRow("no backup header") << u"header"_s << u"varnelctl backup"_s;
        QTest::newRow("cut in half") << u"cut"_s << u"บรรทัดที่ "_s;
    }
    void restoreRefused() {
        QFETCH(QString, damage);
        QFETCH(QString, says);
        if (goodBackup.isEmpty()) {
            const QString source = makeVersion1(u"restore_source"_s);
            QVERIFY(upkeep(source, {u"upgrade"_s}).exitCode == 0);
            goodSums = checksums(source);
            goodBackup = tmp.filePath(u"good.sql"_s);
            QVERIFY(upkeep(source, {u"backup"_s, goodBackup}).exitCode == 0);
        }
        QByteArray bytes = readFile(goodBackup);
        const QString touched = tmp.filePath(u"touched"_s);
        if (damage == u"shell"_s) {
            // After the first table's rows, so that something is made before the command is met.
            const qsizetype rows = bytes.indexOf("\nINSERT INTO");
            QVERIFY(rows > 0);
            bytes.insert(bytes.indexOf('\n', rows + 1) + 1, "\\! touch " + touched.toUtf8() + "\n");
        } else if (damage == u"header"_s) {
            bytes = "CREATE TABLE not_a_backup (id INT);\nINSERT INTO not_a_backup VALUES (1);\n";
        } else {
            bytes.truncate(bytes.size() / 2);
        }
        const QString file = tmp.filePath(u"damaged.sql"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        const QString target = u"vt_restore_target"_s;
        conn.close();
        testdb::run(u"mysql"_s,
                    u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 "
                    u"COLLATE tis620_thai_ci;"_s.arg(target));
        const varnelctl::Run r = upkeep(target, {u"restore"_s, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(says) && r.err.size() < 1000, qPrintable(r.err));
        QVERIFY(!r.err.contains(u"กู้คืนข้อมูลสำเร็จ"_s));
        QVERIFY(!QFile::exists(touched));
        testdb::connect(conn, target);
        QCOMPARE(testdb::scalar(conn,
                                u"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                u"DATABASE()"_s),
                 u"0"_s);

        const varnelctl::Run again = upkeep(target, {u"restore"_s, goodBackup});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(checksums(target), goodSums);
    }

    // Every user who may log in gets an account with a one-time password that has already expired,
    // printed on their sheet; the person sets their own and logs in with the menu role of their role
    // value. Names that cannot be accounts, and accounts the server has, are listed and left alone;
    // a second run makes none.
    void accountsForEveryUser() {
        const QString db = makeRegister(u"accounts"_s);
        QTemporaryDir sheets;
        const varnelctl::Run r = upkeep(db, {u"accounts"_s, sheets.path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"o'brien"_s) && r.err.contains(u"มีบัญชี mt_exists"_s), qPrintable(r.err));
        QCOMPARE(accountsOfRegister(), u"mt_exists,mt_new"_s);

        const QStringList files = QDir(sheets.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString pdf = QDir(sheets.path()).filePath(files.first());
        QCOMPARE(r.out.trimmed(), pdf);
        QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const QString text = testpdf::normalizeThai(testpdf::pdfPages(pdf).join(u'\n'));
        QVERIFY2(text.contains(u"มาลี"_s) && text.contains(u"mt_new"_s) && !text.contains(u"mt_exists"_s) &&
                     !text.contains(u"o'brien"_s) && !text.contains(u"mt_gone"_s),
                 qPrintable(text));
        const QRegularExpressionMatch printed = QRegularExpression(u"รหัสผ่านใช้ครั้งแรก\\s+(\\S+)"_s).match(text);
        QVERIFY2(printed.hasMatch(), qPrintable(text));
        const testdb::Person person{u"mt_new"_s, printed.captured(1)};

        QCOMPARE(refusedCode(db, person), db::kPasswordExpired);
        db::Connection first;
        first.setServer(testdb::server().host);
        first.setPort(testdb::server().port);
        first.setUser(person.name);
        first.setPassword(person.password);
        first.setDatabase(db);
        first.renewExpiredPassword(u"MyOwn2026x"_s);
        db::Connection own;
        testdb::connectAs(own, db, {person.name, u"MyOwn2026x"_s});
        QCOMPARE(own.sessionRole(), registry::menuSetFor(5).role);  // "staff": five log_chk rows
        QCOMPARE(refusedCode(db, person), db::kAccessDenied);
        QCOMPARE(refusedCode(db, {u"mt_exists"_s, u"Passw0rd1"_s}), 0u);  // left as it was

        QTemporaryDir again;
        const varnelctl::Run second = upkeep(db, {u"accounts"_s, again.path()});
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(u"มีบัญชี mt_new"_s), qPrintable(second.err));
        QVERIFY(QDir(again.path()).isEmpty());
        QCOMPARE(accountsOfRegister(), u"mt_exists,mt_new"_s);
        QCOMPARE(refusedCode(db, {person.name, u"MyOwn2026x"_s}), 0u);
    }

    // Sheets that cannot be written (a folder under a regular file) take the accounts just made
    // with them: nobody could learn their passwords.
    void accountsDroppedWithoutSheets() {
        const QString db = makeRegister(u"accounts_nosheets"_s);
        QFile blocker(tmp.filePath(u"a-file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const varnelctl::Run r = upkeep(db, {u"accounts"_s, blocker.fileName() + u"/sheets"_s});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"สร้างบัญชี mt_new"_s) && r.err.contains(u"ยกเลิกบัญชีที่เพิ่งสร้างแล้ว"_s),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(accountsOfRegister(), u"mt_exists"_s);
    }

    void newerDatabaseIsRefused() {
        bool refuse = false;
        QVERIFY(db::schemaVersionMessage(db::kSchemaVersion + 1, &refuse).contains(u"ใหม่กว่า"_s));
        QVERIFY(refuse);
        QVERIFY(db::schemaVersionMessage(1, &refuse).contains(u"varnelctl upgrade"_s));
        QVERIFY(!refuse);
        QVERIFY(db::schemaVersionMessage(db::kSchemaVersion, &refuse).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
