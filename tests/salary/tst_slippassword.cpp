// The salary-slip portal's default password: its hash from the deployment settings ("$2y$",
// cost 10) verifies with crypt, a wrong or missing pair is a clear message that never repeats the
// password, and the hashing tool prints only the hash.
#include <crypt.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "platform/core/PasswordHash.h"
#include "platform/core/Settings.h"
#include "salary/MemberSql.h"

using namespace Qt::StringLiterals;

namespace {
const QString kPassword = u"Kx7@pQ2-mZ9w"_s;

QByteArray cryptOf(const QString &plain, const QString &setting) {
    auto data = std::make_unique<crypt_data>();
    const char *out = crypt_r(plain.toUtf8().constData(), setting.toLatin1().constData(), data.get());
    return out ? QByteArray(out) : QByteArray();
}
}  // namespace

class TestSlipPassword : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString hash;

    void writeDeployment(const QString &body) {
        const QString path = dir.filePath(u"deploy.ini"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body.toUtf8());
        f.close();
        qputenv("VARNELAPP_DEPLOY", QFile::encodeName(path));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        hash = password::bcrypt(kPassword);
    }

    void bcryptIsThe2yFormAtCost10AndVerifiesWithCrypt() {
        QVERIFY2(hash.startsWith(u"$2y$10$"_s), qPrintable(hash));
        QCOMPARE(hash.size(), 60);
        QCOMPARE(QString::fromLatin1(cryptOf(kPassword, hash)), hash);
        QVERIFY(cryptOf(u"Kx7@pQ2-mZ9W"_s, hash) != hash.toLatin1());
        // The same algorithm as "$2b$": the hash with that prefix verifies the same password.
        QString b = hash;
        b.replace(0, 4, u"$2b$"_s);
        QCOMPARE(QString::fromLatin1(cryptOf(kPassword, b)), b);
        QVERIFY(password::verify(kPassword, hash));
        QVERIFY(!password::verify(u"wrong"_s, hash));
        QVERIFY(password::bcrypt(kPassword) != hash);  // a fresh salt every time
    }

    void deploymentPair_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("usable");
        const QString h = password::bcrypt(kPassword);
        QString b2 = h;
        b2.replace(0, 4, u"$2b$"_s);
        QTest::newRow("both, agreeing")
            << u"[slip]\nDefaultPassword=%1\nDefaultPasswordHash=%2\n"_s.arg(kPassword, h) << true;
        QTest::newRow("no section") << u"[builtin]\nServer=x\n"_s << false;
        QTest::newRow("no hash") << u"[slip]\nDefaultPassword=%1\n"_s.arg(kPassword) << false;
        QTest::newRow("no password") << u"[slip]\nDefaultPasswordHash=%1\n"_s.arg(h) << false;
        QTest::newRow("2b prefix") << u"[slip]\nDefaultPassword=%1\nDefaultPasswordHash=%2\n"_s.arg(kPassword,
                                                                                                    b2)
                                   << false;
        QTest::newRow("cost 4") << u"[slip]\nDefaultPassword=%1\nDefaultPasswordHash=%2\n"_s.arg(
                                       kPassword, QString::fromLatin1(
                                                      cryptOf(kPassword, u"$2y$04$abcdefghijklmnopqrstuu"_s)))
                                << false;
        QTest::newRow("hash of another password")
            << u"[slip]\nDefaultPassword=%1\nDefaultPasswordHash=%2\n"_s.arg(
                   kPassword, password::bcrypt(u"other-pass12"_s))
            << false;
        QTest::newRow("yescrypt") << u"[slip]\nDefaultPassword=%1\nDefaultPasswordHash=%2\n"_s.arg(
                                         kPassword, password::hash(kPassword))
                                  << false;
    }
    void deploymentPair() {
        QFETCH(QString, section);
        QFETCH(bool, usable);
        writeDeployment(section);
        const settings::Deployment d = settings::deployment();
        const QString problem = salary::defaultPasswordProblem(d);
        QCOMPARE(problem.isEmpty(), usable);
        QVERIFY2(!problem.contains(kPassword), qPrintable(problem));
        if (usable) {
            const salary::DefaultPassword dp = salary::defaultPassword();
            QCOMPARE(dp.password, kPassword);
            QCOMPARE(QString::fromLatin1(cryptOf(dp.password, dp.hash)), dp.hash);
        } else {
            QVERIFY(problem.contains(settings::deploymentPath()));
            bool threw = false;
            try {
                salary::defaultPassword();
            } catch (const std::runtime_error &e) {
                threw = true;
                QVERIFY(!QString::fromStdString(e.what()).contains(kPassword));
            }
            QVERIFY(threw);
        }
    }

    void toolPrintsOnlyTheHash() {
        QProcess p;
        p.start(QStringLiteral(SLIP_PASSWORD_HASH), {});
        QVERIFY(p.waitForStarted());
        p.write((kPassword + u"\n"_s).toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY(!out.contains(kPassword));
        QVERIFY(!err.contains(kPassword));
        QVERIFY2(out.startsWith(u"$2y$10$"_s) && out.size() == 60, qPrintable(out));
        QCOMPARE(QString::fromLatin1(cryptOf(kPassword, out)), out);
    }
};

QTEST_GUILESS_MAIN(TestSlipPassword)
#include "tst_slippassword.moc"
