// The workbook reader's own program: its answer checked byte by byte; a reader that crashes on a
// workbook, is killed, fails, outgrows its memory cap, hangs or answers with anything but a sheet
// reported as a file that cannot be read; and the application going on. This test program doubles
// as such a misbehaving reader: started with a sheet name "fake:<how>" it answers as <how> says
// instead of running its tests.
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/xls/ReaderProcess.h"
#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"
#include "tests/platform/xls/Encoded.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using xls::test::encoded;

// A sheet of two rows and two columns: a header and one record.
QByteArray smallSheet() {
    return encoded([](xls::SheetEncoder &e) {
        e.begin(2, 2);
        e.text("Column1");
        e.text("Column2");
        e.number(2569);
        e.null();
    });
}

// A header and one record of every kind a cell can be, one column each.
const QStringList kKindColumns{u"number"_s, u"fraction"_s, u"text"_s, u"true"_s, u"false"_s,
                               u"error"_s,  u"date"_s,     u"time"_s, u"both"_s, u"old"_s};
QByteArray kindsSheet() {
    return encoded([](xls::SheetEncoder &e) {
        e.begin(2, quint16(kKindColumns.size()));
        for (const QString &name : kKindColumns) e.text(name.toUtf8());
        e.number(549280);
        e.number(12.5);
        e.text("12O");
        e.boolean(true);
        e.boolean(false);
        e.error(0x07);
        e.dateTime(46369);                           // 13 December 2026
        e.dateTime(0.5 + 1.0 / 86400 / 1000 * 250);  // 12:00:00.250
        e.dateTime(46369.75);
        e.dateTime(59);  // 28 February 1900, before the day that never was
    });
}

int fakeReader(const char *how) {
    const QByteArray answer = std::strcmp(how, "kinds") == 0 ? kindsSheet() : smallSheet();
    const auto put = [](const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
    if (std::strcmp(how, "garbage") == 0) {
        put("Column1,Column2\n2569,\n");
        return 0;
    }
    if (std::strcmp(how, "cut short") == 0) {
        put(answer.left(answer.size() - 1));
        return 0;
    }
    if (std::strcmp(how, "killed") == 0) {
        put(answer.left(answer.size() / 2));
#ifdef SIGKILL
        std::raise(SIGKILL);
#endif
        std::abort();
    }
    if (std::strcmp(how, "fails") == 0) {
        put(answer);
        return 1;
    }
    if (std::strcmp(how, "memory") == 0) {
        // The reader program's own cap, made small: a reader that wants more than it allows ends.
        if (!xls::limitThisProcess(qint64(64) << 20)) {
            put(encoded([](xls::SheetEncoder &e) { e.refusal(u"no memory limit here"_s); }));
            return 0;
        }
        std::vector<char> wanted(size_t(256) << 20, 1);
        put(answer);
        return wanted.back() == 1 ? 0 : 1;
    }
    if (std::strcmp(how, "hangs") == 0)
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    put(answer);  // "sheet": a good answer
    return 0;
}

QString unreadable(const QString &file) {
    return xls::WorkbookReader::unreadableMessage(file);
}
}  // namespace

class TestXlsReader : public QObject {
    Q_OBJECT
    const QString good = testdb::sourcePath(u"tests/salary/fixtures/good.xls"_s);
    xls::ReaderProgram self{QCoreApplication::applicationFilePath()};

    QString readError(const QString &path, const QString &sheet, const xls::ReaderProgram &program) {
        try {
            xls::WorkbookReader book(path, sheet, program);
        } catch (const xls::ReadError &e) {
            return e.message();
        }
        return u"<read>"_s;
    }

private slots:
    // A sparse sheet goes as runs of empty cells, across rows: every cell where it was.
    void emptyCellRuns() {
        xls::EncodedSheet sheet;
        QVERIFY(sheet.parse(encoded([](xls::SheetEncoder &e) {
            e.begin(3, 4);
            e.nulls(2);
            e.number(1);  // row 0, column 2
            e.nulls(5);
            e.text("x");  // row 2, column 0
            e.null();
            e.boolean(true);
            e.nulls(1);
        })));
        QCOMPARE(sheet.cell(0, 2).number, 1.0);
        QCOMPARE(sheet.cell(2, 0).text, u"x"_s);
        QCOMPARE(sheet.cell(2, 2).kind, xls::SheetCell::Boolean);
        for (const auto &[r, c] : {std::pair{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 3}, {2, 1}, {2, 3}})
            QCOMPARE(sheet.cell(r, c).kind, xls::SheetCell::Null);
    }

    void answerRoundTrip() {
        xls::EncodedSheet sheet;
        QVERIFY(sheet.parse(smallSheet()));
        QVERIFY(!sheet.refused());
        QCOMPARE(sheet.rows(), 2);
        QCOMPARE(sheet.columns(), 2);
        QCOMPARE(sheet.cell(0, 1).text, u"Column2"_s);
        QCOMPARE(sheet.cell(1, 0).kind, xls::SheetCell::Number);
        QCOMPARE(sheet.cell(1, 0).number, 2569.0);
        QCOMPARE(sheet.cell(1, 1).kind, xls::SheetCell::Null);
        QCOMPARE(sheet.cell(2, 0).kind, xls::SheetCell::Null);  // outside the sheet
        QCOMPARE(sheet.cell(0, -1).kind, xls::SheetCell::Null);

        QVERIFY(sheet.parse(encoded([](xls::SheetEncoder &e) { e.refusal(u"ไม่พบแผ่นงาน"_s); })));
        QVERIFY(sheet.refused());
        QCOMPARE(sheet.refusal(), u"ไม่พบแผ่นงาน"_s);
    }

    void answerNotASheet_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = smallSheet();
        QByteArray badTag = good;
        badTag[good.size() - 1] = char(7);  // the last cell's tag
        QByteArray longText = good;
        longText[15] = char(0x7f);  // the first text's length, beyond the answer
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("the old form") << QByteArray("VXR1").append(good.mid(4));
        QTest::newRow("unknown kind") << QByteArray("VXR1X");
        QTest::newRow("a cell short") << good.left(good.size() - 1);
        QTest::newRow("bytes after the last cell") << QByteArray(good).append(char(0));
        QTest::newRow("unknown cell tag") << badTag;
        QTest::newRow("text longer than the answer") << longText;
        QTest::newRow("more rows than a sheet holds")
            << encoded([](xls::SheetEncoder &e) { e.begin(xls::kMaxSheetRows + 1, 0); });
        QTest::newRow("more columns than a sheet holds")
            << encoded([](xls::SheetEncoder &e) { e.begin(0, quint16(xls::kMaxSheetColumns + 1)); });
        QTest::newRow("more cells than a sheet is given")
            << encoded([](xls::SheetEncoder &e) { e.begin(xls::kMaxSheetRows, 17); });
        QTest::newRow("empty cells beyond the sheet") << encoded([](xls::SheetEncoder &e) {
            e.begin(2, 2);
            e.number(1);
            e.nulls(4);
        });
        QByteArray runOfOne = encoded([](xls::SheetEncoder &e) {
            e.begin(1, 3);
            e.nulls(3);
        });
        runOfOne[runOfOne.size() - 4] = 1;  // a run's count, made 1 (a single empty cell has a tag)
        QTest::newRow("run of one empty cell") << runOfOne.append(2, '\0');
        QTest::newRow("run cut short") << encoded([](xls::SheetEncoder &e) {
                                              e.begin(1, 3);
                                              e.nulls(3);
                                          }).chopped(1);
        QTest::newRow("refusal without a message") << encoded([](xls::SheetEncoder &e) { e.refusal({}); });
        QTest::newRow("refusal cut short")
            << encoded([](xls::SheetEncoder &e) { e.refusal(u"ไม่พบไฟล์"_s); }).chopped(1);
    }
    void answerNotASheet() {
        QFETCH(QByteArray, bytes);
        xls::EncodedSheet sheet;
        QVERIFY(!sheet.parse(bytes));
    }

    // The reader program standing in for the real one is this test program (see fakeReader).
    void misbehavingReader_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("why");
        QTest::newRow("prints garbage") << u"garbage"_s << u"โปรแกรมอ่านไฟล์ส่งข้อมูลที่ไม่ถูกต้อง"_s;
        QTest::newRow("ends half-way") << u"cut short"_s << u"โปรแกรมอ่านไฟล์ส่งข้อมูลที่ไม่ถูกต้อง"_s;
        QTest::newRow("is killed") << u"killed"_s << u"โปรแกรมอ่านไฟล์หยุดทำงานกลางคัน"_s;
        QTest::newRow("fails after a whole answer") << u"fails"_s << u"โปรแกรมอ่านไฟล์หยุดทำงานกลางคัน"_s;
    }
    void misbehavingReader() {
        QFETCH(QString, how);
        QFETCH(QString, why);
        const QString message = readError(good, u"fake:"_s + how, self);
        QVERIFY2(message.startsWith(unreadable(u"good.xls"_s)), qPrintable(message));
        QVERIFY2(message.contains(why), qPrintable(message));
    }

    void goodAnswerFromTheStandIn() {
        // The stand-in is believed when it answers well, so the cases above fail for their reason.
        xls::WorkbookReader book(good, u"fake:sheet"_s, self);
        QCOMPARE(book.fieldNames(), (QStringList{u"Column1"_s, u"Column2"_s}));
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE(book.wholeNumber(0, 0), 2569LL);
        QVERIFY(book.isNull(0, 1));
    }

    // Each kind of cell as the import reads it: its text as a spreadsheet shows it, as a value to
    // store (an error value refused, naming the cell) and as an amount (only a whole number is one).
    void cellKinds_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");  // of value(); empty when it reads
        QTest::addColumn<bool>("amount");
        const QString notWhole = u"ไม่ใช่ตัวเลขจำนวนเต็ม"_s;
        QTest::newRow("number") << u"number"_s << u"549280"_s << QString() << true;
        QTest::newRow("fraction") << u"fraction"_s << u"12.5"_s << QString() << false;
        QTest::newRow("text") << u"text"_s << u"12O"_s << QString() << false;
        QTest::newRow("true") << u"true"_s << u"TRUE"_s << QString() << false;
        QTest::newRow("false") << u"false"_s << u"FALSE"_s << QString() << false;
        QTest::newRow("error")
            << u"error"_s << u"#DIV/0!"_s
            << u"แผ่นงาน \"fake:kinds\" แถวที่ 2 คอลัมน์ error: สูตรในเซลล์ให้ผลเป็นค่าผิดพลาด #DIV/0!"_s << false;
        QTest::newRow("date") << u"date"_s << u"2026-12-13"_s << QString() << false;
        QTest::newRow("time") << u"time"_s << u"12:00:00.250"_s << QString() << false;
        QTest::newRow("date and time") << u"both"_s << u"2026-12-13 18:00:00"_s << QString() << false;
        QTest::newRow("before 1 March 1900") << u"old"_s << u"1900-02-28"_s << QString() << false;
    }
    void cellKinds() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(bool, amount);
        const xls::WorkbookReader book(good, u"fake:kinds"_s, self);
        QCOMPARE(book.fieldNames(), kKindColumns);
        const int c = book.fieldIndex(column);
        QCOMPARE(book.text(0, c), text);
        try {
            QCOMPARE(book.value(0, c), text);
            QVERIFY2(refusal.isEmpty(), "an error value read as a value");
        } catch (const xls::ReadError &e) {
            QVERIFY2(!refusal.isEmpty() && e.message().startsWith(refusal), qPrintable(e.message()));
        }
        try {
            QCOMPARE(book.wholeNumber(0, c), 549280LL);
            QVERIFY2(amount, "read as an amount");
        } catch (const xls::ReadError &e) {
            QVERIFY2(!amount && e.message().startsWith(u"แผ่นงาน \"fake:kinds\" แถวที่ 2 คอลัมน์ "_s + column),
                     qPrintable(e.message()));
        }
    }

    void hangingReaderIsStopped() {
        xls::ReaderProgram hasty = self;
        hasty.timeLimitMs = 200;
        const QString message = readError(good, u"fake:hangs"_s, hasty);
        QVERIFY2(message.startsWith(unreadable(u"good.xls"_s)), qPrintable(message));
        QVERIFY2(message.contains(u"อ่านไฟล์นานเกิน"_s), qPrintable(message));
    }

    void readerOverItsMemory() {
        const QString message = readError(good, u"fake:memory"_s, self);
        if (message == u"no memory limit here"_s)
            QSKIP("no memory limit on this system or under a sanitizer");
        QVERIFY2(message.startsWith(unreadable(u"good.xls"_s)), qPrintable(message));
        QVERIFY2(message.contains(u"โปรแกรมอ่านไฟล์หยุดทำงานกลางคัน"_s), qPrintable(message));
    }

    void readerMissing() {
        const QString message = readError(good, u"data"_s, {u"/nonexistent/varnel-xls-reader"_s});
        QVERIFY2(message.startsWith(u"ไม่พบโปรแกรมอ่านไฟล์ Excel (/nonexistent/varnel-xls-reader)"_s),
                 qPrintable(message));
    }

    void environmentNamesTheReader() {
        qputenv("VARNEL_XLS_READER", QFile::encodeName(self.path));
        QCOMPARE(xls::ReaderProgram::standard().path, self.path);
        xls::WorkbookReader book(good, u"fake:sheet"_s);  // a real reader knows no such sheet
        qunsetenv("VARNEL_XLS_READER");
        QCOMPARE(book.rowCount(), 1);
        QVERIFY(xls::ReaderProgram::standard().path != self.path);
    }
};

int main(int argc, char **argv) {
    if (argc == 3 && std::strncmp(argv[2], "fake:", 5) == 0) return fakeReader(argv[2] + 5);
    QCoreApplication app(argc, argv);
    TestXlsReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xlsreader.moc"
