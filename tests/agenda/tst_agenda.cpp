// The executive register and the province's directory.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "agenda/DataU.h"
#include "agenda/MNRegisU.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using testui::clickRow;
// Two executives in mn_items, the second with m_numb 99, and three directory rows; row 3's doubled
// single quotes store one quote on each side of the word, which the "quote" search row looks for.
const QString kFixture =
    uR"(
    INSERT INTO mn_items (m_id, m_fullname, m_position, m_position_full, m_numb, m_position_sub, m_status) VALUES
      (1, 'นายสมชาย ศรีสุวรรณ', 'ผวจ.แพร่', 'ผู้ว่าราชการจังหวัดแพร่', 1, 'Report1', 'Y'),
      (2, 'นางวิไล ทองคำ', 'รอง ผวจ.', 'รองผู้ว่าราชการจังหวัด', 99, 'Report1', 'Y');
    INSERT INTO mn_group_province (m_id, m_office, m_fullname, m_position, m_tel1, m_status) VALUES
      (1, 'ศาลากลางจังหวัดแพร่', 'นายสมชาย ศรีสุวรรณ', 'ผู้ว่าราชการจังหวัด', '054-511411', 'Yes'),
      (2, 'สำนักงานสาธารณสุข', 'นายแพทย์ธีรวัฒน์ ใจเย็น', 'นายแพทย์สาธารณสุขจังหวัด', '054-511145', 'Yes'),
      (3, 'ร้าน ''โอเค'' การค้า', 'นางสาวพิมพ์ สายทอง', 'ผู้จัดการ', '', 'No');
)"_s;

}  // namespace

// Drives the executive register form (TMNRegisFrm) and the directory form (TDataFrm) through their
// widgets against a test database, then reads the stored rows back through scalar().
class TestAgenda : public QObject {
    Q_OBJECT
    QString dbName;
    // Built once in initTestCase, after the database exists, and kept for every test; its slip
    // connection is what scalar() queries through.
    std::unique_ptr<TDataModule1> dm;
    // Returns the query's value as text, so the counts below are compared with strings such as
    // "3".
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"agenda"_s);
        dm = std::make_unique<TDataModule1>();
        // The executives (activity_menu) and the directory (manager_menu) are both tabs of the general
        // menu set: its clerk runs them.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"ag_clerk"_s, registry::menuSetFor(0).role));
    }
    // Runs before each test: both tables are emptied and refilled from kFixture, so rows saved by
    // one test never reach the next.
    void init() { testdb::run(dbName, u"DELETE FROM mn_items; DELETE FROM mn_group_province;"_s + kFixture); }

    void executiveSaveStartsTheNextRow() {
        // Collects the info and error messages raised while it lives, so the test checks them
        // instead of waiting on dialogs.
        ui::MessageRecorder rec;
        TMNRegisFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        testui::type(f.cxDBTextEdit1, u"นายอำนาจ ปัญญาดี"_s);
        f.cxDBComboBox1->setCurrentText(u"Y"_s);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกสำเร็จ"_s});
        // Ids 1 and 2 come from the fixture, so m_id > 2 can only be the row just saved.
        QCOMPARE(scalar(u"SELECT CONCAT(m_fullname, '/', m_status) FROM mn_items WHERE m_id > 2"_s),
                 u"นายอำนาจ ปัญญาดี/Y"_s);
        // Ready for the next executive.
        QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
        QVERIFY(f.cxGroupBox1->isEnabled());
        // Two fixture rows, the one just saved and the new pending row make 4.
        QCOMPARE(f.DataQr.recordCount(), 4);

        // Again without typing: the message, nothing stored, still one new row pending.
        QVERIFY2(!f.DataQr.isModified(), "new row already changed");
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // A second info message is recorded even though nothing is written.
        QCOMPARE(rec.infos().size(), 2);
        // The table still holds 3 rows, so the untouched pending row was not stored.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_items"_s), u"3"_s);
        QCOMPARE(f.DataQr.recordCount(), 4);

        // Cancel drops it and locks the box.
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        // The pending row is dropped, which leaves the 3 stored rows.
        QCOMPARE(f.DataQr.recordCount(), 3);
        QVERIFY(!f.cxGroupBox1->isEnabled());
    }

    void executiveGridCellsEditInPlace() {
        ui::MessageRecorder rec;
        TMNRegisFrm f;
        f.show();
        QAbstractItemModel *m = f.cxGrid1->model();
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));  // the key
        // Column 2 of row 0 is changed in the grid's model, not through an editor widget.
        QVERIFY(m->setData(m->index(0, 2), u"ผวจ.(ใหม่)"_s, Qt::EditRole));
        // Moving to another row posts the pending edit, which is why the database shows the new
        // position only after this click.
        clickRow(f.cxGrid1, 1);
        QCOMPARE(scalar(u"SELECT m_position FROM mn_items WHERE m_id = 1"_s), u"ผวจ.(ใหม่)"_s);
        QVERIFY(rec.errors().isEmpty());
    }

    // The grid model stays consistent through opening, adding, cancelling, saving and searching.
    void gridModelIsConsistent() {
        ui::MessageRecorder rec;
        TDataFrm f;
        // The tester is attached before show(), so it checks every model signal from the first
        // load onward; QtTest mode turns a violation into a test failure.
        QAbstractItemModelTester tester(f.cxGrid1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        testui::type(f.txtOffice, u"ก"_s);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        f.txtSearch->setText(u"ก"_s);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        // After the search, the grid must have as many rows as ListQr holds.
        QCOMPARE(f.cxGrid1->model()->rowCount(), f.ListQr.recordCount());
        QVERIFY(rec.errors().isEmpty());
    }

    void rankWithoutNameShowsEmpty() {
        TMNRegisFrm f;
        f.show();
        // On the first row, rank 1 resolves to its text in the lookup combo.
        QCOMPARE(f.cxDBLookupComboBox1->currentText(), u"ผู้ว่าราชการจังหวัด"_s);
        f.DataQr.setCurrent(1);
        // Rank 99 matches no entry, so the combo has no selection, while grid column 3 still shows
        // the raw 99.
        QCOMPARE(f.cxDBLookupComboBox1->currentIndex(), -1);
        QCOMPARE(f.cxGrid1->model()->index(1, 3).data().toString(), u"99"_s);
    }

    void directorySearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Each row gives a search text and the ids expected in grid order; the empty text lists
        // all three rows.
        QTest::newRow("office") << u"สาธารณสุข"_s << QStringList{u"2"_s};
        QTest::newRow("name") << u"สมชาย"_s << QStringList{u"1"_s};
        QTest::newRow("position") << u"ผู้จัดการ"_s << QStringList{u"3"_s};
        QTest::newRow("quote") << u"'โอเค'"_s << QStringList{u"3"_s};
        QTest::newRow("all") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s};
    }
    void directorySearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        ui::MessageRecorder rec;
        TDataFrm f;
        f.show();
        f.txtSearch->setText(text);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QStringList found;
        // Collects column 0 of every grid row, so both the order and the count are compared.
        for (int r = 0; r < f.cxGrid1->model()->rowCount(); ++r)
            found << f.cxGrid1->model()->index(r, 0).data().toString();
        QCOMPARE(found, ids);
    }

    void directoryEntries() {
        ui::MessageRecorder rec;
        {
            TDataFrm f;
            f.show();
            QVERIFY(!f.cxButton2->isEnabled());
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            QVERIFY(!f.cxButton2->isEnabled());
            testui::type(f.txtOffice, u"ไม่บันทึก"_s);
            // Queues the Discard answer for the unsaved-changes prompt, so closing goes ahead
            // without saving the typed office.
            rec.unsavedAnswers.push_back(ui::UnsavedAnswer::Discard);
            QTest::mouseClick(f.cxButton4, Qt::LeftButton);  // close without saving
            // The inner scope destroys this form before the count check below.
            QVERIFY(!f.isVisible());
        }
        // Still 3 rows, so the discarded entry was not stored.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_group_province"_s), u"3"_s);

        TDataFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        // Rows 0 to 2 are the fixture, so the new entry is row 3, and cxGrid2 follows it.
        QCOMPARE(f.cxGrid2->currentIndex().row(), 3);  // both grids show the same current row
        testui::type(f.txtFullname, u"นายใหม่ ล่าสุด"_s);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        // After saving, the edit box is locked again.
        QVERIFY(!f.cxGroupBox2->isEnabled());
        // The server stamps the entry; the list shows it.
        QVERIFY(!f.ListQr.fieldText(u"m_update"_s).isEmpty());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_group_province WHERE m_fullname = 'นายใหม่ ล่าสุด' "
                        "AND m_update IS NOT NULL"_s),
                 u"1"_s);
        QVERIFY(rec.errors().isEmpty());
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
