// A save whose COMMIT loses its answer on the way back: the receipt and requisition forms ask the
// server whether the new row is there before anything is sent again, so a second Save never stores
// it twice, and when the server cannot be asked nothing is sent at all.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Widgets.h"
#include "registry/core/Rights.h"
#include "supplies/ProductDetialU.h"
#include "supplies/ProductOrderU.h"
#include "tests/support/CommitCut.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

using At = testnet::CommitCut::At;

// Rerun before every test function and every data row, so each starts with no requisition lines
// and one lot, id 1, of 10 units for work group 1; lots added by a test therefore get ids above 1.
const QString kFixture =
    uR"(
    DELETE FROM opitems_order; DELETE FROM opitems; DELETE FROM product_main_list;
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y');
    INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year, at_monney) VALUES
      (1, 1, 1, '2222222222222', '2026-11-01', 10, 2027, 'งบกลุ่มจังหวัดฯ');
)"_s;

// Passed once to testdb::create and not touched by the per-test fixture, so the work group that
// lot 1 and the logged-in user refer to stays for the whole run.
const QString kOrganizations =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป');
)"_s;

}  // namespace

// The forms talk to the server only through the proxy, while the checks read over a second
// connection that goes around it.
class TestLostAnswer : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    // Sits between the forms' connection and the server; each test arms it to cut one COMMIT and
    // may tell it to refuse new traffic.
    std::unique_ptr<testnet::CommitCut> cutter;
    db::Connection direct;  // the checks' own way to the server, past the cutter
    ui::StatusBar bar;
    // Reads over the direct connection, so counts show what the server holds even while the cutter
    // refuses.
    QString scalar(const QString &sql) { return testdb::scalar(direct, sql); }

private slots:
    // Order matters: the cutter must exist before its port is known, and address and port are set
    // after connectAs and before open, so the connection that open makes goes to the cutter.
    void initTestCase() {
        for (int i = 0; i < 8; ++i) bar.addPanel();
        ui::CurrentUser::attach(&bar);
        dbName = testdb::create(u"lostanswer"_s, true, kOrganizations);
        const testdb::Server srv = testdb::server();
        cutter = std::make_unique<testnet::CommitCut>(srv.host, srv.port);
        dm = std::make_unique<TDataModule1>();
        testdb::connectAs(dm->slip, dbName, testdb::person(u"la_clerk"_s, registry::menuSetFor(5).role));
        dm->slip.setServer(u"127.0.0.1"_s);
        dm->slip.setPort(cutter->port());
        dm->slip.open();
        testdb::connect(direct, dbName);
    }
    void init() {
        testdb::run(dbName, kFixture);
        ui::CurrentUser::set(u"1111111111111"_s, u"ผู้ใช้ทดสอบ"_s, u"user"_s, u"1"_s, {});
        // Reset here too, so a row that fails before it turns refusing off does not cut off the
        // next one.
        cutter->setRefusing(false);
    }
    void cleanupTestCase() {
        dm.reset();
        cutter.reset();
    }

    // Row 2 cuts before the COMMIT reaches the server, so the first Save stores nothing; rows 1
    // and 3 cut after it, so one row is stored though the form never hears so.
    void lostAnswer_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("reachable");   // whether the server can be asked right after
        QTest::addColumn<int>("storedFirst");  // rows after the first Save
        QTest::newRow("answer lost after the commit") << int(At::AfterCommit) << true << 1;
        QTest::newRow("lost before the commit") << int(At::BeforeCommit) << true << 0;
        QTest::newRow("answer lost, server out of reach") << int(At::AfterCommit) << false << 1;
    }

    // A new lot of 5: after a second Save exactly one is stored, and the form shows it saved.
    void lostAnswer() {
        QFETCH(int, cut);
        QFETCH(bool, reachable);
        QFETCH(int, storedFirst);
        // Counts only lots the test adds, since the fixture's lot has id 1.
        const QString count = u"SELECT COUNT(*) FROM opitems WHERE id > 1"_s;
        ui::MessageRecorder rec;
        TProductDetialFrm f;
        f.show();
        testui::clickRow(f.cxGrid1, 0);
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        f.txtQTY->setValue(5);
        // Arms the cut for the next COMMIT only; later Saves pass untouched, which cuts() == 1
        // confirms.
        cutter->cutNextCommit(At(cut));
        cutter->setRefusing(!reachable);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(cutter->cuts(), 1);
        QCOMPARE(scalar(count), QString::number(storedFirst));
        QVERIFY2(rec.errors().isEmpty(), qPrintable(rec.errors().join(u'|')));
        QCOMPARE(rec.shown.size(), size_t(1));
        if (!reachable) {
            // Still out of reach: Save sends nothing and says so again.
            QVERIFY(f.OpitemQr.isPending());
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            // While the server still cannot be asked, Save sends nothing and repeats the first
            // message word for word.
            QCOMPARE(rec.infos().size(), 2);
            QCOMPARE(rec.infos().at(1), rec.infos().at(0));
            QVERIFY(rec.infos().at(0).contains(u"ยังไม่ทราบ"_s));
            cutter->setRefusing(false);
        }
        // By row: cut after the commit and reachable gives false, since the form found its row
        // stored; cut before the commit gives true with nothing stored; unreachable gives true.
        QCOMPARE(f.OpitemQr.isPending(), storedFirst == 0 || !reachable);
        // Every row ends with one new lot: row 1 sends nothing again, row 2 sends it for the first
        // time, row 3 can now ask and finds it stored.
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(scalar(count), u"1"_s);
        QVERIFY(!f.OpitemQr.isPending());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QVERIFY(rec.infos().contains(u"บันทึกสำเร็จ"_s));
        // The new lot of 5 is listed once, not twice.
        QCOMPARE(testui::column(f.cxGrid2, 2).count(u"5"_s), 1);
    }

    // A requisition line of 2 from lot 1: the same for the requisition form.
    void lostAnswerOfARequisitionLine_data() { lostAnswer_data(); }
    void lostAnswerOfARequisitionLine() {
        QFETCH(int, cut);
        QFETCH(bool, reachable);
        QFETCH(int, storedFirst);
        const QString count = u"SELECT COUNT(*) FROM opitems_order"_s;
        ui::MessageRecorder rec;
        TProductOrderFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        const int lot = f.txtProductList->findData(u"1"_s);
        f.txtProductList->setCurrentIndex(lot);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice
        // would.
        emit f.txtProductList->activated(lot);
        f.txtQTY->setValue(2);
        QVERIFY(rec.shown.empty());
        cutter->cutNextCommit(At(cut));
        cutter->setRefusing(!reachable);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(cutter->cuts(), 1);
        QCOMPARE(scalar(count), QString::number(storedFirst));
        QVERIFY(rec.errors().isEmpty());
        if (!reachable) {
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QCOMPARE(rec.infos().size(), 2);
            QVERIFY(rec.infos().at(0).contains(u"ยังไม่ทราบ"_s));
            cutter->setRefusing(false);
        }
        // The quantity is cleared only when the form learned the line was stored (row 1);
        // otherwise the typed 2 stays for the next Save.
        QCOMPARE(f.txtQTY->value(), storedFirst == 1 && reachable ? 0 : 2);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(scalar(count), u"1"_s);
        QCOMPARE(scalar(u"SELECT CONCAT(p_id, ':', qty) FROM opitems_order"_s), u"1:2"_s);
        QCOMPARE(f.cxGrid1->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestLostAnswer)
#include "tst_lostanswer.moc"
