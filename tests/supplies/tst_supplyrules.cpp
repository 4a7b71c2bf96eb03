// The supplies rules without the forms: requisition lines against a lot's balance, deleting,
// correcting and dispensing lines, recording lots; what each refuses, that a refusal or a failure
// writes nothing, and two workstations taking the last units of one lot at once.
#include <QtTest>
#include <algorithm>
#include <latch>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "registry/core/Rights.h"
#include "supplies/core/Receipts.h"
#include "supplies/core/Reports.h"
#include "supplies/core/Requisitions.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using supplies::Requester;

namespace {
// Requester keys, used as the cid of users, lots and lines in kFixture; the tests compare them as
// text, so they must match the fixture's values character for character.
const QString kA = u"1111111111111"_s, kB = u"2222222222222"_s, kC = u"3333333333333"_s;
// The second field is the work group, matched against org_sub_id: kUserA and kUserB are in group 1
// with lots 1, 2 and 4, and kUserC is in group 2 with lot 3.
const Requester kUserA{kA, u"1"_s}, kUserB{kB, u"1"_s}, kUserC{kC, u"2"_s};

// Lot 1 (group 1) holds 10 of which line 1 took 4; lot 4 (group 1) holds 3 of which line 2 took 2;
// lot 3 belongs to group 2. Line 3 was dispensed; line 4 is group 2's under the same batch key;
// line 5 is another user's of group 1.
const QString kFixture =
    uR"(
    DELETE FROM opitems_order; DELETE FROM opitems; DELETE FROM product_main_list; DELETE FROM product_group;
    DELETE FROM user_regist; DELETE FROM organize_sub_list; DELETE FROM organize_list;
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์');
    INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES (1, 'วัสดุสำนักงาน', 'Y');
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y'), (2, 1, 'ปากกาลูกลื่น สีน้ำเงิน', 'ด้าม', 'Y'),
      (3, 1, 'แฟ้ม ''ตราช้าง'' 100%', 'แฟ้ม', 'Y');
    INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id) VALUES
      ('1111111111111', 'นางสาวผู้เบิก ใจดี', 'user', 'Y', 1),
      ('2222222222222', 'นาย O''Neil_พัสดุ', 'staff', 'Y', 1),
      ('3333333333333', 'นายกลุ่มสอง ทดสอบ', 'user', 'Y', 2);
    INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year, at_monney, d_update) VALUES
      (1, 1, 1, '2222222222222', '2026-11-01', 10, 2027, 'งบกลุ่มจังหวัดฯ', '2026-11-01 09:00:00'),
      (2, 1, 2, '2222222222222', '2026-11-01', 5, 2027, 'งบบริหารงานจังหวัดฯ', '2026-11-01 09:00:00'),
      (3, 2, 1, '3333333333333', '2026-11-02', 7, 2027, 'งบกลุ่มจังหวัดฯ', '2026-11-02 09:00:00'),
      (4, 1, 2, '2222222222222', '2026-11-03', 3, 2027, 'งบกลุ่มจังหวัดฯ', '2026-11-03 09:00:00');
    INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) VALUES
      (1, '20261201-080000', '2026-12-01', 1, '1111111111111', 1, 4, NULL, NULL),
      (2, '20261201-080000', '2026-12-01', 1, '1111111111111', 4, 2, NULL, NULL),
      (3, '20261201-080000', '2026-12-01', 1, '1111111111111', 2, 1, '9999999999999', '2026-12-02'),
      (4, '20261201-080000', '2026-12-01', 2, '3333333333333', 3, 1, NULL, NULL),
      (5, '20261202-080000', '2026-12-02', 1, '2222222222222', 2, 1, NULL, NULL);
)"_s;

// Turns every requisition line into one string ordered by id, so comparing the string before and
// after a call shows any change. CONCAT_WS skips NULLs, so COALESCE turns an open paid_pid or
// paid_vstdate into '-' and keeps every field in its place.
const QString kLines =
    u"SELECT GROUP_CONCAT(CONCAT_WS(':', id, vn, vstdate, org_sub_id, cid, p_id, qty, COALESCE(paid_pid, "
    u"'-'), "
    "COALESCE(paid_vstdate, '-')) ORDER BY id SEPARATOR ' ') FROM opitems_order"_s;
// Does the same for every lot. It includes d_update, so a write that only touches a lot's
// last-update time still shows up as a difference.
const QString kLots =
    u"SELECT GROUP_CONCAT(CONCAT_WS(':', id, org_sub_id, product_id, cid, vstdate, qty, sn_year, "
    "COALESCE(at_monney, '-'), COALESCE(member, '-'), d_update) ORDER BY id SEPARATOR ' ') FROM opitems"_s;
}  // namespace

// Every test function and data row starts from kFixture, reloaded by init(), and calls the
// supplies rules directly on connection c.
class TestSupplyRules : public QObject {
    Q_OBJECT
    QString dbName;
    // Made once; the two-desk tests open their second connection as this same person, so both
    // desks work with the same rights.
    testdb::Person clerk;  // a supplies clerk: the rules run as the forms of the supplies tab run them
    // The one connection shared by the rules under test and by scalar(), so checks read what c
    // wrote.
    db::Connection c;
    // Results are compared as text, so counts and sums are expected as strings such as "6".
    QString scalar(const QString &sql) { return testdb::scalar(c, sql); }

private slots:
    // Runs once: the database must exist before the clerk can be made and connected.
    void initTestCase() {
        dbName = testdb::create(u"supplyrules"_s);
        clerk = testdb::person(u"sr_clerk"_s, registry::menuSetFor(5).role);
        testdb::connectAs(c, dbName, clerk);
    }
    // Runs before each data row, because rows add, delete and stamp lines and lots. The fixture
    // deletes before inserting, so loading it again gives the same ids.
    void init() { testdb::run(dbName, kFixture); }

    // For NotEnough, left is the lot's remaining balance: lot 1 is 10 − 4 = 6, so asking 7 is
    // refused with 6; lot 4 is 3 − 2 = 1, so asking 2 is refused with 1. Every other result
    // expects 0.
    void addLine_data() {
        QTest::addColumn<qlonglong>("lot");
        QTest::addColumn<qlonglong>("qty");
        QTest::addColumn<supplies::SaveResult>("result");
        QTest::addColumn<qlonglong>("left");
        using R = supplies::SaveResult;
        QTest::newRow("the whole balance") << 1LL << 6LL << R::Saved << 0LL;
        QTest::newRow("part of the balance") << 4LL << 1LL << R::Saved << 0LL;
        QTest::newRow("one more than the balance") << 1LL << 7LL << R::NotEnough << 6LL;
        QTest::newRow("lot nearly used up") << 4LL << 2LL << R::NotEnough << 1LL;
        // Lot 3 exists but is group 2's; for a group 1 requester it gives the same result as lot
        // 99, which does not exist.
        QTest::newRow("another work group's lot") << 3LL << 1LL << R::UnknownLot << 0LL;
        QTest::newRow("no such lot") << 99LL << 1LL << R::UnknownLot << 0LL;
        // Lot id 0 means nothing was chosen and has its own result, NoLot.
        QTest::newRow("no lot chosen") << 0LL << 1LL << R::NoLot << 0LL;
        QTest::newRow("quantity 0") << 1LL << 0LL << R::BadQuantity << 0LL;
        QTest::newRow("negative quantity") << 1LL << -3LL << R::BadQuantity << 0LL;
    }
    void addLine() {
        QFETCH(qlonglong, lot);
        QFETCH(qlonglong, qty);
        QFETCH(supplies::SaveResult, result);
        QFETCH(qlonglong, left);
        // Snapshots are taken before the call so that a refusal can be checked to have written
        // nothing.
        const QString lines = scalar(kLines), lots = scalar(kLots);
        // Arguments are the batch key, the requisition date, the lot and the quantity, all asked
        // for as kUserA of group 1.
        const auto out = supplies::addLine(c, kUserA, {u"20261213-090000"_s, QDate(2026, 12, 13), lot, qty});
        QCOMPARE(out.result, result);
        QCOMPARE(out.left, left);
        // The lot itself is never changed by a requisition, nor its last-update time.
        QCOMPARE(scalar(kLots), lots);
        // A refused line leaves the whole table exactly as it was.
        if (result != supplies::SaveResult::Saved) {
            QCOMPARE(scalar(kLines), lines);
            return;
        }
        // The saved line is read back by the returned id: it carries the requester's cid and group
        // 1, the lot as p_id, and no dispense stamp ('-').
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS(':', vn, vstdate, org_sub_id, cid, p_id, qty, COALESCE(paid_pid, '-')) "
                   "FROM opitems_order WHERE id = "_s +
                   QString::number(out.id)),
            u"20261213-090000:2026-12-13:1:%1:%2:%3:-"_s.arg(kA).arg(lot).arg(qty));
        // The fixture has 5 lines, so exactly one was added.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"6"_s);
    }

    void deleteLine_data() {
        QTest::addColumn<qlonglong>("line");
        QTest::addColumn<supplies::DeleteResult>("result");
        using R = supplies::DeleteResult;
        QTest::newRow("own, undispensed") << 1LL << R::Deleted;
        QTest::newRow("own, dispensed") << 3LL << R::Dispensed;
        QTest::newRow("another work group's") << 4LL << R::OtherWorkGroup;
        QTest::newRow("another user's of the work group") << 5LL << R::OtherRequester;
        QTest::newRow("already gone") << 99LL << R::Gone;
    }
    void deleteLine() {
        QFETCH(qlonglong, line);
        QFETCH(supplies::DeleteResult, result);
        QCOMPARE(supplies::deleteLine(c, kUserA, line), result);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM opitems_order"_s),
                 result == supplies::DeleteResult::Deleted ? u"2,3,4,5"_s : u"1,2,3,4,5"_s);
    }

    // The batch 20261201-080000 of group 1 has lines 1 and 2 waiting and 3 dispensed earlier; group 2
    // has line 4 under the same key.
    void approveBatch_data() {
        QTest::addColumn<QString>("vn");
        QTest::addColumn<QString>("group");
        QTest::addColumn<qlonglong>("approved");
        QTest::addColumn<QString>("stamps");  // paid_pid@paid_vstdate of lines 1 to 5
        const QString open = u"-@-"_s, earlier = u"9999999999999@2026-12-02"_s;
        // A new stamp holds the approver's cid and the date passed to approveBatch.
        const QString now = kB + u"@2026-12-13"_s;
        QTest::newRow("the waiting lines of the batch")
            << u"20261201-080000"_s << u"1"_s << 2LL << QStringList{now, now, earlier, open, open}.join(u' ');
        QTest::newRow("the same key in another work group")
            << u"20261201-080000"_s << u"2"_s << 1LL
            << QStringList{open, open, earlier, now, open}.join(u' ');
        QTest::newRow("no such batch") << u"20261299-000000"_s << u"1"_s << 0LL
                                       << QStringList{open, open, earlier, open, open}.join(u' ');
    }
    void approveBatch() {
        QFETCH(QString, vn);
        QFETCH(QString, group);
        QFETCH(qlonglong, approved);
        QFETCH(QString, stamps);
        // The approver is always kB; only the group changes from row to row.
        const Requester staff{kB, group};
        QCOMPARE(supplies::approveBatch(c, staff, vn, QDate(2026, 12, 13)).approved, approved);
        const QString stamped =
            u"SELECT GROUP_CONCAT(CONCAT(COALESCE(paid_pid, '-'), '@', "
            "COALESCE(paid_vstdate, '-')) ORDER BY id SEPARATOR ' ') FROM opitems_order"_s;
        QCOMPARE(scalar(stamped), stamps);
        // Approving again finds nothing waiting and changes nothing.
        QCOMPARE(supplies::approveBatch(c, {kC, group}, vn, QDate(2026, 12, 14)).approved, 0LL);
        QCOMPARE(scalar(stamped), stamps);
    }

    // Line 2 takes 2 of lot 4, which holds 3.
    void correctLine_data() {
        QTest::addColumn<qlonglong>("line");
        QTest::addColumn<QString>("group");
        QTest::addColumn<qlonglong>("qty");
        QTest::addColumn<supplies::CorrectionResult>("result");
        QTest::addColumn<qlonglong>("left");
        // A saved correction takes the new date 2026-12-05; a refused one keeps the fixture's
        // 2026-12-01:2.
        QTest::addColumn<QString>("stored");  // vstdate:qty of the line afterwards
        using R = supplies::CorrectionResult;
        QTest::newRow("raised to what the lot holds")
            << 2LL << u"1"_s << 3LL << R::Saved << 0LL << u"2026-12-05:3"_s;
        QTest::newRow("raised past the lot")
            << 2LL << u"1"_s << 4LL << R::NotEnough << 1LL << u"2026-12-01:2"_s;
        QTest::newRow("lowered") << 2LL << u"1"_s << 1LL << R::Saved << 0LL << u"2026-12-05:1"_s;
        QTest::newRow("date only") << 2LL << u"1"_s << 2LL << R::Saved << 0LL << u"2026-12-05:2"_s;
        QTest::newRow("another work group's line")
            << 2LL << u"2"_s << 1LL << R::UnknownLine << 0LL << u"2026-12-01:2"_s;
        QTest::newRow("no such line") << 99LL << u"1"_s << 1LL << R::UnknownLine << 0LL << u"<no row>"_s;
        // As a new line: nothing below 1, or a 0 line would be dispensed and printed.
        QTest::newRow("lowered to 0") << 2LL << u"1"_s << 0LL << R::BadQuantity << 0LL << u"2026-12-01:2"_s;
        QTest::newRow("negative") << 2LL << u"1"_s << -1LL << R::BadQuantity << 0LL << u"2026-12-01:2"_s;
    }
    void correctLine() {
        QFETCH(qlonglong, line);
        QFETCH(QString, group);
        QFETCH(qlonglong, qty);
        QFETCH(supplies::CorrectionResult, result);
        QFETCH(qlonglong, left);
        QFETCH(QString, stored);
        const QString lots = scalar(kLots);
        const auto out =
            supplies::correctLine(c, {kB, group}, {line, QDate(2026, 12, 5), qty, QDate(2026, 12, 1), 2});
        QCOMPARE(out.result, result);
        QCOMPARE(out.left, left);
        QCOMPARE(scalar(u"SELECT CONCAT(vstdate, ':', qty) FROM opitems_order WHERE id = %1"_s.arg(line)),
                 stored);
        // A correction changes only the line; the lot, including its d_update, stays as it was.
        QCOMPARE(scalar(kLots), lots);
        // The other lines stay as they were.
        QCOMPARE(scalar(u"SELECT SUM(qty) FROM opitems_order WHERE id <> 2"_s), u"7"_s);
    }

    // Two staff desks read line 2 (2026-12-01, 2 units); B saves first. A's correction is refused while
    // the line no longer holds what A read; read again, only what A changed is written.
    void lineCorrectedByTwoDesks_data() {
        QTest::addColumn<QString>("change");  // B's
        QTest::addColumn<QString>("stored");  // vstdate:qty after A's second try
        QTest::newRow("B moved the date") << u"vstdate = '2026-12-03'"_s << u"2026-12-03:1"_s;
        QTest::newRow("B raised the quantity") << u"qty = 3"_s << u"2026-12-01:1"_s;
    }
    void lineCorrectedByTwoDesks() {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        db::Connection b;
        testdb::connectAs(b, dbName, clerk);
        // B's change reaches the table through B's own connection before A calls correctLine.
        b.execute(u"UPDATE opitems_order SET "_s + change + u" WHERE id = 2"_s);
        const QString line = u"SELECT CONCAT(vstdate, ':', qty) FROM opitems_order WHERE id = 2"_s;
        const QString theirs = scalar(line);
        const Requester staff{kB, u"1"_s};
        // A still passes what it read before B saved (2026-12-01, 2). The line no longer matches,
        // so the call is refused and the line keeps B's values.
        const auto out = supplies::correctLine(c, staff, {2, QDate(2026, 12, 1), 1, QDate(2026, 12, 1), 2});
        QCOMPARE(out.result, supplies::CorrectionResult::EditedElsewhere);
        QCOMPARE(scalar(line), theirs);
        // A reads again: the date and quantity B left become both the read values and the new
        // date, and A changes only the quantity, to 1. So B's moved date 2026-12-03 stays, while
        // B's quantity 3 is replaced by A's 1.
        const QDate date = QDate::fromString(theirs.section(u':', 0, 0), u"yyyy-MM-dd"_s);
        const qlonglong qty = theirs.section(u':', 1).toLongLong();
        QCOMPARE(supplies::correctLine(c, staff, {2, date, 1, date, qty}).result,
                 supplies::CorrectionResult::Saved);
        QCOMPARE(scalar(line), stored);
    }

    // Lot 1 holds 10, of which 4 were requisitioned.
    void saveLot_data() {
        // qty is a QVariant so that an invalid value can stand for a quantity that was never
        // entered.
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<supplies::LotResult>("result");
        // On BelowRequisitioned, this is the number of units already requisitioned from the lot; 0
        // otherwise.
        QTest::addColumn<qlonglong>("requisitioned");
        using R = supplies::LotResult;
        const QVariant none;
        // id 0 records a new lot.
        QTest::newRow("new lot") << 0LL << u"2"_s << u"1"_s << QVariant(5) << R::Saved << 0LL;
        // An empty product and a product missing from the catalogue both give NoItem.
        QTest::newRow("new lot, no item chosen")
            << 0LL << QString() << u"1"_s << QVariant(5) << R::NoItem << 0LL;
        QTest::newRow("new lot, item not in the catalogue")
            << 0LL << u"99"_s << u"1"_s << QVariant(5) << R::NoItem << 0LL;
        QTest::newRow("new lot of none") << 0LL << u"2"_s << u"1"_s << QVariant(0) << R::QtyBelowOne << 0LL;
        QTest::newRow("new lot, no quantity") << 0LL << u"2"_s << u"1"_s << none << R::QtyBelowOne << 0LL;
        // Lot 1 has 4 units requisitioned: lowering it to 4 is allowed, and lowering it to 3 is
        // refused and reports 4.
        QTest::newRow("lot lowered to its requisitions")
            << 1LL << u"1"_s << u"1"_s << QVariant(4) << R::Saved << 0LL;
        QTest::newRow("lot lowered below its requisitions")
            << 1LL << u"1"_s << u"1"_s << QVariant(3) << R::BelowRequisitioned << 4LL;
        // A 0 quantity is reported as QtyBelowOne with requisitioned 0, not as BelowRequisitioned.
        QTest::newRow("lot lowered to none")
            << 1LL << u"1"_s << u"1"_s << QVariant(0) << R::QtyBelowOne << 0LL;
        QTest::newRow("another work group's lot")
            << 3LL << u"1"_s << u"1"_s << QVariant(8) << R::UnknownLot << 0LL;
        QTest::newRow("no such lot") << 99LL << u"1"_s << u"1"_s << QVariant(8) << R::UnknownLot << 0LL;
    }
    void saveLot() {
        QFETCH(qlonglong, id);
        QFETCH(QString, product);
        QFETCH(QString, group);
        QFETCH(QVariant, qty);
        QFETCH(supplies::LotResult, result);
        QFETCH(qlonglong, requisitioned);
        const QString lots = scalar(kLots);
        // The quantity starts as std::nullopt, so a row with no quantity reaches saveLot without
        // one.
        supplies::LotInput lot{id, product, QDate(2026, 12, 13), 2027LL, std::nullopt, u"งบกลุ่มจังหวัดฯ"_s,
                               {}, {}};
        // Only a valid variant sets a quantity.
        if (qty.isValid()) lot.qty = qty.toLongLong();
        const auto out = supplies::saveLot(c, {kB, group}, lot);
        QCOMPARE(out.result, result);
        QCOMPARE(out.requisitioned, requisitioned);
        if (result != supplies::LotResult::Saved) {
            QCOMPARE(scalar(kLots), lots);
            return;
        }
        // The saved lot is read back by its id: group 1, kB as the recorder, the typed date, year
        // and source of funds, and no member ('-').
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS(':', org_sub_id, product_id, cid, vstdate, qty, sn_year, at_monney, "
                   "COALESCE(member, '-')) FROM opitems WHERE id = "_s +
                   QString::number(out.id)),
            u"1:%1:%2:2026-12-13:%3:2027:งบกลุ่มจังหวัดฯ:-"_s.arg(id == 0 ? product : u"1"_s, kB,
                                                              qty.toString()));
        // A new lot makes a fifth row, while an edit keeps the four from the fixture.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems"_s), id == 0 ? u"5"_s : u"4"_s);
    }

    // Two desks read lot 1 (10 units, no remark); desk B saves first. Desk A's change of the quantity
    // is refused while the lot no longer holds what A read, and writes nothing; read again, only A's
    // own change is written, so B's stays.
    void lotEditedByTwoDesks_data() {
        QTest::addColumn<QString>("column");  // what B changes; empty: B saves the lot unchanged
        QTest::addColumn<QString>("value");
        QTest::newRow("another column") << u"member"_s << u"นับใหม่"_s;
        QTest::newRow("the same column") << u"qty"_s << u"12"_s;
        QTest::newRow("nothing") << QString() << QString();
    }
    void lotEditedByTwoDesks() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        db::Connection b;
        testdb::connectAs(b, dbName, clerk);
        // Loads lot 1 through the given desk's own connection and converts row 0 with lotAsRead,
        // as a form would load it.
        const auto readLot = [](db::Connection &desk) {
            db::Query q(desk);
            q.setSql(u"SELECT * FROM opitems WHERE id = 1"_s);
            q.open();
            return supplies::lotAsRead(q, 0);
        };
        const Requester staff{kB, u"1"_s};
        // Both desks read before either saves, so both start from the fixture's lot.
        supplies::LotInput typedA = readLot(c), typedB = readLot(b);
        typedA.qty = 8;
        if (column == u"member"_s) typedB.member = value;
        if (column == u"qty"_s) typedB.qty = value.toLongLong();
        // B saves first and must succeed, since nothing has changed since B read the lot.
        QCOMPARE(supplies::saveLot(b, staff, typedB).result, supplies::LotResult::Saved);
        const QString afterB = scalar(kLots);

        const auto out = supplies::saveLot(c, staff, typedA);
        const QString lot = u"SELECT CONCAT_WS(':', qty, COALESCE(member, '-')) FROM opitems WHERE id = 1"_s;
        const QString bMember = column == u"member"_s ? value : u"-"_s;
        // When B saved the lot unchanged, the row still holds what A read, so A's quantity 8 is
        // accepted and member stays NULL.
        if (column.isEmpty()) {
            QCOMPARE(out.result, supplies::LotResult::Saved);
            QCOMPARE(scalar(lot), u"8:-"_s);
            return;
        }
        // When B changed any column, A's save is refused and the table stays exactly as B left it.
        QCOMPARE(out.result, supplies::LotResult::EditedElsewhere);
        QCOMPARE(scalar(kLots), afterB);
        // A reads the lot again and keeps its typing: only the quantity is written.
        supplies::LotInput again = readLot(c);
        // again carries B's values, and only the quantity is replaced with A's 8: B's remark
        // survives, and B's 12 is overwritten by 8.
        again.qty = typedA.qty;
        QCOMPARE(supplies::saveLot(c, staff, again).result, supplies::LotResult::Saved);
        QCOMPARE(scalar(lot), u"8:"_s + bMember);
    }

    // Typed text is matched literally: a quote, % and _ are just characters of the name.
    void typedSearch_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("requester with a quote")
            << u"requisitions"_s << u"O'Neil"_s << QStringList{u"20261202-080000"_s};
        QTest::newRow("requester, underscore")
            << u"requisitions"_s << u"_"_s << QStringList{u"20261202-080000"_s};
        QTest::newRow("requester, percent") << u"requisitions"_s << u"%"_s << QStringList{};
        // kUserA's three lines in group 1 share one batch key, yet one key is expected, so the
        // list gives one row per batch.
        QTest::newRow("requester, part of a name")
            << u"requisitions"_s << u"ผู้เบิก"_s << QStringList{u"20261201-080000"_s};
        QTest::newRow("item with quotes") << u"items"_s << u"'ตราช้าง'"_s << QStringList{u"3"_s};
        // Only item 3's name contains a percent sign.
        QTest::newRow("item, percent") << u"items"_s << u"%"_s << QStringList{u"3"_s};
        QTest::newRow("item, underscore") << u"items"_s << u"_"_s << QStringList{};
        QTest::newRow("stock, percent") << u"stock"_s << u"100%"_s << QStringList{u"3"_s};
        // Empty text lists every item stocked in group 1: items 1 and 2 from the fixture's lots,
        // and item 3 from lot 5.
        QTest::newRow("stock, every item") << u"stock"_s << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s};
    }
    void typedSearch() {
        QFETCH(QString, list);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        // Adds lot 5 of item 3 to group 1 for each row, because init reloads the fixture before
        // every row.
        testdb::run(dbName, u"INSERT INTO opitems (id, org_sub_id, product_id, qty) VALUES (5, 1, 3, 2);"_s);
        db::Query q(c);
        QString key;
        if (list == u"requisitions"_s) {
            q.setSql(supplies::requisitionSearchSql(c, u"1"_s, text));
            key = u"vn"_s;
        } else if (list == u"items"_s) {
            q.setSql(supplies::itemsSql(c, kUserA, text, true));
            key = u"product_id"_s;
        } else {
            q.setSql(supplies::storeListSql(c, u"1"_s, text));
            key = u"p_id"_s;
        }
        q.open();
        QStringList found;
        // Each list has its own key column, chosen above.
        for (q.first(); !q.eof(); q.next()) found << q.asString(key);
        // Sorting makes the check independent of the order each query returns its rows in.
        found.sort();
        QCOMPARE(found, keys);
    }

    // Only dispensed lines count, by requisition date with both ends included; an empty end is open.
    void dispensedRange_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("lines");
        QTest::newRow("open at both ends") << QDate() << QDate() << u"3"_s;
        QTest::newRow("the day itself") << QDate(2026, 12, 1) << QDate(2026, 12, 1) << u"3"_s;
        QTest::newRow("open start, ending before") << QDate() << QDate(2026, 11, 30) << QString();
        QTest::newRow("starting after, open end") << QDate(2026, 12, 2) << QDate() << QString();
    }
    void dispensedRange() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, lines);
        db::Query q(c);
        // An invalid QDate leaves that end of the range open.
        q.setSql(supplies::dispensedLinesSql(c, u"1"_s, {from, to}));
        q.open();
        QStringList found;
        for (q.first(); !q.eof(); q.next()) found << q.asString(u"id"_s);
        QCOMPARE(found.join(u','), lines);
    }

    // A write the server refuses half-way keeps nothing of its unit and leaves no row locked.
    void refusedWriteKeepsNothing_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("line with a batch key too long") << u"line"_s;
        QTest::newRow("lot with a source of funds too long") << u"lot"_s;
        QTest::newRow("approval by a citizen number too long") << u"approval"_s;
        QTest::newRow("correction of a lot's line to a date out of range") << u"correction"_s;
    }
    void refusedWriteKeepsNothing() {
        QFETCH(QString, write);
        const QString lines = scalar(kLines), lots = scalar(kLots);
        // 40 characters, which the row names describe as too long for the server to store.
        const QString tooLong = QString(40, u'ก');
        if (write == u"line"_s) {
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                                     supplies::addLine(c, kUserA, {tooLong, QDate(2026, 12, 13), 1, 1}));
        } else if (write == u"lot"_s) {
            QVERIFY_THROWS_EXCEPTION(
                db::DbError, supplies::saveLot(c, kUserA, {1, u"1"_s, {}, 2027LL, 5LL, tooLong, {}, {}}));
        } else if (write == u"approval"_s) {
            QVERIFY_THROWS_EXCEPTION(
                db::DbError,
                supplies::approveBatch(c, {tooLong, u"1"_s}, u"20261201-080000"_s, QDate(2026, 12, 13)));
        } else {
            QVERIFY_THROWS_EXCEPTION(
                db::DbError,
                supplies::correctLine(c, kUserA, {2, QDate(-5, 1, 1), 3, QDate(2026, 12, 1), 2}));
        }
        // After the exception, c must have no transaction left open.
        QVERIFY(!c.inTransaction());
        QCOMPARE(scalar(kLines), lines);
        QCOMPARE(scalar(kLots), lots);
        // A separate connection opened without the clerk's identity.
        db::Connection other;
        testdb::connect(other, dbName);
        // probe keeps the transaction open while the locks are tried.
        auto probe = other.transaction();
        // NOWAIT fails at once if any of these rows is still locked, instead of waiting for the
        // lock to be released.
        other.execute(u"SELECT id FROM opitems WHERE id IN (1, 4) FOR UPDATE NOWAIT"_s);
        other.execute(u"SELECT id FROM opitems_order FOR UPDATE NOWAIT"_s);
    }

    // Two workstations ask for 2 of the last 3 units of one lot at the same moment, many times over:
    // one line is written, the other is refused with what is left, and the lot never goes below zero.
    void lastUnitsFromTwoWorkstations() {
        // Each thread gets its own connection, so the two addLine calls run in separate sessions
        // at the same time.
        db::Connection a, b;
        testdb::connectAs(a, dbName, clerk);
        testdb::connectAs(b, dbName, clerk);
        for (int round = 0; round < 25; ++round) {
            // Each round records a fresh lot of 3 units through c, so the rounds do not affect one
            // another.
            c.execute(
                u"INSERT INTO opitems (org_sub_id, product_id, cid, vstdate, qty) "
                "VALUES (1, 1, '2222222222222', '2026-12-13', 3)"_s);
            const qlonglong lot = qlonglong(c.lastInsertId());
            supplies::LineOutcome outA, outB;
            QString errorA, errorB;
            // Both threads wait here until the other arrives, so their calls start together.
            std::latch start(2);
            const auto take = [&](db::Connection &conn, const Requester &who, supplies::LineOutcome &out,
                                  QString &error) {
                start.arrive_and_wait();
                // An exception escaping a std::thread would call std::terminate, so the error text
                // is kept and checked after join.
                try {
                    out = supplies::addLine(conn, who, {u"20261213-100000"_s, QDate(2026, 12, 13), lot, 2});
                } catch (const std::exception &e) {
                    error = QString::fromStdString(e.what());
                }
            };
            // kUserA and kUserB are both in group 1, so both may take from the lot.
            std::thread ta(take, std::ref(a), kUserA, std::ref(outA), std::ref(errorA));
            std::thread tb(take, std::ref(b), kUserB, std::ref(outB), std::ref(errorB));
            ta.join();
            tb.join();
            QCOMPARE(errorA, QString());
            QCOMPARE(errorB, QString());
            QList<supplies::SaveResult> results{outA.result, outB.result};
            // Sorting removes which thread won; the expected list relies on Saved coming before
            // NotEnough in the enum.
            std::sort(results.begin(), results.end());
            QCOMPARE(results, (QList{supplies::SaveResult::Saved, supplies::SaveResult::NotEnough}));
            // The refused desk is told the 1 unit that remains (3 − 2).
            QCOMPARE((outA.result == supplies::SaveResult::NotEnough ? outA : outB).left, 1LL);
            // Exactly one line, of 2 units, was written for the lot.
            QCOMPARE(
                scalar(
                    u"SELECT CONCAT(COUNT(*), ':', SUM(qty)) FROM opitems_order WHERE p_id = %1"_s.arg(lot)),
                u"1:2"_s);
            // The balance ends at 1, never below zero.
            QCOMPARE(supplies::lotBalance(c, lot), 1LL);
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSupplyRules)
#include "tst_supplyrules.moc"
