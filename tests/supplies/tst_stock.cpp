// Stock receipt and stock on hand.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "registry/core/Rights.h"
#include "supplies/ProductDetialU.h"
#include "supplies/StoreU.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using testui::clickRow;
using testui::column;
// Work group 1 received item 1 as two lots (6 + 4) with one line on each (3 + 1), item 2 once,
// and item 3 once and used it up. Work group 2 has a lot of item 1; work group 3 has nothing.
const QString kFixture =
    uR"(
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y'), (2, 1, 'ปากกาลูกลื่น สีน้ำเงิน', 'ด้าม', 'Y'),
      (3, 1, 'แฟ้ม ''ตราช้าง'' สันกว้าง', 'แฟ้ม', 'N'), (4, 1, 'หมึกพิมพ์เลเซอร์', 'ตลับ', 'Y');
    INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, member, sn_year, at_monney) VALUES
      (1, 1, 1, '3540100345672', '2026-01-12', 6, 'ล็อตแรก', 2026, 'งบบริหารงานจังหวัดฯ'),
      (2, 1, 1, '3540100345672', '2026-06-15', 4, 'ล็อตสอง', 2026, 'งบกลุ่มจังหวัดฯ'),
      (3, 2, 1, '3540100456783', '2026-02-01', 7, '', 2026, 'งบกลุ่มจังหวัดฯ'),
      (4, 1, 2, '3540100345672', '2026-03-01', 20, '', 2026, 'งบกลุ่มจังหวัดฯ'),
      (5, 1, 3, '3540100345672', '2026-03-01', 5, '', 2026, 'งบกลุ่มจังหวัดฯ');
    INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) VALUES
      (1, '20260204-101522', '2026-02-04', 1, '3540100234561', 1, 3, '3540100345672', '2026-02-05'),
      (2, '20260618-140305', '2026-06-18', 1, '3540100234561', 2, 1, NULL, NULL),
      (3, '20260305-083541', '2026-03-05', 2, '3540100456783', 3, 2, NULL, NULL),
      (4, '20260305-090000', '2026-03-05', 1, '3540100234561', 5, 5, NULL, NULL);
)"_s;

// Organisation and work-group rows are passed to testdb::create once, in initTestCase, so unlike
// the supplies fixture they are not reloaded before each test.
const QString kOrganizations =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์'), (3, 1, 'กข.', 'กลุ่มงานข้อมูล');
)"_s;

// The citizen id that login() gives the current user; fixture lots 1, 2, 4 and 5 carry the same
// id, and every lot saved by a test is expected to carry it too.
const QString kCid = u"3540100345672"_s;

}  // namespace

// Each test builds its own form on a database reset by init(), so the fixture numbers in the
// comments hold at the start of every test.
class TestStock : public QObject {
    Q_OBJECT
    QString dbName;
    // The data module holding the slip connection that scalar() queries; it lives for the whole
    // run and is created after the database exists.
    std::unique_ptr<TDataModule1> dm;
    ui::StatusBar bar;
    // Returns one value as text, so the checks fold several rows or columns into a single string
    // with GROUP_CONCAT or CONCAT_WS before comparing.
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

    // Sets the work group the forms read from; storeList and chartGroupsSmallAmounts switch it to
    // 2 or 3, and init() switches it back to 1.
    void login(const QString &orgSubId) {
        ui::CurrentUser::set(kCid, u"นางสาวกนกวรรณ แก้วมณี"_s, u"staff"_s, orgSubId, {});
    }

    // Saves a lot of `qty` of the item selected in the list.
    static void addLot(TProductDetialFrm &f, int qty) {
        // Add fills in the item, date, work group and citizen id; addProposesDateAndFiscalYear
        // checks those fields, so only the quantity is typed here.
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        f.txtQTY->setValue(qty);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"stock"_s, true, kOrganizations);
        dm = std::make_unique<TDataModule1>();
        testdb::connectAs(dm->slip, dbName, testdb::person(u"sk_clerk"_s, registry::menuSetFor(5).role));
        // The status bar gets its panels before CurrentUser is attached to it, and it stays
        // attached for every test.
        for (int i = 0; i < 8; ++i) bar.addPanel();
        ui::CurrentUser::attach(&bar);
    }
    void init() {
        // Order lines go first, then lots, then items, so no delete leaves rows that point at
        // removed ones; fixture lot ids stop at 5, so "id > 5" picks out only the lots a test
        // writes.
        testdb::run(
            dbName,
            u"DELETE FROM opitems_order; DELETE FROM opitems; DELETE FROM product_main_list;"_s + kFixture);
        login(u"1"_s);
    }
    // Undoes the fixed server clock from addProposesDateAndFiscalYear, so later tests on the same
    // connection see the real time.
    void cleanup() { slip().execute(u"SET timestamp = DEFAULT"_s); }

    // The form opens for work group 1 (set by init) with the entry group disabled; item 1 is
    // preselected, so the history already holds its lots 2 and 1 (newest first), while the stock
    // figure stays 0 until an item is clicked.
    void receiptFormOpens() {
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.Org_sort->text(), u"กบท."_s);
        QCOMPARE(f.Org_Name->text(), u"กลุ่มงานบริหารทั่วไป"_s);
        QCOMPARE((QStringList{f.txtSub_id->text(), f.txtType->text(), f.txtCID->text()}),
                 (QStringList{u"1"_s, u"staff"_s, kCid}));
        QCOMPARE(column(f.cxGrid1, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        // The first item's history, newest first, numbered; the figure waits for a click.
        QCOMPARE(column(f.cxGrid2, 0), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(column(f.cxGrid2, 4), (QStringList{u"ล็อตสอง"_s, u"ล็อตแรก"_s}));
        QCOMPARE(f.txtTotal->text(), u"0"_s);
        QCOMPARE(f.txtProductName->text(), u"กระดาษ A4 80 แกรม"_s);
        QVERIFY(f.txtProductName->isReadOnly());
        QVERIFY(rec.shown.empty());
    }

    void stockFigure_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("afterClick");  // the balance
        QTest::addColumn<QString>("afterSave");   // the received total, with a new lot of 5
        QTest::newRow("never received") << 3 << u"0"_s << u"5"_s;
        QTest::newRow("received 10, requisitioned 4 through two lots") << 0 << u"6"_s << u"15"_s;
        QTest::newRow("received, never requisitioned") << 1 << u"20"_s << u"25"_s;
        QTest::newRow("used up") << 2 << u"0"_s << u"10"_s;
    }
    void stockFigure() {
        QFETCH(int, row);
        QFETCH(QString, afterClick);
        QFETCH(QString, afterSave);
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        // Edit is pressed before the item click, so the check below shows that the click leaves
        // the entry group disabled even from edit mode.
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        clickRow(f.cxGrid1, row);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.txtTotal->text(), afterClick);
        // The history count is taken before saving, so the check after Save can require exactly
        // one new row.
        const int lots = f.OpitemQr.recordCount();

        addLot(f, 5);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
        QVERIFY(rec.errors().isEmpty());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.txtTotal->text(), afterSave);
        QCOMPARE(f.OpitemQr.recordCount(), lots + 1);
        // The item list shows items 1 to 4 in order (see receiptFormOpens), so grid row r holds
        // item r + 1.
        const QString item = QString::number(row + 1);
        QCOMPARE(
            scalar(
                u"SELECT CONCAT_WS('/', org_sub_id, product_id, cid, qty, vstdate) FROM opitems WHERE id > 5"_s),
            (QStringList{u"1"_s, item, kCid, u"5"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s)}.join(
                u'/')));
    }

    // The date comes from the desktop, the fiscal year from the server's clock.
    void addProposesDateAndFiscalYear_data() {
        QTest::addColumn<QString>("serverTime");
        QTest::addColumn<int>("year");
        QTest::newRow("30 September") << u"2026-09-30 10:00:00"_s << 2026;
        // With 1 October the fiscal year moves on by one, so the two rows cover both sides of that
        // boundary.
        QTest::newRow("1 October") << u"2026-10-01 10:00:00"_s << 2027;
    }
    void addProposesDateAndFiscalYear() {
        QFETCH(QString, serverTime);
        QFETCH(int, year);
        // Moves the session clock of the slip connection to a fixed server time; the desktop date
        // is left alone, which is why the expected date is still the current date.
        slip().execute(u"SET timestamp = UNIX_TIMESTAMP('%1')"_s.arg(serverTime));
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.focusWidget(), f.txtQTY);
        QCOMPARE(f.txtYear->value(), year);
        QCOMPARE(f.txtVstDate->date(), QDate::currentDate());
        QCOMPARE(f.txtAddSubID->text(), u"1"_s);
        QCOMPARE(f.txtAddCid->text(), kCid);
        QCOMPARE(f.txtProductID2->text(), u"1"_s);
        // The funding source is chosen by text and must be stored as is in at_monney.
        f.cxDBComboBox1->setCurrentText(u"งบกลุ่มจังหวัดฯ"_s);
        f.txtQTY->setValue(2);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(scalar(u"SELECT CONCAT_WS('/', sn_year, vstdate, at_monney) FROM opitems WHERE id > 5"_s),
                 u"%1/%2/งบกลุ่มจังหวัดฯ"_s.arg(year).arg(QDate::currentDate().toString(u"yyyy-MM-dd"_s)));
    }

    void itemSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("name") << u"ปากกา"_s << QStringList{u"2"_s};
        // The fixture doubles the quote inside the SQL literal, so item 3's stored name holds the
        // quoted fragment that this search must find.
        QTest::newRow("quote") << u"'ตราช้าง'"_s << QStringList{u"3"_s};
        QTest::newRow("no match") << u"ไม้บรรทัด"_s << QStringList{};
        QTest::newRow("empty lists all") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    }
    void itemSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        // The list empties after a single typed "x" with no button press, which shows that each
        // change of the text runs the search.
        testui::type(f.txtSearch, u"x"_s);  // every change searches
        QCOMPARE(f.cxGrid1->model()->rowCount(), 0);
        f.txtSearch->clear();
        testui::type(f.txtSearch, text);
        QCOMPARE(column(f.cxGrid1, 0), ids);
        // The search button must give the same rows as typing did.
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(column(f.cxGrid1, 0), ids);
        QVERIFY(rec.errors().isEmpty());
    }

    // A search moves the list's selection but leaves the history and the figure; Add follows the list.
    void searchKeepsHistoryAddFollowsTheList() {
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        clickRow(f.cxGrid1, 0);
        QCOMPARE(f.txtTotal->text(), u"6"_s);
        // setText rather than a click: the search selects item 2 in the list and fills its id and
        // name, but the history and the figure of 6 still belong to item 1.
        f.txtSearch->setText(u"ปากกา"_s);
        QCOMPARE(f.txtProductID->text(), u"2"_s);
        QCOMPARE(f.txtProductName->text(), u"ปากกาลูกลื่น สีน้ำเงิน"_s);
        QCOMPARE(column(f.cxGrid2, 4), (QStringList{u"ล็อตสอง"_s, u"ล็อตแรก"_s}));
        QCOMPARE(f.txtTotal->text(), u"6"_s);
        addLot(f, 5);
        QCOMPARE(scalar(u"SELECT product_id FROM opitems WHERE id > 5"_s), u"2"_s);
        // A lot is saved for item 2, the item in the list, and the figure then shows item 2's
        // received total, 20 + 5 = 25.
        QCOMPARE(f.txtTotal->text(), u"25"_s);
        QVERIFY(rec.errors().isEmpty());
    }

    // A lot is stored only for an item of the catalogue, with at least one unit and never fewer than
    // were requisitioned from it, whichever way it would be written; a refused lot writes nothing.
    void lotChecks_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("qty");
        QTest::addColumn<QString>("message");  // empty: stored
        const QString atLeastOne = u"จำนวนต้องไม่น้อยกว่า 1"_s;
        const QString saveFirst =
            u"รายการรับเข้าที่แก้ไขยังไม่ได้บันทึก กรุณากด บันทึก ก่อน "
            u"(หรือคลิกรายการวัสดุด้านซ้ายเพื่อยกเลิกการแก้ไข)"_s;
        QTest::newRow("new lot after a search that found nothing")
            << u"search-add"_s << 5
            << u"ยังไม่ได้เลือกรายการวัสดุ กรุณาคลิกเลือกรายการวัสดุในรายการด้านซ้าย แล้วกด เพิ่ม ใหม่"_s;
        QTest::newRow("new lot of none") << u"add"_s << 0 << atLeastOne;
        // A second Add while a new lot is pending is refused with the same message as leaving a
        // changed lot.
        QTest::newRow("new lot, then Add again") << u"add-add"_s << 0 << saveFirst;
        // Lot 1 holds 6, of which 3 were requisitioned.
        QTest::newRow("lot lowered below its requisitions")
            << u"edit"_s << 2 << u"จำนวนต้องไม่น้อยกว่าที่เบิกไปแล้วจากรายการนี้ (3)"_s;
        QTest::newRow("lot lowered to none") << u"edit"_s << 0 << atLeastOne;
        // A negative quantity gets the same message as zero; the spin box is expected to accept -4
        // here.
        QTest::newRow("lot lowered below zero") << u"edit"_s << -4 << atLeastOne;
        QTest::newRow("lot lowered, then another lot clicked") << u"edit-click"_s << 2 << saveFirst;
        // Lowering lot 1 to exactly its 3 requisitioned units is accepted and stored.
        QTest::newRow("lot lowered to its requisitions") << u"edit"_s << 3 << QString();
    }
    void lotChecks() {
        QFETCH(QString, scenario);
        QFETCH(int, qty);
        QFETCH(QString, message);
        const QString lots =
            u"SELECT GROUP_CONCAT(CONCAT_WS(':', id, product_id, qty) ORDER BY id) FROM opitems"_s;
        const QString before = scalar(lots);
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        clickRow(f.cxGrid1, 0);
        if (scenario.startsWith(u"edit"_s)) {
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            // History row 1 is lot 1, because the newer lot 2 is listed first.
            clickRow(f.cxGrid2, 1);
            QCOMPARE(f.OpitemQr.fieldText(u"id"_s), u"1"_s);
            f.txtQTY->setValue(qty);
            if (scenario == u"edit-click"_s)
                clickRow(f.cxGrid2, 0);
            else
                QTest::mouseClick(f.btnSave, Qt::LeftButton);
        } else {
            // The search finds nothing, so no item is selected when Add is pressed.
            if (scenario == u"search-add"_s) f.txtSearch->setText(u"ไม้บรรทัด"_s);
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            f.txtQTY->setValue(qty);
            // Going through another value means at least one change is registered even if the spin
            // box already held qty; a spin box signals only when its value differs.
            f.txtQTY->setValue(qty == 0 ? 1 : 0);  // a change that the row counts
            f.txtQTY->setValue(qty);
            if (scenario == u"add-add"_s)
                QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            else
                QTest::mouseClick(f.btnSave, Qt::LeftButton);
        }
        if (message.isEmpty()) {
            QVERIFY(rec.errors().isEmpty());
            QCOMPARE(scalar(u"SELECT qty FROM opitems WHERE id = 1"_s), QString::number(qty));
            return;
        }
        // Exactly one message, info or error, and the table is unchanged.
        QCOMPARE(rec.infos() + rec.errors(), QStringList{message});
        QCOMPARE(scalar(lots), before);
        // The entry group stays open with the row pending, so the typed values can still be
        // corrected and saved.
        QVERIFY(f.cxGroupBox1->isEnabled());
        QVERIFY(f.OpitemQr.isPending());
    }

    // Lot 1 (6 units, "ล็อตแรก") is lowered to 5 here while another desk changes it. Save refuses and
    // writes nothing; the form shows the lot as stored with the typed quantity kept, and Save again
    // writes the quantity alone.
    void lotChangedByAnotherDesk_data() {
        QTest::addColumn<QString>("change");  // the other desk's
        QTest::addColumn<QString>("stored");  // qty:member after the second Save
        QTest::newRow("the remark") << u"member = 'นับใหม่'"_s << u"5:นับใหม่"_s;
        QTest::newRow("the quantity") << u"qty = 9"_s << u"5:ล็อตแรก"_s;
    }
    void lotChangedByAnotherDesk() {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        clickRow(f.cxGrid1, 0);
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        clickRow(f.cxGrid2, 1);
        QCOMPARE(f.OpitemQr.fieldText(u"id"_s), u"1"_s);
        f.txtQTY->setValue(5);
        // A second connection stands for the other desk; its update lands after the form loaded
        // lot 1 and before Save.
        db::Connection other;
        testdb::connectAs(other, dbName, testdb::person(u"sk_other"_s, registry::menuSetFor(5).role));
        other.execute(u"UPDATE opitems SET "_s + change + u" WHERE id = 1"_s);
        const QString lot = u"SELECT CONCAT_WS(':', qty, member) FROM opitems WHERE id = 1"_s;
        const QString theirs = scalar(lot);

        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // The first Save is refused because the stored row no longer matches what the form loaded.
        QCOMPARE(rec.infos() + rec.errors(), QStringList{db::editedElsewhereMessage()});
        QCOMPARE(scalar(lot), theirs);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.OpitemQr.fieldText(u"id"_s), u"1"_s);
        QCOMPARE(f.txtQTY->value(), 5);
        // The form reloads the other desk's remark but keeps the typed quantity of 5.
        QCOMPARE(f.txtMember->text(), theirs.section(u':', 1));

        rec.clear();
        // The second Save compares against the reloaded row, so it succeeds: a changed remark is
        // kept and only qty becomes 5, while a changed quantity of 9 is overwritten by 5.
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
        QCOMPARE(scalar(lot), stored);
    }

    // The refusal to leave a changed lot says that a click in the item list discards it: the click
    // does, and the history, the figure and the item of a new lot all follow the clicked item.
    void itemClickDiscardsPendingLot_data() {
        QTest::addColumn<bool>("newLot");
        QTest::newRow("new lot") << true;
        QTest::newRow("changed lot") << false;
    }
    void itemClickDiscardsPendingLot() {
        QFETCH(bool, newLot);
        const QString lots =
            u"SELECT GROUP_CONCAT(CONCAT_WS(':', id, product_id, qty) ORDER BY id) FROM opitems"_s;
        const QString before = scalar(lots);
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        clickRow(f.cxGrid1, 0);
        if (newLot) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        } else {
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            clickRow(f.cxGrid2, 1);
        }
        f.txtQTY->setValue(7);
        QVERIFY(f.OpitemQr.isPending());

        // Clicking item 2 discards the pending lot with no message, unlike Add or a history click.
        clickRow(f.cxGrid1, 1);
        QVERIFY(rec.shown.empty());
        QVERIFY(!f.OpitemQr.isPending());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        // Item 2 has one lot, lot 4 of 20 units, with nothing requisitioned, so both the history
        // and the figure show 20.
        QCOMPARE(column(f.cxGrid2, 2), QStringList{u"20"_s});
        QCOMPARE(f.txtTotal->text(), u"20"_s);

        // Edit and Save keep nothing of the discarded lot; a new lot is the clicked item's.
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        // Edit and Save with nothing changed must write nothing, which the unchanged snapshot
        // shows.
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(scalar(lots), before);
        addLot(f, 3);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(scalar(u"SELECT CONCAT_WS(':', product_id, qty) FROM opitems WHERE id > 5"_s), u"2:3"_s);
        // Item 2 now has lots of 20 and 3, a received total of 23, in two history rows.
        QCOMPARE(f.txtTotal->text(), u"23"_s);
        QCOMPARE(column(f.cxGrid2, 2).size(), 2);
    }

    void storeList_data() {
        QTest::addColumn<QString>("workGroup");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QStringList>("rows");    // p_id: received/requisitioned/remaining unit
        QTest::addColumn<QStringList>("slices");  // item=remaining, positive only
        const QString paper = u"กระดาษ A4 80 แกรม"_s, pen = u"ปากกาลูกลื่น สีน้ำเงิน"_s;
        // Work group 1 does not list item 4, which it never received; item 3 is listed at 0 but
        // gets no slice.
        QTest::newRow("work group 1") << u"1"_s << QString() << u"กลุ่มงานบริหารทั่วไป"_s
                                      << QStringList{u"1:10/4/6 รีม"_s, u"2:20/0/20 ด้าม"_s, u"3:5/5/0 แฟ้ม"_s}
                                      << QStringList{paper + u"=6"_s, pen + u"=20"_s};
        QTest::newRow("work group 2") << u"2"_s << QString() << u"กลุ่มงานยุทธศาสตร์"_s
                                      << QStringList{u"1:7/2/5 รีม"_s} << QStringList{paper + u"=5"_s};
        QTest::newRow("empty work group")
            << u"3"_s << QString() << u"กลุ่มงานข้อมูล"_s << QStringList{} << QStringList{};
        QTest::newRow("search") << u"1"_s << u"ปากกา"_s << u"กลุ่มงานบริหารทั่วไป"_s
                                << QStringList{u"2:20/0/20 ด้าม"_s} << QStringList{pen + u"=20"_s};
        QTest::newRow("search with a quote") << u"1"_s << u"'ตราช้าง'"_s << u"กลุ่มงานบริหารทั่วไป"_s
                                             << QStringList{u"3:5/5/0 แฟ้ม"_s} << QStringList{};
    }
    void storeList() {
        QFETCH(QString, workGroup);
        QFETCH(QString, search);
        QFETCH(QString, groupName);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, slices);
        login(workGroup);
        ui::MessageRecorder rec;
        TStoreFrm f;
        f.show();
        // The stock form opens maximised, with a header naming the organisation and the logged-in
        // work group.
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        QCOMPARE(f.dxBarHeader->caption(), u"สรุปวัสดุคงคลัง :: สำนักงานจังหวัดแพร่ :: "_s + groupName);
        if (!search.isEmpty()) {
            // Before searching, the chart covers the whole work group: two items with stock in
            // work group 1 and one in work group 2; after the search button it follows the
            // filtered rows.
            QCOMPARE(TStoreFrm::slices(f.DBChart1).size(), workGroup == u"1"_s ? 2 : 1);
            f.txtSearch->setText(search);
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        }
        QStringList shown;
        const QAbstractItemModel *m = f.cxGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            shown << u"%1:%2/%3/%4 %5"_s.arg(
                m->index(r, 0).data().toString(), m->index(r, 2).data().toString(),
                m->index(r, 3).data().toString(), m->index(r, 4).data().toString(),
                m->index(r, 5).data().toString());
        // Sorted because the grid's row order is not part of what is checked.
        shown.sort();
        QCOMPARE(shown, rows);
        QStringList drawn;
        for (const auto &[name, value] : TStoreFrm::slices(f.DBChart1))
            drawn << u"%1=%2"_s.arg(name).arg(value);
        drawn.sort();
        QCOMPARE(drawn, slices);
        QVERIFY(rec.errors().isEmpty());
    }

    // A long list keeps the pie readable: the twelve largest amounts and one slice for the rest.
    void chartGroupsSmallAmounts() {
        // Items 101 to 114 get one lot each in work group 3, with quantities 1 to 14 and nothing
        // requisitioned.
        testdb::run(
            dbName,
            u"INSERT INTO product_main_list (product_id, product_name, product_units) "
            "SELECT 100 + seq, CONCAT('วัสดุ ', seq), 'ชิ้น' FROM seq_1_to_14;"
            "INSERT INTO opitems (org_sub_id, product_id, qty) SELECT 3, 100 + seq, seq FROM seq_1_to_14;"_s);
        login(u"3"_s);
        TStoreFrm f;
        f.show();
        const auto drawn = TStoreFrm::slices(f.DBChart1);
        // Worked numbers: the twelve largest amounts, 14 down to 3, are twelve slices, and the
        // remaining 1 + 2 = 3 form the thirteenth, listed last.
        QCOMPARE(drawn.size(), 13);
        QCOMPARE(drawn.first(), (QPair<QString, double>{u"วัสดุ 14"_s, 14}));
        QCOMPARE(drawn.last(), (QPair<QString, double>{u"อื่น ๆ"_s, 3}));
    }
};

QTEST_MAIN(TestStock)
#include "tst_stock.moc"
