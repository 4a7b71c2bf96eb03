// The salary-slip portal's default password: in clear in office_secrets and as its bcrypt hash in
// df_pwd row 1 ("$2y$", cost 10, verifying with crypt); a missing, malformed or disagreeing pair is
// a clear message that never repeats the password, and the hashing tool prints only the hash.
#include <crypt.h>

#include <QProcess>
#include <QtTest>
#include <memory>

#include "platform/core/PasswordHash.h"
#include "registry/core/Rights.h"
#include "salary/core/MemberSql.h"
#include "salary/core/OfficeSecrets.h"
#include "tests/support/TestDb.h"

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
    QString hash;
    db::Connection c;      // an administrator, who runs the salary tab
    db::Connection setup;  // the office's upkeep of the secrets and df_pwd

private slots:
    void initTestCase() {
        hash = password::bcrypt(kPassword);
        const QString dbName = testdb::create(u"slippassword"_s, false);
        testdb::connect(setup, dbName);
        testdb::connectAs(c, dbName, testdb::person(u"sp_admin"_s, registry::menuSetFor(9).role));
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

    void storedPair_data() {
        QTest::addColumn<QString>("secret");  // slip_default_password; null: no row
        QTest::addColumn<int>("hashRow");     // the df_pwd row holding `stored`; 0: none
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("usable");
        const QString h = password::bcrypt(kPassword);
        QString b2 = h;
        b2.replace(0, 4, u"$2b$"_s);
        QTest::newRow("both, agreeing") << kPassword << 1 << h << true;
        QTest::newRow("no secret") << QString() << 1 << h << false;
        QTest::newRow("an empty secret") << u""_s << 1 << h << false;
        QTest::newRow("no df_pwd row") << kPassword << 0 << h << false;
        QTest::newRow("only another df_pwd row") << kPassword << 2 << h << false;
        QTest::newRow("2b prefix") << kPassword << 1 << b2 << false;
        QTest::newRow("cost 4") << kPassword << 1
                                << QString::fromLatin1(cryptOf(kPassword, u"$2y$04$abcdefghijklmnopqrstuu"_s))
                                << false;
        QTest::newRow("yescrypt") << kPassword << 1 << password::hash(kPassword) << false;
        QTest::newRow("hash of another password")
            << kPassword << 1 << password::bcrypt(u"other-pass12"_s) << false;
    }
    void storedPair() {
        QFETCH(QString, secret);
        QFETCH(int, hashRow);
        QFETCH(QString, stored);
        QFETCH(bool, usable);
        setup.execute(u"DELETE FROM office_secrets"_s);
        setup.execute(u"DELETE FROM df_pwd"_s);
        // The office password, another secret of the same table, is never taken for it.
        salary::setOfficeSecret(setup, salary::kSlipOfficePassword, kPassword);
        if (!secret.isNull()) salary::setOfficeSecret(setup, salary::kSlipDefaultPassword, secret);
        if (hashRow > 0)
            setup.execute(
                u"INSERT INTO df_pwd (id, df_password) VALUES (%1, '%2')"_s.arg(hashRow).arg(stored));

        const salary::DefaultPassword read = salary::storedDefaultPassword(c);
        QCOMPARE(read.password, secret);
        QCOMPARE(read.hash, hashRow == 1 ? stored : QString());
        const QString problem = salary::defaultPasswordProblem(read);
        QCOMPARE(problem.isEmpty(), usable);
        QVERIFY2(!problem.contains(kPassword), qPrintable(problem));
        if (usable) {
            const salary::DefaultPassword dp = salary::defaultPassword(c);
            QCOMPARE(dp.password, kPassword);
            QCOMPARE(QString::fromLatin1(cryptOf(dp.password, dp.hash)), dp.hash);
            return;
        }
        bool threw = false;
        try {
            salary::defaultPassword(c);
        } catch (const std::runtime_error &e) {
            threw = true;
            QCOMPARE(QString::fromStdString(e.what()), problem);
        }
        QVERIFY(threw);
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
