// The connection settings window: defaults, the connect action as the person the login names, and
// when the settings file is written (never with a user or a password in it).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Connect2U.h"
#include "platform/core/IniFile.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

// Registers Result with the meta-type system so it can be a column type in the QTest data table of
// serverAnsweredSavesSettings and be read back with QFETCH.
Q_DECLARE_METATYPE(TConnect2Frm::Result)

namespace {
// What an older version left in the settings file: the shared account's name and password.
const QByteArray kOldFile =
    "[setting2]\r\nServer=old-host\r\nUsername=desk_it\r\nPassword=old-secret-12\r\nDatabase=person\r\n"
    "Port=3306\r\nHIS=VPN\r\n";
}  // namespace

// Tests of TConnect2Frm against a scratch database. The temporary directory, the database, the
// clerk and the data module are shared by every test, while init gives each test no settings file
// and a closed slip connection.
class TestConnect2 : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Lies in a conf subdirectory of the temporary directory. In the first row of
    // successSavesSettingsWithoutAccount that directory does not exist yet, so saving must create
    // it; writeFile makes it itself.
    QString iniPath;
    // The name testdb::create returned; typeServer puts it in the database field, and DATABASE()
    // and the saved file must give it back.
    QString dbName;
    // Lives for the whole run; its slip connection is the one the window opens and init closes.
    std::unique_ptr<TDataModule1> dm;
    // The account holding the role of menu set 0, used as the login of most windows here.
    testdb::Person clerk;

    // Fills host, database and port with the test server and scratch database and leaves the HIS
    // box alone; tests then overwrite one field (port, database or host) to build each failing
    // case.
    void typeServer(TConnect2Frm &f) {
        const testdb::Server s = testdb::server();
        f.host1->setText(s.host);
        f.db1->setText(dbName);
        f.port1->setText(QString::number(s.port));
    }
    // The same values as typeServer, in the order host, database, port, HIS, for calling
    // connectAction without a window; HIS is always VPN.
    settings::ConnectSettings testServer() {
        const testdb::Server s = testdb::server();
        return {s.host, dbName, QString::number(s.port), u"VPN"_s};
    }
    QByteArray fileBytes() {
        QFile f(iniPath);
        // An absent or unreadable file reads as empty bytes, which fileKeys turns into an empty
        // list.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray &bytes) {
        // QVERIFY returns from this helper only, so on failure the test is marked failed but the
        // caller carries on.
        QVERIFY(QDir().mkpath(QFileInfo(iniPath).absolutePath()));
        QFile f(iniPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The keys of the settings file, in order.
    QStringList fileKeys() {
        QStringList keys;
        // Splits on CRLF only, so a file written with bare LF would arrive as one line. Section
        // headers such as [setting2] have no '=' and are dropped; kOldFile, for example, gives
        // Server, Username, Password, Database, Port, HIS.
        for (const QString &line : QString::fromUtf8(fileBytes()).split(u"\r\n"_s, Qt::SkipEmptyParts))
            if (line.contains(u'=')) keys << line.section(u'=', 0, 0);
        return keys;
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"connect2"_s);
        clerk = testdb::person(u"cn_clerk"_s, registry::menuSetFor(0).role);
        // Both get menu set 3's role, so only the lock or the expiry set below keeps them out.
        testdb::person(u"cn_locked"_s, registry::menuSetFor(3).role);
        testdb::person(u"cn_expired"_s, registry::menuSetFor(3).role);
        // A null role: the account exists but holds no role of the program, the NoRole case.
        testdb::person(u"cn_norole"_s, QString());
        // Runs after the accounts exist: the lock makes the server refuse the login, and the
        // expiry is what yields PasswordExpired.
        testdb::run(dbName,
                    u"ALTER USER 'cn_locked'@'%' ACCOUNT LOCK;"
                    "ALTER USER 'cn_expired'@'%' PASSWORD EXPIRE;"_s);
        // Defaults for the window when no settings file exists, checked by
        // absentFileShowsDefaults; unlike kOldFile it uses LF line endings.
        const QString deploy = dir.filePath(u"deploy.ini"_s);
        QFile f(deploy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A password left by an older version of the deployment file is shown nowhere.
        f.write("[defaults]\nServer=db.example.local\nDatabase=office\nPassword=default-pw12\n");
        f.close();
        // Both variables are set before the data module and every window are constructed.
        qputenv("VARNELAPP_DEPLOY", deploy.toUtf8());
        iniPath = dir.filePath(u"conf/connect_p.ini"_s);
        qputenv("VARNELAPP_SETTINGS", iniPath.toUtf8());
        dm = std::make_unique<TDataModule1>();
    }
    void init() {
        // Any settings file a test sees was therefore written by that test or by the window it
        // drives.
        QFile::remove(iniPath);
        // Closes any connection left by the previous test, so isOpen checks see only the current
        // one.
        dm->slip.close();
    }

    void absentFileShowsDefaults() {
        // init removed the settings file, so the fields can only come from the deployment file and
        // the window's own defaults.
        TConnect2Frm f(nullptr, {clerk.name, clerk.password});
        QCOMPARE(f.host1->text(), u"db.example.local"_s);
        QCOMPARE(f.db1->text(), u"office"_s);
        // Neither Port nor HIS appears in the deployment file.
        QCOMPARE(f.port1->text(), u"3306"_s);
        QCOMPARE(f.txtHIS->currentText(), u"VPN"_s);
        QCOMPARE(f.path_ini, iniPath);
        // No field for a password, and none shows one.
        for (const QLineEdit *e : f.findChildren<QLineEdit *>()) {
            QCOMPARE(e->echoMode(), QLineEdit::Normal);
            QVERIFY(e->text() != u"default-pw12"_s);
        }
        // Opening the window with defaults writes no file.
        QVERIFY(!QFile::exists(iniPath));
    }

    // Connected as the person: the file keeps the four settings and no account, whatever it held.
    void successSavesSettingsWithoutAccount_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("his");
        QTest::addColumn<QString>("caption");
        // The caption is the HIS value followed by ".connect".
        QTest::newRow("no file") << QByteArray() << u"VPN"_s << u"VPN.connect"_s;
        // A Thai HIS value checks that non-ASCII text survives the save and the reread by the next
        // window.
        QTest::newRow("older file with a password") << kOldFile << u"สำนักงาน"_s << u"สำนักงาน.connect"_s;
    }
    void successSavesSettingsWithoutAccount() {
        QFETCH(QByteArray, before);
        QFETCH(QString, his);
        QFETCH(QString, caption);
        // Empty bytes stand for "no file": nothing is written.
        if (!before.isEmpty()) writeFile(before);
        ui::MessageRecorder rec;
        TConnect2Frm f(nullptr, {clerk.name, clerk.password});
        // The spy is attached before the click, so the single caption the connect emits is
        // counted.
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f);
        f.txtHIS->setCurrentText(his);
        // The checks that follow run right after the click, so the connect completes within it.
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QVERIFY(rec.shown.empty());
        QVERIFY(dm->slip.isOpen());
        // CURRENT_USER shows the session is the clerk's own account at host '%', as the fixture
        // created it.
        QCOMPARE(testdb::scalar(dm->slip, u"SELECT CURRENT_USER()"_s), u"cn_clerk@%"_s);
        QCOMPARE(dm->slip.sessionRole(), registry::menuSetFor(0).role);
        QCOMPARE(testdb::scalar(dm->slip, u"SELECT DATABASE()"_s), dbName);
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.at(0).at(0).toString(), caption);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        // Exact keys and order: the older file's Username and Password keys are gone, not merely
        // emptied.
        QCOMPARE(fileKeys(), (QStringList{u"Server"_s, u"Database"_s, u"Port"_s, u"HIS"_s}));
        QVERIFY(!fileBytes().contains("old-secret-12"));
        QVERIFY(!fileBytes().contains("cn_clerk"));
        const IniFile ini(iniPath);
        QCOMPARE(ini.readString(u"setting2"_s, u"Server"_s), testdb::server().host);
        QCOMPARE(ini.readString(u"setting2"_s, u"Database"_s), dbName);
        QCOMPARE(ini.readString(u"setting2"_s, u"Port"_s), QString::number(testdb::server().port));
        QCOMPARE(ini.readString(u"setting2"_s, u"HIS"_s), his);
        // Masks out the ReadUser and WriteUser bits, which mirror the owner's bits for the current
        // user, then requires exactly owner read and write: no group, other or execute access.
        QCOMPARE(QFile::permissions(iniPath) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        // The next window reads back what was saved.
        TConnect2Frm again;
        QCOMPARE(again.db1->text(), dbName);
        QCOMPARE(again.txtHIS->currentText(), his);
    }

    // A list of servers in the field: the first that answers is used, and the list is what is saved.
    void serverListConnectsToTheFirstThatAnswers() {
        ui::MessageRecorder rec;
        TConnect2Frm f(nullptr, {clerk.name, clerk.password});
        f.show();
        // Sets database and port; the host is replaced by the list just below.
        typeServer(f);
        const testdb::Server s = testdb::server();
        // The first entry is port 1 on the loopback address, where nothing is expected to listen,
        // so the connect must move on to the second entry, the real server.
        const QString list = u"127.0.0.1:1,%1:%2"_s.arg(s.host).arg(s.port);
        f.host1->setText(list);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QVERIFY(dm->slip.isOpen());
        // currentServer names the entry that answered, as host:port.
        QCOMPARE(dm->slip.currentServer(), u"%1:%2"_s.arg(s.host).arg(s.port));
        // The whole list is saved as typed, not only the entry that answered.
        QCOMPARE(IniFile(iniPath).readString(u"setting2"_s, u"Server"_s), list);
    }

    // The server answered but did not let the person in: the settings were right, so they are kept,
    // and "Connect False" (no server) is not said; the caller learns why.
    void serverAnsweredSavesSettings_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<TConnect2Frm::Result>("result");
        // A piece of text that out.error must contain; empty means the error must be empty.
        QTest::addColumn<QString>("errorNames");
        using R = TConnect2Frm::Result;
        // These three rows all give Refused, so the result does not tell a wrong password from an
        // unknown or a locked account.
        QTest::newRow("wrong password") << u"cn_clerk"_s << u"Wrong0ne99"_s << R::Refused << QString();
        QTest::newRow("unknown account") << u"cn_nobody"_s << u"Passw0rd1"_s << R::Refused << QString();
        QTest::newRow("locked account") << u"cn_locked"_s << u"Passw0rd1"_s << R::Refused << QString();
        QTest::newRow("expired password")
            << u"cn_expired"_s << u"Passw0rd1"_s << R::PasswordExpired << QString();
        QTest::newRow("no role of the program")
            << u"cn_norole"_s << u"Passw0rd1"_s << R::NoRole << u"cn_norole"_s;
    }
    void serverAnsweredSavesSettings() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(TConnect2Frm::Result, result);
        QFETCH(QString, errorNames);
        // An older file with a password is written first, so the save can be seen replacing it.
        writeFile(kOldFile);
        ui::MessageRecorder rec;
        IniFile store(iniPath);
        // Called as a static function with no window; the settings are written through store.
        const TConnect2Frm::ConnectOutcome out =
            TConnect2Frm::connectAction(testServer(), {user, password}, store);

        QCOMPARE(out.result, result);
        QCOMPARE(out.error.isEmpty(), errorNames.isEmpty());
        // contains() of an empty string is always true, so for rows without errorNames only the
        // isEmpty comparison above does the checking.
        QVERIFY2(out.error.contains(errorNames), qPrintable(out.error));
        QVERIFY(rec.shown.empty());
        // slip stays closed in every row, NoRole included.
        QVERIFY(!dm->slip.isOpen());
        QCOMPARE(fileKeys(), (QStringList{u"Server"_s, u"Database"_s, u"Port"_s, u"HIS"_s}));
        const IniFile saved(iniPath);
        QCOMPARE(saved.readString(u"setting2"_s, u"Server"_s), testdb::server().host);
        QCOMPARE(saved.readString(u"setting2"_s, u"Database"_s), dbName);
    }

    // No server answers, or it has no such database: the reason in Thai (not the client's English),
    // the caption says so, the window stays and the file is as it was (an older one with its password
    // too: only a save rewrites it).
    void unreachableLeavesFileUnchanged_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        // The start of the message expected in the single info box.
        QTest::addColumn<QString>("said");
        const QString host = testdb::server().host;
        QTest::newRow("nobody listens")
            << u"1"_s << QString() << u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูล %1 พอร์ต 1 ไม่ได้"_s.arg(host);
        // An empty port keeps the real port from typeServer, so only the database is wrong here.
        QTest::newRow("no such database")
            << QString() << u"no_such_db"_s << u"ไม่พบฐานข้อมูล no_such_db บนเซิร์ฟเวอร์ %1"_s.arg(host);
    }
    void unreachableLeavesFileUnchanged() {
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(QString, said);
        writeFile(kOldFile);
        // Snapshot of the bytes as written, CRLF endings and password included, for the exact
        // comparison at the end.
        const QByteArray bytes = fileBytes();

        ui::MessageRecorder rec;
        TConnect2Frm f(nullptr, {clerk.name, clerk.password});
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f);
        // An empty value keeps what typeServer entered.
        if (!port.isEmpty()) f.port1->setText(port);
        if (!database.isEmpty()) f.db1->setText(database);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QCOMPARE(rec.infos().size(), 1);
        const QString shown = rec.infos().first();
        // startsWith allows more text after the expected reason.
        QVERIFY2(shown.startsWith(said), qPrintable(shown));
        // Nothing in English but the names the person typed.
        QString rest = shown;
        // The host and the typed database name are the only Latin text allowed; after removing
        // them no letter A–Z may remain.
        rest.remove(testdb::server().host).remove(database);
        QVERIFY2(!rest.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(shown));
        // Reported as information, not as an error, unlike a port that is not a number.
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(captions.size(), 1);
        // The failure caption replaces the HIS.connect one.
        QCOMPARE(captions.at(0).at(0).toString(), u"Not connect!!"_s);
        QVERIFY(!dm->slip.isOpen());
        QVERIFY(f.isVisible());
        QCOMPARE(fileBytes(), bytes);
    }

    void portNotANumberIsReportedAndNothingTried_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("empty") << QString();
        // "33.06" is refused as well, so only a whole number counts as a port.
        QTest::newRow("decimal") << u"33.06"_s;
    }
    void portNotANumberIsReportedAndNothingTried() {
        QFETCH(QString, port);
        // Opened before the window, so the test can see that a bad port leaves an existing
        // connection untouched.
        testdb::connectAs(dm->slip, dbName, clerk);  // an open connection that must stay as it is
        ui::MessageRecorder rec;
        // A different login, so any reconnect would show in slip.user().
        TConnect2Frm f(nullptr, {u"cn_other"_s, u"Other0ne99"_s});
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f);
        // A host under the reserved .invalid domain, which never resolves, so an attempted connect
        // could not succeed either way.
        f.host1->setText(u"elsewhere.invalid"_s);
        f.port1->setText(port);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        // Exactly one error and no information: the port is rejected before any connect is tried.
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.infos().isEmpty());
        // No caption at all, because no connect was tried.
        QCOMPARE(captions.size(), 0);
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(dm->slip.server(), testdb::server().host);
        QCOMPARE(dm->slip.user(), clerk.name);
        // init removed the file and nothing was saved.
        QVERIFY(!QFile::exists(iniPath));
        QVERIFY(f.isVisible());
    }
};

// Creates the application and runs every private slot in declaration order, with init before each
// test.
QTEST_MAIN(TestConnect2)
#include "tst_connect2.moc"
