// The workbook reader program beside xlrd (python3-xlrd 1.2.0), a reader written independently of
// ours, on real workbooks that Debian packages ship and on workbooks that LibreOffice writes here from
// a CSV file and from a sheet of formulas: every cell of every sheet must read alike (numbers to the bit,
// dates as the same serial day, booleans, error codes, texts), and every cell xlrd sees empty must be
// null. LibreOffice's workbooks are also checked against the values it computes. Where xlrd is
// wrong, the cell is listed below with the reason and the value the workbook really holds.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/xls/WorkbookReader.h"
#include "tests/support/LibreOffice.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using Cell = xls::SheetCell;

namespace {

// Workbooks shipped by Debian packages, each folder with its package, and the project's own (a
// relative path, which names them).
struct Folder {
    const char *package;
    const char *path;
};
const Folder kFolders[] = {
    {"", "db/demo"},
    {"", "tests/salary/fixtures"},
    {"r-cran-readxl", "/usr/lib/R/site-library/readxl/extdata"},
    {"r-cran-gdata", "/usr/lib/R/site-library/gdata/xls"},
    {"libspreadsheet-parseexcel-perl", "/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel"},
    {"libspreadsheet-writeexcel-perl",
     "/usr/share/doc/libspreadsheet-writeexcel-perl/examples/external_charts"},
    {"libdbd-excel-perl", "/usr/share/doc/libdbd-excel-perl/examples"},
    {"libole-storage-lite-perl", "/usr/share/doc/libole-storage-lite-perl/examples"},
    {"python3-xlrd", "/usr/share/doc/python3-xlrd/examples"},
    {"xlsx2csv", "/usr/share/doc/xlsx2csv/examples/test"},
};

Cell number(double d) {
    return {Cell::Number, d, {}};
}
Cell text(const QString &s) {
    return {Cell::Text, 0, s};
}
Cell boolean(bool b) {
    return {Cell::Boolean, b ? 1.0 : 0.0, {}};
}
Cell error(quint8 code) {
    return {Cell::Error, double(code), {}};
}
Cell dateTime(double serial) {
    return {Cell::DateTime, serial, {}};
}

// A cell that xlrd reads wrong, or in a workbook it cannot read at all, and what the workbook
// holds there (as Excel and LibreOffice show it).
struct Known {
    QString workbook;  // package/file
    QString sheet;
    QString cell;  // as a spreadsheet names it: "B3"
    Cell holds;
    QString why;
};
QList<Known> knownDisagreements() {
    const QString russian = u"xlsx2csv/skip_empty_lines.xlsx"_s;
    // LibreOffice, like Excel, goes by the cell's own name.
    const QString xlrdRefuses = u"xlrd refuses the workbook: row 3 holds a cell named A4 (empty)"_s;
    const QString noCodePage =
        u"xlrd refuses the workbook: BIFF5 without a CODEPAGE record, whose texts xlrd decodes as ASCII "
        "and stops at the first byte above 127 (in sheet TEST_JAPAN)"_s;
    return {
        {russian, u"Реестр"_s, u"A1"_s, text(u"№"_s), xlrdRefuses},
        {russian, u"Реестр"_s, u"A2"_s, number(1), xlrdRefuses},
        {russian, u"Реестр"_s, u"C2"_s, text(u"<<Шаблон сценария>>"_s), xlrdRefuses},
        {russian, u"Реестр"_s, u"A4"_s, number(3), xlrdRefuses},
        {u"libdbd-excel-perl/newxl.xls"_s, u"TEST"_s, u"B2"_s, text(u"Kabaya-Two thousand"_s), noCodePage},
        {u"libdbd-excel-perl/newxl.xls"_s, u"TEST"_s, u"D2"_s, number(2001), noCodePage},
        {u"libdbd-excel-perl/newxl.xls"_s, u"TEST_V"_s, u"B11"_s, text(u"kbajdka"_s), noCodePage},
    };
}

QString python() {
    // python3-xlrd is installed for Debian's python3; another python3 earlier on PATH may lack it.
    const QString debian = u"/usr/bin/python3"_s;
    return QFileInfo(debian).isExecutable() ? debian : QStandardPaths::findExecutable(u"python3"_s);
}

// "B3" for row 2, column 1 (both from 0).
QString cellName(int row, int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// Row and column (from 0) of a cell named "B3".
std::pair<int, int> cellAt(const QString &name) {
    const QRegularExpressionMatch m = QRegularExpression(u"^([A-Z]+)([1-9][0-9]*)$"_s).match(name);
    int column = 0;
    for (const QChar ch : m.captured(1)) column = column * 26 + (ch.unicode() - u'A' + 1);
    return {m.captured(2).toInt() - 1, column - 1};
}

// Python's float.hex ("-0x1.9p+3"); NaN when it is not one, which then matches nothing.
double fromHex(const QString &hex) {
    const QByteArray bytes = hex.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (end - p < 2 || p[0] != '0' || p[1] != 'x') return std::nan("");
    double d = 0;
    const auto [stop, ec] = std::from_chars(p + 2, end, d, std::chars_format::hex);
    if (ec != std::errc() || stop != end) return std::nan("");
    return negative ? -d : d;
}

// One cell of the dump: [row, column, ctype, value].
Cell fromXlrd(const QJsonArray &entry) {
    const QJsonValue v = entry.at(3);
    switch (entry.at(2).toInt()) {
        case 1:
            return text(v.toString());
        case 2:
            return number(fromHex(v.toString()));
        case 3:
            return dateTime(fromHex(v.toString()));
        case 4:
            return boolean(v.toInt() != 0);
        case 5:
            return error(quint8(v.toInt()));
    }
    return text(u"<xlrd ctype %1>"_s.arg(entry.at(2).toInt()));
}

bool same(const Cell &a, const Cell &b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Cell::Null) return true;
    if (a.kind == Cell::Text) return a.text == b.text;
    return std::bit_cast<quint64>(a.number) == std::bit_cast<quint64>(b.number);
}

QString describe(const Cell &c) {
    char hex[40];
    std::snprintf(hex, sizeof hex, " (%a)", c.number);
    const QString n = QString::number(c.number, 'g', 17) + QString::fromLatin1(hex);
    switch (c.kind) {
        case Cell::Null:
            return u"null"_s;
        case Cell::Number:
            return u"number "_s + n;
        case Cell::DateTime:
            return u"date "_s + n;
        case Cell::Boolean:
            return c.number == 1 ? u"TRUE"_s : c.number == 0 ? u"FALSE"_s : u"boolean "_s + n;
        case Cell::Error:
            return u"error 0x%1 %2"_s.arg(int(c.number), 2, 16, QChar(u'0'))
                .arg(xls::errorText(quint8(c.number)));
        case Cell::Text:
            break;
    }
    const QString shown = c.text.size() > 40 ? c.text.left(40) + u"…"_s : c.text;
    return u"text \"%1\" (%2 characters)"_s.arg(shown).arg(c.text.size());
}

// The mismatches of the sheet `book` with xlrd's reading of it (`sheet`, one sheet of the dump):
// every cell either side holds, and every cell listed in `known` as the value it holds instead.
QStringList mismatches(const xls::WorkbookReader &book, const QJsonObject &sheet, const QList<Known> &known) {
    QHash<QString, Cell> theirs;
    for (const QJsonValue &e : sheet.value(u"cells"_s).toArray()) {
        const QJsonArray entry = e.toArray();
        theirs.insert(cellName(entry.at(0).toInt(), entry.at(1).toInt()), fromXlrd(entry));
    }
    QHash<QString, Known> listed;
    for (const Known &k : known) listed.insert(k.cell, k);
    QStringList wrong;
    const int rows = qMax(sheet.value(u"rows"_s).toInt(), book.rowCount() + 1);
    const int columns = qMax(sheet.value(u"columns"_s).toInt(), book.columnCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString name = cellName(r, c);
            const Cell ours = book.cell(r - 1, c);
            const Cell xlrd = theirs.value(name);
            const auto k = listed.constFind(name);
            if (k == listed.cend()) {
                if (!same(ours, xlrd))
                    wrong << u"%1: ours %2, xlrd %3"_s.arg(name, describe(ours), describe(xlrd));
                continue;
            }
            if (!same(ours, k->holds))
                wrong << u"%1: ours %2, holds %3 (xlrd %4; %5)"_s.arg(
                    name, describe(ours), describe(k->holds), describe(xlrd), k->why);
            if (same(xlrd, k->holds))
                wrong << u"%1: listed as read wrong by xlrd, but xlrd reads it right"_s.arg(name);
            listed.remove(name);
        }
    }
    for (const Known &k : std::as_const(listed)) wrong << u"%1: listed, but outside the sheet"_s.arg(k.cell);
    return wrong;
}

QByteArray report(const QStringList &wrong) {
    const int shown = 8;
    QStringList lines = wrong.mid(0, shown);
    if (wrong.size() > shown) lines << u"… %1 more"_s.arg(wrong.size() - shown);
    return (u"%1 cells differ:\n"_s.arg(wrong.size()) + lines.join(u'\n')).toUtf8();
}

// A spreadsheet of formulas for LibreOffice to compute: column A names each row, column B holds it.
struct FormulaRow {
    QString label;
    QString cell;  // column B as the .fods holds it
    Cell computed;
};
QString formula(const QString &f, const QString &style = {}) {
    const QString styled = style.isEmpty() ? QString() : u" table:style-name=\"%1\""_s.arg(style);
    return u"<table:table-cell%1 table:formula=\"%2\"/>"_s.arg(styled, f.toHtmlEscaped());
}
QString stringCell(const QString &s) {
    return u"<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>"_s.arg(
        s.toHtmlEscaped());
}
// Longer than one .xls record holds: ASCII, which .xls stores one byte a character, then Thai, two
// bytes a character.
QString longText() {
    return (u"Varnel "_s.repeated(1150) + u"ภาษาไทย"_s.repeated(150)).left(9000);
}
QList<FormulaRow> formulaRows() {
    return {
        {u"number"_s, u"<table:table-cell office:value-type=\"float\" office:value=\"21\"/>"_s, number(21)},
        {u"twice"_s, formula(u"of:=[.B2]*2"_s), number(42)},
        {u"third"_s, formula(u"of:=1/3"_s), number(1.0 / 3)},
        {u"eighth"_s, formula(u"of:=-[.B2]/8"_s), number(-2.625)},
        {u"huge"_s, formula(u"of:=[.B2]*1E+300"_s), number(21 * 1e300)},
        {u"text"_s, formula(u"of:=CONCATENATE(\"ราคา \";[.B2];\" บาท\")"_s), text(u"ราคา 21 บาท"_s)},
        {u"empty text"_s, formula(u"of:=\"\""_s), Cell{}},
        {u"true"_s, formula(u"of:=[.B2]>1"_s), boolean(true)},
        {u"false"_s, formula(u"of:=[.B2]<1"_s), boolean(false)},
        {u"#DIV/0!"_s, formula(u"of:=1/0"_s), error(0x07)},
        {u"#N/A"_s, formula(u"of:=NA()"_s), error(0x2A)},
        {u"#VALUE!"_s, formula(u"of:=[.B2]+\"x\""_s), error(0x0F)},
        {u"#NUM!"_s, formula(u"of:=1E+308*10"_s), error(0x24)},
        {u"#NAME?"_s, formula(u"of:=NOSUCHNAME"_s), error(0x1D)},
        {u"#REF!"_s, formula(u"of:=INDIRECT(\"Nowhere.A1\")"_s), error(0x17)},
        {u"#NULL!"_s, formula(u"of:=#NULL!"_s), error(0x00)},
        {u"long Thai result"_s, formula(u"of:=REPT(\"กขค\";3000)"_s), text(u"กขค"_s.repeated(3000))},
        {u"long text"_s, stringCell(longText()), text(longText())},
        {u"Thai"_s, stringCell(u"ภาษาไทย สวัสดี"_s), text(u"ภาษาไทย สวัสดี"_s)},
        {u"date"_s,
         u"<table:table-cell table:style-name=\"date\" office:value-type=\"date\" office:date-value=\"2024-02-29\"/>"_s,
         dateTime(45351)},
        {u"date and time"_s, formula(u"of:=DATE(2024;2;29)+0.5"_s, u"dateTime"_s), dateTime(45351.5)},
        // LibreOffice keeps a logical value that is no formula's as the number 1 with a TRUE/FALSE format.
        {u"logical value"_s,
         u"<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"_s, number(1)},
    };
}

QByteArray formulaSheet(const QString &nullDate) {
    QString rows =
        u"<table:table-row>"_s + stringCell(u"kind"_s) + stringCell(u"value"_s) + u"</table:table-row>\n"_s;
    for (const FormulaRow &r : formulaRows())
        rows += u"<table:table-row>"_s + stringCell(r.label) + r.cell + u"</table:table-row>\n"_s;
    const QString date =
        u"<number:year number:style=\"long\"/><number:text>-</number:text><number:month "
        u"number:style=\"long\"/>"
        "<number:text>-</number:text><number:day number:style=\"long\"/>"_s;
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1">%1</number:date-style>
<number:date-style style:name="N2">%1<number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
<style:style style:name="date" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="dateTime" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:calculation-settings><table:null-date table:date-value="%2"/></table:calculation-settings>
<table:table table:name="data">
%3</table:table>
</office:spreadsheet></office:body></office:document>
)"_s.arg(date, nullDate, rows)
        .toUtf8();
}
QList<QList<Cell>> formulaSheetComputed() {
    QList<QList<Cell>> grid{{text(u"kind"_s), text(u"value"_s)}};
    for (const FormulaRow &r : formulaRows()) grid.append({text(r.label), r.computed});
    return grid;
}

// A CSV file with what LibreOffice reads as numbers, texts (quoted ones kept as text) and a date.
const char kCsv[] =
    "Column1,Column2,Column3\n"
    "2569,\"01\",สมศรี ใจดี\n"
    "-12.5,0.1,\"a, \"\"quoted\"\" text\"\n"
    "1234567890123,3.14159265358979,\"line1\nline2\"\n"
    ",2024-02-29,\n"
    "-0.000123,1E+300,\"0812345678\"\n";
// Comma, double quote, UTF-8, from line 1, Thai, quoted fields as text, dates and exponents recognised.
const char kCsvFilter[] = "CSV:44,34,76,1,,1054,true,true";
QList<QList<Cell>> csvComputed() {
    return {
        {text(u"Column1"_s), text(u"Column2"_s), text(u"Column3"_s)},
        {number(2569), text(u"01"_s), text(u"สมศรี ใจดี"_s)},
        {number(-12.5), number(0.1), text(u"a, \"quoted\" text"_s)},
        {number(1234567890123), number(3.14159265358979), text(u"line1\nline2"_s)},
        {Cell{}, dateTime(45351), Cell{}},
        {number(-0.000123), number(1e300), text(u"0812345678"_s)},
    };
}

}  // namespace

class TestWorkbookConformance : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString xlrdMissing;  // why xlrd cannot be run, when it cannot

    // xlrd's reading of each of `paths`, by path; `failure` says why there is none.
    QJsonObject xlrdDump(const QStringList &paths, QString *failure) {
        QProcess p;
        p.start(python(), QStringList{testdb::sourcePath(u"tests/platform/xls/xlrd_dump.py"_s)} + paths);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *failure = u"xlrd_dump.py failed: "_s + QString::fromUtf8(p.readAllStandardError());
            return {};
        }
        QJsonParseError parsed;
        const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parsed);
        if (parsed.error != QJsonParseError::NoError) *failure = u"xlrd_dump.py: "_s + parsed.errorString();
        return doc.object().value(u"workbooks"_s).toObject();
    }

    // `source` converted by LibreOffice to `format` in a folder of its own.
    QString convert(const QString &source, const QString &format, const QString &inFilter, QString *log) {
        const QString out = dir.filePath(QFileInfo(source).completeBaseName() + u"-"_s + format);
        return testdb::convertWithLibreOffice(source, format, out, dir.filePath(u"lo"_s), log, inFilter);
    }

    QString write(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return f.fileName();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QProcess p;
        p.start(python(), {u"-c"_s, u"import xlrd"_s});
        if (python().isEmpty() || !p.waitForFinished(60000) || p.exitCode() != 0)
            xlrdMissing = u"python3-xlrd is not installed (apt-get install python3-xlrd)"_s;
    }

    // Every sheet of every workbook in the folders; a row per sheet, or per workbook that xlrd
    // cannot read, or per folder whose package is not installed.
    void debianWorkbooks_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QJsonObject>("dump");
        QTest::addColumn<QString>("xlrdError");
        QTest::addColumn<QString>("missing");
        if (!xlrdMissing.isEmpty()) QSKIP(qPrintable(xlrdMissing));
        QStringList paths;
        QHash<QString, QString> names;  // path → package/file
        for (const Folder &f : kFolders) {
            const bool ours = QDir::isRelativePath(QString::fromUtf8(f.path));
            const QDir folder(ours ? testdb::sourcePath(QString::fromUtf8(f.path))
                                   : QString::fromUtf8(f.path));
            const QString package = QString::fromUtf8(ours ? f.path : f.package);
            if (!folder.exists()) {
                QTest::newRow(f.package)
                    << QString() << QString() << QString() << QJsonObject() << QString()
                    << u"%1 is missing: apt-get install %2"_s.arg(folder.path(), package);
                continue;
            }
            const QStringList files =
                folder.entryList({u"*.xls"_s, u"*.xlsx"_s, u"*.xlsm"_s}, QDir::Files, QDir::Name);
            for (const QString &file : files) {
                paths << folder.filePath(file);
                names.insert(paths.last(), package + u"/"_s + file);
            }
        }
        QString failure;
        const QJsonObject dumps = xlrdDump(paths, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const QString &path : std::as_const(paths)) {
            const QJsonObject dump = dumps.value(path).toObject();
            const QString workbook = names.value(path);
            if (dump.contains(u"error"_s)) {
                QTest::newRow(qPrintable(workbook)) << path << workbook << QString() << QJsonObject()
                                                    << dump.value(u"error"_s).toString() << QString();
                continue;
            }
            for (const QJsonValue &s : dump.value(u"sheets"_s).toArray()) {
                const QString sheet = s.toObject().value(u"name"_s).toString();
                QTest::newRow(qPrintable(workbook + u": "_s + sheet))
                    << path << workbook << sheet << s.toObject() << QString() << QString();
            }
        }
    }
    void debianWorkbooks() {
        QFETCH(QString, path);
        QFETCH(QString, workbook);
        QFETCH(QString, sheet);
        QFETCH(QJsonObject, dump);
        QFETCH(QString, xlrdError);
        QFETCH(QString, missing);
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
        QList<Known> known;
        for (const Known &k : knownDisagreements())
            if (k.workbook == workbook && (k.sheet == sheet || !xlrdError.isEmpty())) known << k;
        try {
            if (xlrdError.isEmpty()) {
                const xls::WorkbookReader book(path, sheet);
                const QStringList wrong = mismatches(book, dump, known);
                QVERIFY2(wrong.isEmpty(), report(wrong).constData());
                return;
            }
            // xlrd cannot read it: the cells listed for it are compared with what they hold.
            QVERIFY2(!known.isEmpty(),
                     qPrintable(u"xlrd cannot read it, and no cell of it is listed: "_s + xlrdError));
            QStringList wrong;
            for (const Known &k : std::as_const(known)) {
                const xls::WorkbookReader book(path, k.sheet);
                const auto [row, column] = cellAt(k.cell);
                const Cell ours = book.cell(row - 1, column);
                if (!same(ours, k.holds))
                    wrong << u"%1 %2: ours %3, holds %4 (%5)"_s.arg(k.sheet, k.cell, describe(ours),
                                                                    describe(k.holds), k.why);
            }
            QVERIFY2(wrong.isEmpty(), report(wrong).constData());
        } catch (const xls::ReadError &e) {
            QFAIL(qPrintable(u"refused: "_s + e.message()));
        }
    }

    // Workbooks that LibreOffice writes from a CSV file and from a sheet of formulas (with either
    // date system), in both formats: as xlrd reads them and as LibreOffice computed them.
    void libreOfficeWorkbooks_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        for (const QString &source : {u"table.csv"_s, u"formulas.fods"_s, u"formulas-1904.fods"_s})
            for (const QString &format : {u"xls"_s, u"xlsx"_s})
                QTest::newRow(qPrintable(source + u" to "_s + format)) << source << format;
    }
    void libreOfficeWorkbooks() {
        QFETCH(QString, source);
        QFETCH(QString, format);
        if (!xlrdMissing.isEmpty()) QSKIP(qPrintable(xlrdMissing));
        const bool csv = source.endsWith(u".csv"_s);
        const QString written =
            write(source, csv                                 ? QByteArray(kCsv)
                          : source == u"formulas-1904.fods"_s ? formulaSheet(u"1904-01-01"_s)
                                                              : formulaSheet(u"1899-12-30"_s));
        QVERIFY(!written.isEmpty());
        QString log;
        const QString made =
            convert(written, format, csv ? QString::fromLatin1(kCsvFilter) : QString(), &log);
        QVERIFY2(!made.isEmpty(), qPrintable(log));

        QString failure;
        const QJsonObject dump = xlrdDump({made}, &failure).value(made).toObject();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(dump.value(u"datemode"_s).toInt(), source == u"formulas-1904.fods"_s ? 1 : 0);
        const QJsonArray sheets = dump.value(u"sheets"_s).toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets.first().toObject();
        try {
            const xls::WorkbookReader book(made, sheet.value(u"name"_s).toString());
            QStringList wrong = mismatches(book, sheet, {});
            QVERIFY2(wrong.isEmpty(), report(wrong).constData());

            const QList<QList<Cell>> computed = csv ? csvComputed() : formulaSheetComputed();
            QCOMPARE(book.rowCount() + 1, computed.size());
            QCOMPARE(book.columnCount(), computed.first().size());
            for (int r = 0; r < computed.size(); ++r) {
                for (int c = 0; c < computed.at(r).size(); ++c) {
                    Cell expected = computed.at(r).at(c);
                    // LibreOffice writes a number to .xlsx with 15 significant digits.
                    if (format == u"xlsx"_s &&
                        (expected.kind == Cell::Number || expected.kind == Cell::DateTime))
                        expected.number = QString::number(expected.number, 'g', 15).toDouble();
                    const Cell ours = book.cell(r - 1, c);
                    if (!same(ours, expected))
                        wrong << u"%1: ours %2, computed %3"_s.arg(cellName(r, c), describe(ours),
                                                                   describe(expected));
                }
            }
            QVERIFY2(wrong.isEmpty(), report(wrong).constData());
        } catch (const xls::ReadError &e) {
            QFAIL(qPrintable(u"refused: "_s + e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWorkbookConformance)
#include "tst_workbookconformance.moc"
