// The supplies catalogue: supply groups and supply items.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "supplies/ProductGrU.h"
#include "supplies/ProductU.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using testui::choose;
using testui::clickRow;
using testui::column;
// Two groups, the second with status N, and one item in each. init reloads this before every test,
// so rows a test adds are found by ids above 2.
const QString kFixture =
    uR"(
    INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES
      (1, 'กระดาษและสมุด', 'Y'), (2, 'เครื่องเขียน', 'N');
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y'), (2, 2, 'ปากกาลูกลื่น สีน้ำเงิน', 'ด้าม', 'Y');
)"_s;

// Collects the horizontal header caption of every column, in column order, from the display role.
QStringList headers(const QAbstractItemModel *m) {
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Collects the display text of one column for every model row, top to bottom, as the grid's model
// holds it after loading.
QStringList column(const ui::DataGrid *grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}

}  // namespace

// All tests share one database made in initTestCase. init resets both catalogue tables to kFixture
// before each test, so no test depends on what an earlier one saved.
class TestCatalogue : public QObject {
    Q_OBJECT
    QString dbName;
    // Created once in initTestCase; scalar reads back what the forms wrote through its slip
    // connection.
    std::unique_ptr<TDataModule1> dm;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"catalogue"_s);
        dm = std::make_unique<TDataModule1>();
        // A supplies clerk: the catalogue forms are on the supplies tab.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"ca_clerk"_s, registry::menuSetFor(5).role));
    }
    // Items are deleted before groups because items refer to groups by product_group_id.
    void init() {
        testdb::run(dbName, u"DELETE FROM product_main_list; DELETE FROM product_group;"_s + kFixture);
    }

    // In both rows the second column lists the group names. For the groups form that is each
    // group's own name; for the items form it is each item's group (item 1 in group 1, item 2 in
    // group 2).
    void formsShowTheirLists_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("secondColumn");
        QTest::newRow("groups") << u"ProductGrFrm"_s << u"ฟอร์มบันทึก ประเภทวัสดุสำนักงาน"_s
                                << u"ฟอร์มบันทึก ประเภทวัสดุสำนักงาน"_s
                                << QStringList{u"#"_s, u"ประเภท"_s, u"สถานะ"_s}
                                << QStringList{u"กระดาษและสมุด"_s, u"เครื่องเขียน"_s};
        QTest::newRow("items") << u"ProductFrm"_s << u"ฟอร์มบันทึก รายการวัสดุสำนักงาน"_s
                               << u"ฟอร์มบันทึก รายการวัสดุสำนักงาน"_s
                               << QStringList{u"#"_s, u"ประเภท"_s, u"รายการ"_s, u"หน่วยนับ"_s, u"สถานะ"_s}
                               << QStringList{u"กระดาษและสมุด"_s, u"เครื่องเขียน"_s};
    }
    // The model tester is attached before show, so its consistency checks watch the model while it
    // loads and report failures through QtTest. Every form must open with its edit box disabled.
    void formsShowTheirLists() {
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, header);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, secondColumn);
        std::unique_ptr<ui::MasterDataForm> f;
        if (form == u"ProductGrFrm"_s)
            f = std::make_unique<TProductGrFrm>();
        else
            f = std::make_unique<TProductFrm>();
        auto *grid = f->findChild<ui::DataGrid *>(u"cxGrid1"_s);
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f->show();
        QCOMPARE(f->windowTitle(), title);
        QCOMPARE(f->findChild<ui::HeaderBar *>()->caption(), header);
        QCOMPARE(headers(grid->model()), columns);
        QCOMPARE(column(grid, 1), secondColumn);
        QVERIFY(!f->findChild<QGroupBox *>(u"cxGroupBox1"_s)->isEnabled());
    }

    // Add, type, save, then Edit and click the grid: the box opens and locks with each step, and
    // no message appears.
    void groupQuickPath() {
        ui::MessageRecorder rec;
        TProductGrFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.focusWidget(), f.cxDBTextEdit1);
        testui::type(f.cxDBTextEdit1, u"วัสดุ 'ไฟฟ้า'"_s);
        // Index 1 of the status combo stores N, which is what the query below expects.
        f.cxDBComboBox1->setCurrentIndex(1);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(scalar(u"SELECT CONCAT(product_group_name, '/', product_group_status) FROM product_group "
                        "WHERE product_group_id > 2"_s),
                 u"วัสดุ 'ไฟฟ้า'/N"_s);
        // 3 rows: the two fixture groups plus the one just saved.
        QCOMPARE(f.cxGrid1->model()->rowCount(), 3);

        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        clickRow(f.cxGrid1, 0);  // a click in the grid locks the box again
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QVERIFY(rec.shown.empty());
    }

    // Save reloads the list and starts the next item; closing then writes nothing more.
    void itemSaveStartsTheNextItem() {
        // The form lives in its own block, so it is closed and gone before the final row count is
        // read.
        ui::MessageRecorder rec;
        {
            TProductFrm f;
            f.show();
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            QCOMPARE(f.focusWidget(), f.cxDBTextEdit1);
            // After Edit, Add moves focus from the name box to the group lookup. The lookup holds
            // both groups, the N one included.
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            QCOMPARE(f.focusWidget(), f.cxDBLookupComboBox1);
            QCOMPARE(f.cxDBLookupComboBox1->count(), 2);
            choose(f.cxDBLookupComboBox1, f.cxDBLookupComboBox1->findText(u"เครื่องเขียน"_s));
            testui::type(f.cxDBTextEdit1, u"ดินสอดำ 2B"_s);
            testui::type(f.cxDBTextEdit2, u"แท่ง"_s);
            f.cxDBComboBox1->setCurrentText(u"Y"_s);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);

            // Choosing เครื่องเขียน stores group id 2; the name, units and status are stored as
            // typed.
            QCOMPARE(scalar(u"SELECT CONCAT(product_group_id, '/', product_name, '/', product_units, '/', "
                            "product_status) FROM product_main_list WHERE product_id > 2"_s),
                     u"2/ดินสอดำ 2B/แท่ง/Y"_s);
            // The reloaded list shows the new item with its group, and a fresh row waits for the next one.
            QCOMPARE(f.DataQr.recordCount(), 4);
            QCOMPARE(f.cxGrid1->model()->index(2, 1).data().toString(), u"เครื่องเขียน"_s);
            QCOMPARE(f.cxGrid1->model()->index(2, 2).data().toString(), u"ดินสอดำ 2B"_s);
            // recordCount 4 counts three saved items plus the waiting new row. That row is current
            // at index 3, in insert state.
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
            QCOMPARE(f.DataQr.current(), 3);
            QVERIFY(f.cxGroupBox1->isEnabled());
            QCOMPARE(f.focusWidget(), f.cxDBLookupComboBox1);
            QCOMPARE(f.cxDBTextEdit1->text(), QString());

            // No grid-click handler: the box stays open (the untouched new row is dropped).
            clickRow(f.cxGrid1, 0);
            QVERIFY(f.cxGroupBox1->isEnabled());
            // The click drops the untouched row, leaving the three saved items.
            QCOMPARE(f.DataQr.recordCount(), 3);
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            f.close();
        }
        // Still 3: two fixture items plus ดินสอดำ. The Add just before close wrote no row.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM product_main_list"_s), u"3"_s);
        QVERIFY(rec.shown.empty());
    }

    // With both tables empty the group lookup has nothing to choose. Saving still succeeds without
    // an error and stores a null group.
    void itemWithoutAnyGroup() {
        testdb::run(dbName, u"DELETE FROM product_main_list; DELETE FROM product_group;"_s);
        ui::MessageRecorder rec;
        TProductFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QCOMPARE(f.cxDBLookupComboBox1->count(), 0);
        testui::type(f.cxDBTextEdit1, u"ซองจดหมาย"_s);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        // COALESCE turns the null group id into the text null, because CONCAT with a NULL argument
        // gives NULL. The expected 1/null means exactly one such item with no group.
        QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), '/', COALESCE(MAX(product_group_id), 'null')) FROM "
                        u"product_main_list "
                        "WHERE product_name = 'ซองจดหมาย'"_s),
                 u"1/null"_s);
        // 2 = the saved item plus the fresh row that save starts for the next item.
        QCOMPARE(f.DataQr.recordCount(), 2);
    }
};

// QTEST_MAIN creates a full application object, which the widget forms in these tests need.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
