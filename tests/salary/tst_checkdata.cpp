// The check form: period lines with their status icons, the actions after each click, Publish (every
// "Y" row copied once with the current signature, the copy and the mark kept together, two
// workstations at once), Delete of the selected period's "Y" rows only, and the signature panel.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <thread>

#include "platform/db/MyMDU.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "salary/CheckDataU.h"
#include "salary/ManagerU.h"
#include "salary/core/SalarySql.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Periods, newest first in the list: 2569/02 "Y" (2 rows), 2569/01 "A" (1) and "Y" (1, a second
// import), 2568/12 "Y" (1), 2568/11 "N" (1).
const QString kRows =
    u"INSERT INTO slip_data (pay_year, pay_month, cid, pname, fname, lname, department, mn_14, mn_43, mn_34, "
    "mn_79, chk_score) VALUES "
    "('2569', '02', '3100100100101', 'นาง', 'สมศรี', 'ใจดี', 'กองคลัง', '25340.50', '28840.55', 'ค่าเช่าบ้าน', "
    "'R0000001', 'Y'),"
    "('2569', '02', '3100100100102', 'นาย', 'สมชาย', 'โอ''ไบรอัน', 'กองคลัง', '18000.00', '18000.00', '', '', "
    "'Y'),"
    "('2569', '01', '3100100100101', 'นาง', 'สมศรี', 'ใจดี', 'กองคลัง', '25340.50', '28840.55', '', '', 'A'),"
    "('2569', '01', '3100100100103', 'นาง', 'เพิ่ม', 'ภายหลัง', 'กองคลัง', '15000.00', '15000.00', '', '', 'Y'),"
    "('2568', '12', '3100100100101', 'นาง', 'สมศรี', 'ใจดี', 'กองคลัง', '25000.00', '25000.00', '', '', 'Y'),"
    "('2568', '11', '3100100100101', 'นาง', 'สมศรี', 'ใจดี', 'กองคลัง', '2500000', '2500000', '', '', 'N');"_s;
const QString kSignatures =
    u"INSERT INTO h_slip_sign (id, full_name, position_name, sign_img, use_status) VALUES "
    "(1, 'นายเก่า ก่อนหน้า', 'คลังจังหวัด', x'89504E47AA', 'Y'),"
    "(2, 'นางสาวปัจจุบัน ใช้งาน', 'ผู้อำนวยการกองคลัง', x'89504E47BB', 'Y'),"
    "(3, 'นายเลิกใช้ แล้ว', 'อดีตคลังจังหวัด', x'89504E47CC', 'N');"_s;
const QString kPublished = u"Update ข้อมูลเงินเดือน ประจำ: %1เดือน%2  สถานะ : ออนไลน์สำเร็จ"_s;

// The line of the period list with this year, month and status.
int line(TCheckDataFrm &f, const QString &year, const QString &month, const QString &status) {
    for (int r = 0; r < f.ChkQr.recordCount(); ++r)
        if (f.ChkQr.text(r, f.ChkQr.fieldIndex(u"pay_year"_s)) == year &&
            f.ChkQr.text(r, f.ChkQr.fieldIndex(u"pay_month"_s)) == month &&
            f.ChkQr.text(r, f.ChkQr.fieldIndex(u"chk_score"_s)) == status)
            return r;
    return -1;
}
}  // namespace

class TestCheckData : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    testdb::Person admin;  // the salary tab is the administrators'
    db::Connection setup;  // the fixture's: triggers and rows changed by others meanwhile
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    // Each slip_data row as year/month/cid/status, in a fixed order.
    QString staging() {
        return scalar(
            u"SELECT GROUP_CONCAT(CONCAT_WS('/', pay_year, pay_month, cid, chk_score) ORDER BY pay_year, "
            "pay_month, cid, chk_score SEPARATOR ' ') FROM slip_data"_s);
    }
    QString published() {
        return scalar(
            u"SELECT GROUP_CONCAT(CONCAT_WS('/', pay_year, pay_month, cid) ORDER BY pay_year, pay_month, "
            "cid SEPARATOR ' ') FROM apr_horizontal"_s);
    }
    void click(TCheckDataFrm &f, int row) {
        QVERIFY(row >= 0);
        testui::clickRow(f.cxGrid1, row);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"checkdata"_s);
        dm = std::make_unique<TDataModule1>();
        admin = testdb::person(u"cd_admin"_s, registry::menuSetFor(9).role);
        testdb::connectAs(dm->slip, dbName, admin);
        testdb::connect(setup, dbName);
    }
    void init() {
        testdb::run(dbName,
                    u"DROP TRIGGER IF EXISTS apr_block; DELETE FROM slip_data; DELETE FROM apr_horizontal; "
                    "DELETE FROM h_slip_sign;"_s +
                        kRows + kSignatures);
    }

    void periodListAndSignature() {
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        QCOMPARE(testui::column(f.cxGrid1, 0),
                 (QStringList{u"2569"_s, u"2569"_s, u"2569"_s, u"2568"_s, u"2568"_s}));
        QCOMPARE(f.cxGrid1->model()->rowCount(), 5);
        const int feb = line(f, u"2569"_s, u"02"_s, u"Y"_s);
        QCOMPARE(f.ChkQr.text(feb, f.ChkQr.fieldIndex(u"month_name"_s)), u"กุมภาพันธ์"_s);
        // One icon per status.
        const auto icon = [&](int row) {
            return qvariant_cast<QIcon>(
                       f.cxGrid1->model()->data(f.cxGrid1->model()->index(row, 3), Qt::DecorationRole))
                .cacheKey();
        };
        const qint64 y = icon(feb), a = icon(line(f, u"2569"_s, u"01"_s, u"A"_s)),
                     n = icon(line(f, u"2568"_s, u"11"_s, u"N"_s));
        QVERIFY(y != a && a != n && y != n);
        QCOMPARE(a, ui::icons::yes().cacheKey());
        QCOMPARE(icon(line(f, u"2568"_s, u"12"_s, u"Y"_s)), y);
        // The rows of the first line (the newest period); 80 columns headed by their names.
        QCOMPARE(f.cxGrid2->model()->columnCount(), 80);
        QCOMPARE(f.cxGrid2->model()->headerData(16, Qt::Horizontal).toString(), u"mn_17"_s);
        QCOMPARE(f.DataQr.recordCount(), 2);
        // The current signature is the highest id in use.
        QCOMPARE(f.cxDBTextEdit1->text(), u"นางสาวปัจจุบัน ใช้งาน"_s);
        QCOMPARE(f.cxDBTextEdit2->text(), u"ผู้อำนวยการกองคลัง"_s);
        QVERIFY(!f.cxButton1->isEnabled());
        QVERIFY(!f.cxButton2->isEnabled());
        QVERIFY(rec.shown.empty());
    }

    // After each click the actions follow the line's status; a line not in "Y" says so and shows its
    // period's rows (both imports of a period).
    void clicks_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("Y") << u"2568"_s << u"12"_s << u"Y"_s << 1 << QString();
        QTest::newRow("A") << u"2569"_s << u"01"_s << u"A"_s << 2
                           << u"ข้อมูลปี :2569 เดือน : มกราคม มีสถานะออนไลน์แล้ว"_s;
        QTest::newRow("N") << u"2568"_s << u"11"_s << u"N"_s << 1
                           << u"ข้อมูลปี :2568 เดือน : พศจิกายน มีสถานะออนไลน์แล้ว"_s;
    }
    void clicks() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, status);
        QFETCH(int, rows);
        QFETCH(QString, message);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        // From a "Y" line first, so a change to disabled shows.
        click(f, line(f, u"2569"_s, u"02"_s, u"Y"_s));
        QVERIFY(f.cxButton1->isEnabled() && f.cxButton2->isEnabled());
        rec.clear();
        click(f, line(f, year, month, status));
        QCOMPARE(f.txtYear->text(), year);
        QCOMPARE(f.txtMonth->text(), month);
        QCOMPARE(f.txtStatus->text(), status);
        QCOMPARE(f.cxButton1->isEnabled(), status == u"Y"_s);
        QCOMPARE(f.cxButton2->isEnabled(), status == u"Y"_s);
        QCOMPARE(rec.infos(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.DataQr.recordCount(), rows);
        QCOMPARE(testui::column(f.cxGrid2, 0), QStringList(rows, year));
    }

    void publish_data() {
        QTest::addColumn<bool>("signature");  // a signature in use
        QTest::newRow("current signature copied") << true;
        QTest::newRow("no signature in use") << false;
    }
    void publish() {
        QFETCH(bool, signature);
        if (!signature) setup.execute(u"UPDATE h_slip_sign SET use_status='N'"_s);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2568"_s, u"12"_s, u"Y"_s));
        rec.clear();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList{u"ยืนยันนำเข้าข้อมูล"_s});
        QCOMPARE(rec.errors(), QStringList());
        // Every "Y" row of every period, once; the message names the selected period only.
        QCOMPARE(rec.infos(), QStringList{kPublished.arg(u"2568"_s, u"ธันวาคม"_s)});
        QCOMPARE(published(),
                 u"2568/12/3100100100101 2569/01/3100100100103 2569/02/3100100100101 "
                 "2569/02/3100100100102"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='A'"_s), u"5"_s);
        QCOMPARE(scalar(u"SELECT chk_score FROM slip_data WHERE pay_month='11'"_s), u"N"_s);
        // Amounts rounded to numbers, text columns and Thai names as they were, the month named.
        QCOMPARE(scalar(u"SELECT CONCAT_WS('|', pay_month_name, lname, mn_14, mn_43, mn_34, mn_79) FROM "
                        u"apr_horizontal "
                        "WHERE pay_month='02' AND cid='3100100100101'"_s),
                 u"กุมภาพันธ์|ใจดี|25340.5|28840.55|ค่าเช่าบ้าน|R0000001"_s);
        QCOMPARE(scalar(u"SELECT lname FROM apr_horizontal WHERE cid='3100100100102'"_s), u"โอ'ไบรอัน"_s);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT CONCAT_WS('/', h_name, h_position, HEX(h_signature))) FROM "
                        "apr_horizontal"_s),
                 u"1"_s);
        QCOMPARE(scalar(u"SELECT CONCAT_WS('/', IFNULL(h_name, 'NULL'), IFNULL(h_position, 'NULL'), "
                        "IFNULL(HEX(h_signature), 'NULL')) FROM apr_horizontal LIMIT 1"_s),
                 signature ? u"นางสาวปัจจุบัน ใช้งาน/ผู้อำนวยการกองคลัง/89504E47BB"_s : u"NULL/NULL/NULL"_s);
        // The list shows the period published; the selected line is gone, so nothing is left to act on.
        QCOMPARE(line(f, u"2568"_s, u"12"_s, u"Y"_s), -1);
        QVERIFY(line(f, u"2568"_s, u"12"_s, u"A"_s) >= 0);
        QVERIFY(!f.cxButton1->isEnabled());
        QVERIFY(!f.cxButton2->isEnabled());
        // Publishing again finds nothing to copy.
        QCOMPARE(salary::publish(dm->slip), quint64(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"4"_s);
    }

    void publishCancelled() {
        ui::MessageRecorder rec;
        rec.confirmAnswers.push_back(false);
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"02"_s, u"Y"_s));
        const QString before = staging();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(staging(), before);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
        QVERIFY(rec.infos().isEmpty());
    }

    // The copy and the mark are kept together: a failing mark leaves no copy behind.
    void publishAllOrNothing() {
        setup.execute(
            u"CREATE TRIGGER apr_block BEFORE UPDATE ON slip_data FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'mark refused'"_s);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"02"_s, u"Y"_s));
        const QString before = staging();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().front().contains(u"mark refused"_s), qPrintable(rec.errors().front()));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
        QCOMPARE(staging(), before);
        QVERIFY(rec.infos().isEmpty());
        testdb::run(dbName, u"DROP TRIGGER apr_block;"_s);
        rec.clear();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"4"_s);
    }

    // Two workstations publish at the same moment: the second waits for the first and then finds
    // nothing left, so each row is published once.
    void twoWorkstations() {
        db::Connection other;
        testdb::connectAs(other, dbName, admin);
        db::Connection watcher;
        testdb::connect(watcher, dbName);
        std::atomic<bool> release{false}, inside{false}, secondDone{false};
        quint64 first = 99, second = 99;
        QString failure;
        std::thread one([&] {
            try {
                first = salary::publish(other, [&] {
                    inside = true;
                    while (!release) std::this_thread::yield();
                });
            } catch (const std::exception &e) {
                failure += QString::fromUtf8(e.what());
            }
            inside = true;
        });
        std::thread two;
        const auto joinBoth = qScopeGuard([&] {
            release = true;
            if (one.joinable()) one.join();
            if (two.joinable()) two.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(inside.load(), 60000);
        // The first holds its transaction open; the second starts and must wait for the rows.
        two = std::thread([&] {
            try {
                second = salary::publish(dm->slip);
            } catch (const std::exception &e) {
                failure += QString::fromUtf8(e.what());
            }
            secondDone = true;
        });
        // Waiting for the first one's rows: its locking read stays in the server's process list.
        QTRY_VERIFY_WITH_TIMEOUT(
            secondDone ||
                testdb::scalar(watcher,
                               u"SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                               "WHERE INFO LIKE 'SELECT slip_id FROM slip_data%FOR UPDATE'"_s) == u"1"_s,
            40000);
        QVERIFY2(!secondDone, qPrintable(u"the second publication did not wait for the first: "_s + failure));
        release = true;
        one.join();
        two.join();
        QCOMPARE(failure, QString());
        QCOMPARE(first, quint64(4));
        QCOMPARE(second, quint64(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"4"_s);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT pay_year, pay_month, cid) FROM apr_horizontal"_s), u"4"_s);
    }

    // Delete removes only the selected period's "Y" rows; Cancel removes nothing; both reload.
    void remove_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void remove() {
        QFETCH(bool, ok);
        ui::MessageRecorder rec;
        rec.confirmAnswers.push_back(ok);
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"01"_s, u"Y"_s));
        rec.clear();
        // Another workstation imports a row meanwhile: the reload shows it.
        setup.execute(
            u"INSERT INTO slip_data (pay_year, pay_month, cid, chk_score) VALUES ('2570', '01', "
            "'3100100100109', 'Y')"_s);
        const QString before = staging();
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList{u"Confirm Delete!!!"_s});
        QCOMPARE(rec.infos(), ok ? QStringList{u"ลบข้อมูลสำเร็จ !!!"_s} : QStringList());
        if (ok)
            QCOMPARE(staging(),
                     u"2568/11/3100100100101/N 2568/12/3100100100101/Y 2569/01/3100100100101/A "
                     "2569/02/3100100100101/Y 2569/02/3100100100102/Y 2570/01/3100100100109/Y"_s);
        else
            QCOMPARE(staging(), before);
        QCOMPARE(f.ChkQr.recordCount(), ok ? 5 : 6);
        QCOMPARE(line(f, u"2570"_s, u"01"_s, u"Y"_s), 0);
        QCOMPARE(line(f, u"2569"_s, u"01"_s, u"Y"_s) >= 0, !ok);
        QCOMPARE(f.cxButton2->isEnabled(), !ok);
    }

    // Publish and Delete after another workstation got there first say that nothing changed, not
    // that they succeeded.
    void nothingLeftToAct_data() {
        QTest::addColumn<bool>("publish");  // else Delete
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        const QString published = u"UPDATE slip_data SET chk_score='A' WHERE chk_score='Y'"_s;
        const QString deleted = u"DELETE FROM slip_data WHERE chk_score='Y'"_s;
        const QString nothingPublished =
            u"ไม่มีข้อมูลที่รอนำขึ้นออนไลน์ (อาจนำขึ้นออนไลน์หรือถูกลบจากเครื่องอื่นแล้ว) ไม่มีการเปลี่ยนแปลงใด ๆ"_s;
        const QString nothingDeleted =
            u"ข้อมูลปี :2569 เดือน : กุมภาพันธ์ ไม่มีรายการที่รอนำขึ้นออนไลน์ (อาจนำขึ้นออนไลน์หรือถูกลบจากเครื่องอื่นแล้ว) "
            "ไม่มีการลบข้อมูลใด ๆ"_s;
        QTest::newRow("publish after it was published") << true << published << nothingPublished;
        QTest::newRow("publish after it was deleted") << true << deleted << nothingPublished;
        QTest::newRow("delete after it was published") << false << published << nothingDeleted;
        QTest::newRow("delete after it was deleted") << false << deleted << nothingDeleted;
    }
    void nothingLeftToAct() {
        QFETCH(bool, publish);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"02"_s, u"Y"_s));
        setup.execute(meanwhile);
        const QString before = staging();
        rec.clear();
        QTest::mouseClick(publish ? f.cxButton1 : f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{message});
        QCOMPARE(staging(), before);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
    }

    // A value too long for the published table stops Publish with a message naming where it is.
    void publishTooWide_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        QTest::newRow("a row")
            << u"UPDATE slip_data SET bank_hcode='006' WHERE pay_month='12'"_s
            << u"ข้อมูลปี 2568 เดือน 12 เลขประจำตัวประชาชน 3100100100101 คอลัมน์ bank_hcode \"006\" ยาว 3 "
               "ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ 2 ตัวอักษร"_s;
        QTest::newRow("the signature")
            << u"UPDATE h_slip_sign SET position_name=REPEAT('ต', 51) WHERE id=2"_s
            << u"ตำแหน่งของผู้มีอำนาจจ่ายเงิน \"%1\" ยาว 51 ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ 50 ตัวอักษร"_s.arg(
                   QString(51, u'ต'));
    }
    void publishTooWide() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        setup.execute(change);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"02"_s, u"Y"_s));
        const QString before = staging();
        rec.clear();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos().size(), 1);
        QVERIFY2(rec.infos().front().contains(named), qPrintable(rec.infos().front()));
        QCOMPARE(staging(), before);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s), u"0"_s);
    }

    // The actions follow the current line however it became current: the arrow keys after a click
    // leave them enabled only on a line in "Y", and say nothing.
    void keyboard_data() {
        QTest::addColumn<QString>("from");  // year/month/status of the line clicked
        QTest::addColumn<QString>("to");    // of the line the arrow keys reach
        QTest::newRow("from Y to N") << u"2568/12/Y"_s << u"2568/11/N"_s;
        QTest::newRow("from Y to A") << u"2569/02/Y"_s << u"2569/01/A"_s;
        QTest::newRow("from N to Y") << u"2568/11/N"_s << u"2568/12/Y"_s;
        QTest::newRow("from Y to Y") << u"2569/02/Y"_s << u"2569/01/Y"_s;
    }
    void keyboard() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        const auto at = [&](const QString &key) {
            const QStringList p = key.split(u'/');
            return line(f, p.at(0), p.at(1), p.at(2));
        };
        const int start = at(from), target = at(to);
        click(f, start);
        rec.clear();
        for (int r = start; r != target; r += target > start ? 1 : -1)
            QTest::keyClick(f.cxGrid1, target > start ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(f.ChkQr.current(), target);
        const bool pending = to.endsWith(u"/Y"_s);
        QCOMPARE(f.cxButton1->isEnabled(), pending);
        QCOMPARE(f.cxButton2->isEnabled(), pending);
        QVERIFY(rec.shown.empty());
    }

    // A period value with a quote cannot widen the delete.
    void deleteValuesEscaped() {
        testdb::run(
            dbName,
            u"DELETE FROM slip_data; INSERT INTO slip_data (pay_year, pay_month, cid, chk_score) "
            "VALUES ('2569', '1'' OR ''1', '1', 'Y'), ('2569', '1', '3', 'Y'), ('2569', '02', '2', 'Y');"_s);
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        click(f, line(f, u"2569"_s, u"1' OR '1"_s, u"Y"_s));
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(staging(), u"2569/02/2/Y 2569/1/3/Y"_s);
    }

    // The editor opens from the form; a signature saved there shows after the reload button.
    void signatureEditor() {
        ui::MessageRecorder rec;
        TCheckDataFrm f;
        f.show();
        QString opened;
        QTimer::singleShot(0, [&] {
            if (auto *w = qobject_cast<TManagerFrm *>(QApplication::activeModalWidget())) {
                opened = w->objectName();
                QTest::mouseClick(w->cxButton3, Qt::LeftButton);
                testui::type(w->cxDBTextEdit1, u"นายใหม่ ลงนาม"_s);
                testui::type(w->cxDBTextEdit2, u"คลังจังหวัดแพร่"_s);
                QTest::mouseClick(w->cxButton4, Qt::LeftButton);
                w->close();
            }
        });
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(opened, u"ManagerFrm"_s);
        QCOMPARE(rec.errors(), QStringList());
        // Not reloaded by itself.
        QCOMPARE(f.cxDBTextEdit1->text(), u"นางสาวปัจจุบัน ใช้งาน"_s);
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QCOMPARE(f.cxDBTextEdit1->text(), u"นายใหม่ ลงนาม"_s);
        QCOMPARE(f.cxDBTextEdit2->text(), u"คลังจังหวัดแพร่"_s);
        // Retired: with none in use, the panel is empty.
        setup.execute(u"UPDATE h_slip_sign SET use_status='N'"_s);
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QCOMPARE(f.cxDBTextEdit1->text(), QString());
        QCOMPARE(f.cxDBTextEdit2->text(), QString());
    }
};

QTEST_MAIN(TestCheckData)
#include "tst_checkdata.moc"
