// The encrypted connection: required TLS is used and checked, each failure said in Thai, never a
// quiet fall-back to plain text.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Runs a program to its end within two minutes and returns false, logging its standard error, on a
// timeout or any nonzero exit; an empty env keeps the inherited environment.
bool run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {}) {
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}
}  // namespace

class TestTls : public QObject {
    Q_OBJECT
    QString dbName;
    // The authority that signed the test server's certificate, from VARNEL_TEST_DB_TLS_CA.
    QString ca;
    // Holds the second authority, the plain server's folder and the deployment file, all removed
    // with the test object.
    QTemporaryDir tmp;

    // Aims a connection at host with the test server's account and this test's database; port 0
    // means the test server's own port. Nothing is opened here.
    void point(db::Connection &c, const QString &host, const db::TlsOptions &tls, int port = 0) {
        const testdb::Server s = testdb::server();
        c.setServer(host);
        c.setPort(port ? port : s.port);
        c.setUser(s.user);
        c.setPassword(s.password);
        c.setDatabase(dbName);
        c.setTls(tls);
    }
    // Returns the DbError message from open(), or a marker naming the cipher when the open
    // succeeds, so a check expecting a failure prints what really happened.
    QString failure(db::Connection &c) {
        try {
            c.open();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return u"<opened, cipher '%1'>"_s.arg(c.cipher());
    }

private slots:
    void initTestCase() {
        ca = qEnvironmentVariable("VARNEL_TEST_DB_TLS_CA");
        QVERIFY2(QFileInfo::exists(ca), "the test server's authority (VARNEL_TEST_DB_TLS_CA)");
        dbName = testdb::create(u"tls"_s, false);
        // Another authority, which never signed the server's certificate.
        QVERIFY(run(u"openssl"_s,
                    {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                     u"-subj"_s, u"/CN=Another authority"_s, u"-keyout"_s, tmp.filePath(u"other-key.pem"_s),
                     u"-out"_s, tmp.filePath(u"other-ca.pem"_s)}));
    }

    // Encrypted, and again after the session is lost and opened anew.
    void requiredTlsEncryptsEverySession() {
        db::Connection c, killer;
        // TLS required and checked against ca; the last two options stay empty in every connection
        // here.
        point(c, u"127.0.0.1"_s, {true, ca, {}, {}});
        c.open();
        QVERIFY(!c.cipher().isEmpty());
        db::Query q(c);
        q.setSql(u"SHOW SESSION STATUS LIKE 'Ssl_cipher'"_s);
        q.open();
        // The server's own view of the session's cipher must match what the connection reports.
        QCOMPARE(q.asString(u"Value"_s), c.cipher());

        testdb::connect(killer, dbName);
        // Killing the session from a second connection makes the next query find it gone.
        killer.execute(u"KILL "_s + testdb::scalar(c, u"SELECT CONNECTION_ID()"_s));
        c.setIdleCheck(0);
        q.open();
        // Exactly one reconnect, and the new session is encrypted too.
        QCOMPARE(c.reconnects(), 1);
        QVERIFY(!q.asString(u"Value"_s).isEmpty());
    }

    void eachFailureIsSaid_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("authority");
        QTest::addColumn<QString>("said");
        // Each expected text is a part of the Thai message, so the check allows other detail
        // around it.
        QTest::newRow("signed by another authority")
            << u"127.0.0.1"_s << u"other-ca.pem"_s << u"ไม่ได้ลงนามโดยผู้ออกใบรับรอง (CA) ที่ตั้งค่าไว้"_s;
        QTest::newRow("certificate of another host")
            << u"127.0.0.2"_s << QString() << u"ไม่ได้ออกให้กับชื่อเครื่อง 127.0.0.2"_s;
        QTest::newRow("authority file missing") << u"127.0.0.1"_s << u"missing.pem"_s << u"อ่านไฟล์ใบรับรอง"_s;
    }
    void eachFailureIsSaid() {
        QFETCH(QString, host);
        QFETCH(QString, authority);
        QFETCH(QString, said);
        db::Connection c;
        // An empty authority means the real one; otherwise the file is looked up in tmp, where
        // missing.pem is never written.
        point(c, host, {true, authority.isEmpty() ? ca : tmp.filePath(authority), {}, {}});
        const QString message = failure(c);
        QVERIFY2(message.contains(said), qPrintable(message));
        // A failed open must leave the connection closed.
        QVERIFY(!c.isOpen());
    }

    // A server that offers no TLS: refused when TLS is required, used when it is not.
    void serverWithoutTls() {
        const QString root = testdb::sourcePath(u""_s);
        const QString dir = tmp.filePath(u"plain"_s);
        // Twenty ports above the test server, for a second server started with TLS off.
        const int port = testdb::server().port + 20;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VARNEL_DB_TLS"_s, u"off"_s);
        env.remove(u"VARNEL_DB_BIND"_s);
        const QString script = root + u"/scripts/db-server.sh"_s;
        QVERIFY(run(u"bash"_s, {script, u"start"_s, dir, QString::number(port)}, env));
        // The guard stops the plain server however the test leaves, including an early return from
        // a failed check.
        const auto stop = qScopeGuard([&] { run(u"bash"_s, {script, u"stop"_s, dir}); });
        QFile socketFile(dir + u"/socket"_s);
        QVERIFY(socketFile.open(QIODevice::ReadOnly));
        // The start script leaves the server's socket path in dir/socket.
        const QString socket = QString::fromUtf8(socketFile.readAll()).trimmed();
        const testdb::Server s = testdb::server();
        QProcess id;
        id.start(u"id"_s, {u"-un"_s});
        QVERIFY(id.waitForFinished(10000));
        // The local user name, used to log in to the new server over its socket.
        const QString osUser = QString::fromUtf8(id.readAllStandardOutput()).trimmed();
        QProcess admin;
        admin.start(u"mariadb"_s, {u"--no-defaults"_s, u"--socket="_s + socket, u"-u"_s, osUser});
        // Creates on the new server the account and database the test server uses, so point()
        // works against it unchanged.
        admin.write(
            u"CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'; CREATE DATABASE %3;"
            u"GRANT ALL ON %3.* TO '%1'@'127.0.0.1';"_s.arg(s.user, s.password, dbName)
                .toUtf8());
        admin.closeWriteChannel();
        QVERIFY(admin.waitForFinished(30000));
        QCOMPARE(admin.exitCode(), 0);

        db::Connection required, plain;
        // With TLS required, the plain server must be refused with the Thai message rather than
        // used unencrypted.
        point(required, u"127.0.0.1"_s, {true, ca, {}, {}}, port);
        const QString message = failure(required);
        QVERIFY2(message.contains(u"ไม่รองรับการเชื่อมต่อแบบเข้ารหัส (TLS)"_s), qPrintable(message));
        // Default options do not require TLS, and the same server then opens with no cipher.
        point(plain, u"127.0.0.1"_s, {}, port);
        plain.open();
        QVERIFY(plain.cipher().isEmpty());
    }

    // An account of a person's own authenticates with ed25519 (Connector/C's client plugin), over
    // the required TLS: the server checks the password, a wrong one is refused.
    void ed25519Account() {
        const QString user = u"person_ed25519"_s;
        const QString password = u"Kx9-d8#pass"_s;
        db::Connection admin;
        testdb::connect(admin, dbName);
        admin.execute(u"CREATE USER '%1'@'127.0.0.1' IDENTIFIED VIA ed25519 USING PASSWORD('%2')"_s.arg(
            user, password));
        // The guard drops the account even if a later check fails.
        const auto drop = qScopeGuard([&] { admin.execute(u"DROP USER '%1'@'127.0.0.1'"_s.arg(user)); });
        admin.execute(u"GRANT SELECT ON %1.* TO '%2'@'127.0.0.1'"_s.arg(dbName, user));
        // Confirms the server really stored the account with the ed25519 plugin.
        QCOMPARE(testdb::scalar(admin, u"SELECT plugin FROM mysql.user WHERE user='%1'"_s.arg(user)),
                 u"ed25519"_s);

        db::Connection person;
        point(person, u"127.0.0.1"_s, {true, ca, {}, {}});
        person.setUser(user);
        person.setPassword(password);
        person.open();
        QVERIFY(!person.cipher().isEmpty());
        // CURRENT_USER shows the server matched this account at 127.0.0.1.
        QCOMPARE(testdb::scalar(person, u"SELECT CURRENT_USER()"_s), user + u"@127.0.0.1"_s);

        db::Connection wrong;
        point(wrong, u"127.0.0.1"_s, {true, ca, {}, {}});
        wrong.setUser(user);
        wrong.setPassword(password + u"x"_s);
        const QString message = failure(wrong);
        QVERIFY2(message.contains(u"Access denied"_s), qPrintable(message));
    }

    // The deployment file's [tls] section reaches the program's connection, its paths read from
    // the file's own folder.
    void deploymentSettingsReachTheConnection() {
        const QString file = tmp.filePath(u"deploy/varnelapp-deploy.ini"_s);
        QDir().mkpath(tmp.filePath(u"deploy"_s));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[tls]\nRequired=on\nCA=certs/ca.pem\n");
        f.close();
        // The module reads the file named by VARNELAPP_DEPLOY when it is built, so the variable is
        // set first and cleared by the guard afterwards.
        qputenv("VARNELAPP_DEPLOY", file.toUtf8());
        const auto unset = qScopeGuard([] { qunsetenv("VARNELAPP_DEPLOY"); });
        TDataModule1 module;
        QVERIFY(module.slip.tls().required);
        // certs/ca.pem is relative in the file and must come back resolved against the file's own
        // folder.
        QCOMPARE(module.slip.tls().ca, tmp.filePath(u"deploy/certs/ca.pem"_s));
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
