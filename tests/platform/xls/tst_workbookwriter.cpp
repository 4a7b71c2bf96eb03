// The workbook writer, checked by reading what it writes back through the workbook reader.
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookWriter.h"
#include "platform/xls/reader/WorkbookFile.h"
#include "tests/platform/xls/Encoded.h"
#include "tests/support/WriteFailures.h"

using namespace Qt::StringLiterals;
using xls::WorkbookWriter;
using Col = WorkbookWriter::Column;
using Fmt = WorkbookWriter::Format;

namespace {

struct Sheet {
    unsigned int rows = 0;
    unsigned short cols = 0;
    QList<QVariantList> cells;  // text as QString, numbers as double, empty as null
    QList<int> kinds;           // xls::SheetCell::Kind, row by row
};

// The reading code of the reader program, run here in the test's own process.
Sheet readBack(const QString &path, const QString &sheet = u"Sheet1"_s) {
    const QByteArray answer =
        xls::test::encoded([&](xls::SheetEncoder &out) { xls::encodeSheetFile(path, sheet, out); });
    xls::EncodedSheet encoded;
    if (!encoded.parse(answer) || encoded.refused()) throw std::runtime_error("not read back");
    Sheet s;
    s.rows = unsigned(encoded.rows());
    s.cols = (unsigned short)encoded.columns();
    for (int r = 0; r < encoded.rows(); ++r) {
        QVariantList row;
        for (int c = 0; c < encoded.columns(); ++c) {
            const xls::SheetCell cell = encoded.cell(r, c);
            s.kinds.append(cell.kind);
            if (cell.kind == xls::SheetCell::Text)
                row.append(cell.text);
            else if (cell.kind == xls::SheetCell::Null)
                row.append(QVariant());
            else
                row.append(cell.number);
        }
        s.cells.append(row);
    }
    return s;
}

// The shared string table as stored: the Workbook stream is the file's first stream and lies in
// consecutive sectors after the 512-byte header, so its records are read straight from the file.
// Checks that the records follow one another, that no record ends inside a surrogate pair, and
// that every EXTSST bucket points at the string it stands for.
struct Table {
    QStringList strings;
    quint32 total = 0;
    QString fault;  // empty when sound
};

Table readTable(const QString &path) {
    Table t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {{}, 0, u"unreadable"_s};
    const QByteArray file = f.readAll();
    const QByteArray stream = file.mid(512);
    auto u16at = [](const QByteArray &b, qsizetype at) {
        return qFromLittleEndian<quint16>(b.constData() + at);
    };
    auto u32at = [](const QByteArray &b, qsizetype at) {
        return qFromLittleEndian<quint32>(b.constData() + at);
    };
    struct Rec {
        qsizetype pos;
        QByteArray data;
    };
    QList<Rec> sst;
    QByteArray ext;
    for (qsizetype pos = 0;;) {
        if (pos + 4 > stream.size()) return {{}, 0, u"globals without EOF"_s};
        const quint16 type = u16at(stream, pos), len = u16at(stream, pos + 2);
        const QByteArray data = stream.mid(pos + 4, len);
        if (type == 0x00FC || (type == 0x003C && !sst.isEmpty() && ext.isEmpty())) sst.append({pos, data});
        if (type == 0x00FF) ext = data;
        pos += 4 + len;
        if (type == 0x000A && pos > 4) break;
    }
    if (sst.isEmpty() || ext.isEmpty()) return {{}, 0, u"no SST or EXTSST"_s};
    t.total = u32at(sst[0].data, 0);
    const quint32 unique = u32at(sst[0].data, 4);
    QList<QPair<qsizetype, quint16>> starts;
    qsizetype r = 0, o = 8;
    for (quint32 i = 0; i < unique; ++i) {
        if (o == sst[r].data.size()) ++r, o = 0;
        if (r >= sst.size()) return {{}, 0, u"SST ends early"_s};
        starts.append({sst[r].pos + 4 + o, quint16(4 + o)});
        const quint16 cch = u16at(sst[r].data, o);
        quint8 flags = quint8(sst[r].data[o + 2]);
        o += 3;
        QString s;
        while (s.size() < cch) {
            if (o == sst[r].data.size()) {
                if (!s.isEmpty() && s.back().isHighSurrogate()) return {{}, 0, u"surrogate pair split"_s};
                if (++r >= sst.size()) return {{}, 0, u"SST ends early"_s};
                flags = quint8(sst[r].data[0]);
                o = 1;
            }
            if (flags & 1) {
                s.append(QChar(u16at(sst[r].data, o)));
                o += 2;
            } else {
                s.append(QChar(char16_t(quint8(sst[r].data[o]))));
                o += 1;
            }
        }
        t.strings.append(s);
    }
    if (r != sst.size() - 1 || o != sst[r].data.size()) return {{}, 0, u"bytes after the last string"_s};
    const quint16 dsst = u16at(ext, 0);
    const qsizetype buckets = (ext.size() - 2) / 8;
    if (dsst < 8 || buckets > 128 || buckets != (qsizetype(unique) + dsst - 1) / dsst)
        return {{}, 0, u"EXTSST: %1 buckets of %2 for %3 strings"_s.arg(buckets).arg(dsst).arg(unique)};
    for (qsizetype k = 0; k < buckets; ++k)
        if (u32at(ext, 2 + 8 * k) != quint32(starts[k * dsst].first) ||
            u16at(ext, 6 + 8 * k) != starts[k * dsst].second)
            return {{}, 0, u"EXTSST bucket %1 points elsewhere"_s.arg(k)};
    return t;
}

QString thaiText(int n) {
    const QString word = u"ตำบลหนองบัวลำภู "_s;
    QString s;
    while (s.size() < n) s += word;
    return s.left(n);
}

}  // namespace

class TestWorkbookWriter : public QObject {
    Q_OBJECT

private slots:
    void cell_data();
    void cell();
    void manyStrings();
    void fullStringCache_data();
    void fullStringCache();
    void surrogateAtRecordEnd_data();
    void surrogateAtRecordEnd();
    void largestSheet();
    void tooManyRows_data();
    void tooManyRows();
    void replacesOnlyWhenComplete();
    void fullDiskKeepsOldFile();
};

void TestWorkbookWriter::cell_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("kind");

    const int currency = int(Fmt::Currency);
    QTest::newRow("null") << QVariant() << int(Fmt::General) << QVariant() << int(xls::SheetCell::Null);
    QTest::newRow("empty text") << QVariant(QString()) << int(Fmt::General) << QVariant()
                                << int(xls::SheetCell::Null);
    QTest::newRow("thai") << QVariant(u"โครงการก่อสร้างถนน ค.ส.ล. หมู่ที่ 5 'บ้านนา'"_s) << int(Fmt::General)
                          << QVariant(u"โครงการก่อสร้างถนน ค.ส.ล. หมู่ที่ 5 'บ้านนา'"_s)
                          << int(xls::SheetCell::Text);
    // Longer than a record: the string's characters continue in CONTINUE records, up to the
    // longest text a cell holds.
    for (const int length : {255, 6000, 8214, 20000, 32767})
        QTest::addRow("thai of %d", length) << QVariant(thaiText(length)) << int(Fmt::General)
                                            << QVariant(thaiText(length)) << int(xls::SheetCell::Text);
    QTest::newRow("outside the BMP") << QVariant(u"ก😀ข"_s) << int(Fmt::General) << QVariant(u"ก😀ข"_s)
                                     << int(xls::SheetCell::Text);
    QTest::newRow("negative amount") << QVariant(-1234.5) << currency << QVariant(-1234.5)
                                     << int(xls::SheetCell::Number);
    QTest::newRow("large amount") << QVariant(987654321012.25) << currency << QVariant(987654321012.25)
                                  << int(xls::SheetCell::Number);
    QTest::newRow("whole number") << QVariant(qlonglong(2566)) << int(Fmt::Integer) << QVariant(2566.0)
                                  << int(xls::SheetCell::Number);
    QTest::newRow("zero") << QVariant(0) << currency << QVariant(0.0) << int(xls::SheetCell::Number);
}

void TestWorkbookWriter::cell() {
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QVariant, expected);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cell.xls"_s);
    WorkbookWriter w(path, {{u"ชื่อ"_s, Fmt::General}, {u"ค่า"_s, Fmt(format)}}, 1);
    w.addRow({u"แถวแรก"_s, value});
    w.finish();

    const Sheet s = readBack(path);
    QCOMPARE(s.rows, 2u);
    QCOMPARE(s.cols, 2);
    QCOMPARE(s.cells[0], (QVariantList{u"ชื่อ"_s, u"ค่า"_s}));
    QCOMPARE(s.cells[1][0], QVariant(u"แถวแรก"_s));
    QCOMPARE(s.kinds[3], kind);
    QCOMPARE(s.cells[1][1], expected);
}

// Thousands of distinct strings (far beyond one record of 8224 bytes), repeated texts shared,
// numbers beside them, the rows in the order written.
void TestWorkbookWriter::manyStrings() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"many.xls"_s);
    const int n = 3000;
    const QList<Col> cols{{u"ลำดับ"_s, Fmt::Integer},
                          {u"ชื่อโครงการ"_s, Fmt::General},
                          {u"อำเภอ"_s, Fmt::General},
                          {u"งบประมาณ"_s, Fmt::Currency}};
    const QStringList districts{u"เมืองกระบี่"_s, u"อ่าวลึก"_s, u"คลองท่อม"_s};
    auto name = [](int i) { return u"โครงการพัฒนาแหล่งน้ำบ้านหนองใหญ่ที่ %1"_s.arg(i); };
    {
        WorkbookWriter w(path, cols, n);
        for (int i = 0; i < n; ++i) w.addRow({i + 1, name(i), districts[i % 3], i * 1000.5 - 7});
        w.finish();
    }
    const Sheet s = readBack(path);
    QCOMPARE(s.rows, unsigned(n + 1));
    QCOMPARE(s.cols, 4);
    QCOMPARE(readTable(path).strings.size(), 4 + n + 3);  // headers, names, districts once each
    QCOMPARE(s.cells[0], (QVariantList{u"ลำดับ"_s, u"ชื่อโครงการ"_s, u"อำเภอ"_s, u"งบประมาณ"_s}));
    for (int i = 0; i < n; ++i) {
        const QVariantList want{double(i + 1), name(i), districts[i % 3], i * 1000.5 - 7};
        if (s.cells[i + 1] != want) QFAIL(qPrintable(u"row %1 differs"_s.arg(i + 1)));
    }
    const Table t = readTable(path);
    QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
    QCOMPARE(t.total, unsigned(4 + 2 * n));
    QCOMPARE(t.strings.size(), 4 + n + 3);
}

void TestWorkbookWriter::fullStringCache_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("headersFillChars");
    QTest::addColumn<int>("expectedStrings");
    const int n = 3000;
    // Headers and the first row's two texts fill six entries: later names are stored once each
    // anyway, the first district stays shared, the other two are stored again at every use.
    QTest::newRow("entries") << 6 << false << 3 + n + 1 + (n - (n + 2) / 3);
    // Only the headers' characters fit: every later text is stored at every use.
    QTest::newRow("characters") << int(WorkbookWriter::StringCacheEntries) << true << 3 + 2 * n;
}

// With the cache full, texts met again are stored again: every cell still reads back exactly,
// including texts repeated after the cache filled and a text continued in a CONTINUE record.
void TestWorkbookWriter::fullStringCache() {
    QFETCH(int, entries);
    QFETCH(bool, headersFillChars);
    QFETCH(int, expectedStrings);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"full.xls"_s);
    const int n = 3000;
    const QList<Col> cols{
        {u"ชื่อโครงการ"_s, Fmt::General}, {u"อำเภอ"_s, Fmt::General}, {u"งบประมาณ"_s, Fmt::Currency}};
    const QStringList districts{u"เมืองกระบี่"_s, u"อ่าวลึก"_s, u"คลองท่อม"_s};
    // A text of two records at most: FreeXL misreads one spread over three.
    auto name = [](int i) {
        return i == 1700 ? thaiText(4000) : u"โครงการพัฒนาแหล่งน้ำบ้านหนองใหญ่ที่ %1"_s.arg(i);
    };
    qsizetype headerChars = 0;
    for (const Col &c : cols) headerChars += c.header.size();
    {
        WorkbookWriter w(path, cols, n);
        w.limitStringCache(entries, headersFillChars ? headerChars : WorkbookWriter::StringCacheChars);
        for (int i = 0; i < n; ++i) w.addRow({name(i), districts[i % 3], i * 10.25});
        w.finish();
    }
    const Sheet s = readBack(path);
    QCOMPARE(s.rows, unsigned(n + 1));
    QCOMPARE(readTable(path).strings.size(), expectedStrings);
    QCOMPARE(s.cells[0], (QVariantList{u"ชื่อโครงการ"_s, u"อำเภอ"_s, u"งบประมาณ"_s}));
    for (int i = 0; i < n; ++i) {
        const QVariantList want{name(i), districts[i % 3], i * 10.25};
        if (s.cells[i + 1] != want) QFAIL(qPrintable(u"row %1 differs"_s.arg(i + 1)));
    }
    const Table t = readTable(path);
    QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
    QCOMPARE(t.total, unsigned(3 + 2 * n));
    QCOMPARE(t.strings.size(), expectedStrings);
    QCOMPARE(t.strings.count(districts[0]), headersFillChars ? n / 3 : 1);
    QCOMPARE(t.strings.count(districts[2]), n / 3);
}

void TestWorkbookWriter::surrogateAtRecordEnd_data() {
    QTest::addColumn<int>("filler");
    // The header "ก" and a filler of n characters leave the first record 8224 - (8208 - 2n) bytes
    // short; around n = 4101 the next text starts, or its pair falls, at the record's end.
    for (int n = 4097; n <= 4104; ++n) QTest::addRow("filler %d", n) << n;
}

void TestWorkbookWriter::surrogateAtRecordEnd() {
    QFETCH(int, filler);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pairs.xls"_s);
    const QString emoji = u"😀ก😀😀ข"_s;
    const QStringList texts{thaiText(filler), emoji, u"ก"_s + emoji};
    {
        WorkbookWriter w(path, {{u"ก"_s, Fmt::General}}, texts.size());
        for (const QString &t : texts) w.addRow({t});
        w.finish();
    }
    const Table t = readTable(path);
    QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
    QCOMPARE(t.strings, QStringList{u"ก"_s} + texts);
    const Sheet s = readBack(path);
    for (int i = 0; i < texts.size(); ++i) QCOMPARE(s.cells[i + 1][0], QVariant(texts[i]));
}

// The most rows a sheet holds: the file is large enough to need more than the header's 109
// allocation-table sectors.
void TestWorkbookWriter::largestSheet() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"largest.xls"_s);
    const qint64 n = WorkbookWriter::MaxRows - 1;
    QList<Col> cols;
    for (int c = 0; c < 8; ++c) cols.append({u"ปี %1"_s.arg(2566 + c), Fmt::Currency});
    {
        WorkbookWriter w(path, cols, n);
        for (qint64 r = 0; r < n; ++r) {
            QVariantList row;
            for (int c = 0; c < 8; ++c) row.append(double(r * 8 + c));
            w.addRow(row);
        }
        w.finish();
    }
    QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
    const Sheet s = readBack(path);
    QCOMPARE(s.rows, unsigned(WorkbookWriter::MaxRows));
    QCOMPARE(s.cells[1][0], QVariant(0.0));
    QCOMPARE(s.cells.last()[7], QVariant(double((n - 1) * 8 + 7)));
}

void TestWorkbookWriter::tooManyRows_data() {
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("added");
    QTest::newRow("announced one too many") << qint64(65536) << qint64(0);
    QTest::newRow("announced far too many") << qint64(1000000) << qint64(0);
    QTest::newRow("more added than announced") << qint64(10) << qint64(11);
}

void TestWorkbookWriter::tooManyRows() {
    QFETCH(qint64, announced);
    QFETCH(qint64, added);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.xls"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    try {
        WorkbookWriter w(path, {{u"ชื่อ"_s, Fmt::General}}, announced);
        for (qint64 i = 0; i < added; ++i) w.addRow({u"ก"_s});
        w.finish();
        QFAIL("not refused");
    } catch (const xls::WriteError &e) {
        QVERIFY2(e.message().contains(u"65,536"_s), qPrintable(e.message()));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"big.xls"_s});
}

void TestWorkbookWriter::replacesOnlyWhenComplete() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"project5year.xls"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    {
        WorkbookWriter w(path, {{u"ชื่อ"_s, Fmt::General}}, 5);
        w.addRow({u"ใหม่"_s});
        // Abandoned before finish: the old file stays.
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents"));
    f.close();

    WorkbookWriter w(path, {{u"ชื่อ"_s, Fmt::General}}, 5);
    w.addRow({u"ใหม่"_s});
    w.finish();
    const Sheet s = readBack(path);
    QCOMPARE(s.cells, (QList<QVariantList>{{u"ชื่อ"_s}, {u"ใหม่"_s}}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"project5year.xls"_s});
    // It may list personal data: its owner alone reads it, also when it replaced a file others could.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    WorkbookWriter nowhere(dir.filePath(u"missing/x.xls"_s), {{u"ชื่อ"_s, Fmt::General}}, 0);
    QVERIFY_THROWS_EXCEPTION(xls::WriteError, nowhere.finish());
}

// A disk that fills while the workbook is written (here a file size limit below its size): refused
// with the file and the reason, the old file as it was and nothing left beside it.
void TestWorkbookWriter::fullDiskKeepsOldFile() {
#if !defined(Q_OS_UNIX)
    QSKIP("a file size limit is Unix's");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(u"project5year.xls"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    WorkbookWriter w(path, {{u"ชื่อ"_s, Fmt::General}, {u"งบประมาณ"_s, Fmt::Currency}}, 20);
    for (int i = 0; i < 20; ++i) w.addRow({u"โครงการที่ %1"_s.arg(i), 1000.0 * i});
    QString said;
    try {
        writefail::FileSizeLimit full(4096);  // every workbook is at least 4.5 KB
        w.finish();
    } catch (const xls::WriteError &e) {
        said = e.message();
    }
    QCOMPARE(said, u"บันทึกไฟล์ %1 ไม่ได้: ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"_s.arg(QDir::toNativeSeparators(path)));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"project5year.xls"_s});
#endif
}

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbookwriter.moc"
