// The salary tables' shared statements run on the server: the amount normalisation (satang digit
// strings to decimals, only rows in "N", text columns untouched) and the month-name expression.
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "registry/core/Rights.h"
#include "salary/core/SalarySql.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestSalarySql : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection slip;

    QString scalar(const QString &sql) { return testdb::scalar(slip, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"salarysql"_s);
        // The salary tab is the administrators': one of them runs its statements.
        testdb::connectAs(slip, dbName, testdb::person(u"sq_admin"_s, registry::menuSetFor(9).role));
    }
    void init() { slip.execute(u"DELETE FROM slip_data"_s); }

    void columnLists() {
        QCOMPARE(salary::columns().size(), 79);
        QCOMPARE(salary::amountColumns().size(), 53);
        QVERIFY(!salary::isAmount(u"mn_34"_s));
        QVERIFY(!salary::isAmount(u"mn_79"_s));
        QVERIFY(salary::isAmount(u"mn_61"_s));
        QVERIFY(!salary::isAmount(u"cid"_s));
        // Every listed column exists in the table (a typo would fail the whole statement).
        db::Query q(slip);
        q.setSql(u"SELECT "_s + salary::columns().join(u","_s) + u" FROM slip_data"_s);
        q.open();
        QCOMPARE(q.fields().size(), 79);
    }

    void normalisation_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << u"0"_s << u"0"_s;
        QTest::newRow("5") << u"5"_s << u"0.05"_s;
        QTest::newRow("-5") << u"-5"_s << u"-0.05"_s;
        QTest::newRow("-100") << u"-100"_s << u"-1"_s;
        QTest::newRow("12345") << u"12345"_s << u"123.45"_s;
        QTest::newRow("-12345") << u"-12345"_s << u"-123.45"_s;
        QTest::newRow("05") << u"05"_s << u"0.05"_s;
        QTest::newRow("50") << u"50"_s << u"0.5"_s;
        QTest::newRow("100") << u"100"_s << u"1"_s;
        QTest::newRow("123456789") << u"123456789"_s << u"1234567.89"_s;
        QTest::newRow("empty") << QString() << u"0"_s;
    }
    void normalisation() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The new row in "N" carries the value in an amount column at each end of the list; rows
        // already in "Y" and "A" and every text column must come through untouched.
        slip.execute(
            u"INSERT INTO slip_data (pay_year, pay_month, cid, fname, mn_14, mn_78, mn_34, mn_79, chk_score) "
            u"VALUES "
            "('2569', '01', '3100100100101', 'สมศรี', '%1', '%1', '050', '1234', 'N'), "
            "('2569', '01', '3100100100102', 'สมชาย', '12345', '12345', '050', '1234', 'Y'), "
            "('2568', '12', '3100100100103', 'สมหญิง', '777', '777', '050', '1234', 'A')"_s.arg(stored));
        QCOMPARE(slip.execute(salary::normalisationStatement()), quint64(1));
        const QString n = u" FROM slip_data WHERE cid='3100100100101'"_s;
        QCOMPARE(scalar(u"SELECT mn_14"_s + n), expected);
        QCOMPARE(scalar(u"SELECT mn_78"_s + n), expected);
        QCOMPARE(scalar(u"SELECT chk_score"_s + n), u"Y"_s);
        QCOMPARE(scalar(u"SELECT CONCAT(pay_year, pay_month, fname, mn_34, '|', mn_79)"_s + n),
                 u"256901สมศรี050|1234"_s);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(CONCAT(chk_score, mn_14, mn_78, mn_34) ORDER BY cid) FROM slip_data "
                   "WHERE cid <> '3100100100101'"_s),
            u"Y1234512345050,A777777050"_s);
    }

    void statementText() {
        const QString sql = salary::normalisationStatement();
        QVERIFY(sql.startsWith(u"UPDATE slip_data SET mn_14=ROUND(IF(LENGTH(mn_14)>0,mn_14/100,0),2),"_s));
        QVERIFY(sql.endsWith(u",chk_score='Y' WHERE chk_score='N'"_s));
        const QString expr = salary::monthNameExpression(u"month_name"_s, true);
        QVERIFY(expr.startsWith(u"IF(pay_month = 01,'มกราคม',\r\n"_s));
        QVERIFY(expr.endsWith(u"IF(pay_month = 12,'ธันวาคม','error')))))))))))) month_name\r\n"_s));
        QCOMPARE(expr.count(u"\r\n"_s), 12);
    }

    void monthName_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("name");
        QTest::newRow("01") << u"01"_s << u"มกราคม"_s;
        QTest::newRow("1 names the same month") << u"1"_s << u"มกราคม"_s;
        QTest::newRow("11 as the office stores it") << u"11"_s << u"พศจิกายน"_s;
        QTest::newRow("12") << u"12"_s << u"ธันวาคม"_s;
        QTest::newRow("13") << u"13"_s << u"error"_s;
    }
    void monthName() {
        QFETCH(QString, month);
        QFETCH(QString, name);
        slip.execute(u"INSERT INTO slip_data (pay_year, pay_month) VALUES ('2569', '%1')"_s.arg(month));
        for (bool breaks : {false, true})
            QCOMPARE(scalar(u"SELECT "_s + salary::monthNameExpression(u"month_name"_s, breaks) +
                            u" FROM slip_data"_s),
                     name);
        // list_month holds the same twelve names, so a chosen month matches what publication stores.
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(pay_month_name ORDER BY month_id SEPARATOR ',') FROM list_month"_s),
            salary::monthNames().join(u","_s));
    }
};

QTEST_GUILESS_MAIN(TestSalarySql)
#include "tst_salarysql.moc"
