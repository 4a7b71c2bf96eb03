// The road of a requisition across two work groups: lots, a batch of lines with the balance rule,
// dispensing by a staff member, and the stock that remains; and two workstations taking the last units.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "registry/core/Rights.h"
#include "supplies/PaidU.h"
#include "supplies/ProductOrderU.h"
#include "supplies/core/Requisitions.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using testui::clickRow;
// Requester and staff member are in work group 1 and kOther in work group 2, as in the fixture's
// user_regist rows.
const QString kRequester = u"1111111111111"_s, kStaff = u"2222222222222"_s, kOther = u"3333333333333"_s;
// Where the form reports a shortfall it appends a newline and the remaining balance to this text,
// as the expectations below show.
const QString kNotEnough = u"ยอดคงคลังเหลือน้อยกว่าจำนวนที่ต้องการเบิก!!!"_s;

// Lots 1, 2 and 4 belong to work group 1 and hold 10, 5 and 3; lot 3, of product 1, belongs to
// work group 2 and holds 7.
const QString kFixture =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์');
    INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id) VALUES
      ('1111111111111', 'นางสาวผู้เบิก ใจดี', 'user', 'Y', 1),
      ('2222222222222', 'นายเจ้าหน้าที่ พัสดุ', 'staff', 'Y', 1),
      ('3333333333333', 'นายกลุ่มสอง ทดสอบ', 'user', 'Y', 2);
    INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES (1, 'วัสดุสำนักงาน', 'Y');
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y'), (2, 1, 'ปากกาลูกลื่น สีน้ำเงิน', 'ด้าม', 'Y');
    INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year, at_monney) VALUES
      (1, 1, 1, '2222222222222', '2026-11-01', 10, 2027, 'งบกลุ่มจังหวัดฯ'),
      (2, 1, 2, '2222222222222', '2026-11-01', 5, 2027, 'งบบริหารงานจังหวัดฯ'),
      (3, 2, 1, '3333333333333', '2026-11-02', 7, 2027, 'งบกลุ่มจังหวัดฯ'),
      (4, 1, 2, '2222222222222', '2026-11-03', 3, 2027, 'งบกลุ่มจังหวัดฯ');
)"_s;

// Lot ids in the order the form offers them, read from each item's data rather than its text.
QStringList lotIds(const TProductOrderFrm &f) {
    QStringList out;
    for (int i = 0; i < f.txtProductList->count(); ++i) out << f.txtProductList->itemData(i).toString();
    return out;
}

// setCurrentIndex does not emit activated, so the signal is emitted by hand to run the form's
// reaction to a user's choice; a lot not offered fails the check.
void chooseLot(TProductOrderFrm &f, const QString &id) {
    const int i = f.txtProductList->findData(id);
    QVERIFY2(i >= 0, qPrintable(u"lot %1 is not offered"_s.arg(id)));
    f.txtProductList->setCurrentIndex(i);
    emit f.txtProductList->activated(i);
}
// Records messages like the recorder and counts those shown while lot `lot` was locked by the
// form's connection (probed from a second connection that does not wait).
class LockProbe : public ui::MessageRecorder {
public:
    // Opens its own connection at construction, apart from the form's, so a probe can tell whether
    // the form still holds the lot.
    LockProbe(const QString &database, qlonglong lot) : lot_(lot) { testdb::connect(probe_, database); }
    int lockedWhileShown = 0;
    // Probes before recording, so the lock state counted is the one at the moment the form shows
    // the message.
    void info(const QString &text) override {
        probe();
        MessageRecorder::info(text);
    }
    void errorReport(const QString &text) override {
        probe();
        MessageRecorder::errorReport(text);
    }

private:
    // NOWAIT makes the locking read fail at once when another connection holds the row, instead of
    // waiting; each such failure counts as locked. The transaction lives only for this call.
    void probe() {
        auto tx = probe_.transaction();
        try {
            probe_.execute(u"SELECT id FROM opitems WHERE id = %1 FOR UPDATE NOWAIT"_s.arg(lot_));
        } catch (const db::DbError &) {
            ++lockedWhileShown;
        }
    }
    db::Connection probe_;
    qlonglong lot_;
};
}  // namespace

// Each test logs a user in through CurrentUser, opens a form, drives it by its widgets, and checks
// the database through the data module's connection.
class TestRequisition : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    testdb::Person clerk;  // a supplies clerk: every workstation of the suite logs in as one
    ui::StatusBar bar;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

    void loginAs(const QString &cid, const QString &role, const QString &group) {
        ui::CurrentUser::set(cid, u"ผู้ใช้ทดสอบ"_s, role, group, {});
    }

private slots:
    void initTestCase() {
        for (int i = 0; i < 8; ++i) bar.addPanel();
        ui::CurrentUser::attach(&bar);
        dbName = testdb::create(u"requisition"_s);
        dm = std::make_unique<TDataModule1>();
        clerk = testdb::person(u"rq_clerk"_s, registry::menuSetFor(5).role);
        testdb::connectAs(dm->slip, dbName, clerk);
    }
    // Lines are emptied before lots, products and the rest, then the whole fixture goes in again,
    // so every test and data row starts from the same stores.
    void init() {
        testdb::run(dbName,
                    u"DELETE FROM opitems_order; DELETE FROM opitems; DELETE FROM product_main_list; "
                    "DELETE FROM product_group; DELETE FROM user_regist; DELETE FROM organize_sub_list; "
                    "DELETE FROM organize_list;"_s +
                        kFixture);
    }

    void requisitionToDispensing() {
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        QString vn;
        {
            TProductOrderFrm f;
            f.show();
            QCOMPARE(f.txtOrganize->text(), u"สำนักงานจังหวัดแพร่ :: กลุ่มงานบริหารทั่วไป"_s);
            // The batch key is eight digits and six digits joined by a dash.
            vn = f.batchKey();
            QVERIFY2(QRegularExpression(u"^\\d{8}-\\d{6}$"_s).match(vn).hasMatch(), qPrintable(vn));
            QCOMPARE(lotIds(f), (QStringList{u"1"_s, u"2"_s, u"4"_s}));  // never the other group's lot 3
            // Entry stays disabled until Add.
            QVERIFY(!f.cxGroupBox1->isEnabled());

            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            QVERIFY(f.cxGroupBox1->isEnabled());
            QCOMPARE(f.txtVSTDate->date(), QDate::currentDate());
            // A quantity before any lot: the user is asked to choose one, not told stock is short.
            f.txtQTY->setValue(2);
            QCOMPARE(rec.infos(), QStringList{u"กรุณาเลือกรายการวัสดุที่ต้องการเบิก"_s});
            rec.clear();
            f.txtQTY->setValue(0);
            chooseLot(f, u"2"_s);
            // Lot 2's balance is its 5 received units, none taken yet.
            QCOMPARE(f.txtTotal->text(), u"5"_s);
            f.txtQTY->setValue(6);
            // 6 is more than the 5 on hand, so the message carries the balance and Save stays
            // disabled; 5 is exactly the balance and is allowed.
            QCOMPARE(rec.infos(), QStringList{kNotEnough + u"\nคงเหลือ 5"_s});
            QVERIFY(!f.btnSave->isEnabled());
            f.txtQTY->setValue(5);
            QVERIFY(f.btnSave->isEnabled());
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QCOMPARE(f.cxGrid1->model()->rowCount(), 1);
            // The lot is used up: it leaves the list, and its balance is now 0.
            QCOMPARE(lotIds(f), (QStringList{u"1"_s, u"4"_s}));
            QCOMPARE(f.txtTotal->text(), u"0"_s);
            QCOMPARE(f.txtQTY->value(), 0);

            // Lot 1 holds 10; taking 3 leaves the 7 shown below.
            chooseLot(f, u"1"_s);
            f.txtQTY->setValue(3);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QCOMPARE(f.cxGrid1->model()->rowCount(), 2);
            QCOMPARE(f.txtTotal->text(), u"7"_s);
            // Successful saves show nothing, so the one message is still the shortfall for the
            // quantity of 6.
            QCOMPARE(rec.infos().size(), 1);
            QVERIFY(rec.errors().isEmpty());
        }
        // Both lines carry the requester, work group 1 and the batch key, in the order saved.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(CONCAT(p_id, ':', qty, ':', cid, ':', org_sub_id) ORDER BY id) "
                        "FROM opitems_order WHERE vn = '"_s +
                        vn + u"'"_s),
                 u"2:5:1111111111111:1,1:3:1111111111111:1"_s);

        // The same key in another work group, and a line of this batch dispensed earlier.
        testdb::run(
            dbName,
            u"INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty) VALUES ('%1', "
            "'2026-11-20', 2, '3333333333333', 3, 2);"
            "INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) "
            "VALUES ('%1', '2026-11-20', 1, '1111111111111', 1, 1, '9999999999999', '2026-11-21');"_s.arg(
                vn));

        // The batch now holds the form's two lines, a work-group-2 line and a line already
        // dispensed; a staff member of group 1 opens the dispensing form.
        loginAs(kStaff, u"staff"_s, u"1"_s);
        rec.clear();
        TPaidFrm p;
        p.show();
        QCOMPARE(p.dxBarHeader->caption(), u"หน่วยที่ขอเบิก :: สำนักงานจังหวัดแพร่ :: กลุ่มงานบริหารทั่วไป"_s);
        // One batch waits for group 1, listed under its requester's name.
        QCOMPARE(p.GroupQr.recordCount(), 1);
        QCOMPARE(p.GroupQr.fieldText(u"user_fullname"_s), u"นางสาวผู้เบิก ใจดี"_s);
        QCOMPARE(p.txtVN->text(), vn);
        // The two new lines and the earlier dispensed one; the work-group-2 line is left out.
        QCOMPARE(p.cxGrid2->model()->rowCount(), 3);  // this group's lines only
        // Read before approving: the approval stamps this date on the lines it dispenses.
        const QString listDate = p.GroupQr.fieldText(u"svt_date"_s);
        QTest::mouseClick(p.cxButton4, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"อนุมัติรายการเบิกสำเร็จ"_s});
        QCOMPARE(p.GroupQr.recordCount(), 0);
        // Only the two waiting lines of group 1 get the staff member and the list date; the
        // group-2 line stays undispensed, and the earlier dispensed line keeps its first dispenser
        // and date.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(CONCAT(org_sub_id, ':', COALESCE(paid_pid, '-'), ':', "
                        "COALESCE(paid_vstdate, '-')) ORDER BY id) FROM opitems_order WHERE vn = '"_s +
                        vn + u"'"_s),
                 u"1:%1:%2,1:%1:%2,2:-:-,1:9999999999999:2026-11-21"_s.arg(kStaff, listDate));

        // A search by part of the requester's name finds the batch, now dispensed.
        p.txtSearch->setText(u"ผู้เบิก"_s);
        QTest::mouseClick(p.cxButton1, Qt::LeftButton);
        QCOMPARE(p.GroupQr.recordCount(), 1);
        // The batch now reads as dispensed. Store totals next, per work group and product: group 1
        // product 1 received 10 and gave 3 plus the earlier 1, leaving 6; product 2 received 5 + 3
        // and gave 5, leaving 3; group 2 product 1 received 7 and gave 2, leaving 5.
        QCOMPARE(p.GroupQr.fieldText(u"chk"_s), u"Y"_s);

        // What remains in each store.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(CONCAT(org_sub_id, '/', p_id, ':', a_total, ',', p_total, ',', "
                        "all_total) ORDER BY org_sub_id, p_id SEPARATOR ' ') FROM store_total_all"_s),
                 u"1/1:10,4,6 1/2:8,5,3 2/1:7,2,5"_s);
    }

    // Each row is one way a line is refused before it reaches the database.
    void refusedLines_data() {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<int>("qty");
        QTest::newRow("no lot chosen") << QString() << 1;
        QTest::newRow("quantity 0") << u"1"_s << 0;
        QTest::newRow("negative quantity") << u"1"_s << -4;
    }
    void refusedLines() {
        QFETCH(QString, lot);
        QFETCH(int, qty);
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        if (!lot.isEmpty()) chooseLot(f, lot);
        f.txtQTY->setValue(qty);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // One message per refusal, and no line written.
        QCOMPARE(rec.infos().size(), 1);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"0"_s);
    }

    // The form checked lot 4's balance of 3 when the quantity was typed; Save must read it again
    // rather than trust that figure.
    void balanceIsCheckedAgainOnSave() {
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        chooseLot(f, u"4"_s);
        f.txtQTY->setValue(3);
        QVERIFY(f.btnSave->isEnabled());
        // Another workstation takes 2 of the 3 meanwhile.
        db::Connection other;
        testdb::connectAs(other, dbName, clerk);
        // Takes 2 of lot 4 for kOther in group 1, leaving 1.
        QCOMPARE(supplies::saveRequisitionLine(
                     other, {u"20261201-080000"_s, QDate(2026, 12, 1), u"1"_s, kOther, 4, 2}),
                 supplies::SaveResult::Saved);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // 3 against the 1 now left is refused, the shown balance is brought up to date, and only
        // the other workstation's 2 are stored.
        QCOMPARE(rec.infos(), QStringList{kNotEnough + u"\nคงเหลือ 1"_s});
        QCOMPARE(f.txtTotal->text(), u"1"_s);
        QCOMPARE(scalar(u"SELECT SUM(qty) FROM opitems_order WHERE p_id = 4"_s), u"2"_s);
    }

    // Two workstations save the last units of one lot at the same moment: exactly one line is written.
    void lastUnitsFromTwoWorkstations() {
        db::Connection a, b;
        testdb::connectAs(a, dbName, clerk);
        testdb::connectAs(b, dbName, clerk);
        // B gives up on a held lock after one second, so its blocked save fails fast with a
        // DbError instead of waiting.
        b.execute(u"SET SESSION innodb_lock_wait_timeout = 1"_s);
        const supplies::RequisitionLine lastThree{
            u"20261201-090000"_s, QDate(2026, 12, 1), u"1"_s, kOther, 4, 3};
        {
            // A is in the middle of its save: the lot is locked and its line written, not yet committed.
            auto tx = a.transaction();
            // The locking read holds lot 4 until the transaction ends, as a save in progress
            // would.
            a.execute(u"SELECT qty FROM opitems WHERE id = 4 FOR UPDATE"_s);
            a.execute(
                u"INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                "('20261201-085959', '2026-12-01', 1, '1111111111111', 4, 3)"_s);
            // B cannot read the lot's balance meanwhile, so it cannot pass on a stale one.
            QVERIFY_THROWS_EXCEPTION(db::DbError, supplies::saveRequisitionLine(b, lastThree));
            // Commit releases the lock and makes A's line of 3 visible.
            tx.commit();
        }
        // Once A is done, B sees A's line and is refused.
        QCOMPARE(supplies::saveRequisitionLine(b, lastThree), supplies::SaveResult::NotEnough);
        QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), ':', SUM(qty)) FROM opitems_order WHERE p_id = 4"_s),
                 u"1:3"_s);
    }

    // Lot 3 belongs to work group 2; a group 1 line naming it is refused as unknown and nothing is
    // written.
    void otherWorkGroupsLotIsRefused() {
        QCOMPARE(supplies::saveRequisitionLine(
                     dm->slip, {u"20261201-100000"_s, QDate(2026, 12, 1), u"1"_s, kRequester, 3, 1}),
                 supplies::SaveResult::UnknownLot);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"0"_s);
    }

    void deleteAsksFirst() {
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        chooseLot(f, u"1"_s);
        f.txtQTY->setValue(2);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // Lot 1's 10 less the 2 just saved.
        QCOMPARE(f.txtTotal->text(), u"8"_s);
        // The first confirmation is answered no, the second yes.
        rec.confirmAnswers = {false, true};
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        // Declined: the line stays and no message is shown.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"1"_s);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"0"_s);
        QCOMPARE(rec.infos(), QStringList{u"ลบข้อมูลสำเร็จ"_s});
        QCOMPARE(f.txtTotal->text(), u"10"_s);  // the balance follows the delete
        QCOMPARE(f.cxGrid1->model()->rowCount(), 0);
    }

    // The delete takes only an undispensed line of the user's own work group, though the batch key
    // also lists other lines.
    void deleteTakesOnlyOwnUndispensedLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        const QString refused = u"ลบได้เฉพาะรายการของกลุ่มงานตนเองที่ยังไม่ได้จ่าย"_s;
        QTest::newRow("own, not dispensed") << u"1"_s << u"ลบข้อมูลสำเร็จ"_s;
        QTest::newRow("own, dispensed") << u"2"_s << refused;
        QTest::newRow("another work group's") << u"3"_s << refused;
    }
    void deleteTakesOnlyOwnUndispensedLines() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        // The form's batch key follows the server clock, so the clock is set to the fixture key's
        // time; the guard restores it even when a check fails first.
        slip().execute(u"SET timestamp = UNIX_TIMESTAMP('2026-12-01 11:00:00')"_s);
        const auto serverClock = qScopeGuard([] { slip().execute(u"SET timestamp = DEFAULT"_s); });
        // Three lines under one key: 1 own and waiting, 2 own and dispensed, 3 of work group 2 and
        // waiting.
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, "
                    "paid_vstdate) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '1111111111111', 1, 1, NULL, NULL),"
                    "(2, '20261201-110000', '2026-12-01', 1, '1111111111111', 2, 1, '2222222222222', "
                    "'2026-12-01'),"
                    "(3, '20261201-110000', '2026-12-01', 2, '3333333333333', 3, 1, NULL, NULL);"_s);
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QCOMPARE(f.batchKey(), u"20261201-110000"_s);
        // The grid must list all three lines of the key, in id order, so a line's row is its id
        // less 1; any other count yields -1 and fails.
        const int row = testui::column(f.cxGrid1, 0).size() == 3 ? int(line.toInt() - 1) : -1;
        QVERIFY(row >= 0);
        clickRow(f.cxGrid1, row);
        QCOMPARE(f.ListOrderQr.fieldText(u"id"_s), line);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{message});
        // Only a successful delete removes its line; a refused one leaves all three.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM opitems_order"_s),
                 line == u"1"_s ? u"2,3"_s : u"1,2,3"_s);
    }

    // A line that another user of the work group saved under the same batch key (a form opened in
    // the same second) is listed but stays.
    void deleteLeavesAnotherRequestersLine() {
        slip().execute(u"SET timestamp = UNIX_TIMESTAMP('2026-12-01 11:00:00')"_s);
        const auto serverClock = qScopeGuard([] { slip().execute(u"SET timestamp = DEFAULT"_s); });
        // A waiting line under the form's key, in the requester's group, but saved under the staff
        // member's cid.
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '2222222222222', 1, 1);"_s);
        ui::MessageRecorder rec;
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QCOMPARE(f.cxGrid1->model()->rowCount(), 1);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        // This refusal has its own text, apart from the one for dispensed or other groups' lines.
        QCOMPARE(rec.infos(), QStringList{u"ลบได้เฉพาะรายการที่ตนเองขอเบิกซึ่งยังไม่ได้จ่าย"_s});
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM opitems_order"_s), u"1"_s);
    }

    // Another staff member dispensed the batch first: the approval says nothing was waiting.
    void approvalWithNothingWaitingSaysSo() {
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '1111111111111', 1, 2);"_s);
        ui::MessageRecorder rec;
        loginAs(kStaff, u"staff"_s, u"1"_s);
        TPaidFrm p;
        p.show();
        QCOMPARE(p.txtVN->text(), u"20261201-110000"_s);
        // Dispensed elsewhere after the form listed the batch, so the form still shows it waiting.
        testdb::run(dbName,
                    u"UPDATE opitems_order SET paid_pid = '9999999999999', paid_vstdate = '2026-12-02';"_s);
        QTest::mouseClick(p.cxButton4, Qt::LeftButton);
        // Approval finds nothing waiting, says so, and leaves the earlier dispenser and date as
        // they were.
        QCOMPARE(rec.infos(), QStringList{u"ไม่มีรายการเบิกที่รออนุมัติในใบเบิกนี้"_s});
        QCOMPARE(scalar(u"SELECT CONCAT(paid_pid, '@', paid_vstdate) FROM opitems_order"_s),
                 u"9999999999999@2026-12-02"_s);
        // The list is read again and is now empty.
        QCOMPARE(p.GroupQr.recordCount(), 0);
    }

    // A corrected quantity reaches the database only through the balance check, whichever way the
    // line is left, and the lot is no longer locked when the form speaks.
    void dispensingCorrectionKeepsTheBalance_data() {
        // Rows give how the correction is left, the typed quantity, the one message expected, and
        // the line's stored quantity afterwards.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("qty");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        const QString saveFirst = u"จำนวนที่แก้ไขยังไม่ได้บันทึก กรุณากด บันทึก หรือ ยกเลิก ก่อน"_s;
        // The line takes 2 of lot 4, which holds 3.
        QTest::newRow("raised past the lot, saved") << u"save"_s << 4 << kNotEnough << u"2"_s;
        QTest::newRow("raised to the lot, saved") << u"save"_s << 3 << u"บันทึกข้อมูลสำเร็จ"_s << u"3"_s;
        QTest::newRow("lowered, saved") << u"save"_s << 1 << u"บันทึกข้อมูลสำเร็จ"_s << u"1"_s;
        // 0 falls below the minimum of 1 and is refused with its own message.
        QTest::newRow("lowered to 0, saved") << u"save"_s << 0 << u"จำนวนที่เบิกต้องไม่น้อยกว่า 1"_s << u"2"_s;
        // Moving away with an unsaved correction is stopped with the save-or-cancel message, and
        // nothing is written.
        QTest::newRow("raised, another line clicked") << u"line"_s << 4 << saveFirst << u"2"_s;
        QTest::newRow("raised, another requisition clicked") << u"batch"_s << 4 << saveFirst << u"2"_s;
    }
    void dispensingCorrectionKeepsTheBalance() {
        QFETCH(QString, how);
        QFETCH(int, qty);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '1111111111111', 4, 2),"
                    "(2, '20261201-110000', '2026-12-01', 1, '1111111111111', 2, 1),"
                    "(3, '20261202-110000', '2026-12-02', 1, '1111111111111', 1, 1);"_s);
        // Records messages and counts any shown while lot 4 is locked by another connection.
        LockProbe rec(dbName, 4);
        loginAs(kStaff, u"staff"_s, u"1"_s);
        TPaidFrm p;
        p.show();
        QCOMPARE(p.cxGrid2->model()->rowCount(), 2);
        QCOMPARE(p.ListOrderQr.fieldText(u"id"_s), u"1"_s);
        p.cxDBSpinEdit1->setValue(qty);
        // The correction is left by Save, by clicking the batch's second line, or by clicking the
        // second batch.
        if (how == u"save"_s)
            QTest::mouseClick(p.cxButton3, Qt::LeftButton);
        else if (how == u"line"_s)
            clickRow(p.cxGrid2, 1);
        else
            clickRow(p.cxGrid1, 1);
        QCOMPARE(rec.infos() + rec.errors(), QStringList{message});
        // In no row is a message shown while lot 4 is still locked.
        QCOMPARE(rec.lockedWhileShown, 0);
        QCOMPARE(scalar(u"SELECT qty FROM opitems_order WHERE id = 1"_s), stored);
        // The other lines keep their 1 unit each.
        QCOMPARE(scalar(u"SELECT SUM(qty) FROM opitems_order WHERE id > 1"_s), u"2"_s);
    }

    // Another desk moves the line's date while the staff member lowers its quantity: the correction
    // is refused and writes nothing, the form shows the stored date with the typed quantity, and
    // Save again writes the quantity alone.
    void dispensingCorrectionOfALineChangedElsewhere() {
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '1111111111111', 4, 2);"_s);
        ui::MessageRecorder rec;
        loginAs(kStaff, u"staff"_s, u"1"_s);
        TPaidFrm p;
        p.show();
        // The quantity goes from 2 to 1 before the other desk commits its date change.
        p.cxDBSpinEdit1->setValue(1);
        db::Connection other;
        testdb::connectAs(other, dbName, clerk);
        other.execute(u"UPDATE opitems_order SET vstdate = '2026-12-03' WHERE id = 1"_s);
        const QString line = u"SELECT CONCAT(vstdate, ':', qty) FROM opitems_order WHERE id = 1"_s;

        QTest::mouseClick(p.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.infos() + rec.errors(), QStringList{db::editedElsewhereMessage()});
        // Nothing of the correction is written: the other desk's date with the old 2.
        QCOMPARE(scalar(line), u"2026-12-03:2"_s);
        // The form reloads the stored date but keeps the typed 1.
        QCOMPARE(p.cxDBDateEdit1->date(), QDate(2026, 12, 3));
        QCOMPARE(p.cxDBSpinEdit1->value(), 1);

        rec.clear();
        // Saved again, only the quantity is written, over the other desk's date.
        QTest::mouseClick(p.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกข้อมูลสำเร็จ"_s});
        QCOMPARE(scalar(line), u"2026-12-03:1"_s);
    }

    // Leaving the requisition form (Escape, its close button) with a line typed and not saved, or a
    // date corrected in the grid, asks first: save as the form would, throw it away, or stay. A
    // chosen lot without a quantity is no line: no question.
    void leavingRequisitionWithUnsavedLine_data() {
        QTest::addColumn<QString>("change");  // line, grid (a saved line's date), lot (no quantity)
        QTest::addColumn<int>("answer");      // ui::UnsavedAnswer; -1: nothing to ask
        QTest::addColumn<bool>("escape");     // else the form's close button
        QTest::addColumn<QString>("stored");  // %T: today
        QTest::addColumn<bool>("open");
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        // A typed line saved on leaving is stored with today's date; staying keeps the form open
        // with nothing stored.
        QTest::newRow("line, save") << u"line"_s << save << true << u"4:2:%T"_s << false;
        QTest::newRow("line, discard") << u"line"_s << discard << false << QString() << false;
        QTest::newRow("line, stay") << u"line"_s << stay << true << QString() << true;
        // In the grid rows the line was first saved with today's date; Save on leaving writes the
        // edited 2026-12-05, Discard keeps today's.
        QTest::newRow("grid date, save") << u"grid"_s << save << false << u"4:2:2026-12-05"_s << false;
        QTest::newRow("grid date, discard") << u"grid"_s << discard << true << u"4:2:%T"_s << false;
        // A lot alone is not a line, so the form closes without asking.
        QTest::newRow("lot without quantity") << u"lot"_s << -1 << false << QString() << false;
    }
    void leavingRequisitionWithUnsavedLine() {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, escape);
        QFETCH(QString, stored);
        QFETCH(bool, open);
        ui::MessageRecorder rec;
        // One queued answer, given only when a question is expected.
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        loginAs(kRequester, u"user"_s, u"1"_s);
        TProductOrderFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        chooseLot(f, u"4"_s);
        if (change != u"lot"_s) f.txtQTY->setValue(2);
        if (change == u"grid"_s) {
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QVERIFY(f.cxGrid1->model()->setData(f.cxGrid1->model()->index(0, 1), u"2026-12-05"_s));
        }
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        // Exactly one question when one is expected, none otherwise.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(f.isVisible(), open);
        QCOMPARE(
            scalar(
                u"SELECT IFNULL(GROUP_CONCAT(CONCAT(p_id, ':', qty, ':', vstdate)), '') FROM opitems_order"_s),
            QString(stored).replace(u"%T"_s, QDate::currentDate().toString(Qt::ISODate)));
        // Leaving shows no info or error message, even when it saves.
        QCOMPARE(rec.infos() + rec.errors(), QStringList());
        // Staying keeps the typed quantity.
        if (open) QCOMPARE(f.txtQTY->value(), 2);
    }

    // Leaving the dispensing form (Escape, the close box) with a line corrected and not saved asks
    // first: save it as Save does (refused past the lot's balance), throw it away, or stay. A
    // quantity typed back to what was read is no change.
    void leavingDispensingWithUnsavedLine_data() {
        QTest::addColumn<int>("qty");  // the line takes 2 of lot 4, which holds 3
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("open");
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        QTest::newRow("raised, save")
            << 3 << save << true << u"3"_s << QStringList{u"บันทึกข้อมูลสำเร็จ"_s} << false;
        QTest::newRow("raised, discard") << 3 << discard << false << u"2"_s << QStringList() << false;
        QTest::newRow("raised, stay") << 3 << stay << true << u"2"_s << QStringList() << true;
        // 4 is past lot 4's 3: the save on leaving is refused with the shortfall text, nothing is
        // written, and the form stays open.
        QTest::newRow("past the lot, save refused")
            << 4 << save << false << u"2"_s << QStringList{kNotEnough} << true;
        // Moved away and back to the 2 that was read counts as no change, so nothing is asked and
        // the form closes.
        QTest::newRow("typed back") << 2 << -1 << true << u"2"_s << QStringList() << false;
    }
    void leavingDispensingWithUnsavedLine() {
        QFETCH(int, qty);
        QFETCH(int, answer);
        QFETCH(bool, escape);
        QFETCH(QString, stored);
        QFETCH(QStringList, said);
        QFETCH(bool, open);
        testdb::run(dbName,
                    u"INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty) VALUES "
                    "(1, '20261201-110000', '2026-12-01', 1, '1111111111111', 4, 2);"_s);
        ui::MessageRecorder rec;
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        loginAs(kStaff, u"staff"_s, u"1"_s);
        TPaidFrm p;
        p.show();
        QCOMPARE(p.ListOrderQr.fieldText(u"id"_s), u"1"_s);
        // In the typed-back row the quantity first goes to 3, so setting 2 is an edit back to the
        // read value rather than no edit at all.
        if (qty == 2) p.cxDBSpinEdit1->setValue(3);
        p.cxDBSpinEdit1->setValue(qty);
        if (escape)
            QTest::keyClick(&p, Qt::Key_Escape);
        else
            p.close();
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(p.isVisible(), open);
        QCOMPARE(scalar(u"SELECT qty FROM opitems_order WHERE id = 1"_s), stored);
        // Unlike the requisition form, a save on leaving here reports its success or refusal.
        QCOMPARE(rec.infos() + rec.errors(), said);
        if (open) QCOMPARE(p.cxDBSpinEdit1->value(), qty);
    }
};

QTEST_MAIN(TestRequisition)
#include "tst_requisition.moc"
