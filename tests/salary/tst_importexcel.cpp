// The salary import form on workbooks written by LibreOffice: choosing and counting, the import of a
// good workbook (status "Y", decimals, Thai text byte-exact in tis620, the form reset), the cases that
// must write nothing and leave the form ready to import again, and the period-already-present question.
#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "platform/xls/WorkbookWriter.h"
#include "registry/core/Rights.h"
#include "salary/ImportExcel2U.h"
#include "salary/core/SalarySql.h"
#include "tests/support/LibreOffice.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
QString fixture(const QString &name) {
    return testdb::sourcePath(u"tests/salary/fixtures/"_s + name);
}
const QString kReady = u"ระบบเตรียมข้อมูลเรียบร้อยแล้ว"_s;
const QString kDone = u"นำเข้าข้อมูลสำเร็จ"_s;
// A published month of another period that no import may touch.
const QString kEarlier =
    u"INSERT INTO slip_data (pay_year, pay_month, cid, fname, mn_14, chk_score) VALUES "
    "('2568', '12', '3100100100109', 'เดิม', '25000', 'A');"_s;
}  // namespace

class TestImportExcel : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    db::Connection setup;  // the fixture's: what is beyond the tab's rights, and changes made elsewhere

    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    QString table() {
        return scalar(
            u"SELECT GROUP_CONCAT(CONCAT_WS('/', pay_year, pay_month, cid, chk_score, mn_14) ORDER BY cid, "
            "slip_id SEPARATOR ' ') FROM slip_data"_s);
    }
    // Chooses a workbook through the file edit's button, as the operator does.
    static void choose(TImportExcel2Frm &form, ui::MessageRecorder &rec, const QString &path) {
        rec.fileAnswers.push_back(path);
        form.cxButtonEdit1->findChild<QAction *>(u"cxButtonEdit1Button"_s)->trigger();
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"importexcel"_s);
        qputenv("VARNELAPP_SETTINGS", dir.filePath(u"connect_p.ini"_s).toUtf8());
        qputenv("VARNELAPP_DEPLOY", dir.filePath(u"none.ini"_s).toUtf8());
        dm = std::make_unique<TDataModule1>();
        // The salary tab is the administrators': one of them runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"ie_admin"_s, registry::menuSetFor(9).role));
        testdb::connect(setup, dbName);
    }
    void init() {
        testdb::run(dbName, u"DROP TRIGGER IF EXISTS slip_data_block; DELETE FROM slip_data;"_s + kEarlier);
    }

    void counting_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::newRow("three rows") << u"good.xls"_s << 3;
        QTest::newRow("empty Column1 in the middle") << u"gap.xls"_s << 1;
        QTest::newRow("empty Column1 in the first row") << u"firstempty.xls"_s << 0;
    }
    void counting() {
        QFETCH(QString, file);
        QFETCH(int, count);
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        QVERIFY(!form.cxButton1->isEnabled());
        choose(form, rec, fixture(file));
        QCOMPARE(rec.shown.front().kind, ui::MessageRecorder::Kind::OpenFile);
        QCOMPARE(rec.shown.front().text, u"File Excel"_s);
        QCOMPARE(rec.infos(), QStringList{kReady});
        QCOMPARE(form.cxSpinEdit1->value(), count);
        QCOMPARE(form.cxButton1->isEnabled(), count > 0);
        QCOMPARE(form.cxButtonEdit1->text(), fixture(file));
        QCOMPARE(form.cxGrid1->model()->columnCount(), 79);
        QCOMPARE(form.cxGrid1->model()->headerData(16, Qt::Horizontal).toString(), u"Column17"_s);
        QVERIFY(form.cxGrid1->model()->rowCount() >= count);
        // Cancel in the file dialog keeps what is loaded.
        form.cxButtonEdit1->findChild<QAction *>(u"cxButtonEdit1Button"_s)->trigger();
        QCOMPARE(form.cxButtonEdit1->text(), fixture(file));
        QCOMPARE(form.cxSpinEdit1->value(), count);
    }

    void importGood() {
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, fixture(u"good.xls"_s));
        rec.clear();
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{kDone});
        QCOMPARE(table(),
                 u"2569/01/3100100100101/Y/25341 2569/01/3100100100102/Y/25342 "
                 "2569/01/3100100100103/Y/25343 2568/12/3100100100109/A/25000"_s);
        const QString first = u" FROM slip_data WHERE cid='3100100100101'"_s;
        QCOMPARE(scalar(u"SELECT CONCAT_WS('|', mn_15, mn_16, mn_43, mn_77, mn_78, mn_34, mn_79)"_s + first),
                 u"0|3500.05|28841.05|1500.5|27340.55|ค่าเช่าบ้าน|R0000001"_s);
        // Thai text reaches the server as TIS-620 bytes, unchanged.
        QCOMPARE(
            scalar(u"SELECT HEX(CONCAT(pname, fname, lname, department))"_s + first),
            QString::fromLatin1(db::Connection::encode(u"นางสมศรีใจดีสำนักงานจังหวัดแพร่"_s).toHex().toUpper()));
        QCOMPARE(scalar(u"SELECT lname FROM slip_data WHERE cid='3100100100103'"_s), u"โอ'ไบรอัน"_s);
        // The form is ready for the next workbook.
        QCOMPARE(form.cxSpinEdit1->value(), 0);
        QVERIFY(!form.cxButton1->isEnabled());
        QVERIFY(form.cxProgressBar1->isHidden());
        QVERIFY(form.cxButtonEdit1->text().isEmpty());
        QCOMPARE(form.cxGrid1->model()->rowCount(), 0);
    }

    // Each case writes nothing, says why in Thai, and the same form then imports a good workbook.
    void allOrNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("importable");  // the workbook loads and Import can be clicked
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("load");  // the server takes a local load (rows written normalised)
        QTest::newRow("fraction in the last row")
            << u"badlast.xls"_s << QString() << true << u"แผ่นงาน \"data\" แถวที่ 4 คอลัมน์ Column17"_s << true;
        QTest::newRow("text amount") << u"textamount.xls"_s << QString() << true
                                     << u"แผ่นงาน \"data\" แถวที่ 3 คอลัมน์ Column17"_s << true;
        QTest::newRow("missing column") << u"missing.xls"_s << QString() << false << u"Column79"_s << true;
        QTest::newRow("server refuses a row")
            << u"good.xls"_s
            << u"CREATE TRIGGER slip_data_block BEFORE INSERT ON slip_data FOR EACH ROW "
               "IF NEW.cid = '3100100100103' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row refused'; END IF"_s
            << true << u"row refused"_s << true;
        QTest::newRow("server refuses a row of the INSERTs")
            << u"good.xls"_s
            << u"CREATE TRIGGER slip_data_block BEFORE INSERT ON slip_data FOR EACH ROW "
               "IF NEW.cid = '3100100100103' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row refused'; END IF"_s
            << true << u"row refused"_s << false;
        // Where the rows go in as INSERTs, the normalisation that follows them still undoes them all.
        QTest::newRow("normalisation fails after the inserts")
            << u"good.xls"_s
            << u"CREATE TRIGGER slip_data_block BEFORE UPDATE ON slip_data FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'update refused'"_s
            << true << u"update refused"_s << false;
    }
    void allOrNothing() {
        QFETCH(QString, file);
        QFETCH(QString, trigger);
        QFETCH(bool, importable);
        QFETCH(QString, message);
        QFETCH(bool, load);
        const testdb::LocalData server(setup, load);
        if (!trigger.isEmpty()) setup.execute(trigger);
        const QString before = table();
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, fixture(file));
        QCOMPARE(form.cxButton1->isEnabled(), importable);
        if (importable) {
            const int count = form.cxSpinEdit1->value();
            QTest::mouseClick(form.cxButton1, Qt::LeftButton);
            QCOMPARE(rec.infos(), QStringList{kReady});
            // The form is left as it was before the click: the same workbook can be imported again.
            QCOMPARE(form.cxSpinEdit1->value(), count);
            QVERIFY(form.cxButton1->isEnabled());
            QVERIFY(form.cxProgressBar1->isHidden());
            QCOMPARE(form.cxButtonEdit1->text(), fixture(file));
        }
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().front().contains(message), qPrintable(rec.errors().front()));
        QCOMPARE(table(), before);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='N'"_s), u"0"_s);

        testdb::run(dbName, u"DROP TRIGGER IF EXISTS slip_data_block;"_s);
        rec.clear();
        choose(form, rec, fixture(u"good.xls"_s));
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos(), (QStringList{kReady, kDone}));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score='Y'"_s), u"3"_s);
    }

    // The demo month imports whole and adds up as a slip does: receipts, deductions, the amount paid
    // into the bank; it then publishes without a value too wide for the published table.
    void demoWorkbook() {
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, testdb::sourcePath(u"db/demo/salary-2569-12.xls"_s));
        QCOMPARE(form.cxSpinEdit1->value(), 18);
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), (QStringList{kReady, kDone}));
        const QString month = u" FROM slip_data WHERE pay_year='2569' AND pay_month='12' AND chk_score='Y'"_s;
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT cid)"_s + month), u"18"_s);
        QCOMPARE(scalar(u"SELECT SUM(ROUND(mn_14 + mn_16 + mn_24 + mn_28 + mn_42, 2) <> ROUND(mn_43, 2))"_s +
                        month),
                 u"0"_s);
        QCOMPARE(scalar(u"SELECT SUM(ROUND(mn_44 + mn_46 + mn_48 + mn_50 + mn_57 + mn_58 + mn_61, 2) <> "
                        "ROUND(mn_77, 2))"_s +
                        month),
                 u"0"_s);
        QCOMPARE(
            scalar(u"SELECT SUM(ROUND(mn_43 - mn_77, 2) <> ROUND(mn_78, 2)) + SUM(mn_78 <= 0)"_s + month),
            u"0"_s);
        QCOMPARE(salary::publish(dm->slip), quint64(18));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal WHERE pay_month_name='ธันวาคม'"_s), u"18"_s);
        setup.execute(u"DELETE FROM apr_horizontal"_s);
    }

    // The demo month saved again as .xlsx by a current spreadsheet program imports the same rows as
    // the .xls; the file dialog offers both kinds.
    void xlsxWorkbook() {
        QString log;
        const QString xlsx =
            testdb::convertWithLibreOffice(testdb::sourcePath(u"db/demo/salary-2569-12.xls"_s), u"xlsx"_s,
                                           dir.filePath(u"xlsx"_s), dir.filePath(u"lo"_s), &log);
        QVERIFY2(!xlsx.isEmpty(), qPrintable(log));
        QString imported[2];
        for (const QString &path : {testdb::sourcePath(u"db/demo/salary-2569-12.xls"_s), xlsx}) {
            init();
            ui::MessageRecorder rec;
            TImportExcel2Frm form;
            choose(form, rec, path);
            QCOMPARE(rec.shown.front().filter, u"Excel File .xls .xlsx (*.xls *.xlsx)"_s);
            QCOMPARE(form.cxSpinEdit1->value(), 18);
            QTest::mouseClick(form.cxButton1, Qt::LeftButton);
            QCOMPARE(rec.infos(), (QStringList{kReady, kDone}));
            imported[path == xlsx] = scalar(
                u"SELECT GROUP_CONCAT(CONCAT_WS('/', "_s + salary::columns().join(u", "_s) +
                u") ORDER BY cid SEPARATOR '\n') FROM slip_data WHERE pay_year='2569' AND chk_score='Y'"_s);
        }
        QVERIFY(imported[0].count(u'\n') == 17);
        QCOMPARE(imported[1], imported[0]);
    }

    // More rows than one INSERT carries: every batch boundary keeps each row once, in order.
    void manyRows() {
        const int rows = 2 * TImportExcel2Frm::kBatchRows + 1;
        QList<xls::WorkbookWriter::Column> columns;
        for (int n = 1; n <= 79; ++n)
            columns.append({u"Column%1"_s.arg(n), xls::WorkbookWriter::Format::General});
        const QString path = dir.filePath(u"many.xls"_s);
        {
            xls::WorkbookWriter writer(path, columns, rows, u"data"_s);
            for (int r = 0; r < rows; ++r) {
                QVariantList cells{u"2569"_s, u"02"_s, u"31001%1"_s.arg(r, 8, 10, QLatin1Char('0')), u"นาย"_s,
                                   u"ทดสอบ%1"_s.arg(r)};
                while (cells.size() < 13) cells << u"ข้อความ"_s;
                cells[8] = u"06"_s;  // bank codes as wide as they are published
                cells[10] = u"0123"_s;
                cells << double(100 * r + 50);  // Column14 in satang: r baht 50 satang
                writer.addRow(cells);
            }
            writer.finish();
        }
        const qlonglong satang = 100LL * rows * (rows - 1) / 2 + 50LL * rows;
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, path);
        QCOMPARE(form.cxSpinEdit1->value(), rows);
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos(), (QStringList{kReady, kDone}));
        QCOMPARE(
            scalar(u"SELECT COUNT(DISTINCT cid) FROM slip_data WHERE pay_month='02' AND chk_score='Y'"_s),
            QString::number(rows));
        QCOMPARE(scalar(u"SELECT ROUND(SUM(mn_14), 2) FROM slip_data WHERE pay_month='02'"_s),
                 u"%1.%2"_s.arg(satang / 100).arg(satang % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(scalar(u"SELECT CONCAT(fname, '|', mn_14) FROM slip_data WHERE cid='31001%1'"_s.arg(
                     rows - 1, 8, 10, QLatin1Char('0'))),
                 u"ทดสอบ%1|%2.5"_s.arg(rows - 1).arg(rows - 1));
    }

    // A workbook without every header field: one message, not "ready" first, and the counter back
    // at 0 after a workbook that was ready.
    void missingFieldOneMessage() {
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, fixture(u"good.xls"_s));
        QCOMPARE(form.cxSpinEdit1->value(), 3);
        rec.clear();
        choose(form, rec, fixture(u"missing.xls"_s));
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().front().contains(u"Column79"_s), qPrintable(rec.errors().front()));
        QCOMPARE(form.cxSpinEdit1->value(), 0);
        QVERIFY(!form.cxButton1->isEnabled());
    }

    // Values as a spreadsheet hands them over: amounts typed as text, the month as a number, fields
    // in another order, and a text wider than its published column, refused with row, column, value
    // and width.
    void sheetValues_data() {
        QTest::addColumn<int>("column");  // the ColumnN given `value` in the second row
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("swapped");     // Column2 written before Column1
        QTest::addColumn<QString>("stored");   // the second row's year/month/cid/mn_14 afterwards
        QTest::addColumn<QString>("refusal");  // or the error shown
        QTest::newRow("an amount typed as text")
            << 14 << QVariant(u"2534100"_s) << false << u"2569/01/3100100100202/25341"_s << QString();
        QTest::newRow("a month as a number")
            << 2 << QVariant(3.0) << false << u"2569/03/3100100100202/123.45"_s << QString();
        QTest::newRow("Column1 and Column2 by name")
            << 0 << QVariant() << true << u"2569/01/3100100100202/123.45"_s << QString();
        QTest::newRow("a bank code wider than published")
            << 9 << QVariant(u"006"_s) << false << QString()
            << u"แผ่นงาน \"data\" แถวที่ 3 คอลัมน์ Column9: \"006\" ยาว 3 ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ 2"_s;
        QTest::newRow("an amount as other text")
            << 14 << QVariant(u"25341.00"_s) << false << QString()
            << u"แผ่นงาน \"data\" แถวที่ 3 คอลัมน์ Column14: \"25341.00\" ไม่ใช่จำนวนเต็ม"_s;
    }
    void sheetValues() {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, swapped);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        QList<xls::WorkbookWriter::Column> header;
        QList<int> order;  // the ColumnN of each sheet column
        for (int n = 1; n <= 79; ++n) order << n;
        if (swapped) order.swapItemsAt(0, 1);
        for (int n : order) header.append({u"Column%1"_s.arg(n), xls::WorkbookWriter::Format::General});
        const QString path = dir.filePath(u"values.xls"_s);
        {
            xls::WorkbookWriter writer(path, header, 2, u"data"_s);
            for (int r = 1; r <= 2; ++r) {
                QMap<int, QVariant> cells{
                    {1, u"2569"_s},  {2, u"01"_s}, {3, u"31001001002%1"_s.arg(r, 2, 10, QLatin1Char('0'))},
                    {5, u"ทดสอบ"_s}, {9, u"06"_s}, {14, 12345.0}};
                if (r == 2 && column > 0) cells[column] = value;
                QVariantList row;
                for (int n : order) row << cells.value(n);
                writer.addRow(row);
            }
            writer.finish();
        }
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, path);
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(rec.errors(), QStringList());
            QCOMPARE(rec.infos(), (QStringList{kReady, kDone}));
            QCOMPARE(scalar(u"SELECT CONCAT_WS('/', pay_year, pay_month, cid, mn_14) FROM slip_data WHERE "
                            "cid='3100100100202'"_s),
                     stored);
            return;
        }
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().front().contains(refusal), qPrintable(rec.errors().front()));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data"_s), u"1"_s);
        QVERIFY(form.cxButton1->isEnabled());
    }

    void periodAlreadyPresent() {
        testdb::run(dbName,
                    u"INSERT INTO slip_data (pay_year, pay_month, cid, chk_score) VALUES "
                    "('2569', '01', '3100100100101', 'Y'), ('2569', '01', '3100100100102', 'Y');"_s);
        ui::MessageRecorder rec;
        TImportExcel2Frm form;
        choose(form, rec, fixture(u"good.xls"_s));
        rec.confirmAnswers = {false};
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        const QStringList asked = rec.texts(ui::MessageRecorder::Kind::Confirm);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.front().contains(u"ปี พ.ศ. 2569 เดือน 01 มีอยู่แล้ว 2 รายการ"_s), qPrintable(asked.front()));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data"_s), u"3"_s);
        QVERIFY(form.cxButton1->isEnabled());
        // OK adds the rows again, as an import always has.
        rec.confirmAnswers = {true};
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos().last(), kDone);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE pay_year='2569' AND pay_month='01'"_s),
                 u"5"_s);
    }
};

QTEST_MAIN(TestImportExcel)
#include "tst_importexcel.moc"
