// The slip files' password rule: the password a pattern gives a slip row, the sentence the members
// are told, and the refusal, by the member's name, of a row whose fields cannot give it; the office's
// whole file, locked with the office password that the database keeps.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/report/core/ReportError.h"
#include "registry/core/Rights.h"
#include "salary/core/OfficeSecrets.h"
#include "salary/core/SlipProtection.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestSlipProtection : public QObject {
    Q_OBJECT
    QString dbName;
    testdb::Person admin;  // the salary tab is the administrators'

private slots:
    void initTestCase() {
        dbName = testdb::create(u"slipprotection"_s, false);
        admin = testdb::person(u"so_admin"_s, registry::menuSetFor(9).role);
    }

    void passwords_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("password");  // empty: the row is refused
        QTest::addColumn<QString>("why");       // in the refusal
        QTest::newRow("last digits") << u"{cid:-6}"_s << QString() << u"รหัสผ่านคือเลขบัตรประชาชน 6 หลักท้าย"_s
                                     << u"000123"_s << QString();
        QTest::newRow("first digits, text, an account with dashes")
            << u"{cid:4}-{bank_sn:-4}"_s << u"123-4-56789-0"_s
            << u"รหัสผ่านคือเลขบัตรประชาชน 4 หลักแรก ตามด้วย \"-\" ตามด้วยเลขที่บัญชีธนาคาร 4 หลักท้าย"_s << u"1100-7890"_s
            << QString();
        QTest::newRow("a whole account") << u"{bank_sn}"_s << u"12-34567"_s << u"รหัสผ่านคือเลขที่บัญชีธนาคารทั้งหมด"_s
                                         << u"1234567"_s << QString();
        QTest::newRow("an account too short for its digits")
            << u"SAL-{bank_sn:-4}"_s << u"1-2"_s << u"รหัสผ่านคือ \"SAL-\" ตามด้วยเลขที่บัญชีธนาคาร 4 หลักท้าย"_s
            << QString() << u"เลขที่บัญชีธนาคารมีไม่ถึง 4 หลัก"_s;
        QTest::newRow("a whole account too short")
            << u"{bank_sn}"_s << u"123"_s << u"รหัสผ่านคือเลขที่บัญชีธนาคารทั้งหมด"_s << QString() << u"สั้นเกินไป"_s;
        QTest::newRow("no account") << u"{bank_sn:-6}"_s << QString() << u"รหัสผ่านคือเลขที่บัญชีธนาคาร 6 หลักท้าย"_s
                                    << QString() << u"ไม่มีเลขที่บัญชีธนาคาร"_s;
    }
    void passwords() {
        QFETCH(QString, pattern);
        QFETCH(QString, account);
        QFETCH(QString, rule);
        QFETCH(QString, password);
        QFETCH(QString, why);
        settings::Deployment d;
        d.slipProtection = true;
        d.slipPasswordPattern = pattern;
        QCOMPARE(salary::slipProtectionProblem(d), QString());
        const report::Report::Protection p = salary::slipProtection(d, {});
        QCOMPARE(p.rule, rule);
        QVERIFY(p.whole.isEmpty());
        const report::MemoryData data({u"cid"_s, u"bank_sn"_s, u"pname"_s, u"fname"_s, u"lname"_s},
                                      {{u"1100000000123"_s, account, u"นาย"_s, u"สมชาย"_s, u"ใจดี"_s}});
        const report::Report::FileLock lock = p.part(data, 0);
        QCOMPARE(lock.password, password);
        if (password.isEmpty())
            QVERIFY2(lock.refusal.contains(u"นายสมชาย ใจดี"_s) && lock.refusal.contains(why),
                     qPrintable(lock.refusal));
    }

    // Off: nothing is locked, whatever the pattern says.
    void off() {
        settings::Deployment d;
        d.slipProtectionSwitch = u"off"_s;
        d.slipPasswordPattern = u"{birthday}"_s;
        QCOMPARE(salary::slipProtectionProblem(d), QString());
        const report::Report::Protection p = salary::slipProtection(d, {});
        QVERIFY(!p.part && p.whole.isEmpty() && p.rule.isEmpty());
    }

    // The section as the deployment file has it: a pattern without Enabled, or a switch that is
    // neither on nor off, leaves unclear whether the files are to be locked, and is refused as a bad
    // rule is (the program and varnelctl both check it before any work); on and off are taken.
    void sectionIntent_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("refusal");  // in the refusal; empty: taken
        QTest::addColumn<bool>("locked");
        QTest::newRow("a pattern without Enabled") << u"Pattern={cid:-6}"_s << u"Enabled=on"_s << false;
        QTest::newRow("Enabled=y") << u"Enabled=y\nPattern={cid:-6}"_s << u"Enabled=y"_s << false;
        QTest::newRow("Enabled=yes") << u"Enabled=yes\nPattern={cid:-6}"_s << u"Enabled=yes"_s << false;
        QTest::newRow("Enabled=1") << u"Enabled=1\nPattern={cid:-6}"_s << u"Enabled=1"_s << false;
        QTest::newRow("Enabled empty") << u"Enabled=\nPattern={cid:-6}"_s << u"Enabled=on"_s << false;
        QTest::newRow("Enabled=y without a pattern") << u"Enabled=y"_s << u"Enabled=y"_s << false;
        QTest::newRow("Combined=y") << u"Enabled=on\nPattern={cid:-6}\nCombined=y"_s << u"Combined=y"_s
                                    << false;
        QTest::newRow("Enabled=on") << u"Enabled=on\nPattern={cid:-6}"_s << QString() << true;
        QTest::newRow("Enabled=On, spaces") << u"Enabled = On \nPattern={cid:-6}"_s << QString() << true;
        QTest::newRow("Enabled=off") << u"Enabled=off\nPattern={cid:-6}"_s << QString() << false;
        QTest::newRow("an empty section") << QString() << QString() << false;
    }
    void sectionIntent() {
        QFETCH(QString, section);
        QFETCH(QString, refusal);
        QFETCH(bool, locked);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"deploy.ini"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((u"[slip-protection]\n"_s + section + u"\n"_s).toUtf8());
        f.close();
        const QByteArray before = qgetenv("VARNELAPP_DEPLOY");
        qputenv("VARNELAPP_DEPLOY", QFile::encodeName(path));
        const auto restore = qScopeGuard([&] { qputenv("VARNELAPP_DEPLOY", before); });
        const settings::Deployment d = settings::deployment();
        const QString problem = salary::slipProtectionProblem(d);
        if (!refusal.isEmpty()) {
            QVERIFY2(problem.contains(u"ตั้งค่ารหัสผ่านไฟล์สลิปไม่ถูกต้อง"_s) && problem.contains(refusal),
                     qPrintable(problem));
            QVERIFY_THROWS_EXCEPTION(report::ReportError, salary::slipProtection(d, {}));
            return;
        }
        QCOMPARE(problem, QString());
        QCOMPARE(bool(salary::slipProtection(d, {}).part), locked);
    }

    // Combined=on locks the whole file with the office password, refused when it is missing or too
    // short (without repeating it); off, the password given is not used. The settings check before
    // any work looks at the pattern alone: the office password is the database's.
    void officePassword_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("office");
        QTest::addColumn<bool>("refused");
        QTest::newRow("combined, none") << false << true << QString() << true;
        QTest::newRow("combined, one character short") << true << true << u"Kp9x!"_s << true;
        QTest::newRow("combined, the shortest allowed") << false << true << u"Kp9x!2"_s << false;
        QTest::newRow("combined with the members' files") << true << true << u"Office-2569!"_s << false;
        QTest::newRow("not combined, none") << true << false << QString() << false;
        QTest::newRow("not combined, one given") << false << false << u"Office-2569!"_s << false;
    }
    void officePassword() {
        QFETCH(bool, enabled);
        QFETCH(bool, combined);
        QFETCH(QString, office);
        QFETCH(bool, refused);
        settings::Deployment d;
        d.slipProtection = enabled;
        d.slipProtectionSwitch = enabled ? u"on"_s : u"off"_s;
        d.slipPasswordPattern = u"{cid:-6}"_s;
        d.slipProtectCombined = combined;
        QCOMPARE(salary::slipProtectionProblem(d), QString());
        if (refused) {
            QString said;
            try {
                salary::slipProtection(d, office);
            } catch (const report::ReportError &e) {
                said = e.message();
            }
            QVERIFY2(said.contains(u"slip_office_password"_s), qPrintable(said));
            if (!office.isEmpty()) QVERIFY(!said.contains(office));
            return;
        }
        const report::Report::Protection p = salary::slipProtection(d, office);
        QCOMPARE(p.whole, combined ? office : QString());
        QCOMPARE(p.rule.isEmpty(), !enabled);
    }

    // The office password is read from office_secrets when Combined=on, and only then: a desk that
    // does not lock the whole file never reads the table (here it could not: no connection).
    void officePasswordFor_data() {
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("stored");  // slip_office_password; null: no row
        QTest::addColumn<QString>("expected");
        QTest::newRow("combined, set") << true << u"Office-2569!"_s << u"Office-2569!"_s;
        QTest::newRow("combined, not set") << true << QString() << QString();
        QTest::newRow("not combined, set") << false << u"Office-2569!"_s << QString();
    }
    void officePasswordFor() {
        QFETCH(bool, combined);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        db::Connection setup;  // the office's upkeep of its secrets
        testdb::connect(setup, dbName);
        setup.execute(u"DELETE FROM office_secrets"_s);
        // The default slip password, another secret of the same table, is never taken for it.
        salary::setOfficeSecret(setup, salary::kSlipDefaultPassword, u"Default-2569!"_s);
        if (!stored.isNull()) salary::setOfficeSecret(setup, salary::kSlipOfficePassword, stored);
        db::Connection c;
        testdb::connectAs(c, dbName, admin);
        settings::Deployment d;
        d.slipProtectCombined = combined;
        QCOMPARE(salary::officePasswordFor(c, d), expected);
        db::Connection none;
        if (combined)
            QVERIFY_THROWS_EXCEPTION(db::DbError, salary::officePasswordFor(none, d));
        else
            QCOMPARE(salary::officePasswordFor(none, d), QString());
    }
};

QTEST_MAIN(TestSlipProtection)
#include "tst_slipprotection.moc"
