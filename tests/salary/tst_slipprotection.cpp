// The slip files' password rule: the password a pattern gives a slip row, the sentence the members
// are told, and the refusal, by the member's name, of a row whose fields cannot give it.
#include <QtTest>

#include "salary/core/SlipProtection.h"

using namespace Qt::StringLiterals;

class TestSlipProtection : public QObject {
    Q_OBJECT

private slots:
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
        const report::Report::Protection p = salary::slipProtection(d);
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
        d.slipPasswordPattern = u"{birthday}"_s;
        QCOMPARE(salary::slipProtectionProblem(d), QString());
        const report::Report::Protection p = salary::slipProtection(d);
        QVERIFY(!p.part && p.whole.isEmpty() && p.rule.isEmpty());
    }
};

QTEST_MAIN(TestSlipProtection)
#include "tst_slipprotection.moc"
