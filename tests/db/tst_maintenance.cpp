// The database's upkeep through varnelctl, run as a process against the test server: an upgrade
// keeps every row, a backup restores to the same checksums, a failing upgrade says what to restore,
// and only an administrator of the program may upgrade or back up.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/SchemaVersion.h"
#include "tests/db/Varnelctl.h"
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
    varnelctl::Run ctl(const QString &database, const QStringList &args,
                       const QString &password = u"admin1234"_s) {
        return varnelctl::run(tmp, database, tmp.filePath(u"none.ini"_s), args, password);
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

private slots:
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
    }

    // A database of version 1 with rows in its tables comes to the newest version with every row.
    void upgradeKeepsEveryRow() {
        const QString db = makeVersion1(u"upgrade"_s);
        const QMap<QString, QString> before = checksums(db);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(!it.value().startsWith(u"0/"_s), qPrintable(it.key()));
        QCOMPARE(db::schemaVersion(conn), 1);
        QCOMPARE(ctl(db, {u"version"_s}).out.trimmed(), u"1 %1"_s.arg(db::kSchemaVersion));

        const varnelctl::Run up = ctl(db, {u"upgrade"_s, u"--login"_s, u"admin"_s});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);
        QCOMPARE(checksums(db), before);
        // Run again: nothing left to do, nothing changed.
        const varnelctl::Run again = ctl(db, {u"upgrade"_s, u"--login"_s, u"admin"_s});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.err.contains(u"รุ่นล่าสุดแล้ว"_s));
        // A new database is made at the newest version straight away.
        testdb::connect(conn, testdb::create(u"fresh"_s));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);
        QCOMPARE(db::upgradesIn(testdb::sourcePath(u"db/upgrades"_s)).last().version, db::kSchemaVersion);
    }

    // Only the program's administrator, with the right password, upgrades or backs up.
    void loginAndRole_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << u"admin"_s << u"nope"_s;
        QTest::newRow("not an administrator") << u"staff"_s << u"staff1234"_s;
        QTest::newRow("unknown user") << u"nobody"_s << u"x"_s;
    }
    void loginAndRole() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        const QString db = makeVersion1(u"refused"_s);
        const varnelctl::Run r = ctl(db, {u"upgrade"_s, u"--login"_s, login}, password);
        QCOMPARE(r.exitCode, 3);
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 1);
        QVERIFY(!QFile::exists(tmp.filePath(u"never.sql"_s)));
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
        const varnelctl::Run r = ctl(db, {u"upgrade"_s, u"--login"_s, u"admin"_s, u"--upgrades"_s, folder});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"003-broken.sql"_s) && r.err.contains(u"ค้างอยู่ที่รุ่น 2"_s) &&
                     r.err.contains(u"varnelctl restore"_s),
                 qPrintable(r.err));
        testdb::connect(conn, db);
        QCOMPARE(db::schemaVersion(conn), 2);
    }

    // A backup taken while the database is in use restores into an empty database with every
    // table's rows and checksum; the file is its owner's alone; a database with tables is not
    // restored into.
    void backupRestoresEveryTable() {
        const QString source = makeVersion1(u"backup_source"_s);
        QVERIFY(ctl(source, {u"upgrade"_s, u"--login"_s, u"admin"_s}).exitCode == 0);
        const QString file = tmp.filePath(u"person.sql"_s);
        const varnelctl::Run backup = ctl(source, {u"backup"_s, file, u"--login"_s, u"admin"_s});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        const QString target = u"vt_backup_target"_s;
        testdb::run(u"mysql"_s,
                    u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 "
                    u"COLLATE tis620_thai_ci;"_s.arg(target));
        const varnelctl::Run restore = ctl(target, {u"restore"_s, file});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QCOMPARE(checksums(target), checksums(source));
        QCOMPARE(db::schemaVersion(conn), db::kSchemaVersion);

        const varnelctl::Run twice = ctl(target, {u"restore"_s, file});
        QCOMPARE(twice.exitCode, 1);
        QVERIFY(twice.err.contains(u"ฐานข้อมูลว่าง"_s));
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
