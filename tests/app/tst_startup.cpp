// Start-up: nothing connects before the person logs in, whatever older settings files hold; the
// checks that follow the login run as that person; a slip password rule that would protect no one
// ends the program before any window.
#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "app/Startup.h"
#include "platform/core/IniFile.h"
#include "platform/db/MyMDU.h"
#include "platform/db/SchemaVersion.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

// The object names of the windows shown, in order, and whether the program's connection was open
// when the login window showed.
class ShownWindows : public QObject {
public:
    QStringList names;
    std::optional<bool> openAtLogin;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            names << watched->objectName();
            if (watched->objectName() == u"LoginFrm"_s && DataModule1)
                openAtLogin = DataModule1->slip.isOpen();
        }
        return false;
    }
};

QString versionMessage(int version) {
    bool refuse = false;
    return db::schemaVersionMessage(version, &refuse);
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString dbName;
    db::Connection monitor;
    db::Connection person;

    // Connection attempts the server has seen so far, failed ones included.
    qlonglong connections() {
        return testdb::scalar(monitor,
                              u"SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                              "WHERE VARIABLE_NAME = 'CONNECTIONS'"_s)
            .toLongLong();
    }
    // The settings and deployment files as older versions left them: each holds a working account
    // of the test server, which the program must no longer use on its own.
    void writeOldFiles() {
        const testdb::Server s = testdb::server();
        const QString settingsPath = dir.filePath(u"connect_p.ini"_s);
        QFile::remove(settingsPath);
        IniFile settings(settingsPath);
        for (const auto &[k, v] :
             std::initializer_list<std::pair<QString, QString>>{{u"Server"_s, s.host},
                                                                {u"Username"_s, s.user},
                                                                {u"Password"_s, s.password},
                                                                {u"Database"_s, dbName},
                                                                {u"Port"_s, QString::number(s.port)},
                                                                {u"HIS"_s, u"VPN"_s}})
            settings.writeString(u"setting2"_s, k, v);
        settings.save();
        const QString deployPath = dir.filePath(u"deploy.ini"_s);
        QFile::remove(deployPath);
        IniFile deploy(deployPath);
        for (const auto &[k, v] :
             std::initializer_list<std::pair<QString, QString>>{{u"Server"_s, s.host},
                                                                {u"Port"_s, QString::number(s.port)},
                                                                {u"Database"_s, dbName},
                                                                {u"Username"_s, s.user},
                                                                {u"Password"_s, s.password}})
            deploy.writeString(u"builtin"_s, k, v);
        deploy.writeString(u"defaults"_s, u"Server"_s, s.host);
        deploy.writeString(u"defaults"_s, u"Password"_s, s.password);
        deploy.save();
        qputenv("VARNELAPP_SETTINGS", settingsPath.toUtf8());
        qputenv("VARNELAPP_DEPLOY", deployPath.toUtf8());
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"startup"_s);
        testdb::connect(monitor, dbName);
        // The least of the menu sets: the checks must work for whoever logs in.
        testdb::connectAs(person, dbName, testdb::person(u"st_clerk"_s, registry::menuSetFor(0).role));
        QCOMPARE(person.sessionRole(), registry::menuSetFor(0).role);
    }

    void nothingConnectsBeforeTheLogin() {
        ui::MessageRecorder rec;
        writeOldFiles();
        ShownWindows shown;
        qApp->installEventFilter(&shown);
        const qlonglong before = connections();
        QCOMPARE(startup::run({.quitAtLogin = true}), 0);
        QCOMPARE(connections() - before, 0);
        QCOMPARE(shown.names, (QStringList{u"MainFrm"_s, u"LoginFrm"_s}));
        QCOMPARE(shown.openAtLogin, std::optional<bool>(false));
        QVERIFY(rec.shown.empty());
        QCOMPARE(DataModule1, nullptr);
    }

    // The checks after the login, on the person's own session.
    void checkDatabaseAsThePerson_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QStringList>("errorsContain");
        QTest::addColumn<QString>("versionInfo");
        QTest::newRow("current") << QString() << QString() << false << QStringList{} << QString();
        QTest::newRow("newer database")
            << u"INSERT INTO schema_version (version, name) VALUES (99, 'future')"_s
            << u"DELETE FROM schema_version WHERE version = 99"_s << true << QStringList{versionMessage(99)}
            << QString();
        QTest::newRow("older database")
            << u"DELETE FROM schema_version WHERE version = %1"_s.arg(db::kSchemaVersion)
            << u"INSERT INTO schema_version (version, name) VALUES (%1, 'newest')"_s.arg(db::kSchemaVersion)
            << false << QStringList{} << versionMessage(db::kSchemaVersion - 1);
        QTest::newRow("table without transactions")
            << u"ALTER TABLE log_chk ENGINE=MyISAM"_s << u"ALTER TABLE log_chk ENGINE=InnoDB"_s << false
            << QStringList{u"log_chk (MyISAM)"_s} << QString();
    }
    void checkDatabaseAsThePerson() {
        QFETCH(QString, change);
        QFETCH(QString, undo);
        QFETCH(bool, refuse);
        QFETCH(QStringList, errorsContain);
        QFETCH(QString, versionInfo);
        if (!change.isEmpty()) testdb::run(dbName, change);
        const auto restore = qScopeGuard([&] {
            if (!undo.isEmpty()) testdb::run(dbName, undo);
        });
        const startup::DatabaseChecks checks = startup::checkDatabase(person);
        QCOMPARE(checks.refuse, refuse);
        QCOMPARE(checks.versionInfo, versionInfo);
        QCOMPARE(checks.errors.size(), errorsContain.size());
        for (qsizetype i = 0; i < errorsContain.size(); ++i)
            QVERIFY2(checks.errors.at(i).contains(errorsContain.at(i)), qPrintable(checks.errors.at(i)));
    }

    // A password rule for slip files that would protect no one ends the program before it connects
    // or shows a window.
    void slipProtectionRefusedAtStart() {
        ui::MessageRecorder rec;
        writeOldFiles();
        IniFile deploy(qEnvironmentVariable("VARNELAPP_DEPLOY"));
        deploy.writeString(u"slip-protection"_s, u"Enabled"_s, u"on"_s);
        deploy.writeString(u"slip-protection"_s, u"Pattern"_s, u"{birthday:-6}"_s);
        deploy.save();
        ShownWindows shown;
        qApp->installEventFilter(&shown);
        const qlonglong before = connections();
        QCOMPARE(startup::run({.quitAtLogin = true}), 1);
        QCOMPARE(connections() - before, 0);
        QCOMPARE(shown.names, QStringList{});
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"ไม่รู้จักข้อมูล \"birthday\""_s),
                 qPrintable(rec.errors().first()));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
