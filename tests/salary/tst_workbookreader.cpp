// The workbook reader on workbooks that LibreOffice wrote (fixtures/): the sheet as a table, cells as
// text or whole numbers, and a clear Thai message for every file (damaged ones too), sheet, header or
// cell it cannot use.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/xls/WorkbookReader.h"
#include "salary/core/SlipWorkbook.h"
#include "tests/support/LibreOffice.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
QString fixture(const QString &name) {
    return testdb::sourcePath(u"tests/salary/fixtures/"_s + name);
}
QStringList expectedHeader() {
    QStringList h;
    for (int n = 1; n <= 79; ++n) h << u"Column%1"_s.arg(n);
    return h;
}
}  // namespace

class TestWorkbookReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // The rows the salary import takes: up to the first empty Column1, every cell as its text in
    // column order; a sheet without every column gives none.
    void slipRows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lastCid");
        QTest::newRow("three rows") << u"good.xls"_s << 3 << u"3100100100103"_s;
        QTest::newRow("empty Column1 in the middle") << u"gap.xls"_s << 1 << u"3100100100101"_s;
        QTest::newRow("empty Column1 in the first row") << u"firstempty.xls"_s << 0 << QString();
    }
    void slipRows() {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(QString, lastCid);
        const xls::WorkbookReader book(fixture(file), salary::slipSheetName());
        QCOMPARE(salary::slipRowCount(book), count);
        const QList<salary::SlipRow> rows = salary::slipRows(book, count);
        QCOMPARE(rows.size(), count);
        for (const salary::SlipRow &row : rows) QCOMPARE(row.size(), 79);
        if (count == 0) return;
        QCOMPARE(rows.first().mid(0, 2), (QStringList{u"2569"_s, u"01"_s}));
        QCOMPARE(rows.first().at(13), u"2534100"_s);
        QCOMPARE(rows.last().at(2), lastCid);
    }
    // The demo workbook again, every Column14 amount a formula whose result is the amount and every
    // Column1 a formula whose result is the year's text (so it also decides where the rows end), as
    // LibreOffice writes it in either format: the rows are those of the demo workbook. Its cells are
    // taken as the reader gives them (tst_workbookconformance holds them against xlrd's).
    void formulaAmounts_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("xls") << u"xls"_s;
        QTest::newRow("xlsx") << u"xlsx"_s;
    }
    void formulaAmounts() {
        QFETCH(QString, format);
        const xls::WorkbookReader plain(testdb::sourcePath(u"db/demo/salary-2569-12.xls"_s),
                                        salary::slipSheetName());
        const int count = salary::slipRowCount(plain);
        QVERIFY(count > 0);
        const int amount = plain.fieldIndex(u"Column14"_s);
        const int first = plain.fieldIndex(u"Column1"_s);
        QString rows;
        int formulas = 0;
        for (int r = -1; r < plain.rowCount(); ++r) {
            rows += u"<table:table-row>"_s;
            for (int c = 0; c < plain.columnCount(); ++c) {
                const xls::SheetCell cell = plain.cell(r, c);
                const QString value = QString::number(cell.number, 'g', 17);
                if (cell.kind == xls::SheetCell::Null) {
                    rows += u"<table:table-cell/>"_s;
                } else if (cell.kind == xls::SheetCell::Text && r >= 0 && c == first) {
                    rows += u"<table:table-cell table:formula=\"%1\"/>"_s.arg(
                        (u"of:=\""_s + cell.text + u"\""_s).toHtmlEscaped());
                    ++formulas;
                } else if (cell.kind == xls::SheetCell::Text) {
                    rows +=
                        u"<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>"_s
                            .arg(cell.text.toHtmlEscaped());
                } else if (cell.kind == xls::SheetCell::Number && r >= 0 && c == amount) {
                    rows += u"<table:table-cell table:formula=\"of:=%1+0\"/>"_s.arg(value);
                    ++formulas;
                } else {
                    QCOMPARE(cell.kind, xls::SheetCell::Number);
                    rows +=
                        u"<table:table-cell office:value-type=\"float\" office:value=\"%1\"/>"_s.arg(value);
                }
            }
            rows += u"</table:table-row>\n"_s;
        }
        QCOMPARE(formulas, 2 * plain.rowCount());
        const QByteArray fods =
            uR"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="data">
%1</table:table></office:spreadsheet></office:body></office:document>
)"_s.arg(rows)
                .toUtf8();
        const QString name = u"amounts-"_s + format;
        QFile source(dir.filePath(name + u".fods"_s));
        QVERIFY(source.open(QIODevice::WriteOnly) && source.write(fods) == fods.size());
        source.close();
        QString log;
        const QString profile = dir.filePath(u"lo"_s);
        const QString made =
            testdb::convertWithLibreOffice(source.fileName(), format, dir.filePath(u"made"_s), profile, &log);
        QVERIFY2(!made.isEmpty(), qPrintable(log));
        // The amounts are still formulas there: LibreOffice reads them back as formulas.
        const QString back =
            testdb::convertWithLibreOffice(made, u"fods"_s, dir.filePath(u"back"_s), profile, &log);
        QVERIFY2(!back.isEmpty(), qPrintable(log));
        QFile backFile(back);
        QVERIFY(backFile.open(QIODevice::ReadOnly));
        QCOMPARE(backFile.readAll().count("table:formula=\"of:="), formulas);

        const xls::WorkbookReader withFormulas(made, salary::slipSheetName());
        QCOMPARE(salary::slipRowCount(withFormulas), count);
        QCOMPARE(salary::slipRows(withFormulas, count), salary::slipRows(plain, count));
    }
    void slipRowsNeedEveryColumn() {
        const xls::WorkbookReader book(fixture(u"missing.xls"_s), salary::slipSheetName());
        QVERIFY_THROWS_EXCEPTION(xls::ReadError, salary::slipRowCount(book));
        QVERIFY_THROWS_EXCEPTION(xls::ReadError, salary::slipRows(book, 1));
    }
    void sheetAsTable() {
        xls::WorkbookReader book(fixture(u"good.xls"_s), u"data"_s);
        QCOMPARE(book.fieldNames(), expectedHeader());
        book.requireFields(expectedHeader());
        QCOMPARE(book.rowCount(), 3);
        QCOMPARE(book.text(0, 0), u"2569"_s);
        QCOMPARE(book.text(0, 1), u"01"_s);  // a text cell keeps its leading zero
        QCOMPARE(book.text(0, 4), u"สมศรี"_s);
        QCOMPARE(book.text(2, 5), u"โอ'ไบรอัน"_s);
        // Amounts are number cells (stored as floating point) and read as their whole value.
        QCOMPARE(book.wholeNumber(0, 13), 2534100LL);
        QCOMPARE(book.text(0, 13), u"2534100"_s);
        QCOMPARE(book.wholeNumber(2, 15), 350005LL);
        // An empty cell is null, reads 0 as a number and empty as text.
        QVERIFY(book.isNull(0, 14));
        QCOMPARE(book.wholeNumber(0, 14), 0LL);
        QVERIFY(book.text(0, 14).isEmpty());
        QVERIFY(!book.isNull(0, 0));
        // Outside the sheet is null, not a fault.
        QVERIFY(book.isNull(3, 0));
        QVERIFY(book.isNull(0, 79));
        // Columns left and right of the sheet too, in every reading (the fuzz run found the left one
        // reading before the field names).
        for (const int column : {-1, 79, 300}) {
            QVERIFY(book.isNull(0, column));
            QVERIFY(book.text(0, column).isEmpty());
            QCOMPARE(book.wholeNumber(0, column), 0LL);
        }
    }

    void emptyFirstColumnInTheMiddle() {
        xls::WorkbookReader book(fixture(u"gap.xls"_s), u"data"_s);
        QCOMPARE(book.rowCount(), 3);
        QVERIFY(!book.isNull(0, 0));
        QVERIFY(book.isNull(1, 0));
        QVERIFY(!book.isNull(2, 0));
    }

    void unusableFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString good = fixture(u"good.xls"_s);
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        auto write = [this](const QString &name, const QByteArray &data) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
                qFatal("cannot write %s", qPrintable(name));
            return f.fileName();
        };
        QByteArray scrambled = bytes;
        for (qsizetype i = 1024; i < scrambled.size(); i += 7) scrambled[i] = char(scrambled[i] ^ 0x5a);
        QTest::newRow("no such file") << dir.filePath(u"none.xls"_s) << u"ไม่พบไฟล์"_s;
        QTest::newRow("text, not a workbook")
            << write(u"text.xls"_s, "Column1,Column2\n2569,01\n") << u"ไม่สามารถอ่านไฟล์ text.xls ได้"_s;
        QTest::newRow("empty file") << write(u"empty.xls"_s, {}) << u"ไม่สามารถอ่านไฟล์ empty.xls ได้"_s;
        QTest::newRow("cut short") << write(u"short.xls"_s, bytes.left(1536))
                                   << u"ไม่สามารถอ่านไฟล์ short.xls ได้"_s;
        QTest::newRow("scrambled") << write(u"scrambled.xls"_s, scrambled)
                                   << u"ไม่สามารถอ่านไฟล์ scrambled.xls ได้"_s;
        QTest::newRow("no sheet data")
            << fixture(u"othersheet.xls"_s) << u"ไม่พบแผ่นงาน (Sheet) ชื่อ \"data\" ในไฟล์ othersheet.xls"_s;
        // Workbooks a fuzz run found that made FreeXL 1.0.6, the reader before ours, read out of
        // bounds (the first crashed it): a clear refusal now.
        QTest::newRow("crashed FreeXL")
            << testdb::sourcePath(u"tests/platform/xls/fixtures/freexl-open-segfault.xls"_s)
            << u"ไม่สามารถอ่านไฟล์ freexl-open-segfault.xls ได้"_s;
        QTest::newRow("made FreeXL read past a stack buffer")
            << testdb::sourcePath(u"fuzz/freexl-iconv-stack-underflow.xls"_s)
            << u"ไม่สามารถอ่านไฟล์ freexl-iconv-stack-underflow.xls ได้"_s;
    }
    void unusableFile() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        try {
            xls::WorkbookReader book(path, u"data"_s);
            QFAIL("opened");
        } catch (const xls::ReadError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        // The program goes on reading.
        xls::WorkbookReader next(fixture(u"good.xls"_s), u"data"_s);
        QCOMPARE(next.rowCount(), 3);
    }

    void missingHeaderField() {
        xls::WorkbookReader book(fixture(u"missing.xls"_s), u"data"_s);
        QCOMPARE(book.columnCount(), 78);
        try {
            book.requireFields(expectedHeader());
            QFAIL("accepted");
        } catch (const xls::ReadError &e) {
            QVERIFY2(e.message().contains(u"ไม่มีคอลัมน์ที่ต้องใช้ 1 คอลัมน์: Column79"_s), qPrintable(e.message()));
        }
    }

    void notAWholeNumber_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("fraction") << u"badlast.xls"_s << 2
                                  << u"แผ่นงาน \"data\" แถวที่ 4 คอลัมน์ Column17: 12.5 ไม่ใช่จำนวนเต็ม"_s;
        QTest::newRow("text") << u"textamount.xls"_s << 1
                              << u"แผ่นงาน \"data\" แถวที่ 3 คอลัมน์ Column17: \"12O\" ไม่ใช่ตัวเลขจำนวนเต็ม"_s;
    }
    void notAWholeNumber() {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(QString, message);
        xls::WorkbookReader book(fixture(file), u"data"_s);
        QCOMPARE(book.wholeNumber(row - 1, 16), 0LL);  // the row before reads
        try {
            book.wholeNumber(row, 16);
            QFAIL("read");
        } catch (const xls::ReadError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
