// Grids over datasets: columns fit what they show, dates and amounts read as the office reads them.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include "platform/core/Dates.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestGrid : public QObject {
    Q_OBJECT
    db::Connection conn;
    QString dbName;

private slots:
    void initTestCase() {
        dbName = testdb::create(u"grid"_s, false,
                                uR"(
            CREATE TABLE g (id INT PRIMARY KEY, unit VARCHAR(20), name VARCHAR(255), amount DECIMAL(12,2), d DATE)
                DEFAULT CHARSET=tis620;
            INSERT INTO g VALUES
              (1, 'รีม', 'กระดาษถ่ายเอกสาร A4 80 แกรม สำหรับงานสารบรรณของสำนักงานจังหวัด', 1234567.5, '2026-12-13'),
              (2, 'ด้าม', 'ปากกา', 12, '2024-02-29'),
              (3, NULL, NULL, NULL, NULL);)"_s);
        testdb::connect(conn, dbName);
    }
    void cleanup() { dates::setEra(dates::Era::Buddhist); }

    void columnsFitAndValuesReadAsTheOfficeReads_data() {
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("date");
        QTest::newRow("buddhist era") << false << u"13/12/2569"_s;
        QTest::newRow("gregorian setting") << true << u"13/12/2026"_s;
    }
    void columnsFitAndValuesReadAsTheOfficeReads() {
        QFETCH(bool, gregorian);
        QFETCH(QString, date);
        dates::setEra(gregorian ? dates::Era::Gregorian : dates::Era::Buddhist);
        db::Dataset ds(conn);
        ds.setSql(u"select * from g order by id"_s);
        ui::DataGrid grid(
            ds,
            {ui::GridColumn::text(u"หน่วยนับ"_s, u"unit"_s), ui::GridColumn::text(u"จำนวนเงิน"_s, u"amount"_s),
             ui::GridColumn::text(u"รายการ"_s, u"name"_s), ui::GridColumn::text(u"วันที่รับ"_s, u"d"_s)});
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.resize(900, 300);
        grid.show();
        ds.open();
        QCOMPARE(testui::column(&grid, 1), (QStringList{u"1,234,567.50"_s, u"12.00"_s, QString()}));
        QCOMPARE(testui::column(&grid, 3),
                 (QStringList{date, date == u"13/12/2569"_s ? u"29/2/2567"_s : u"29/2/2024"_s, QString()}));
        QCOMPARE(grid.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // Short texts and headers are not cut; a long one is held to the maximum and wraps.
        const QFontMetrics fm = grid.fontMetrics();
        for (int c : {0, 1, 3}) {
            const QString widest = c == 0 ? u"หน่วยนับ"_s : c == 1 ? u"1,234,567.50"_s : u"13/12/2569"_s;
            QVERIFY2(grid.columnWidth(c) > fm.horizontalAdvance(widest), qPrintable(QString::number(c)));
        }
        QVERIFY(grid.columnWidth(2) <= std::max(160, fm.averageCharWidth() * 48));
        QVERIFY(grid.columnWidth(2) > fm.horizontalAdvance(u"รายการ"_s));
    }

    // A column that wraps keeps to the maximum width and its rows grow to show the whole text.
    void wrappedColumnGrowsItsRows() {
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS w;
            CREATE TABLE w (id INT PRIMARY KEY, unit VARCHAR(20), name TEXT) DEFAULT CHARSET=tis620;
            INSERT INTO w VALUES (1, 'ชุด', REPEAT('โครงการพัฒนาศักยภาพบุคลากรด้านเทคโนโลยีสารสนเทศ ', 4)),
                                 (2, 'ชิ้น', 'สั้น');)"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from w order by id"_s);
        ui::DataGrid grid(ds, {ui::GridColumn::text(u"หน่วยนับ"_s, u"unit"_s),
                               ui::GridColumn::wrapped(u"รายการ"_s, u"name"_s)});
        grid.resize(600, 300);
        grid.show();
        ds.open();
        const int line = grid.fontMetrics().height();
        QVERIFY(grid.rowHeight(0) >= 2 * line);  // the long name takes more than one line
        QVERIFY(grid.rowHeight(1) < 2 * line);   // a short one stays on one
    }

    // The last column stretches to fill the view; that width is not one the form asked for, so a
    // narrower view later gets a column as wide as its content, not the old stretch.
    void stretchedLastColumnIsNotKeptAsAWidth() {
        db::Dataset ds(conn);
        ds.setSql(u"select id, unit from g order by id"_s);
        ui::DataGrid grid(
            ds, {ui::GridColumn::text(u"รหัส"_s, u"id"_s), ui::GridColumn::text(u"หน่วยนับ"_s, u"unit"_s)});
        grid.resize(1200, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.columnWidth(1) > 800);  // stretched before anything is read
        ds.open();
        grid.resize(300, 300);
        ds.open();
        QVERIFY2(grid.columnWidth(1) < 600, qPrintable(QString::number(grid.columnWidth(1))));
    }

    // An editor bound to a column Save cannot store (another table's, a computed one) takes no
    // typing; one bound to the dataset's own column does, and a list without a table of its own
    // (a buffer the form reads itself) keeps its editors open.
    void editorsOfColumnsThatAreNotStoredAreReadOnly_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("own column") << u"g"_s << u"unit"_s << false;
        QTest::newRow("joined table's column") << u"g"_s << u"other_name"_s << true;
        QTest::newRow("computed column") << u"g"_s << u"twice"_s << true;
        QTest::newRow("no table written") << QString() << u"other_name"_s << false;
    }
    void editorsOfColumnsThatAreNotStoredAreReadOnly() {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, readOnly);
        db::Dataset ds(conn);
        ds.setSql(
            u"select g.id, g.unit, o.name AS other_name, g.amount * 2 AS twice "
            u"from g LEFT JOIN g o ON o.id = g.id + 1 order by g.id"_s);
        if (!table.isEmpty()) ds.setWriteTable(table, QStringList{u"id"_s}, u"g"_s);
        QLineEdit edit;
        ui::bindText(&edit, ds, field);
        ds.open();
        QCOMPARE(edit.isReadOnly(), readOnly);
        edit.show();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("typed"));
        QCOMPARE(ds.isModified(), !readOnly);
        ds.cancel();
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
