// The salary rules below the forms, on the real server: publication (once per row when two
// workstations publish at the same moment, refused without a signature unless allowed, all or
// nothing), deleting a period's pending rows, the import (all or nothing, a period already present),
// and the account reset and change log.
#include <QtTest>
#include <atomic>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "registry/core/Rights.h"
#include "salary/core/Accounts.h"
#include "salary/core/Publication.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipImport.h"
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

// A workbook row of period (year, month): every amount `satang`, every text "t".
salary::SlipRow slipRow(const QString &year, const QString &month, int n,
                        const QString &satang = u"12345"_s) {
    // The cid is "31001" followed by n padded to eight digits, so n = 2 gives "3100100000002", the
    // cid that importValues reads back; rows built with different n never share a cid.
    salary::SlipRow row{year, month, u"31001%1"_s.arg(n, 8, 10, QLatin1Char('0'))};
    // Every column after year, month and cid is filled: amount columns get the satang text (the
    // default 12345 reads back as 123.45, as importAllOrNothing checks), every other column gets
    // the one Thai letter.
    for (const QString &c : salary::columns().mid(3)) row << (salary::isAmount(c) ? satang : u"ท"_s);
    return row;
}

// Passed as the deployment's default hash to resetPassword and syncDefaultHash; the tests only
// compare it as text.
const QString kHash = u"$2y$10$abcdefghijklmnopqrstuuABCDEFGHIJKLMNOPQRSTUVWXYZ01234"_s;
// Accounts 2 and 3 share a citizen number, so a reset of that number must touch two accounts while
// account 1 stays as it was.
const QString kAccounts =
    u"INSERT INTO users (user_id, user_name, user_cid, user_password) VALUES "
    "(1, 'นายหนึ่ง', '1100000000011', 'old1'), (2, 'นางสอง', '1100000000022', 'old2'), "
    "(3, 'นางสอง (เดิม)', '1100000000022', 'old3');"_s;

// Used where a concurrency conflict should fail the test rather than be absorbed by a retry;
// publishSignature and the other single-desk tests call publishPending without a policy.
db::RetryPolicy once() {
    db::RetryPolicy p;
    p.attempts = 1;  // a conflict surfaces instead of being run again
    return p;
}
}  // namespace

// Runs the salary core functions against a real test database; every scalar check reads through
// the admin connection, while the setup connection plants rows, triggers and server settings the
// admin role may lack.
class TestSalaryServices : public QObject {
    Q_OBJECT
    QString dbName;
    testdb::Person admin;  // the salary tab is the administrators'
    db::Connection slip;   // one of them
    db::Connection setup;  // the fixture's: rows, triggers and server settings beyond the tab's rights
    // Reads through the admin session, so a count shows what that session sees and, for COM_INSERT
    // in importValues, counts that session's own statements.
    QString scalar(const QString &sql) { return testdb::scalar(slip, sql); }
    // Brings the four tables back to the eight kSlips rows before each case; the trigger goes
    // first because a leftover slip_block on slip_data would otherwise refuse the fixture's own
    // INSERT.
    void reset(const QString &more = {}) {
        for (const QString &sql : {u"DROP TRIGGER IF EXISTS slip_block"_s, u"DELETE FROM slip_data"_s,
                                   u"DELETE FROM apr_horizontal"_s, u"DELETE FROM h_slip_sign"_s, kSlips})
            setup.execute(sql);
        // Extra SQL such as kSignature runs after the base rows, so it can add to or change them.
        if (!more.isEmpty()) setup.execute(more);
    }

private slots:
    // Opened once for the whole run; each test resets the rows it relies on rather than the
    // schema.
    void initTestCase() {
        dbName = testdb::create(u"salaryservices"_s);
        // The person gets whatever role registry::menuSetFor(9) names, and every salary call in
        // the tests goes through that person's rights.
        admin = testdb::person(u"sv_admin"_s, registry::menuSetFor(9).role);
        testdb::connectAs(slip, dbName, admin);
        // Connected without a person, so setup keeps the rights the admin connection lacks.
        testdb::connect(setup, dbName);
    }

    // Two workstations publish at the same moment, round after round: neither may fail or be
    // refused, and each row is published exactly once.
    void publishTwoAtOnce() {
        // Two separate sessions are needed so each publication runs its own transaction against
        // the other's locks.
        db::Connection one, two;
        testdb::connectAs(one, dbName, admin);
        testdb::connectAs(two, dbName, admin);
        // Thirty rounds because a race between the two sessions shows only on some interleavings;
        // each round starts from a fresh reset.
        for (int round = 0; round < 30; ++round) {
            reset(kSignature);
            // Each thread increments and then spins until both have arrived, so the two
            // publishPending calls start as close together as the scheduler allows.
            std::atomic<int> ready{0};
            // Each thread writes only its own slot i, so the results need no lock; they are read
            // after both joins.
            salary::PublishOutcome out[2];
            QString failure[2];
            const auto publish = [&](db::Connection &c, int i) {
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                try {
                    // A refusal would come back as a result, while a deadlock or lock failure that
                    // the single attempt does not retry lands in failure as an exception text.
                    out[i] = salary::publishPending(c, salary::Unsigned::Refuse, once());
                } catch (const std::exception &e) {
                    failure[i] = QString::fromUtf8(e.what());
                }
            };
            // std::ref is required because std::thread copies its arguments and the lambda takes
            // the connection by reference.
            std::thread a(publish, std::ref(one), 0), b(publish, std::ref(two), 1);
            // Both joins come before any check, so out and failure are complete when read.
            a.join();
            b.join();
            const QString where = u"round %1: "_s.arg(round);
            QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(),
                     qPrintable(where + failure[0] + failure[1]));
            QVERIFY2(out[0].result == salary::PublishResult::Published &&
                         out[1].result == salary::PublishResult::Published,
                     qPrintable(where + u"refused"_s));
            // The six waiting rows may be split in any way between the desks, for example 6 + 0 or
            // 3 + 3, but the sum must be exactly six.
            QCOMPARE(out[0].rows + out[1].rows, quint64(6));
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"6"_s);
            // Six distinct (year, month, cid) keys among six copied rows shows no row was copied
            // twice.
            QCOMPARE(scalar(u"SELECT COUNT(DISTINCT pay_year, pay_month, cid) FROM apr_horizontal"_s),
                     u"6"_s);
            // Eight marked rows are the two 2569/01 rows that started as 'A' plus the six just
            // published.
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='A'"_s), u"8"_s);
        }
    }

    // While one desk publishes or imports, with its transaction still open, another desk's work on
    // rows it does not touch goes on at once: the first locks its own rows only (the second desk
    // would give up after a second of waiting).
    void otherWorkDoesNotWait_data() {
        QTest::addColumn<bool>("publishing");  // else importing 2569/03
        QTest::addColumn<QString>("work");     // the other desk's statement; empty: it imports 2569/04
        // %1 is replaced by the slip_id of an already published row, which publication itself
        // never writes.
        QTest::newRow("a published row changed while publishing")
            << true << u"UPDATE slip_data SET fname = 'แก้ไข' WHERE slip_id = %1"_s;
        QTest::newRow("a published row deleted while publishing")
            << true << u"DELETE FROM slip_data WHERE slip_id = %1"_s;
        QTest::newRow("a month imported while publishing") << true << QString();
        QTest::newRow("a month imported while importing another") << false << QString();
    }
    // The other desk's work runs on this same thread from inside the first desk's callback, so if
    // it waited on the first desk's locks nothing could release them; only the one-second lock
    // timeout ends the wait, with a DbError.
    void otherWorkDoesNotWait() {
        QFETCH(bool, publishing);
        QFETCH(QString, work);
        reset(kSignature);
        // The lowest 'A' slip_id is one of the 2569/01 rows, outside the six rows publication
        // marks.
        const QString published = scalar(u"SELECT MIN(slip_id) FROM slip_data WHERE chk_score='A'"_s);
        db::Connection other;
        testdb::connectAs(other, dbName, admin);
        // With a one-second lock wait, a blocked statement fails quickly instead of hanging the
        // test run.
        other.execute(u"SET SESSION innodb_lock_wait_timeout = 1"_s);
        QString failure;
        salary::ImportOutcome imported;
        const auto otherDesk = [&] {
            try {
                if (work.isEmpty())
                    imported = salary::importSlips(
                        other, {slipRow(u"2569"_s, u"04"_s, 1), slipRow(u"2569"_s, u"04"_s, 2)},
                        salary::Repeat::Refuse);
                else
                    other.execute(work.arg(published));
            } catch (const db::DbError &e) {
                // Only DbError is caught here; any other exception escapes and fails the test
                // directly.
                failure = e.message();
            }
        };
        if (publishing) {
            // The fourth argument is the callback run partway through publication; the six waiting
            // rows must still all be published afterwards.
            QCOMPARE(salary::publishPending(slip, salary::Unsigned::Refuse, once(), otherDesk).rows,
                     quint64(6));
        } else {
            // The progress callback may be called more than once; std::exchange returns the old
            // flag and sets it, so otherDesk runs only on the first call.
            bool held = false;
            const auto out =
                salary::importSlips(slip, {slipRow(u"2569"_s, u"03"_s, 1), slipRow(u"2569"_s, u"03"_s, 2)},
                                    salary::Repeat::Refuse, [&](int) {
                                        if (!std::exchange(held, true)) otherDesk();
                                    });
            QCOMPARE(out.result, salary::ImportResult::Imported);
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Checked only in the cases where the other desk ran an import instead of a statement.
        if (work.isEmpty()) QCOMPARE(imported.result, salary::ImportResult::Imported);
        // Expected 'Y' counts: publishing with an update or delete leaves none; publishing while
        // 2569/04 is imported leaves only those two new rows, which this publication did not take;
        // two imports give 6 + 2 + 2 = 10.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s),
                 publishing ? (work.isEmpty() ? u"2"_s : u"0"_s) : u"10"_s);
    }

    // Two desks import one new month at once: the second waits at the month's row until the first
    // commits, and then finds the month there.
    void importOfOneMonthAtTwoDesks() {
        // No signature is planted, since importing needs none.
        reset();
        db::Connection other;
        testdb::connectAs(other, dbName, admin);
        // Both desks import the same two rows of 2569/03, so only one may succeed.
        const QList<salary::SlipRow> rows{slipRow(u"2569"_s, u"03"_s, 1), slipRow(u"2569"_s, u"03"_s, 2)};
        salary::ImportOutcome second;
        QString failure;
        std::thread two;
        // The second desk is started from inside the first import's progress callback, which has
        // not returned yet.
        const auto first = salary::importSlips(slip, rows, salary::Repeat::Refuse, [&](int) {
            // Later progress calls find the thread already started and return at once.
            if (two.joinable()) return;
            two = std::thread([&] {
                try {
                    second = salary::importSlips(other, rows, salary::Repeat::Refuse);
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                }
            });
            // The second desk is waiting at the month's row.
            QTRY_COMPARE_WITH_TIMEOUT(testdb::scalar(setup,
                                                     u"SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                     u"WHERE INFO LIKE 'INSERT INTO slip_period%'"_s),
                                      u"1"_s, 30000);
        });
        // Joined after the first import has returned, so the second desk's outcome and failure
        // text are final.
        two.join();
        QCOMPARE(failure, QString());
        QCOMPARE(first.result, salary::ImportResult::Imported);
        // The second desk reports the month as already present rather than failing on the same
        // row.
        QCOMPARE(second.result, salary::ImportResult::PeriodPresent);
        QCOMPARE(second.present.size(), 1);
        // The period found holds the first desk's two rows.
        QCOMPARE(second.present.first().rows, 2);
        // Two rows for month 03 means the second desk wrote none of its own.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE pay_month='03'"_s), u"2"_s);
    }

    void publishSignature_data() {
        QTest::addColumn<QString>("signatures");
        // The salary::Unsigned value is held as an int in the data table and cast back in the
        // test.
        QTest::addColumn<int>("mode");  // salary::Unsigned
        QTest::addColumn<bool>("published");
        // Each expected value is name/position/hex of the signature image, with NULL spelled out
        // as text.
        QTest::addColumn<QString>("copied");  // h_name/h_position/h_signature of the published rows
        const QString retired = u"UPDATE h_slip_sign SET use_status='N'"_s;
        const auto refuse = int(salary::Unsigned::Refuse), allow = int(salary::Unsigned::Allow);
        // The single signature in use is copied onto every published row, its image compared by
        // hex.
        QTest::newRow("in use") << kSignature << refuse << true
                                << u"นางสาวปัจจุบัน ใช้งาน/ผู้อำนวยการกองคลัง/89504E47BB"_s;
        // Id 3 is higher but retired, so id 2 is taken; it has no image, so h_signature stays
        // NULL.
        QTest::newRow("the highest id in use")
            << kSignature +
                   u"INSERT INTO h_slip_sign (id, full_name, position_name, use_status) VALUES "
                   "(2, 'นายใหม่ ลงนาม', 'คลังจังหวัด', 'Y'), (3, 'นายเลิก ใช้', 'อดีต', 'N');"_s
            << refuse << true << u"นายใหม่ ลงนาม/คลังจังหวัด/NULL"_s;
        // Every signature retired and Refuse given: nothing is published.
        QTest::newRow("none in use, refused") << kSignature + retired << refuse << false << QString();
        // An empty h_slip_sign table is refused like a retired one.
        QTest::newRow("none at all, refused") << QString() << refuse << false << QString();
        // With Allow, the rows are published and all three signature fields are left NULL.
        QTest::newRow("none in use, allowed") << kSignature + retired << allow << true << u"NULL/NULL/NULL"_s;
    }
    void publishSignature() {
        QFETCH(QString, signatures);
        QFETCH(int, mode);
        QFETCH(bool, published);
        QFETCH(QString, copied);
        reset();
        // testdb::run takes several statements at once; an empty script is skipped.
        if (!signatures.isEmpty()) testdb::run(dbName, signatures);
        // No retry policy is passed here, so publishPending uses its default.
        const auto out = salary::publishPending(slip, salary::Unsigned(mode));
        QCOMPARE(out.result,
                 published ? salary::PublishResult::Published : salary::PublishResult::NoSignature);
        // A refused publication reports zero rows alongside the NoSignature result.
        QCOMPARE(out.rows, published ? quint64(6) : quint64(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s),
                 published ? u"0"_s : u"6"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), published ? u"6"_s : u"0"_s);
        // DISTINCT collapses the six rows to one text when they all carry the same signature; a
        // second value in the text would show rows got different signatures.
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
        // Each case plants a slip_block trigger that makes one step of publication fail partway.
        QTest::addColumn<QString>("trigger");
        // The copy into apr_horizontal fails at cid 3100100100103, which appears in both waiting
        // periods.
        QTest::newRow("copy refused")
            << u"CREATE TRIGGER slip_block BEFORE INSERT ON apr_horizontal FOR EACH ROW "
               "IF NEW.cid = '3100100100103' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"_s;
        // Marking slip_data rows fails for month 12, one of the two waiting periods.
        QTest::newRow("mark refused")
            << u"CREATE TRIGGER slip_block BEFORE UPDATE ON slip_data FOR EACH ROW "
               "IF NEW.pay_month = '12' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"_s;
    }
    void publishAllOrNothing() {
        QFETCH(QString, trigger);
        reset(kSignature);
        // Created through setup, since the admin connection's rights may not cover triggers.
        setup.execute(trigger);
        // A server refusal comes out as a thrown DbError, not as a PublishOutcome result.
        QVERIFY_THROWS_EXCEPTION(db::DbError, salary::publishPending(slip, salary::Unsigned::Refuse));
        // No copy and six rows still 'Y' show the whole publication was rolled back together.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s), u"6"_s);
    }

    // A value the published table cannot hold (a row imported before the import checked widths, or
    // a signature longer than a slip holds) stops publication before anything is written, named.
    void publishTooWide_data() {
        QTest::addColumn<QString>("change");
        // Year, month and cid stay empty when the value comes from the signature rather than a
        // slip row.
        QTest::addColumn<QString>("named");  // year/month/cid/column/value/width
        // The three-character bank code overflows the published width of 2 on one 2568/12 row.
        QTest::newRow("a bank code of three")
            << u"UPDATE slip_data SET bank_hcode='006' WHERE pay_month='12' AND cid='3100100100102'"_s
            << u"2568/12/3100100100102/bank_hcode/006/2"_s;
        QTest::newRow("mn_79 of 9")
            << u"UPDATE slip_data SET mn_79='R00000001' WHERE pay_month='02' AND cid='3100100100103'"_s
            << u"2569/02/3100100100103/mn_79/R00000001/8"_s;
        // Sixty characters against a published h_name width of 50; the column named is the
        // published one, not full_name.
        QTest::newRow("a signature name of 60") << u"UPDATE h_slip_sign SET full_name=REPEAT('ก', 60)"_s
                                                << u"///h_name/%1/50"_s.arg(QString(60, u'ก'));
        QTest::newRow("a signature position of 73")
            << u"UPDATE h_slip_sign SET position_name=REPEAT('ต', 73)"_s
            << u"///h_position/%1/50"_s.arg(QString(73, u'ต'));
        // A wide value on an 'A' row must not stop publication, since published rows are not
        // copied again.
        QTest::newRow("a published row is not looked at")
            << u"UPDATE slip_data SET bank_hcode='006' WHERE chk_score='A'"_s << QString();
    }
    void publishTooWide() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        reset(kSignature);
        setup.execute(change);
        const salary::PublishOutcome out = salary::publishPending(slip, salary::Unsigned::Refuse);
        if (named.isEmpty()) {
            QCOMPARE(out.result, salary::PublishResult::Published);
            QCOMPARE(out.rows, quint64(6));
            return;
        }
        QCOMPARE(out.result, salary::PublishResult::TooWide);
        QCOMPARE(
            u"%1/%2/%3/%4/%5/%6"_s.arg(out.year, out.month, out.cid, out.column, out.value).arg(out.width),
            named);
        // TooWide reports zero rows and leaves both tables as reset left them.
        QCOMPARE(out.rows, quint64(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s), u"6"_s);
    }

    // Only the period's rows still waiting go; a quote in a value cannot widen the statement.
    void deletePending_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<quint64>("deleted");
        // Each entry is the month followed by the status letter, joined with spaces in slip_id
        // order.
        QTest::addColumn<QString>("left");  // month and status of the rows left, in key order
        // The eight fixture rows plus the extra row whose month is the quoted text.
        const QString all = u"01A 01A 02Y 02Y 02Y 12Y 12Y 12Y 1' OR '1Y"_s;
        // Only the three waiting 2568/12 rows go; the extra row stays.
        QTest::newRow("a waiting period")
            << u"2568"_s << u"12"_s << quint64(3) << u"01A 01A 02Y 02Y 02Y 1' OR '1Y"_s;
        // The 2569/01 rows are published ('A'), so none is deleted.
        QTest::newRow("a published period") << u"2569"_s << u"01"_s << quint64(0) << all;
        // The quoted month matches only the extra row; if the text widened the statement, more
        // rows would go.
        QTest::newRow("a quote in the month")
            << u"2569"_s << u"1' OR '1"_s << quint64(1) << u"01A 01A 02Y 02Y 02Y 12Y 12Y 12Y"_s;
    }
    void deletePending() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(quint64, deleted);
        QFETCH(QString, left);
        // Doubled quotes in the SQL literal store the month as 1' OR '1; cid '9' keeps the row
        // apart from the fixture.
        reset(
            u"INSERT INTO slip_data (pay_year, pay_month, cid, chk_score) VALUES ('2569', '1'' OR ''1', '9', 'Y')"_s);
        // deletePending returns the number of rows it removed.
        QCOMPARE(salary::deletePending(slip, year, month), deleted);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(CONCAT(pay_month, chk_score) ORDER BY slip_id SEPARATOR ' ') FROM "
                   "slip_data"_s),
            left);
    }

    // A bad row writes nothing: one the checks refuse before writing, or one the server refuses
    // after the batches before it went in.
    void importAllOrNothing_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("bad");  // what is wrong with the last row
        // A -1 here means importSlips is expected to throw rather than return.
        QTest::addColumn<int>("result");   // salary::ImportResult; -1: the server refuses
        QTest::addColumn<QString>("column");
        const auto imported = int(salary::ImportResult::Imported), badRow = int(salary::ImportResult::BadRow);
        QTest::newRow("good rows") << 3 << QString() << imported << QString();
        // Twice the batch size plus one forces a third batch holding one row.
        QTest::newRow("more rows than one insert")
            << 2 * salary::kImportBatchRows + 1 << QString() << imported << QString();
        // The fraction makes the last row fail the checks, so nothing is written.
        QTest::newRow("an amount with a fraction") << 3 << u"amount"_s << badRow << u"mn_14"_s;
        QTest::newRow("a row short of values") << 3 << u"short"_s << badRow << QString();
        // The last row passes the checks and is refused by the server in the third batch, after
        // two full batches went in.
        QTest::newRow("the server refuses the last batch")
            << 2 * salary::kImportBatchRows + 1 << u"server"_s << -1 << QString();
    }
    void importAllOrNothing() {
        QFETCH(int, rows);
        QFETCH(QString, bad);
        QFETCH(int, result);
        QFETCH(QString, column);
        reset();
        QList<salary::SlipRow> data;
        // Using r as the cid number keeps every row's cid distinct.
        for (int r = 0; r < rows; ++r) data << slipRow(u"2569"_s, u"03"_s, r);
        // Index 13 is the cell the expectation names mn_14; 123.5 is not a whole number of satang.
        if (bad == u"amount"_s) data.last()[13] = u"123.5"_s;
        // Dropping the last value makes the row shorter than the columns, with no column named in
        // the result.
        if (bad == u"short"_s) data.last().removeLast();
        // The trigger keys on data.last().at(2), the cid of the last row.
        if (bad == u"server"_s)  // only the server knows this row is wrong
            setup.execute(
                u"CREATE TRIGGER slip_block BEFORE INSERT ON slip_data FOR EACH ROW IF NEW.cid = '%1' "
                "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row refused'; END IF"_s.arg(
                    data.last().at(2)));
        const QString before = scalar(u"SELECT COUNT(*) FROM slip_data"_s);
        int heard = 0;
        // The callback receives a running count of rows inserted; heard keeps the latest.
        const auto progress = [&](int inserted) { heard = inserted; };
        if (result < 0) {
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                                     salary::importSlips(slip, data, salary::Repeat::Refuse, progress));
            // 2 × kImportBatchRows rows were reported before the throw, yet the later count check
            // shows none remain.
            QCOMPARE(heard, 2 * salary::kImportBatchRows);  // the batches before it had gone in
        } else {
            const salary::ImportOutcome out =
                salary::importSlips(slip, data, salary::Repeat::Refuse, progress);
            QCOMPARE(int(out.result), result);
            if (out.result == salary::ImportResult::BadRow) {
                // badRow is zero-based, so the last row is rows - 1.
                QCOMPARE(out.badRow, rows - 1);
                QCOMPARE(out.badColumn, column);
                // A row refused by the checks is found before any insert, so progress was never
                // called.
                QCOMPARE(heard, 0);
            } else {
                QCOMPARE(out.rows, quint64(rows));
                QCOMPARE(heard, rows);
                // The default satang 12345 reads back as 123.45 in the amount columns; mn_79 holds
                // the letter, so it is a text column.
                QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE pay_month='03' AND chk_score='Y' AND "
                                "mn_14='123.45' AND mn_78='123.45' AND mn_79='ท'"_s),
                         QString::number(rows));
                return;
            }
        }
        // Failure cases leave the count as reset left it.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data"_s), before);
        // Any row that is not 'A' and not in month 02 or 12 would be left over from the import.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score<>'A' AND pay_month<>'02' AND "
                        "pay_month<>'12'"_s),
                 u"0"_s);
    }

    // Each value the workbook hands over is read as it will be published: amounts as whole satang
    // (text cells too), the month in two digits, and a text longer than its published column refused
    // with its row, column, value and width before anything is written.
    void importValues_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("result");      // salary::ImportResult
        // For TooWide rows the text is the column width, compared as an integer; BadRow rows leave
        // it empty.
        QTest::addColumn<QString>("stored");  // Imported: the column afterwards; TooWide: the width
        const auto imported = int(salary::ImportResult::Imported), badRow = int(salary::ImportResult::BadRow),
                   tooWide = int(salary::ImportResult::TooWide);
        // 2534100 satang reads back as 25341.
        QTest::newRow("amount as text") << u"mn_14"_s << u"2534100"_s << imported << u"25341"_s;
        // Spaces and a plus sign are dropped: 2534105 satang becomes 25341.05.
        QTest::newRow("amount as text with spaces and a sign")
            << u"mn_78"_s << u" +2534105 "_s << imported << u"25341.05"_s;
        // -5 satang reads back as -0.05.
        QTest::newRow("a negative amount of satang") << u"mn_14"_s << u"-5"_s << imported << u"-0.05"_s;
        // An empty amount is stored as 0.
        QTest::newRow("an empty amount") << u"mn_14"_s << QString() << imported << u"0"_s;
        QTest::newRow("an amount with a fraction") << u"mn_14"_s << u"12.5"_s << badRow << QString();
        QTest::newRow("an amount of other text") << u"mn_14"_s << u"12O"_s << badRow << QString();
        QTest::newRow("an amount in Thai digits") << u"mn_14"_s << u"๑๒"_s << badRow << QString();
        // Twenty nines exceed the whole-number range the import accepts.
        QTest::newRow("an amount beyond a whole number")
            << u"mn_14"_s << u"99999999999999999999"_s << badRow << QString();
        QTest::newRow("a sign alone") << u"mn_14"_s << u" - "_s << badRow << QString();
        // A one-digit month is padded to two digits.
        QTest::newRow("a month as a number") << u"pay_month"_s << u"3"_s << imported << u"03"_s;
        QTest::newRow("a month as a number with spaces")
            << u"pay_month"_s << u"  3 "_s << imported << u"03"_s;
        QTest::newRow("a name with quotes and a backslash")
            << u"fname"_s << u"ก'ข\"ค\\ง"_s << imported << u"ก'ข\"ค\\ง"_s;
        // Tab, line breaks and backslash sequences must arrive unchanged on both the load and the
        // INSERT path.
        QTest::newRow("a name with a tab, line breaks and a backslash N")
            << u"fname"_s << u"ก\tข\nค\r\\Nง\\"_s << imported << u"ก\tข\nค\r\\Nง\\"_s;
        // The two characters backslash and N must stay as text, not become NULL.
        QTest::newRow("a name that reads as NULL in a load")
            << u"fname"_s << u"\\N"_s << imported << u"\\N"_s;
        QTest::newRow("a name with a mark of code page 874")
            << u"lname"_s << u"ทอง…"_s << imported << u"ทอง…"_s;
        // Thai digits in the year are turned into ASCII digits.
        QTest::newRow("a year in Thai digits") << u"pay_year"_s << u"๒๕๖๙"_s << imported << u"2569"_s;
        QTest::newRow("a month in Thai digits") << u"pay_month"_s << u"๐๓"_s << imported << u"03"_s;
        QTest::newRow("a month in one Thai digit") << u"pay_month"_s << u"๓"_s << imported << u"03"_s;
        QTest::newRow("a month with a space after") << u"pay_month"_s << u"03 "_s << imported << u"03"_s;
        QTest::newRow("a month with a space before") << u"pay_month"_s << u" 03"_s << imported << u"03"_s;
        QTest::newRow("a year with a space after") << u"pay_year"_s << u"2569 "_s << imported << u"2569"_s;
        // A text month has no number to pad, so it fails the width of 2.
        QTest::newRow("a month of other text") << u"pay_month"_s << u"มี.ค."_s << tooWide << u"2"_s;
        QTest::newRow("a bank code of three") << u"bank_hcode"_s << u"006"_s << tooWide << u"2"_s;
        QTest::newRow("a bank code of two") << u"bank_hcode"_s << u"06"_s << imported << u"06"_s;
        // 81 characters fail the width of 80, while exactly 80, in the next row, is imported.
        QTest::newRow("a department of 81") << u"department"_s << QString(81, u'ก') << tooWide << u"80"_s;
        QTest::newRow("a department of 80")
            << u"department"_s << QString(80, u'ก') << imported << QString(80, u'ก');
        // mn_60 is a money column held as text with a width of 20.
        QTest::newRow("a text money column of 21") << u"mn_60"_s << QString(21, u'ท') << tooWide << u"20"_s;
        QTest::newRow("mn_79 of 9") << u"mn_79"_s << u"R00000001"_s << tooWide << u"8"_s;
    }
    // Each value is imported twice: by a server that takes a local load (the rows written once,
    // already normalised) and by one that refuses it (INSERTs, then the normalisation).
    void importValues() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, result);
        QFETCH(QString, stored);
        // Each case runs twice; whatever LocalData changes on the server lasts for that pass only.
        for (const bool load : {true, false}) {
            const testdb::LocalData server(setup, load);
            reset();
            // Two rows of 2569/04 with cids 3100100000001 and 3100100000002; only the second gets
            // the test value.
            QList<salary::SlipRow> data{slipRow(u"2569"_s, u"04"_s, 1), slipRow(u"2569"_s, u"04"_s, 2)};
            // columns().indexOf gives the position of the named column in a SlipRow.
            data.last()[int(salary::columns().indexOf(column))] = value;
            // COM_INSERT counts the INSERT statements run in the admin session, the one
            // importSlips uses.
            const QString inserts =
                u"SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME='COM_INSERT'"_s;
            const QString insertsBefore = scalar(inserts);
            const salary::ImportOutcome out = salary::importSlips(slip, data, salary::Repeat::Refuse);
            QCOMPARE(int(out.result), result);
            if (out.result == salary::ImportResult::Imported) {
                QCOMPARE(scalar(u"SELECT %1 FROM slip_data WHERE cid='3100100000002'"_s.arg(column)), stored);
                QCOMPARE(
                    scalar(
                        u"SELECT COUNT(*) FROM slip_data WHERE cid IN ('3100100000001', '3100100000002') AND chk_score='Y'"_s),
                    u"2"_s);
                // A load's INSERTs are those of the periods' rows; without it the rows go in one more.
                const int periods =
                    scalar(
                        u"SELECT COUNT(DISTINCT pay_year, pay_month) FROM slip_data WHERE cid IN "
                        u"('3100100000001', '3100100000002')"_s)
                        .toInt();
                // For example, one period with the load path expects 1 insert; without it, 2.
                QCOMPARE(scalar(inserts).toInt() - insertsBefore.toInt(), periods + (load ? 0 : 1));
                continue;
            }
            // The second row, index 1, holds the test value.
            QCOMPARE(out.badRow, 1);
            QCOMPARE(out.badColumn, column);
            QCOMPARE(out.badValue, value);
            // BadRow cases expect width 0.
            QCOMPARE(out.width, stored.isEmpty() ? 0 : stored.toInt());
            // The eight fixture rows are all that remain after a refused import.
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data"_s), u"8"_s);
        }
    }

    // A period already in slip_data is refused unless the operator asked to import it again.
    void importPeriodPresent_data() {
        QTest::addColumn<QStringList>("months");  // of the rows imported, year 2569
        QTest::addColumn<bool>("again");          // Repeat::Allow
        // Periods found are listed in the order the outcome gives them, separated by spaces.
        QTest::addColumn<QString>("present");     // year/month/rows found, or empty when imported
        QTest::newRow("a new period") << QStringList{u"03"_s} << false << QString();
        // 2569/01 already holds two published rows, so the import is refused even though nothing
        // waits.
        QTest::newRow("a published period imported twice") << QStringList{u"01"_s} << false << u"2569/01/2"_s;
        QTest::newRow("a waiting period imported twice") << QStringList{u"02"_s} << false << u"2569/02/3"_s;
        // One period present refuses the whole import, and only that period is listed.
        QTest::newRow("one of two periods present")
            << QStringList{u"03"_s, u"02"_s} << false << u"2569/02/3"_s;
        // The month 2 is matched as 02 when looking for the period.
        QTest::newRow("a month given as a number") << QStringList{u"2"_s} << false << u"2569/02/3"_s;
        // Repeat::Allow imports the rows beside the three already there.
        QTest::newRow("imported again when asked") << QStringList{u"02"_s} << true << QString();
    }
    void importPeriodPresent() {
        QFETCH(QStringList, months);
        QFETCH(bool, again);
        QFETCH(QString, present);
        reset();
        QList<salary::SlipRow> data;
        // data.size() before each append gives every row a distinct cid.
        for (const QString &m : months) data << slipRow(u"2569"_s, m, int(data.size()));
        const salary::ImportOutcome out =
            salary::importSlips(slip, data, again ? salary::Repeat::Allow : salary::Repeat::Refuse);
        QStringList found;
        for (const salary::PeriodCount &p : out.present)
            found << u"%1/%2/%3"_s.arg(p.year, p.month).arg(p.rows);
        QCOMPARE(found.join(u' '), present);
        QCOMPARE(out.result,
                 present.isEmpty() ? salary::ImportResult::Imported : salary::ImportResult::PeriodPresent);
        // On success the rows join the eight fixture rows; on refusal the eight stay alone.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data"_s),
                 QString::number(present.isEmpty() ? 8 + months.size() : 8));
    }

    // The reset gives every account of the citizen number the default hash and writes one log row;
    // an unknown or missing citizen number writes nothing.
    void resetPassword_data() {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<int>("result");         // salary::ResetResult
        // D marks an account now holding kHash; the rest keep their old passwords.
        QTest::addColumn<QString>("passwords");  // of accounts 1, 2, 3 afterwards
        const auto reset = int(salary::ResetResult::Reset);
        QTest::newRow("one account") << u"1100000000011"_s << reset << u"D old2 old3"_s;
        // Both accounts sharing the number are reset, and the count reports two.
        QTest::newRow("two accounts of one citizen number") << u"1100000000022"_s << reset << u"old1 D D"_s;
        QTest::newRow("an unknown citizen number")
            << u"1100000000099"_s << int(salary::ResetResult::UnknownAccount) << u"old1 old2 old3"_s;
        // Treated as an unknown number; a widened statement would reset all three.
        QTest::newRow("a quote cannot widen it")
            << u"1' OR '1'='1"_s << int(salary::ResetResult::UnknownAccount) << u"old1 old2 old3"_s;
        // An empty citizen number is refused before any lookup.
        QTest::newRow("no citizen number")
            << QString() << int(salary::ResetResult::NoCitizenNumber) << u"old1 old2 old3"_s;
    }
    void resetPassword() {
        QFETCH(QString, cid);
        QFETCH(int, result);
        QFETCH(QString, passwords);
        // df_pwd is emptied, so no stored default stands against kHash.
        testdb::run(dbName, u"DELETE FROM users; DELETE FROM chang_log; DELETE FROM df_pwd;"_s + kAccounts);
        // The first argument is the acting administrator's citizen number, logged as admin_cid;
        // the second is the accounts' number.
        const salary::ResetOutcome out = salary::resetPassword(slip, u"3100000000999"_s, cid, kHash);
        QCOMPARE(int(out.result), result);
        // The number of accounts reported matches the number of D entries.
        QCOMPARE(out.accounts, quint64(passwords.count(u'D')));
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(IF(user_password='%1', 'D', user_password) ORDER BY user_id "
                        "SEPARATOR ' ') FROM users"_s.arg(kHash)),
                 passwords);
        const bool done = out.result == salary::ResetResult::Reset;
        // One log row is expected only after a reset; IFNULL turns an empty log into an empty
        // string so the refused cases compare equal.
        QCOMPARE(scalar(u"SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', admin_cid, user_cid, action_list, "
                        "vst_log IS NOT NULL)), '') FROM chang_log"_s),
                 done ? u"3100000000999|%1|reset password|1"_s.arg(cid) : QString());
        // A successful reset leaves df_pwd row 1 in place.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM df_pwd WHERE id=1"_s), done ? u"1"_s : u"0"_s);
    }

    // A log row that cannot be written takes the reset back with it.
    void resetAllOrNothing() {
        // The trigger refuses every insert into chang_log, so the reset's log row must fail.
        testdb::run(dbName, u"DELETE FROM users; DELETE FROM chang_log; DELETE FROM df_pwd;"_s + kAccounts +
                                u"CREATE TRIGGER log_block BEFORE INSERT ON chang_log FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'log refused';"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 salary::resetPassword(slip, u"3100000000999"_s, u"1100000000022"_s, kHash));
        // Dropped before logChange below, which needs to write a log row.
        testdb::run(dbName, u"DROP TRIGGER log_block;"_s);
        // Both accounts of the number keep their old passwords, so the password change was rolled
        // back with the log row.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(user_password ORDER BY user_id SEPARATOR ' ') FROM users"_s),
                 u"old1 old2 old3"_s);
        // Row 1 of df_pwd was not kept either.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM df_pwd"_s), u"0"_s);
        // The status or type picked is logged as one row.
        salary::logChange(slip, u"3100000000999"_s, u"1100000000011"_s, u"ระงับการใช้งานชั่วคราว"_s);
        // The refused reset left no log row, so this is the only one.
        QCOMPARE(scalar(u"SELECT CONCAT_WS('|', admin_cid, user_cid, action_list, vst_log IS NOT NULL) FROM "
                        "chang_log"_s),
                 u"3100000000999|1100000000011|ระงับการใช้งานชั่วคราว|1"_s);
    }

    // df_pwd row 1 is shared by every workstation: one whose deployment file holds another hash
    // leaves it as it is, so two deployments never flip it back and forth.
    void syncDefaultHash_data() {
        QTest::addColumn<QString>("stored");  // df_pwd row 1 before; empty: no row
        QTest::addColumn<int>("result");      // salary::DefaultHash
        QTest::addColumn<QString>("after");
        // With no row, the default hash is written.
        QTest::newRow("no row yet") << QString() << int(salary::DefaultHash::Written) << kHash;
        // A row with an empty value is overwritten like a missing one.
        QTest::newRow("an empty value") << u"''"_s << int(salary::DefaultHash::Written) << kHash;
        // Another hash is reported as Differs and left in place.
        QTest::newRow("another hash")
            << u"$2y$10$old"_s << int(salary::DefaultHash::Differs) << u"$2y$10$old"_s;
        // The same hash is reported as Same, and the row stays as it was.
        QTest::newRow("the same hash") << kHash << int(salary::DefaultHash::Same) << kHash;
    }
    void syncDefaultHash() {
        QFETCH(QString, stored);
        QFETCH(int, result);
        QFETCH(QString, after);
        setup.execute(u"DELETE FROM df_pwd"_s);
        // Three setups for df_pwd row 1: no row, an empty df_password, or the given text.
        if (stored == u"''"_s)
            setup.execute(u"INSERT INTO df_pwd (id, df_password) VALUES (1, '')"_s);
        else if (!stored.isEmpty())
            setup.execute(u"INSERT INTO df_pwd (id, df_password) VALUES (1, '%1')"_s.arg(stored));
        // The DefaultHash result is compared as an int, like the data column.
        QCOMPARE(int(salary::syncDefaultHash(slip, kHash)), result);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(df_password) FROM df_pwd WHERE id=1"_s), after);
    }

    // A workstation whose default differs from the database's cannot reset: nothing is written.
    void resetRefusedForAnotherDefault() {
        // Row 1 holds a different hash, so this workstation's kHash does not match.
        testdb::run(dbName, u"DELETE FROM users; DELETE FROM chang_log; DELETE FROM df_pwd;"_s + kAccounts +
                                u"INSERT INTO df_pwd (id, df_password) VALUES (1, '$2y$10$old');"_s);
        const salary::ResetOutcome out =
            salary::resetPassword(slip, u"3100000000999"_s, u"1100000000011"_s, kHash);
        // The reset is refused as DeploymentDiffers and reports zero accounts.
        QCOMPARE(out.result, salary::ResetResult::DeploymentDiffers);
        QCOMPARE(out.accounts, quint64(0));
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(user_password ORDER BY user_id SEPARATOR ' ') FROM users"_s),
                 u"old1 old2 old3"_s);
        // The stored hash is not replaced by this workstation's.
        QCOMPARE(scalar(u"SELECT df_password FROM df_pwd WHERE id=1"_s), u"$2y$10$old"_s);
        // A refused reset writes no log row.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM chang_log"_s), u"0"_s);
    }
};

// Builds main with a non-GUI application object, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestSalaryServices)
#include "tst_salaryservices.moc"
