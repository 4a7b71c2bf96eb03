// Document storage: types, registrations with their disposal date, and the disposal list.
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "documents/DocExpireU.h"
#include "documents/DocRegistU.h"
#include "documents/DocTypeU.h"
#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "tests/support/CommitCut.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const QString kMe = u"1111111111111"_s;
const QString kOther = u"2222222222222"_s;

// Types 1-4 keep documents 0, 1, 10 years; room 3 is closed. Registrations: 1 and 2 are mine in my
// work group (1); 3 is mine in another work group; 4 is another user's in mine, undated by the
// system although it has a date and a type.
const QString kFixture =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์');
    INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id) VALUES
      ('1111111111111', 'นางสาวเอกสาร ทดสอบ', 'user', 'Y', 1), ('2222222222222', 'นายผู้อื่น ทดสอบ', 'user', 'Y', 1);
    INSERT INTO doc_type (doc_type_id, doc_type_name, doc_type_limit) VALUES
      (1, 'เก็บไม่ได้', 0), (2, 'สำเนา', 1), (3, 'หนังสือโต้ตอบ', 10);
    INSERT INTO doc_room (doc_room_id, doc_room_name, doc_room_status) VALUES
      (1, 'ห้อง ก', 'Yes'), (2, 'ห้อง ข', 'Yes'), (3, 'ห้องปิด', 'No');
    INSERT INTO doc_regist (doc_regist_id, doc_regist_date, doc_regist_name, doc_type_id, doc_room_id, org_sub_id, cid, year_exp) VALUES
      (1, '2015-05-01', 'DOC-OLD ฎีกา', 3, 1, 1, '1111111111111', '2025-05-01'),
      (2, '2026-01-10', 'DOC-NEW หนังสือ', 3, 3, 1, '1111111111111', '2036-01-10'),
      (3, '2016-01-01', 'DOC-ELSEWHERE', 3, 1, 2, '1111111111111', '2026-01-01'),
      (4, '2015-01-01', 'DOC-OTHER ผู้อื่น', 3, 1, 1, '2222222222222', NULL),
      (5, '2010-01-01', 'DOC-OTHER-DUE', 3, 2, 1, '2222222222222', '2020-01-01');
)"_s;

// Walks the combo's items and returns the index of the first one whose data equals key, or -1 when
// no item carries that key.
int indexOfKey(const ui::LookupCombo *combo, const QString &key) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == key) return i;
    return -1;
}
}  // namespace

// Every form built in a test reads and writes through dm->slip, the one connection made in
// initTestCase; cleanup restores it after a test that routed it through a proxy.
class TestDocuments : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    // Reads go through the same connection the forms use, so they see what a form has committed.
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

private slots:
    // The data module must exist before connectAs, which opens its slip connection as a clerk
    // holding the role of menu set 3; the report directory variable lets the disposal report find
    // its layout files.
    void initTestCase() {
        dbName = testdb::create(u"documents"_s);
        dm = std::make_unique<TDataModule1>();
        // A person of the documents-only menu set.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"dc_clerk"_s, registry::menuSetFor(3).role));
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
    }
    void init() {
        // Child tables are emptied before their parents (registrations first, organisations last),
        // and the fixture is then inserted again, so each test starts from the same five
        // registrations.
        testdb::run(dbName,
                    u"DELETE FROM doc_regist; DELETE FROM doc_type; DELETE FROM doc_room; "
                    u"DELETE FROM user_regist; DELETE FROM organize_sub_list; DELETE FROM organize_list;"_s +
                        kFixture);
        ui::CurrentUser::set(kMe, u"นางสาวเอกสาร ทดสอบ"_s, u"user"_s, u"1"_s, QString());
    }
    // A test that led the shared connection through a go-between gives it back its own way.
    void cleanup() {
        if (dm->slip.port() == testdb::server().port) return;
        dm->slip.setPort(testdb::server().port);
        dm->slip.open();
    }

    // Type 1 keeps 0 years, so the date is the day itself; type 2 keeps 1 year, and 29 February
    // 2024 plus one year lands on 28 February 2025 because 2025 has no 29 February; type 3 adds 10
    // years. With no type or no date the result is stored as NULL.
    void disposalDateIsSetOnSave_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 years") << QDate(2026, 3, 10) << u"1"_s << u"2026-03-10"_s;
        QTest::newRow("1 year from 29 February") << QDate(2024, 2, 29) << u"2"_s << u"2025-02-28"_s;
        QTest::newRow("10 years") << QDate(2026, 1, 15) << u"3"_s << u"2036-01-15"_s;
        QTest::newRow("no type") << QDate(2026, 1, 15) << QString() << u"<null>"_s;
        QTest::newRow("no date") << QDate() << u"3"_s << u"<null>"_s;
    }
    void disposalDateIsSetOnSave() {
        QFETCH(QDate, date);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        ui::MessageRecorder rec;
        TDocRegistFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.cxDBDateEdit1->date(), QDate::currentDate());  // a new registration starts today
        f.cxDBDateEdit1->setDate(date);
        if (!type.isEmpty()) testui::choose(f.cxDBLookupComboBox1, indexOfKey(f.cxDBLookupComboBox1, type));
        testui::type(f.cxDBTextEdit1, u"DOC-SAVED ใหม่"_s);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
        QVERIFY(!f.cxGroupBox1->isEnabled());
        // CONCAT_WS skips NULL arguments, so IFNULL turns a missing disposal date into "<null>";
        // the result reads, for example, "2036-01-15/1111111111111/1": date, the current user's
        // cid and work group 1.
        QCOMPARE(scalar(u"SELECT CONCAT_WS('/', IFNULL(year_exp, '<null>'), cid, org_sub_id) FROM doc_regist "
                        u"WHERE doc_regist_name = 'DOC-SAVED ใหม่'"_s),
                 expected + u"/"_s + kMe + u"/1"_s);
        // The grid shows the saved row with its disposal date.
        QCOMPARE(f.RegistQr.fieldText(u"doc_regist_name"_s), u"DOC-SAVED ใหม่"_s);
        // A NULL disposal date shows as empty text in the grid.
        QCOMPARE(f.RegistQr.fieldText(u"year_exp"_s), expected == u"<null>"_s ? QString() : expected);
        // Another user's undated registration is neither dated nor moved into my list.
        QCOMPARE(scalar(u"SELECT CONCAT_WS('/', IFNULL(year_exp, '<null>'), cid, org_sub_id) FROM doc_regist "
                        u"WHERE doc_regist_id = 4"_s),
                 u"<null>/"_s + kOther + u"/1"_s);
    }

    void laterChangesKeepTheDate_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("date") << u"date"_s;
        QTest::newRow("type") << u"type"_s;
        QTest::newRow("retention") << u"retention"_s;
    }
    // Row 2 (DOC-NEW, type 3, 2026-01-10) was dated 2036-01-10. Changing its date, its type, or
    // its type's retention (10 to 20 years) must leave that stored date as it is.
    void laterChangesKeepTheDate() {
        QFETCH(QString, change);
        ui::MessageRecorder rec;
        if (change == u"retention"_s) {
            TDocTypeFrm t;
            t.show();
            QVERIFY(!t.cxGroupBox1->isEnabled());
            // Row index 2 of the type list is type 3, as the check on doc_type_id 3 below
            // confirms.
            t.TypeQr.setCurrent(2);
            QTest::mouseClick(t.btn_edit, Qt::LeftButton);
            t.cxDBSpinEdit1->setValue(20);
            QTest::mouseClick(t.btn_save, Qt::LeftButton);
            QVERIFY(rec.infos().isEmpty());  // the type form saves without a message
            QCOMPARE(scalar(u"SELECT doc_type_limit FROM doc_type WHERE doc_type_id = 3"_s), u"20"_s);
        }
        TDocRegistFrm f;
        f.show();
        // The form opens on DOC-NEW, the first row of the list, so Edit acts on registration 2.
        QCOMPARE(f.RegistQr.fieldText(u"doc_regist_name"_s), u"DOC-NEW หนังสือ"_s);
        QTest::mouseClick(f.btn_edit, Qt::LeftButton);
        if (change == u"date"_s) f.cxDBDateEdit1->setDate(QDate(2026, 2, 1));
        if (change == u"type"_s)
            testui::choose(f.cxDBLookupComboBox1, indexOfKey(f.cxDBLookupComboBox1, u"2"_s));
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT year_exp FROM doc_regist WHERE doc_regist_id = 2"_s), u"2036-01-10"_s);
        if (change == u"date"_s)
            QCOMPARE(scalar(u"SELECT doc_regist_date FROM doc_regist WHERE doc_regist_id = 2"_s),
                     u"2026-02-01"_s);
        if (change == u"type"_s)
            QCOMPARE(scalar(u"SELECT doc_type_id FROM doc_regist WHERE doc_regist_id = 2"_s), u"2"_s);
    }

    // A new registration whose writing failed once (moving to another row) is dated from what is
    // finally written, not from what it held at the failed attempt.
    void disposalDateFromTheValuesWritten_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        // The failed attempt held 2020-03-01 with type 3, which would give 2030-03-01. Switching
        // to type 2 (1 year) must give 2021-03-01; moving the date to 2022-03-01 while keeping
        // type 3 must give 2032-03-01.
        QTest::newRow("type") << u"type"_s << u"2021-03-01"_s;
        QTest::newRow("date") << u"date"_s << u"2032-03-01"_s;
    }
    void disposalDateFromTheValuesWritten() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        // The server refuses one name, as it would refuse any value it cannot store.
        testdb::run(dbName,
                    u"ALTER TABLE doc_regist ADD CONSTRAINT IF NOT EXISTS refused_name "
                    u"CHECK (doc_regist_name <> 'DOC-REFUSED')"_s);
        ui::MessageRecorder rec;
        TDocRegistFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        f.cxDBDateEdit1->setDate(QDate(2020, 3, 1));
        testui::choose(f.cxDBLookupComboBox1, indexOfKey(f.cxDBLookupComboBox1, u"3"_s));
        testui::type(f.cxDBTextEdit1, u"DOC-REFUSED"_s);
        const int added = f.RegistQr.current();
        // Moving up a row makes the grid try to write the pending new row; the server refuses it,
        // so one error is reported, the cursor stays on the new row and the row is still pending.
        QTest::keyClick(f.cxGrid1, Qt::Key_Up);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(f.RegistQr.current(), added);
        QVERIFY(f.RegistQr.isPending());
        f.cxDBTextEdit1->clear();
        testui::type(f.cxDBTextEdit1, u"DOC-MOVED"_s);
        if (change == u"type"_s)
            testui::choose(f.cxDBLookupComboBox1, indexOfKey(f.cxDBLookupComboBox1, u"2"_s));
        if (change == u"date"_s) f.cxDBDateEdit1->setDate(QDate(2022, 3, 1));
        // The second move writes the corrected row; the error count stays at one, so this write
        // succeeded.
        QTest::keyClick(f.cxGrid1, Qt::Key_Up);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(!f.RegistQr.isPending());
        testdb::run(dbName, u"ALTER TABLE doc_regist DROP CONSTRAINT refused_name"_s);
        QCOMPARE(scalar(u"SELECT year_exp FROM doc_regist WHERE doc_regist_name = 'DOC-MOVED'"_s), expected);
    }

    // Only my registrations of my work group; only open rooms; a closed room shows an empty box.
    void listAndLookups() {
        ui::MessageRecorder rec;
        TDocRegistFrm f;
        f.show();
        // Registration 3 lies in work group 2, and registrations 4 and 5 belong to another user,
        // so only DOC-NEW and DOC-OLD are listed.
        QCOMPARE(testui::column(f.cxGrid1, 1), (QStringList{u"DOC-NEW หนังสือ"_s, u"DOC-OLD ฎีกา"_s}));
        QCOMPARE(testui::column(f.cxGrid1, 2).first(), u"หนังสือโต้ตอบ  (จัดเก็บ 10 ปี) "_s);
        QCOMPARE(testui::column(f.cxGrid1, 4).first(), u"นางสาวเอกสาร ทดสอบ"_s);
        QStringList rooms;
        for (int i = 0; i < f.cxDBLookupComboBox2->count(); ++i) rooms << f.cxDBLookupComboBox2->itemText(i);
        // Room 3 has status 'No' and is left out of the room box.
        QCOMPARE(rooms, (QStringList{u"ห้อง ก"_s, u"ห้อง ข"_s}));
        QCOMPARE(f.cxDBLookupComboBox2->currentIndex(), -1);  // DOC-NEW lies in the closed room
        // Cancel keeps the box open for the next entry.
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        // Cancelling the new row discards it: the list still holds two rows and the edit box stays
        // enabled.
        QTest::mouseClick(f.btn_cancel, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.RegistQr.recordCount(), 2);
        QVERIFY(rec.errors().isEmpty());
    }

    // Delete asks first; with nothing stored to delete it neither deletes nor reports a deletion.
    void deleting_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("infos");
        QTest::addColumn<QString>("remaining");  // my registrations left in the table
        // The fixture gives me three registrations (1, 2 and 3). A confirmed delete removes the
        // current row, DOC-NEW, leaving 2; any other case leaves 3, or 0 when the list was emptied
        // first.
        QTest::newRow("confirmed") << u"row"_s << true << QStringList{u"ลบข้อมูลสำเร็จ"_s} << u"2"_s;
        QTest::newRow("cancelled") << u"row"_s << false << QStringList() << u"3"_s;
        QTest::newRow("unsaved new row")
            << u"new"_s << true << QStringList{u"ยกเลิกรายการใหม่ที่ยังไม่ได้บันทึก ไม่มีข้อมูลถูกลบ"_s} << u"3"_s;
        QTest::newRow("empty list") << u"empty"_s << true << QStringList{u"ไม่มีรายการให้ลบ"_s} << u"0"_s;
    }
    void deleting() {
        QFETCH(QString, situation);
        QFETCH(bool, answer);
        QFETCH(QStringList, infos);
        QFETCH(QString, remaining);
        if (situation == u"empty"_s)
            testdb::run(dbName, u"DELETE FROM doc_regist WHERE cid = '1111111111111'"_s);
        ui::MessageRecorder rec;
        rec.confirmAnswers = {answer};
        TDocRegistFrm f;
        f.show();
        if (situation == u"new"_s) QTest::mouseClick(f.btn_add, Qt::LeftButton);
        QTest::mouseClick(f.btn_del, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), infos);
        // A confirmation is asked only when there is a stored row to delete.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm).size(), situation == u"row"_s ? 1 : 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_regist WHERE cid = '1111111111111'"_s), remaining);
        // The form lists two rows; it drops to one after a confirmed delete, and to zero when the
        // list was empty.
        QCOMPARE(f.RegistQr.recordCount(), situation == u"row"_s && answer ? 1
                                           : situation == u"empty"_s       ? 0
                                                                           : 2);
        if (situation == u"row"_s && answer)
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_regist WHERE doc_regist_name = 'DOC-NEW หนังสือ'"_s),
                     u"0"_s);
    }

    // This desk's form is open on a registration when another desk changes it. Saving here is
    // refused and writes nothing; the form shows the stored values with what was typed here, and
    // Save again writes what was typed here over the other desk's row.
    void editedOnAnotherDesk_data() {
        QTest::addColumn<QString>("typedHere");  // "room" or "name"
        QTest::addColumn<QString>("name");       // stored in the end
        QTest::addColumn<QString>("room");
        QTest::newRow("another field") << u"room"_s << u"DOC-NEW จากเครื่องอื่น"_s << u"2"_s;
        QTest::newRow("the same field") << u"name"_s << u"DOC-NEW แก้ที่นี่"_s << u"3"_s;
    }
    void editedOnAnotherDesk() {
        QFETCH(QString, typedHere);
        QFETCH(QString, name);
        QFETCH(QString, room);
        db::Connection deskA;
        // deskA is a second, separate connection that plays the other desk changing registration 2
        // after this form has loaded it.
        testdb::connect(deskA, dbName);
        ui::MessageRecorder rec;
        TDocRegistFrm f;
        f.show();
        QCOMPARE(f.RegistQr.fieldText(u"doc_regist_name"_s), u"DOC-NEW หนังสือ"_s);
        deskA.execute(
            u"UPDATE doc_regist SET doc_regist_name = 'DOC-NEW จากเครื่องอื่น', doc_regist_member = 'ต่อ' "
            u"WHERE doc_regist_id = 2"_s);
        QTest::mouseClick(f.btn_edit, Qt::LeftButton);
        if (typedHere == u"room"_s) {
            testui::choose(f.cxDBLookupComboBox2, indexOfKey(f.cxDBLookupComboBox2, u"2"_s));
        } else {
            f.cxDBTextEdit1->clear();
            testui::type(f.cxDBTextEdit1, u"DOC-NEW แก้ที่นี่"_s);
        }
        const QString stored =
            u"SELECT CONCAT_WS('|', doc_regist_name, doc_regist_member, doc_room_id, year_exp) FROM "
            u"doc_regist "
            u"WHERE doc_regist_id = 2"_s;
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        // The save is refused because the row changed since it was read. The stored row keeps the
        // other desk's name and member text, room 3 and the disposal date 2036-01-10.
        QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
        QVERIFY(rec.infos().isEmpty());
        QCOMPARE(scalar(stored), u"DOC-NEW จากเครื่องอื่น|ต่อ|3|2036-01-10"_s);
        // The stored values, and what was typed here.
        QVERIFY(f.RegistQr.isPending());
        QCOMPARE(f.RegistQr.fieldText(u"doc_regist_id"_s), u"2"_s);
        QCOMPARE(f.cxDBMemo1->toPlainText(), u"ต่อ"_s);
        // The form now shows the stored name unless the name was typed here, and the stored member
        // text. The room box is empty unless room 2 was chosen here, because room 3 is closed and
        // not in the box.
        QCOMPARE(f.cxDBTextEdit1->text(), typedHere == u"name"_s ? name : u"DOC-NEW จากเครื่องอื่น"_s);
        QCOMPARE(f.cxDBLookupComboBox2->keyValue(), typedHere == u"room"_s ? u"2"_s : QString());
        QVERIFY(f.cxGroupBox1->isEnabled());

        // The second Save adds no error and writes over the other desk's row. In the room case the
        // other desk's name stays with room 2; in the name case the typed name is stored with room
        // 3.
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
        QCOMPARE(scalar(stored), name + u"|ต่อ|"_s + room + u"|2036-01-10"_s);
        QVERIFY(!f.RegistQr.isPending());
    }

    // The connection is lost at the commit of a new registration. The form asks the server whether
    // the row was stored before it sends anything again: stored, it is shown as saved; not stored,
    // it stays pending; no answer, nothing is sent until one comes. Either way one row in the end.
    void newRowWhoseCommitIsCut_data() {
        QTest::addColumn<int>("at");  // testnet::CommitCut::At
        QTest::addColumn<bool>("reachable");
        QTest::newRow("answer lost after the commit") << int(testnet::CommitCut::At::AfterCommit) << true;
        QTest::newRow("lost before the commit") << int(testnet::CommitCut::At::BeforeCommit) << true;
        QTest::newRow("server not reached to ask") << int(testnet::CommitCut::At::AfterCommit) << false;
    }
    void newRowWhoseCommitIsCut() {
        QFETCH(int, at);
        QFETCH(bool, reachable);
        // A cut after the commit means the server stored the row even though the form never got
        // the answer.
        const bool stored = at == int(testnet::CommitCut::At::AfterCommit);
        db::Connection admin;
        testdb::connect(admin, dbName);
        const QString count = u"SELECT COUNT(*) FROM doc_regist WHERE doc_regist_name = 'DOC-LOST'"_s;
        testnet::CommitCut cut(testdb::server().host, testdb::server().port);
        // The form's connection now goes through the CommitCut proxy; cleanup points it back at
        // the server.
        dm->slip.setPort(cut.port());
        dm->slip.open();
        ui::MessageRecorder rec;
        TDocRegistFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.cxDBTextEdit1, u"DOC-LOST"_s);
        cut.cutNextCommit(testnet::CommitCut::At(at));
        // Refusing connections plays a server that cannot be reached when the form asks whether
        // the row was stored.
        cut.setRefusing(!reachable);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(testdb::scalar(admin, count), stored ? u"1"_s : u"0"_s);
        if (stored && reachable) {
            QCOMPARE(rec.errors(), QStringList());
            QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
            QVERIFY(!f.RegistQr.isPending());
            QCOMPARE(f.RegistQr.fieldText(u"doc_regist_name"_s), u"DOC-LOST"_s);
        } else {
            // When the row was not stored, or when the server could not be asked, one error is
            // shown, its text differs between those two cases, and the typed row stays pending.
            QCOMPARE(rec.errors().size(), 1);
            QVERIFY2(rec.errors().first().contains(reachable ? u"ยังไม่ได้บันทึก"_s : u"ไม่ทราบ"_s),
                     qPrintable(rec.errors().first()));
            QVERIFY(f.RegistQr.isPending());
            QCOMPARE(f.cxDBTextEdit1->text(), u"DOC-LOST"_s);
        }
        if (!reachable) {
            // Still no answer: nothing is sent.
            QTest::mouseClick(f.btn_save, Qt::LeftButton);
            QCOMPARE(rec.errors().size(), 2);
            QVERIFY(f.RegistQr.isPending());
            cut.setRefusing(false);
        }
        const int errors = rec.errors().size();
        // The final Save adds no error and leaves exactly one DOC-LOST row, so a row already
        // stored is not inserted a second time.
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), errors);
        QCOMPARE(rec.infos().last(), u"บันทึกสำเร็จ"_s);
        QCOMPARE(testdb::scalar(admin, count), u"1"_s);
        QVERIFY(!f.RegistQr.isPending());
        QCOMPARE(f.RegistQr.fieldText(u"doc_regist_name"_s), u"DOC-LOST"_s);
    }

    // Leaving the form with a changed row that is not saved asks first: save it (as Save does), throw
    // it away, or stay with the typing. An unchanged row is left without a question.
    void leavingWithUnsavedRow_data() {
        QTest::addColumn<QString>("row");  // "new" or "edit"
        QTest::addColumn<QString>("how");  // "escape", "close box" or "close button"
        QTest::addColumn<int>("answer");   // ui::UnsavedAnswer; -1: nothing typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("open");
        // Each pairing of row kind and way of leaving gets four rows, one per answer plus an
        // unchanged row: 2 × 3 × 4 = 24 rows, plus two in which the save asked for is refused.
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        for (const QString &row : {u"new"_s, u"edit"_s})
            for (const QString &how : {u"escape"_s, u"close box"_s, u"close button"_s}) {
                const auto name = [&](const QString &answer) {
                    return (row + u", "_s + how + u", "_s + answer).toUtf8();
                };
                QTest::newRow(name(u"save"_s).constData())
                    << row << how << save << u"DOC-TYPED"_s << true << false;
                QTest::newRow(name(u"discard"_s).constData())
                    << row << how << discard << u"DOC-TYPED"_s << false << false;
                QTest::newRow(name(u"stay"_s).constData())
                    << row << how << stay << u"DOC-TYPED"_s << false << true;
                QTest::newRow(name(u"unchanged"_s).constData())
                    << row << how << -1 << QString() << false << false;
            }
        QTest::newRow("new, escape, save refused")
            << u"new"_s << u"escape"_s << save << u"DOC-REFUSED"_s << false << true;
        QTest::newRow("edit, close box, save refused")
            << u"edit"_s << u"close box"_s << save << u"DOC-REFUSED"_s << false << true;
    }
    void leavingWithUnsavedRow() {
        QFETCH(QString, row);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(bool, open);
        // The server refuses one name, as it would refuse any value it cannot store.
        testdb::run(dbName,
                    u"ALTER TABLE doc_regist ADD CONSTRAINT IF NOT EXISTS refused_name "
                    u"CHECK (doc_regist_name <> 'DOC-REFUSED')"_s);
        ui::MessageRecorder rec;
        // With -1 no answer is queued, because no question should be asked.
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        TDocRegistFrm f;
        f.show();
        // A new row is added, or the current row, DOC-NEW (registration 2), is edited.
        QTest::mouseClick(row == u"new"_s ? f.btn_add : f.btn_edit, Qt::LeftButton);
        if (!typed.isEmpty()) {
            f.cxDBTextEdit1->clear();
            testui::type(f.cxDBTextEdit1, typed);
        }
        // The three ways of leaving are Escape in the name box, closing the window, and the form's
        // close button.
        if (how == u"escape"_s)
            QTest::keyClick(f.cxDBTextEdit1, Qt::Key_Escape);
        else if (how == u"close box"_s)
            f.close();
        else
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(f.isVisible(), open);
        // A refused save reports one error and keeps the form open with the row pending, as the
        // data rows expect.
        QCOMPARE(rec.errors().size(), typed == u"DOC-REFUSED"_s ? 1 : 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_regist WHERE doc_regist_name = 'DOC-TYPED'"_s),
                 stored ? u"1"_s : u"0"_s);
        // The fixture holds five registrations; only a saved new row makes six.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_regist"_s), row == u"new"_s && stored ? u"6"_s : u"5"_s);
        if (row == u"edit"_s && !stored)
            QCOMPARE(scalar(u"SELECT doc_regist_name FROM doc_regist WHERE doc_regist_id = 2"_s),
                     u"DOC-NEW หนังสือ"_s);
        if (open) {
            QVERIFY(f.RegistQr.isPending());
            QCOMPARE(f.cxDBTextEdit1->text(), typed);
        }
        // The constraint is dropped so the refused name does not carry into later tests.
        testdb::run(dbName, u"ALTER TABLE doc_regist DROP CONSTRAINT refused_name"_s);
    }

    void typesAreKept() {
        ui::MessageRecorder rec;
        TDocTypeFrm f;
        f.show();
        // The fixture has three types; saving one more makes four, and the cancelled new type
        // leaves that count at four both in the form and in the table.
        QCOMPARE(f.TypeQr.recordCount(), 3);
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.cxDBTextEdit1, u"เอกสารเก็บตลอดไป"_s);
        f.cxDBSpinEdit1->setValue(999);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(scalar(u"SELECT doc_type_limit FROM doc_type WHERE doc_type_name = 'เอกสารเก็บตลอดไป'"_s),
                 u"999"_s);
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.cxDBTextEdit1, u"ไม่บันทึก"_s);
        QTest::mouseClick(f.btn_cancel, Qt::LeftButton);
        QCOMPARE(f.TypeQr.recordCount(), 4);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_type"_s), u"4"_s);
        QVERIFY(rec.infos().isEmpty());
        QVERIFY(rec.errors().isEmpty());
    }

    // The work group's registrations (of every user) whose disposal date has come by the chosen day.
    void disposalList_data() {
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("before any") << QDate(2019, 12, 31) << QStringList();
        // The list takes every user's registrations in work group 1 whose disposal date is on or
        // before the chosen day. DOC-OTHER-DUE falls due on 2020-01-01, so it appears on that very
        // day; DOC-OLD (2025-05-01) joins by 2030. DOC-ELSEWHERE (group 2), DOC-NEW (2036) and the
        // undated registration 4 never appear.
        QTest::newRow("day of one") << QDate(2020, 1, 1) << QStringList{u"DOC-OTHER-DUE"_s};
        QTest::newRow("later") << QDate(2030, 1, 1) << QStringList{u"DOC-OTHER-DUE"_s, u"DOC-OLD ฎีกา"_s};
    }
    void disposalList() {
        QFETCH(QDate, until);
        QFETCH(QStringList, names);
        ui::MessageRecorder rec;
        TDocExpireFrm f;
        f.show();
        QCOMPARE(f.txtDate->date(), QDate::currentDate());
        f.txtDate->setDate(until);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(testui::column(f.cxGrid1, 2), names);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"list.pdf"_s);
        report::PreviewRecorder preview;
        // When the report is previewed, it is rendered to a PDF so its text can be searched.
        preview.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        if (names.isEmpty()) {
            // With nothing due, a message is shown and no report is previewed.
            QCOMPARE(rec.infos(), QStringList{u"ไม่มีเอกสารที่ครบกำหนดจำหน่าย"_s});
            QVERIFY(preview.shown.empty());
            return;
        }
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(preview.shown.front().layoutName, u"Report_DocExpire.rtm"_s);
        const QString text = testpdf::pdfPages(pdf).join(u'\n');
        for (const QString &n : names) QVERIFY2(text.contains(n), qPrintable(n));
        // Dates in the Buddhist era: the chosen day, and 1 January 2010 registered, 2020 due.
        QVERIFY2(text.contains(QString::number(until.year() + 543)), qPrintable(text));
        // Buddhist-era years are the common-era year plus 543: 2010 gives 2553 and 2020 gives
        // 2563.
        QVERIFY2(text.contains(u"1/1/2553"_s) && text.contains(u"1/1/2563"_s), qPrintable(text));
        QVERIFY(!text.contains(u"DOC-ELSEWHERE"_s));
    }
};

// The forms are widgets, so this test needs a full application object.
QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
