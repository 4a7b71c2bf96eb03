// The salary rules below the forms, on the real server: publication (once per row when two
// workstations publish at the same moment, refused without a signature unless allowed, all or
// nothing), deleting a period's pending rows.
#include <QtTest>
#include <atomic>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "salary/core/Publication.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// 2569/01 published earlier (lower ids), 2569/02 and 2568/12 waiting: six rows in "Y".
const QString kSlips =
    u"INSERT INTO slip_data (pay_year, pay_month, cid, fname, mn_14, chk_score) VALUES "
    "('2569', '01', '3100100100101', 'สมศรี', '25340.50', 'A'),"
    "('2569', '01', '3100100100102', 'สมชาย', '18000.00', 'A'),"
    "('2569', '02', '3100100100101', 'สมศรี', '25340.50', 'Y'),"
    "('2569', '02', '3100100100102', 'สมชาย', '18000.00', 'Y'),"
    "('2569', '02', '3100100100103', 'สมหญิง', '15000.00', 'Y'),"
    "('2568', '12', '3100100100101', 'สมศรี', '25000.00', 'Y'),"
    "('2568', '12', '3100100100102', 'สมชาย', '18000.00', 'Y'),"
    "('2568', '12', '3100100100103', 'สมหญิง', '15000.00', 'Y');"_s;
const QString kSignature =
    u"INSERT INTO h_slip_sign (id, full_name, position_name, sign_img, use_status) VALUES "
    "(1, 'นางสาวปัจจุบัน ใช้งาน', 'ผู้อำนวยการกองคลัง', x'89504E47BB', 'Y');"_s;

db::RetryPolicy once() {
    db::RetryPolicy p;
    p.attempts = 1;  // a conflict surfaces instead of being run again
    return p;
}
}  // namespace

class TestSalaryServices : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection slip;
    QString scalar(const QString &sql) { return testdb::scalar(slip, sql); }
    void reset(const QString &more = {}) {
        for (const QString &sql : {u"DROP TRIGGER IF EXISTS slip_block"_s, u"DELETE FROM slip_data"_s,
                                   u"DELETE FROM apr_horizontal"_s, u"DELETE FROM h_slip_sign"_s, kSlips})
            slip.execute(sql);
        if (!more.isEmpty()) slip.execute(more);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"salaryservices"_s);
        testdb::connect(slip, dbName);
    }

    // Two workstations publish at the same moment, round after round: neither may fail or be
    // refused, and each row is published exactly once.
    void publishTwoAtOnce() {
        db::Connection one, two;
        testdb::connect(one, dbName);
        testdb::connect(two, dbName);
        for (int round = 0; round < 30; ++round) {
            reset(kSignature);
            std::atomic<int> ready{0};
            salary::PublishOutcome out[2];
            QString failure[2];
            const auto publish = [&](db::Connection &c, int i) {
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                try {
                    out[i] = salary::publishPending(c, salary::Unsigned::Refuse, once());
                } catch (const std::exception &e) {
                    failure[i] = QString::fromUtf8(e.what());
                }
            };
            std::thread a(publish, std::ref(one), 0), b(publish, std::ref(two), 1);
            a.join();
            b.join();
            const QString where = u"round %1: "_s.arg(round);
            QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(),
                     qPrintable(where + failure[0] + failure[1]));
            QVERIFY2(out[0].result == salary::PublishResult::Published &&
                         out[1].result == salary::PublishResult::Published,
                     qPrintable(where + u"refused"_s));
            QCOMPARE(out[0].rows + out[1].rows, quint64(6));
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"6"_s);
            QCOMPARE(scalar(u"SELECT COUNT(DISTINCT pay_year, pay_month, cid) FROM apr_horizontal"_s),
                     u"6"_s);
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='A'"_s), u"8"_s);
        }
    }

    void publishSignature_data() {
        QTest::addColumn<QString>("signatures");
        QTest::addColumn<int>("mode");  // salary::Unsigned
        QTest::addColumn<bool>("published");
        QTest::addColumn<QString>("copied");  // h_name/h_position/h_signature of the published rows
        const QString retired = u"UPDATE h_slip_sign SET use_status='N'"_s;
        const auto refuse = int(salary::Unsigned::Refuse), allow = int(salary::Unsigned::Allow);
        QTest::newRow("in use") << kSignature << refuse << true
                                << u"นางสาวปัจจุบัน ใช้งาน/ผู้อำนวยการกองคลัง/89504E47BB"_s;
        QTest::newRow("the highest id in use")
            << kSignature +
                   u"INSERT INTO h_slip_sign (id, full_name, position_name, use_status) VALUES "
                   "(2, 'นายใหม่ ลงนาม', 'คลังจังหวัด', 'Y'), (3, 'นายเลิก ใช้', 'อดีต', 'N');"_s
            << refuse << true << u"นายใหม่ ลงนาม/คลังจังหวัด/NULL"_s;
        QTest::newRow("none in use, refused") << kSignature + retired << refuse << false << QString();
        QTest::newRow("none at all, refused") << QString() << refuse << false << QString();
        QTest::newRow("none in use, allowed") << kSignature + retired << allow << true << u"NULL/NULL/NULL"_s;
    }
    void publishSignature() {
        QFETCH(QString, signatures);
        QFETCH(int, mode);
        QFETCH(bool, published);
        QFETCH(QString, copied);
        reset();
        if (!signatures.isEmpty()) testdb::run(dbName, signatures);
        const auto out = salary::publishPending(slip, salary::Unsigned(mode));
        QCOMPARE(out.result,
                 published ? salary::PublishResult::Published : salary::PublishResult::NoSignature);
        QCOMPARE(out.rows, published ? quint64(6) : quint64(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s),
                 published ? u"0"_s : u"6"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), published ? u"6"_s : u"0"_s);
        if (published)
            QCOMPARE(
                scalar(
                    u"SELECT GROUP_CONCAT(DISTINCT CONCAT_WS('/', IFNULL(h_name, 'NULL'), "
                    "IFNULL(h_position, 'NULL'), IFNULL(HEX(h_signature), 'NULL'))) FROM apr_horizontal"_s),
                copied);
        // Nothing is left to publish a second time.
        if (published) QCOMPARE(salary::publishPending(slip, salary::Unsigned(mode)).rows, quint64(0));
    }

    // The copy and the mark are kept together: either failing leaves every row as it was.
    void publishAllOrNothing_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("copy refused")
            << u"CREATE TRIGGER slip_block BEFORE INSERT ON apr_horizontal FOR EACH ROW "
               "IF NEW.cid = '3100100100103' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"_s;
        QTest::newRow("mark refused")
            << u"CREATE TRIGGER slip_block BEFORE UPDATE ON slip_data FOR EACH ROW "
               "IF NEW.pay_month = '12' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"_s;
    }
    void publishAllOrNothing() {
        QFETCH(QString, trigger);
        reset(kSignature);
        slip.execute(trigger);
        QVERIFY_THROWS_EXCEPTION(db::DbError, salary::publishPending(slip, salary::Unsigned::Refuse));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s), u"6"_s);
    }

    // Only the period's rows still waiting go; a quote in a value cannot widen the statement.
    void deletePending_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<quint64>("deleted");
        QTest::addColumn<QString>("left");  // month and status of the rows left, in key order
        const QString all = u"01A 01A 02Y 02Y 02Y 12Y 12Y 12Y 1' OR '1Y"_s;
        QTest::newRow("a waiting period")
            << u"2568"_s << u"12"_s << quint64(3) << u"01A 01A 02Y 02Y 02Y 1' OR '1Y"_s;
        QTest::newRow("a published period") << u"2569"_s << u"01"_s << quint64(0) << all;
        QTest::newRow("a quote in the month")
            << u"2569"_s << u"1' OR '1"_s << quint64(1) << u"01A 01A 02Y 02Y 02Y 12Y 12Y 12Y"_s;
    }
    void deletePending() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(quint64, deleted);
        QFETCH(QString, left);
        reset(
            u"INSERT INTO slip_data (pay_year, pay_month, cid, chk_score) VALUES ('2569', '1'' OR ''1', '9', 'Y')"_s);
        QCOMPARE(salary::deletePending(slip, year, month), deleted);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(CONCAT(pay_month, chk_score) ORDER BY slip_id SEPARATOR ' ') FROM "
                   "slip_data"_s),
            left);
    }
};

QTEST_GUILESS_MAIN(TestSalaryServices)
#include "tst_salaryservices.moc"
