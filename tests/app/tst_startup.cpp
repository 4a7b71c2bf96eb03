// Start-up: one connection, the one the login uses; no settings window on the screen; and the
// program ends before any window when no profile can connect.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Startup.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

// The object names of the windows shown, in order.
class ShownWindows : public QObject {
public:
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            names << watched->objectName();
        return false;
    }
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString dbName;
    db::Connection monitor;

    // Connection attempts the server has seen so far, failed ones included.
    qlonglong connections() {
        return testdb::scalar(monitor,
                              u"SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                              "WHERE VARIABLE_NAME = 'CONNECTIONS'"_s)
            .toLongLong();
    }
    // A profile of the test server; the built-in one works on another database than the settings file,
    // so that reconnecting from the settings file would be a second connection.
    void writeProfiles(const QString &settingsPassword, const QString &builtinPassword) {
        const testdb::Server s = testdb::server();
        const QString settingsPath = dir.filePath(u"connect_p.ini"_s);
        QFile::remove(settingsPath);
        IniFile settings(settingsPath);
        for (const auto &[k, v] :
             std::initializer_list<std::pair<QString, QString>>{{u"Server"_s, s.host},
                                                                {u"Username"_s, s.user},
                                                                {u"Password"_s, settingsPassword},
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
                                                                {u"Database"_s, u"mysql"_s},
                                                                {u"Username"_s, s.user},
                                                                {u"Password"_s, builtinPassword}})
            deploy.writeString(u"builtin"_s, k, v);
        deploy.save();
        qputenv("VARNELAPP_SETTINGS", settingsPath.toUtf8());
        qputenv("VARNELAPP_DEPLOY", deployPath.toUtf8());
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"startup"_s);
        testdb::connect(monitor, dbName);
    }

    void oneConnectionAndNoSettingsWindow() {
        ui::MessageRecorder rec;
        writeProfiles(testdb::server().password, testdb::server().password);
        ShownWindows shown;
        qApp->installEventFilter(&shown);
        const qlonglong before = connections();
        QCOMPARE(startup::run({.quitAtLogin = true}), 0);
        QCOMPARE(connections() - before, 1);
        QCOMPARE(shown.names, (QStringList{u"MainFrm"_s, u"LoginFrm"_s}));
        QVERIFY(rec.shown.empty());
    }

    void whenAProfileFails_data() {
        QTest::addColumn<bool>("settingsWork");
        QTest::addColumn<bool>("builtinWorks");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QStringList>("infos");
        QTest::addColumn<int>("errors");
        const QStringList both{u"MainFrm"_s, u"LoginFrm"_s};
        // The login reports the settings file's failure and offers its settings window.
        QTest::newRow("settings file fails")
            << false << true << 0 << both << QStringList{u"Connect False"_s} << 0;
        // The built-in profile no longer ends the program when the settings file's profile works.
        QTest::newRow("built-in fails") << true << false << 0 << both << QStringList{} << 0;
        QTest::newRow("both fail") << false << false << 1 << QStringList{} << QStringList{} << 1;
    }
    void whenAProfileFails() {
        QFETCH(bool, settingsWork);
        QFETCH(bool, builtinWorks);
        QFETCH(int, exitCode);
        QFETCH(QStringList, windows);
        QFETCH(QStringList, infos);
        QFETCH(int, errors);
        ui::MessageRecorder rec;
        const QString good = testdb::server().password;
        writeProfiles(settingsWork ? good : u"wrong"_s, builtinWorks ? good : u"wrong"_s);
        ShownWindows shown;
        qApp->installEventFilter(&shown);
        QCOMPARE(startup::run({.quitAtLogin = true}), exitCode);
        QCOMPARE(shown.names, windows);
        QCOMPARE(rec.infos(), infos);
        QCOMPARE(rec.errors().size(), errors);
    }

    // A database newer than the program is refused before any window shows (the checks run while
    // the main window is being built, and are said only afterwards).
    void newerDatabaseRefusedBeforeAnyWindow() {
        ui::MessageRecorder rec;
        writeProfiles(testdb::server().password, testdb::server().password);
        testdb::run(dbName, u"INSERT INTO schema_version (version, name) VALUES (99, 'future')"_s);
        ShownWindows shown;
        qApp->installEventFilter(&shown);
        const int code = startup::run({.quitAtLogin = true});
        testdb::run(dbName, u"DELETE FROM schema_version WHERE version = 99"_s);
        QCOMPARE(code, 1);
        QCOMPARE(shown.names, QStringList{});
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"99"_s), qPrintable(rec.errors().first()));
    }

    // A password column too narrow for a hash is reported at start-up; the program goes on.
    // A password rule for slip files that would protect no one ends the program before it connects
    // or shows a window.
    void slipProtectionRefusedAtStart() {
        ui::MessageRecorder rec;
        writeProfiles(testdb::server().password, testdb::server().password);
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

    void narrowPasswordColumnIsReported() {
        ui::MessageRecorder rec;
        writeProfiles(testdb::server().password, testdb::server().password);
        testdb::run(dbName, u"ALTER TABLE user_regist MODIFY password VARCHAR(40)"_s);
        const int code = startup::run({.quitAtLogin = true});
        testdb::run(dbName, u"ALTER TABLE user_regist MODIFY password VARCHAR(255)"_s);
        QCOMPARE(code, 0);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"user_regist"_s), qPrintable(rec.errors().first()));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
