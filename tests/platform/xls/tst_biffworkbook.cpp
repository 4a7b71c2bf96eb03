// The .xls reader on workbooks built here record by record, for what no spreadsheet program we can
// run writes on demand (BIFF5 in the Thai code page, a chart inside a sheet, a string whose
// characters change width across records) and for damage: chains that loop, lengths and offsets
// beyond the file, an encrypted workbook. Real workbooks are compared with an independent reader in
// tst_workbookconformance.
#include <QtEndian>
#include <QtTest>
#include <functional>

#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"
#include "platform/xls/reader/WorkbookFile.h"
#include "tests/platform/xls/Encoded.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}
QByteArray u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
QByteArray f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}
QByteArray record(quint16 type, const QByteArray &data) {
    return u16(type) + u16(quint16(data.size())) + data;
}
QByteArray cellHead(quint16 row, quint16 column, quint16 xf = 0) {
    return u16(row) + u16(column) + u16(xf);
}
// A BIFF8 string: 8-bit when every character fits, UTF-16 otherwise.
QByteArray biff8Text(const QString &s, bool shortLength = false) {
    bool wide = false;
    for (const QChar c : s) wide = wide || c.unicode() > 0xFF;
    QByteArray out = shortLength ? QByteArray(1, char(s.size())) : u16(quint16(s.size()));
    out += char(wide ? 1 : 0);
    for (const QChar c : s) out += wide ? u16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return out;
}

// A workbook stream: the globals (with the given records), one sheet "data" with the given records.
struct Book {
    bool biff8 = true;
    QByteArray globals;  // between the BOF and the BOUNDSHEET
    QByteArray sheet;    // between the sheet's BOF and EOF
    QString sheetName = u"data"_s;
    bool eofAfterSheet = true;

    QByteArray stream() const {
        const QByteArray version = u16(biff8 ? 0x0600 : 0x0500);
        QByteArray name =
            biff8 ? biff8Text(sheetName, true) : QByteArray(1, char(sheetName.size())) + sheetName.toLatin1();
        QByteArray head = record(0x0809, version + u16(0x0005) + QByteArray(12, '\0')) + globals;
        const QByteArray tail = record(0x000A, {});
        // The BOUNDSHEET names where the sheet's BOF lies, after the globals end.
        const qsizetype boundSheetSize = 4 + 6 + name.size();
        const quint32 sheetAt = quint32(head.size() + boundSheetSize + tail.size());
        QByteArray out = head + record(0x0085, u32(sheetAt) + char(0) + char(0) + name) + tail;
        out += record(0x0809, version + u16(0x0010) + QByteArray(12, '\0')) + sheet;
        if (eofAfterSheet) out += record(0x000A, {});
        return out;
    }
};

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream in ordinary sectors:
// sector 0 the allocation table, 1 the directory, 2 on the stream. `damage` may change the table or
// the directory entry before they are written.
struct Compound {
    QList<quint32> fat;
    QByteArray entry;  // the stream's directory entry
    quint32 fatSectors = 1;
};
QByteArray compound(QByteArray stream, const QString &name = u"Workbook"_s,
                    const std::function<void(Compound &)> &damage = {}) {
    if (stream.size() < 4096) stream.append(4096 - stream.size(), '\0');  // past the mini stream's cutoff
    const quint32 streamSectors = quint32((stream.size() + 511) / 512);
    Compound c;
    c.fat = QList<quint32>(128, kFree);
    c.fat[0] = 0xFFFFFFFD;
    c.fat[1] = kEnd;
    for (quint32 i = 0; i < streamSectors; ++i) c.fat[2 + i] = i + 1 == streamSectors ? kEnd : 3 + i;
    auto entryOf = [](const QString &entryName, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < entryName.size(); ++i)
            qToLittleEndian<quint16>(entryName.at(i).unicode(), e.data() + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * (entryName.size() + 1)), e.data() + 0x40);
        e[0x42] = char(type);
        qToLittleEndian<quint32>(kFree, e.data() + 0x44);
        qToLittleEndian<quint32>(kFree, e.data() + 0x48);
        qToLittleEndian<quint32>(child, e.data() + 0x4C);
        qToLittleEndian<quint32>(start, e.data() + 0x74);
        qToLittleEndian<quint32>(size, e.data() + 0x78);
        return e;
    };
    c.entry = entryOf(name, 2, kFree, 2, quint32(stream.size()));
    if (damage) damage(c);
    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x3E, header.data() + 0x18);
    qToLittleEndian<quint16>(3, header.data() + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, header.data() + 0x1C);
    qToLittleEndian<quint16>(9, header.data() + 0x1E);
    qToLittleEndian<quint16>(6, header.data() + 0x20);
    qToLittleEndian<quint32>(c.fatSectors, header.data() + 0x2C);
    qToLittleEndian<quint32>(1, header.data() + 0x30);
    qToLittleEndian<quint32>(4096, header.data() + 0x38);
    qToLittleEndian<quint32>(kEnd, header.data() + 0x3C);
    qToLittleEndian<quint32>(kEnd, header.data() + 0x44);
    for (int i = 0; i < 109; ++i) qToLittleEndian<quint32>(i == 0 ? 0 : kFree, header.data() + 0x4C + 4 * i);
    QByteArray fat;
    for (const quint32 v : c.fat) fat += u32(v);
    QByteArray dir = entryOf(u"Root Entry"_s, 5, 1, kEnd, 0) + c.entry + QByteArray(256, '\0');
    stream.append((512 - stream.size() % 512) % 512, '\0');
    return header + fat + dir + stream;
}

// Reads sheet "data" as the reader program does; the answer, or the refusal's message.
struct Answer {
    xls::EncodedSheet sheet;
    QString refusal;
};
Answer read(const QByteArray &file, const QString &sheetName = u"data"_s) {
    Answer a;
    try {
        const QByteArray bytes = xls::test::encoded(
            [&](xls::SheetEncoder &out) { xls::encodeSheet(file, u"t.xls"_s, sheetName, out); });
        if (!a.sheet.parse(bytes)) a.refusal = u"<answer not parsed>"_s;
    } catch (const xls::ReadError &e) {
        a.refusal = e.message();
    }
    return a;
}

// XF records: 0 general, 1 built-in date format 14, 2 custom date format 164, 3 custom number 165.
QByteArray formats() {
    auto xf = [](quint16 format) { return record(0x00E0, u16(0) + u16(format) + QByteArray(16, '\0')); };
    return record(0x041E, u16(164) + biff8Text(u"[$-41E]d mmmm yyyy"_s)) +
           record(0x041E, u16(165) + biff8Text(u"#,##0.00"_s)) + xf(0) + xf(14) + xf(164) + xf(165);
}

}  // namespace

Q_DECLARE_METATYPE(xls::SheetCell::Kind)

class TestBiffWorkbook : public QObject {
    Q_OBJECT

private slots:
    // One cell record each, read at A1 with its type and whole value.
    void cell_data() {
        QTest::addColumn<QByteArray>("globals");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<xls::SheetCell::Kind>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        using K = xls::SheetCell;
        const QByteArray f = formats();
        QTest::newRow("NUMBER") << f << record(0x0203, cellHead(0, 0) + f64(-1234.5)) << K::Number << -1234.5
                                << QString();
        QTest::newRow("RK whole") << f << record(0x027E, cellHead(0, 0) + u32((quint32(-7) << 2) | 2))
                                  << K::Number << -7.0 << QString();
        QTest::newRow("RK hundredths") << f << record(0x027E, cellHead(0, 0) + u32((12345u << 2) | 3))
                                       << K::Number << 123.45 << QString();
        QTest::newRow("NUMBER custom number format")
            << f << record(0x0203, cellHead(0, 0, 3) + f64(46000)) << K::Number << 46000.0 << QString();
        QTest::newRow("date by built-in format")
            << f << record(0x0203, cellHead(0, 0, 1) + f64(46369.75)) << K::DateTime << 46369.75 << QString();
        QTest::newRow("date by Thai custom format")
            << f << record(0x027E, cellHead(0, 0, 2) + u32((46369u << 2) | 2)) << K::DateTime << 46369.0
            << QString();
        QTest::newRow("1904 date system")
            << QByteArray(f + record(0x0022, u16(1))) << record(0x0203, cellHead(0, 0, 1) + f64(44907))
            << K::DateTime << 46369.0 << QString();
        QTest::newRow("boolean") << f << record(0x0205, cellHead(0, 0) + char(1) + char(0)) << K::Boolean
                                 << 1.0 << QString();
        QTest::newRow("error") << f << record(0x0205, cellHead(0, 0) + char(0x07) + char(1)) << K::Error
                               << 7.0 << QString();
        const QByteArray tail = u16(0) + u32(0) + u16(3) + QByteArray(3, '\x1e');  // flags, chn, a formula
        QTest::newRow("formula number")
            << f << record(0x0006, cellHead(0, 0) + f64(549280) + tail) << K::Number << 549280.0 << QString();
        QTest::newRow("formula date") << f << record(0x0006, cellHead(0, 0, 1) + f64(46369) + tail)
                                      << K::DateTime << 46369.0 << QString();
        const QByteArray textResult = QByteArray(6, '\0') + u16(0xFFFF);
        QTest::newRow("formula text in the STRING record")
            << f << record(0x0006, cellHead(0, 0) + textResult + tail) + record(0x0207, biff8Text(u"สมศรี"_s))
            << K::Text << 0.0 << u"สมศรี"_s;
        QTest::newRow("formula text after a shared formula")
            << f
            << record(0x0006, cellHead(0, 0) + textResult + tail) + record(0x04BC, QByteArray(10, '\0')) +
                   record(0x0207, biff8Text(u"abc"_s))
            << K::Text << 0.0 << u"abc"_s;
        QTest::newRow("formula boolean") << f
                                         << record(0x0006, cellHead(0, 0) + char(1) + char(0) + char(1) +
                                                               QByteArray(3, '\0') + u16(0xFFFF) + tail)
                                         << K::Boolean << 1.0 << QString();
        QTest::newRow("formula error") << f
                                       << record(0x0006, cellHead(0, 0) + char(2) + char(0) + char(0x2A) +
                                                             QByteArray(3, '\0') + u16(0xFFFF) + tail)
                                       << K::Error << 42.0 << QString();
        QTest::newRow("LABEL wide") << f << record(0x0204, cellHead(0, 0) + biff8Text(u"ก ข"_s)) << K::Text
                                    << 0.0 << u"ก ข"_s;
        QTest::newRow("LABEL continued")
            << f
            << record(0x0204, cellHead(0, 0) + u16(6) + char(0) + "abc") +
                   record(0x003C, QByteArray(1, '\1') + u16(0x0E01) + u16(0x0E02) + u16(0x0E03))
            << K::Text << 0.0 << u"abcกขฃ"_s;
        // A chart inside the sheet has records of its own, a number among them: skipped whole.
        QTest::newRow("after an embedded chart")
            << f
            << record(0x0809, u16(0x0600) + u16(0x0020) + QByteArray(12, '\0')) +
                   record(0x0203, cellHead(0, 0) + f64(9)) + record(0x1001, u16(0)) + record(0x000A, {}) +
                   record(0x0203, cellHead(0, 0) + f64(1))
            << K::Number << 1.0 << QString();
    }
    void cell() {
        QFETCH(QByteArray, globals);
        QFETCH(QByteArray, records);
        QFETCH(xls::SheetCell::Kind, kind);
        QFETCH(double, number);
        QFETCH(QString, text);
        Book book;
        book.globals = globals;
        book.sheet = records;
        const Answer a = read(compound(book.stream()));
        QVERIFY2(a.refusal.isEmpty(), qPrintable(a.refusal));
        QCOMPARE(a.sheet.rows(), 1);
        QCOMPARE(a.sheet.columns(), 1);
        const xls::SheetCell c = a.sheet.cell(0, 0);
        QCOMPARE(c.kind, kind);
        if (kind == xls::SheetCell::Text)
            QCOMPARE(c.text, text);
        else
            QCOMPARE(c.number, number);
    }

    // The shared strings: a string whose characters run on into a CONTINUE record that holds them
    // in the other width, a rich-text string's runs and an East Asian string's extended data skipped.
    void sharedStrings() {
        const QString thai = QString(3000, QChar(0x0E01));
        QByteArray sst = u32(4) + u32(4);
        sst += u16(5) + char(0x08) + u16(2) + "plain";  // rich: two runs after the characters
        sst += u32(0) + u32(0);
        sst += u16(3) + char(0x04) + u32(6) + "ext" + QByteArray(6, 'x');  // extended data
        // 4,000 characters: 2,000 in this record, 8-bit, then 2,000 wide ones in the next.
        sst += u16(4000) + char(0) + QByteArray(2000, 'a');
        QByteArray cont = QByteArray(1, '\1');
        for (int i = 0; i < 2000; ++i) cont += u16(0x0E01);
        // A string beginning in a CONTINUE record of its own, wide.
        cont += biff8Text(thai);
        Book book;
        book.globals = record(0x00FC, sst) + record(0x003C, cont);
        for (quint32 i = 0; i < 4; ++i) book.sheet += record(0x00FD, cellHead(quint16(i), 0) + u32(i));
        const Answer a = read(compound(book.stream()));
        QVERIFY2(a.refusal.isEmpty(), qPrintable(a.refusal));
        QCOMPARE(a.sheet.cell(0, 0).text, u"plain"_s);
        QCOMPARE(a.sheet.cell(1, 0).text, u"ext"_s);
        QCOMPARE(a.sheet.cell(2, 0).text, QString(2000, u'a') + QString(2000, QChar(0x0E01)));
        QCOMPARE(a.sheet.cell(3, 0).text, thai);
    }

    // BIFF5 keeps its texts in the workbook's code page: 874 is Thai.
    void biff5CodePage() {
        Book book;
        book.biff8 = false;
        book.globals = record(0x0042, u16(874));
        const QByteArray tis620("\xCA\xC1\xC8\xC3\xD5 \x80", 7);  // สมศรี and the euro sign
        book.sheet = record(0x0204, cellHead(0, 0) + u16(quint16(tis620.size())) + tis620) +
                     record(0x0203, cellHead(0, 1) + f64(2.5));
        const Answer a = read(compound(book.stream(), u"Book"_s));
        QVERIFY2(a.refusal.isEmpty(), qPrintable(a.refusal));
        QCOMPARE(a.sheet.cell(0, 0).text, u"สมศรี €"_s);
        QCOMPARE(a.sheet.cell(0, 1).number, 2.5);
    }

    // Gnumeric's BIFF7 names code page 1200 (UTF-16), which an 8-bit text cannot be in, and writes
    // its names and texts as Latin-1 bytes, as LibreOffice and Gnumeric read them back.
    void biff5SayingUtf16() {
        Book book;
        book.biff8 = false;
        book.globals = record(0x0042, u16(1200));
        book.sheet = record(0x0204, cellHead(0, 0) + u16(5) + "caf\xe9!");
        const Answer a = read(compound(book.stream(), u"Book"_s));
        QVERIFY2(a.refusal.isEmpty(), qPrintable(a.refusal));
        QCOMPARE(a.sheet.cell(0, 0).text, u"café!"_s);
    }

    void sheetNamesAndLaterValues() {
        Book book;
        book.sheetName = u"Data"_s;
        book.sheet = record(0x0203, cellHead(2, 1) + f64(1)) + record(0x0203, cellHead(2, 1) + f64(2)) +
                     record(0x0203, cellHead(0, 0) + f64(3));
        const Answer a = read(compound(book.stream()));  // asked for "data": case is ignored
        QVERIFY2(a.refusal.isEmpty(), qPrintable(a.refusal));
        QCOMPARE(a.sheet.rows(), 3);
        QCOMPARE(a.sheet.columns(), 2);
        QCOMPARE(a.sheet.cell(2, 1).number, 2.0);  // the later value stands
        QCOMPARE(a.sheet.cell(1, 0).kind, xls::SheetCell::Null);
        QVERIFY(read(compound(book.stream()), u"other"_s)
                    .refusal.startsWith(u"ไม่พบแผ่นงาน (Sheet) ชื่อ \"other\""_s));
    }

    // Damage of every kind ends in the file's refusal, never in a crash, a hang or cells made up.
    void refused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString unreadable = xls::WorkbookReader::unreadableMessage(u"t.xls"_s);
        Book good;
        good.sheet = record(0x0203, cellHead(0, 0) + f64(1));
        const QByteArray stream = good.stream();
        QTest::newRow("encrypted") << compound(record(0x0809, u16(0x0600) + u16(5) + QByteArray(12, '\0')) +
                                               record(0x002F, QByteArray(54, '\0')) + stream.mid(20))
                                   << u"ไฟล์ t.xls ถูกป้องกันด้วยรหัสผ่าน"_s;
        QTest::newRow("sector chain loops")
            << compound(stream, u"Workbook"_s, [](Compound &c) { c.fat[5] = 3; }) << unreadable;
        QTest::newRow("sector beyond the file")
            << compound(stream, u"Workbook"_s, [](Compound &c) { c.fat[3] = 100000; }) << unreadable;
        QTest::newRow("stream longer than the file") << compound(stream, u"Workbook"_s, [](Compound &c) {
            qToLittleEndian<quint32>(1 << 30, c.entry.data() + 0x78);
        }) << unreadable;
        QTest::newRow("more table sectors than the file has")
            << compound(stream, u"Workbook"_s, [](Compound &c) { c.fatSectors = 5000; }) << unreadable;
        QTest::newRow("no workbook stream") << compound(stream, u"Other"_s) << unreadable;
        QTest::newRow("password to open (current format)")
            << compound(stream, u"EncryptedPackage"_s) << u"ไฟล์ t.xls ถูกป้องกันด้วยรหัสผ่าน"_s;
        Book badIndex = good;
        badIndex.globals = record(0x00FC, u32(1) + u32(1) + biff8Text(u"a"_s));
        badIndex.sheet = record(0x00FD, cellHead(0, 0) + u32(1));
        QTest::newRow("shared string index beyond the table") << compound(badIndex.stream()) << unreadable;
        Book manyStrings = good;
        manyStrings.globals = record(0x00FC, u32(1) + u32(0x7FFFFFFF) + biff8Text(u"a"_s));
        QTest::newRow("shared string count beyond the records")
            << compound(manyStrings.stream()) << unreadable;
        Book cutString = good;
        cutString.sheet = record(0x0204, cellHead(0, 0) + u16(500) + char(0) + "abc");
        QTest::newRow("text longer than its record") << compound(cutString.stream()) << unreadable;
        QByteArray cutRecord = stream;
        cutRecord.chop(4);  // the sheet's EOF
        cutRecord += u16(0x0203) + u16(0xFFFF);
        QTest::newRow("record longer than the stream") << compound(cutRecord) << unreadable;
        QTest::newRow("BIFF version unknown")
            << compound(QByteArray(stream).replace(4, 2, u16(0x0400))) << unreadable;
        QTest::newRow("not a workbook")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x') << unreadable;
        QTest::newRow("neither format") << QByteArray("Column1,Column2\n") << unreadable;
    }
    void refused() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const Answer a = read(file);
        QVERIFY2(a.refusal.startsWith(message), qPrintable(a.refusal));
    }
};

QTEST_GUILESS_MAIN(TestBiffWorkbook)
#include "tst_biffworkbook.moc"
