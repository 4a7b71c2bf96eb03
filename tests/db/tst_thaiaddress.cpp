// db/thaiaddress.sql: loads into the schema's table, keeps its codes in their own columns, its Thai
// names survive the tis620 connection, and the levels answer the queries of the address cascade.
#include <QFile>
#include <QtTest>

#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestThaiAddress : public QObject {
    Q_OBJECT
    db::Connection conn;

    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }

private slots:
    // The script is read as UTF-8 and given to testdb::create; if the file cannot be opened,
    // QVERIFY returns from initTestCase and every test of the class is skipped, so no later check
    // runs on an empty table.
    void initTestCase() {
        QFile f(testdb::sourcePath(u"db/thaiaddress.sql"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString db = testdb::create(u"thaiaddress"_s, true, QString::fromUtf8(f.readAll()));
        testdb::connect(conn, db);
    }

    // Each row is found by its three two-digit codes, where "00" marks a higher level: 81/00/00 is
    // the province, 81/04/00 one of its districts and 81/04/02 a sub-district of that district,
    // and the expected Thai name must come back unchanged through the connection.
    void unit_data() {
        QTest::addColumn<QString>("chw");
        QTest::addColumn<QString>("amp");
        QTest::addColumn<QString>("tmb");
        QTest::addColumn<QString>("name");
        QTest::newRow("province") << u"81"_s << u"00"_s << u"00"_s << u"กระบี่"_s;
        QTest::newRow("district") << u"81"_s << u"04"_s << u"00"_s << u"คลองท่อม"_s;
        QTest::newRow("sub-district") << u"81"_s << u"04"_s << u"02"_s << u"คลองท่อมเหนือ"_s;
        QTest::newRow("Bangkok") << u"10"_s << u"00"_s << u"00"_s << u"กรุงเทพมหานคร"_s;
        QTest::newRow("khwaeng") << u"10"_s << u"01"_s << u"01"_s << u"พระบรมมหาราชวัง"_s;
        // This name carries marks both above and below its base letters, so a conversion that
        // drops or reorders combining marks fails here.
        QTest::newRow("marks above and below") << u"50"_s << u"00"_s << u"00"_s << u"เชียงใหม่"_s;
        QTest::newRow("Bueng Kan") << u"38"_s << u"00"_s << u"00"_s << u"บึงกาฬ"_s;
        QTest::newRow("Bueng Kan district") << u"38"_s << u"01"_s << u"00"_s << u"เมืองบึงกาฬ"_s;
        QTest::newRow("Bueng Kan sub-district") << u"38"_s << u"01"_s << u"01"_s << u"คำนาดี"_s;
        QTest::newRow("Phrae district") << u"54"_s << u"03"_s << u"00"_s << u"ลอง"_s;
        QTest::newRow("Nan district") << u"55"_s << u"03"_s << u"00"_s << u"บ้านหลวง"_s;
    }
    void unit() {
        QFETCH(QString, chw);
        QFETCH(QString, amp);
        QFETCH(QString, tmb);
        QFETCH(QString, name);
        // The codes come from the fixed rows above and are pasted into the SQL text; the name is
        // read through the same connection the other checks use.
        QCOMPARE(scalar(u"SELECT name FROM thaiaddress WHERE chwpart='%1' AND amppart='%2' AND "
                        u"tmbpart='%3'"_s.arg(chw, amp, tmb)),
                 name);
    }

    // Each row gives a WHERE clause and inclusive bounds on how many rows match; here every row
    // has equal bounds, so each is an exact count.
    void levels_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<int>("atMost");
        // Every province, district and sub-district of the source (its two municipal entries
        // among the districts are not districts).
        QTest::newRow("provinces") << u"amppart='00' AND tmbpart='00'"_s << 77 << 77;
        QTest::newRow("districts") << u"amppart<>'00' AND tmbpart='00'"_s << 927 << 927;
        QTest::newRow("sub-districts") << u"tmbpart<>'00'"_s << 7451 << 7451;
        QTest::newRow("Bueng Kan's districts")
            << u"chwpart='38' AND amppart<>'00' AND tmbpart='00'"_s << 8 << 8;
        QTest::newRow("Bueng Kan's sub-districts") << u"chwpart='38' AND tmbpart<>'00'"_s << 53 << 53;
        QTest::newRow("municipal entries") << u"name LIKE 'ท้องถิ่น%'"_s << 0 << 0;
        // The district list of the form: the province's own row and its districts.
        QTest::newRow("Krabi's district list") << u"chwpart='81' AND tmbpart=00"_s << 9 << 9;
        // A code of one or three characters, or any non-digit, makes the six-character
        // concatenation fail the pattern, so zero rows means every code is exactly two digits.
        QTest::newRow("codes are two digits")
            << u"CHAR_LENGTH(chwpart)<>2 OR CHAR_LENGTH(amppart)<>2 OR CHAR_LENGTH(tmbpart)<>2 "
               u"OR CONCAT(chwpart,amppart,tmbpart) NOT REGEXP '^[0-9]{6}$'"_s
            << 0 << 0;
        // Zero rows means every district row has a matching province row with the same chwpart,
        // which the address cascade needs to reach it.
        QTest::newRow("districts without their province")
            << u"tmbpart='00' AND amppart<>'00' AND NOT EXISTS (SELECT 1 FROM thaiaddress p "
               u"WHERE p.chwpart=thaiaddress.chwpart AND p.amppart='00' AND p.tmbpart='00')"_s
            << 0 << 0;
    }
    void levels() {
        QFETCH(QString, where);
        QFETCH(int, atLeast);
        QFETCH(int, atMost);
        const int n = scalar(u"SELECT COUNT(*) FROM thaiaddress WHERE "_s + where).toInt();
        // On failure the actual count is printed, so a changed source shows by how much it is off.
        QVERIFY2(n >= atLeast && n <= atMost, qPrintable(QString::number(n)));
    }
};

// No widgets are built, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestThaiAddress)
#include "tst_thaiaddress.moc"
