// The .xlsx reader on packages zipped here entry by entry: every kind of cell a spreadsheet program
// writes, dates by their formats and the 1904 flag, cells and rows without their numbers, how a
// sheet is found, and the refusals of damaged, hostile and oversized packages. Each sheet is read
// into a CellTable and handed over as the reader program does, then drawn as text from the answer.
#include <zip.h>

#include <QtEndian>
#include <QtTest>
#include <list>
#include <vector>

#include "platform/xls/SheetStream.h"
#include "platform/xls/reader/CellTable.h"
#include "platform/xls/reader/XlsxWorkbook.h"
#include "tests/platform/xls/Encoded.h"

using namespace Qt::StringLiterals;
using xls::WorkbookDefect;

namespace {

// Writes a zip archive in memory.
class ZipWriter {
public:
    // Opens a new archive over an empty, growable in-memory buffer (no initial data, size 0); any
    // failure here stops the test run through qFatal rather than leaving a half-made writer.
    ZipWriter() {
        zip_error_t error;
        zip_error_init(&error);
        buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_ = buffer_ ? zip_open_from_source(buffer_, ZIP_TRUNCATE, &error) : nullptr;
        if (!zip_) qFatal("zip: %s", zip_error_strerror(&error));
        zip_source_keep(buffer_);  // read back after the archive is closed
        zip_error_fini(&error);
    }
    // zip_ is still set only if finish() was never reached, so discarding drops the unwritten
    // archive; the buffer is then freed through the extra reference that zip_source_keep took.
    ~ZipWriter() {
        if (zip_) zip_discard(zip_);
        zip_source_free(buffer_);
    }

    // kept_ is a std::list, so adding later entries never moves earlier copies, and the pointer
    // handed to libzip stays valid until finish() writes the archive.
    void add(const QByteArray &name, const QByteArray &data, zip_int32_t method = ZIP_CM_DEFLATE) {
        kept_.push_back(data);  // libzip reads the bytes when the archive is closed
        add(name, zip_source_buffer(zip_, kept_.back().constData(), zip_uint64_t(data.size()), 0), method);
    }
    // `head`, `middle` `count` times, `tail`: an entry far larger than what it takes here.
    void addRepeated(const QByteArray &name, const QByteArray &head, const QByteArray &middle, int count,
                     const QByteArray &tail) {
        // Each piece is stored once, but the fragment list names the middle piece `count` times,
        // so the entry's data is count × middle.size() bytes while memory holds a single copy;
        // with 260 pieces of 1 MiB that is about 260 MiB.
        kept_.insert(kept_.end(), {head, middle, tail});
        const auto piece = [](const QByteArray &b) {
            // The fragment type takes a non-const pointer; the bytes are only handed over for
            // reading, and the last argument 0 keeps libzip from freeing them.
            return zip_buffer_fragment_t{reinterpret_cast<zip_uint8_t *>(const_cast<char *>(b.constData())),
                                         zip_uint64_t(b.size())};
        };
        // The vector is filled completely before the source is made from pieces.data(), and it
        // sits in a list, so later entries never reallocate or move it.
        std::vector<zip_buffer_fragment_t> &pieces = fragments_.emplace_back();
        pieces.push_back(piece(head));
        pieces.insert(pieces.end(), size_t(count), piece(middle));
        pieces.push_back(piece(tail));
        add(name, zip_source_buffer_fragment(zip_, pieces.data(), pieces.size(), 0), ZIP_CM_DEFLATE);
    }

    // Must be called once, after the last add: zip_close writes the whole archive into buffer_ and
    // releases zip_, which is then cleared so the destructor does not discard it again.
    QByteArray finish() {
        if (zip_close(zip_) != 0) qFatal("zip: %s", zip_strerror(zip_));
        zip_ = nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        QByteArray out;
        // The written size comes from the kept buffer source, which is opened, read in one call
        // and closed; a short read is fatal rather than returning a truncated archive.
        if (zip_source_stat(buffer_, &stat) != 0 || zip_source_open(buffer_) != 0)
            qFatal("zip: cannot read back");
        out.resize(qsizetype(stat.size));
        if (zip_source_read(buffer_, out.data(), stat.size) != zip_int64_t(stat.size))
            qFatal("zip: short read");
        zip_source_close(buffer_);
        return out;
    }

private:
    // A null source (one libzip could not make) is folded into index -1, so both failures reach
    // the same fatal report.
    void add(const QByteArray &name, zip_source_t *source, zip_int32_t method) {
        const zip_int64_t index =
            source ? zip_file_add(zip_, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        // The fastest deflating: the large entries here are spaces.
        const zip_uint32_t level = method == ZIP_CM_STORE ? 0 : 1;
        if (index < 0 || zip_set_file_compression(zip_, zip_uint64_t(index), method, level) != 0)
            qFatal("zip: %s", zip_strerror(zip_));
    }

    // Holds the reference taken by zip_source_keep, so it outlives the archive and can be read
    // back in finish().
    zip_source_t *buffer_ = nullptr;
    // Null after finish(), and also when the constructor failed.
    zip_t *zip_ = nullptr;
    // Copies of the entry bytes and the pieces of repeated entries; they must stay alive until
    // finish(), since libzip reads them only when the archive is closed.
    std::list<QByteArray> kept_;
    // One fragment array per repeated entry, each kept at a fixed address for the same reason.
    std::list<std::vector<zip_buffer_fragment_t>> fragments_;
};

using Entries = QList<std::pair<QByteArray, QByteArray>>;

// Every entry gets the same compression method, in the order given; used to store a package
// uncompressed so its bytes can be edited.
QByteArray zipped(const Entries &entries, zip_int32_t method = ZIP_CM_DEFLATE) {
    ZipWriter zip;
    for (const auto &[name, data] : entries) zip.add(name, data, method);
    return zip.finish();
}

// Removes every entry of that name, not just the first; an unknown name leaves the list unchanged.
Entries without(Entries entries, const QByteArray &name) {
    entries.removeIf([&](const auto &e) { return e.first == name; });
    return entries;
}

// Replaces the data of every entry with that name; if none matches, no entry is added and the list
// comes back unchanged.
Entries replaced(Entries entries, const QByteArray &name, const QByteArray &data) {
    for (auto &e : entries)
        if (e.first == name) e.second = data;
    return entries;
}

// The relationships namespace, written the same way for strict and transitional packages.
const QByteArray kPackageNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// A workbook as a spreadsheet program packs it; the sheets' entries named three ways (relative,
// from the top, through "..").
struct Workbook {
    QList<std::pair<QString, QByteArray>> sheets{{u"Sheet1"_s, {}}};  // name, what <sheetData> holds
    QByteArray strings;                                               // the <si> of the shared table
    QByteArray styles;                                                // what <styleSheet> holds
    // When set, written as workbookPr date1904="1"; otherwise the element carries an unrelated
    // attribute instead.
    bool date1904 = false;
    bool strict = false;  // the namespaces of strict workbooks
    // The package folder of the workbook; it may be nested, as "book/inner", which changes every
    // path that entries() writes.
    QByteArray folder = "xl";

    QByteArray mainNs() const {
        return strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                      : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    }
    QByteArray relationshipNs() const {
        return strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                      : "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    }
    // The rows are wrapped between a dimension element and page margins, so the reader meets
    // siblings of sheetData on both sides.
    QByteArray sheetXml(const QByteArray &rows) const {
        return "<worksheet xmlns=\"" + mainNs() + "\" xmlns:r=\"" + relationshipNs() +
               "\"><dimension ref=\"A1\"/><sheetData>" + rows +
               "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
               "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    }

    // Builds every entry of a package: content types, the package relationships, the workbook and
    // its relationships, one worksheet per sheet, styles and shared strings. Styles and shared
    // strings are always written, even when empty.
    Entries entries() const {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        const QByteArray ns = relationshipNs();
        // The last segment of folder: "book/inner" gives "inner", while "xl" (no slash, so
        // lastIndexOf gives -1 and mid starts at 0) gives "xl".
        const QByteArray leaf = folder.mid(folder.lastIndexOf('/') + 1);
        Entries out;
        out << std::pair{QByteArray("[Content_Types].xml"),
                         declaration +
                             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                             "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"};
        // The workbook target is relative ("xl/workbook.xml") for the usual folder and absolute
        // ("/book/inner/workbook.xml") otherwise, so both spellings reach the reader.
        out << std::pair{QByteArray("_rels/.rels"),
                         declaration + "<Relationships xmlns=\"" + kPackageNs +
                             "\"><Relationship Id=\"rId2\" Type=\"" + ns +
                             "/extended-properties\" Target=\"docProps/app.xml\"/><Relationship Id=\"rId1\" "
                             "Type=\"" +
                             ns + "/officeDocument\" Target=\"" + (folder == "xl" ? "" : "/") + folder +
                             "/workbook.xml\"/></Relationships>"};
        QByteArray book = declaration + "<workbook xmlns=\"" + mainNs() + "\" xmlns:r=\"" + ns + "\">";
        book += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr defaultThemeVersion=\"124226\"/>";
        book += "<bookViews><workbookView/></bookViews><sheets>";
        // An external hyperlink relationship comes first, ahead of the sheets, so sheets must be
        // matched by their id rather than by position.
        QByteArray rels = declaration + "<Relationships xmlns=\"" + kPackageNs + "\">";
        rels += "<Relationship Id=\"rId90\" Type=\"" + ns +
                "/hyperlink\" Target=\"http://example.com/a.xlsx\" TargetMode=\"External\"/>";
        // Sheet i gets sheetId and relationship id i + 1, so the first sheet is rId1.
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            book += "<sheet name=\"" + sheets.at(i).first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" +
                    n + "\"/>";
            // For folder "book/inner": sheet1 → "worksheets/sheet1.xml", sheet2 →
            // "/book/inner/worksheets/sheet2.xml", sheet3 → "./../inner/worksheets/sheet3.xml";
            // all three resolve to the same folder.
            const QByteArray target = i == 0   ? "worksheets/sheet1.xml"
                                      : i == 1 ? "/" + folder + "/worksheets/sheet2.xml"
                                               : "./../" + leaf + "/worksheets/sheet" + n + ".xml";
            rels +=
                "<Relationship Id=\"rId" + n + "\" Type=\"" + ns + "/worksheet\" Target=\"" + target + "\"/>";
            // Whatever spelling the target uses, the entry itself is always named
            // folder/worksheets/sheetN.xml.
            out << std::pair{folder + "/worksheets/sheet" + n + ".xml",
                             declaration + sheetXml(sheets.at(i).second)};
        }
        // Excel ends many a workbook with an extension of the same local name as the flag's element.
        book +=
            "</sheets><calcPr calcId=\"191029\"/><extLst><ext uri=\"{79F54976-1DA5-4618-B147-4CDE4B953A38}\" "
            "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:workbookPr "
            "defaultImageDpi=\"32767\"/></ext></extLst></workbook>";
        // No theme entry is ever written, so this target has nothing behind it in the package.
        rels += "<Relationship Id=\"rId97\" Type=\"" + ns + "/theme\" Target=\"theme/theme1.xml\"/>";
        rels += "<Relationship Id=\"rId98\" Type=\"" + ns + "/styles\" Target=\"styles.xml\"/>";
        rels += "<Relationship Id=\"rId99\" Type=\"" + ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        rels += "</Relationships>";
        out << std::pair{folder + "/workbook.xml", book};
        out << std::pair{folder + "/_rels/workbook.xml.rels", rels};
        out << std::pair{folder + "/styles.xml",
                         declaration + "<styleSheet xmlns=\"" + mainNs() + "\">" + styles + "</styleSheet>"};
        out << std::pair{folder + "/sharedStrings.xml",
                         declaration + "<sst xmlns=\"" + mainNs() + "\">" + strings + "</sst>"};
        return out;
    }
    QByteArray file() const { return zipped(entries()); }
};

// A one-sheet workbook named "Sheet1" with no styles and the 1900 date system.
Workbook withSheet(const QByteArray &rows, const QByteArray &strings = {}) {
    Workbook book;
    book.sheets.first().second = rows;
    book.strings = strings;
    return book;
}

// Draws one cell as a kind tag and its value; numbers and dates use 15 significant digits, so
// 45322.5 draws as "45322.5" and 12345678901234 keeps every digit.
QString drawn(const xls::SheetCell &c) {
    switch (c.kind) {
        case xls::SheetCell::Null:
            return u"-"_s;
        case xls::SheetCell::Number:
            return u"n:"_s + QString::number(c.number, 'g', 15);
        case xls::SheetCell::Text:
            return u"t:"_s + c.text;
        case xls::SheetCell::Boolean:
            // Booleans and errors carry their value in the number field, so true draws as "b:1".
            return u"b:"_s + QString::number(c.number);
        case xls::SheetCell::Error:
            return u"e:"_s + QString::number(c.number);
        case xls::SheetCell::DateTime:
            return u"d:"_s + QString::number(c.number, 'g', 15);
    }
    // Reached only for a kind outside the enumerators listed above.
    return u"?"_s;
}

// The sheet as the reader program hands it over, drawn row by row ("|" between rows, "," between
// cells). Throws WorkbookDefect.
QString drawn(const QByteArray &file, const QString &sheet = u"Sheet1"_s) {
    // Reading fills the table or throws WorkbookDefect; nothing is encoded after a throw.
    xls::CellTable cells;
    xls::readXlsxSheet(file, sheet, cells);
    // The table is encoded and parsed back, so the test sees only what the encoded stream holds; a
    // stream that fails to parse draws as "(not a sheet)", which matches no expected value.
    const QByteArray stream = xls::test::encoded([&](xls::SheetEncoder &out) { cells.encode(out); });
    xls::EncodedSheet answer;
    if (!answer.parse(stream)) return u"(not a sheet)"_s;
    QStringList rows;
    // Walks the answer's full rectangle, so cells the sheet never wrote draw as "-"; A1 text "x"
    // and B1 number 41 give "t:x,n:41".
    for (int r = 0; r < answer.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < answer.columns(); ++c) row << drawn(answer.cell(r, c));
        rows << row.join(u',');
    }
    return rows.join(u'|');
}

// Sets bits of the general purpose flags, or the size as inflated, in both headers of an entry
// (the local one and the central directory's).
void patchHeaders(QByteArray &zip, const QByteArray &name, quint16 flags, qint64 size = -1) {
    // Each tuple holds a header signature, the offsets of the name length, the name, the flags and
    // the inflated size: 26, 30, 6 and 22 in a local header, 28, 46, 8 and 24 in a central
    // directory header, as the zip format lays them out.
    int found = 0;
    for (const auto &[signature, nameLengthAt, nameAt, flagsAt, sizeAt] :
         {std::tuple{"PK\x03\x04", 26, 30, 6, 22}, std::tuple{"PK\x01\x02", 28, 46, 8, 24}}) {
        // Every occurrence of the signature is tried, including ones that happen to fall inside
        // data; a match also needs the name length and the name bytes to agree.
        for (qsizetype at = 0; (at = zip.indexOf(signature, at)) >= 0; ++at) {
            char *h = zip.data() + at;
            if (at + nameAt + name.size() > zip.size() ||
                qFromLittleEndian<quint16>(h + nameLengthAt) != name.size() ||
                QByteArrayView(h + nameAt, name.size()) != name)
                continue;
            // Flags are ORed in, never cleared, so passing 0 leaves them unchanged and only the
            // size is rewritten.
            qToLittleEndian<quint16>(qFromLittleEndian<quint16>(h + flagsAt) | flags, h + flagsAt);
            if (size >= 0) qToLittleEndian<quint32>(quint32(size), h + sizeAt);
            ++found;
        }
    }
    // Exactly two matches are required, one local and one central; any other count stops the run.
    if (found != 2) qFatal("zip: headers of %s not found", name.constData());
}

// A worksheet that inflates to more than the reader takes of an entry: a sheet, then spaces.
QByteArray inflatesTooFar(bool admitsItsSize) {
    // Every entry but the worksheet goes in as usual; the worksheet is rebuilt around the same
    // single row.
    const Workbook book = withSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    ZipWriter zip;
    for (const auto &[name, data] : without(book.entries(), "xl/worksheets/sheet1.xml")) zip.add(name, data);
    const QByteArray sheet = book.sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const qsizetype split = sheet.indexOf("</worksheet>");
    // The spaces sit just before </worksheet>, so the document stays well formed however far it is
    // read: 260 pieces of 1 MiB, about 260 MiB inflated.
    zip.addRepeated("xl/worksheets/sheet1.xml", sheet.left(split), QByteArray(1 << 20, ' '), 260,
                    sheet.mid(split));
    QByteArray file = zip.finish();
    // Both headers then claim 1000 inflated bytes while the data still inflates to about 260 MiB.
    if (!admitsItsSize) patchHeaders(file, "xl/worksheets/sheet1.xml", 0, 1000);
    return file;
}

// Dates by number formats: the cell formats (s) 1 built in, 2 written, 3 written but a number, 4 a
// built-in date written over as a number, 5 a built-in number written over as a date, 6 named only
// by a conditional format, 7 a built-in time, 8 no number format. The cell style format before them
// would make s="0" a date if it were counted.
const QByteArray kDateStyles =
    "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\"/><numFmt numFmtId=\"22\" formatCode=\"0.0\"/>"
    "<numFmt numFmtId=\"2\" formatCode=\"[$-41E]d\\ mmm\\ yyyy\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\" fontId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"9\"><xf numFmtId=\"0\" fontId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"14\" applyNumberFormat=\"1\"><alignment horizontal=\"left\"/></xf>"
    "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/><xf numFmtId=\"2\"/>"
    "<xf numFmtId=\"166\"/><xf numFmtId=\"47\"/><xf fontId=\"0\"/></cellXfs>"
    "<dxfs count=\"1\"><dxf><numFmt numFmtId=\"166\" formatCode=\"yyyy-mm-dd\"/></dxf></dxfs>";

}  // namespace

class TestXlsxWorkbook : public QObject {
    Q_OBJECT

private slots:
    // Each row builds a one-sheet workbook from these columns and compares its drawing with the
    // expected string.
    void cells_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("expected");

        // Rich runs are joined and the phonetic reading is dropped. "_x000D_" becomes a carriage
        // return, "_x005F_" stands for a literal underscore (so "_x005F_x0041_" reads "_x0041_"),
        // "_x0041_" becomes "A", and "_x41_", with only two hex digits, stays as written; the
        // empty <t/> draws as "-".
        QTest::newRow("shared strings")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                   "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\">"
                   "<v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c><c r=\"G1\" t=\"s\"><v>6</v></c>"
                   "<c r=\"H1\" t=\"s\"><v>7</v></c></row>")
            << QByteArray(
                   "<si><t>plain</t></si>"
                   "<si><r><t>rich</t></r><r><rPr><b/><sz val=\"11\"/></rPr><t xml:space=\"preserve\"> "
                   "text</t></r></si>"
                   "<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><phoneticPr "
                   "fontId=\"1\"/></si>"
                   "<si><t>a_x000D_b</t></si>"
                   "<si><t>_x005F_x0041_ _x0041_ _x41_</t></si>"
                   "<si><t/></si>"
                   "<si><t>สวัสดี</t></si>"
                   "<si><t>a&amp;b &lt;c&gt; &#x0E01;</t></si>")
            << QByteArray() << false << false
            << u"t:plain,t:rich text,t:東京,t:a\rb,t:_x0041_ A _x41_,-,t:สวัสดี,t:a&b <c> ก"_s;
        // The fourth cell, an inline string without <is>, adds no column: the drawing ends at C.
        QTest::newRow("inline strings")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
                   "<c r=\"B1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
                   "<c r=\"C1\" t=\"inlineStr\"><is><t>x_x0009_y</t></is></c><c r=\"D1\" t=\"inlineStr\"/>"
                   "</row>")
            << QByteArray() << QByteArray() << false << false << u"t:inline,t:inline,t:x\ty"_s;
        // Known error texts become codes (#DIV/0! as 7, #N/A as 42), while "#SPILL!" is not among
        // them and stays text.
        QTest::newRow("booleans and errors")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
                   "<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D1\" t=\"e\"><f>NA()</f><v>#N/A</v></c>"
                   "<c r=\"E1\" t=\"e\"><v>#SPILL!</v></c></row>")
            << QByteArray() << QByteArray() << false << false << u"b:1,b:0,e:7,e:42,t:#SPILL!"_s;
        // A formula cell shows its cached value: an empty cached string and a formula with no <v>
        // both draw as "-". E2 only names shared formula 0 and keeps its own cached 0; A2 to D2
        // are empty.
        QTest::newRow("formulas")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
                   "<c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
                   "<c r=\"C1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"D1\"><f>Z9</f></c>"
                   "<c r=\"E1\" t=\"b\"><f t=\"shared\" ref=\"E1:E2\" si=\"0\">TRUE</f><v>1</v></c></row>"
                   "<row r=\"2\"><c r=\"E2\" t=\"b\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>")
            << QByteArray() << QByteArray() << false << false << u"n:2,t:ab,-,-,b:1|-,-,-,-,b:0"_s;
        // Covers the exponent form, an explicit t="n", 14 digits kept exactly, an empty <v/>, a
        // styled cell with no value, and a value with a leading space.
        QTest::newRow("numbers")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\"><v>1.5E+3</v></c><c r=\"B1\" t=\"n\"><v>-0.25</v></c>"
                   "<c r=\"C1\" s=\"0\"><v>12345678901234</v></c><c r=\"D1\"><v/></c><c r=\"E1\" s=\"0\"/>"
                   "<c r=\"F1\"><v> 41</v></c></row>")  // padded, as r-cran-readxl's datasets.xlsx has them
            << QByteArray() << QByteArray() << false << false
            << u"n:1500,n:-0.25,n:12345678901234,-,-,n:41"_s;
        // Cell formats 0 to 8 from kDateStyles, and s="99", which no format has, so J1 stays a
        // number.
        const QByteArray dated =
            "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45322</v></c><c r=\"B1\" s=\"2\"><v>45322.5</v></c>"
            "<c r=\"C1\" s=\"3\"><v>45322</v></c><c r=\"D1\" s=\"4\"><v>1.5</v></c>"
            "<c r=\"E1\" s=\"5\"><v>45322</v></c><c r=\"F1\" s=\"6\"><v>45322</v></c>"
            "<c r=\"G1\" s=\"7\"><v>0.25</v></c><c r=\"H1\" s=\"8\"><v>3</v></c>"
            "<c r=\"I1\" s=\"0\"><v>4</v></c><c r=\"J1\" s=\"99\"><v>5</v></c></row>";
        // Only formats 1, 2, 5 and 7 make dates; everything else keeps its number as written.
        QTest::newRow("dates by format")
            << dated << QByteArray() << kDateStyles << false << false
            << u"d:45322,d:45322.5,n:45322,n:1.5,d:45322,n:45322,d:0.25,n:3,n:4,n:5"_s;
        // With the 1904 flag, date cells gain 1462 days (45322 → 46784, 0.25 → 1462.25), putting
        // them in the 1900 system, while non-date cells are unchanged.
        QTest::newRow("dates by format, 1904")
            << dated << QByteArray() << kDateStyles << true << false
            << u"d:46784,d:46784.5,n:45322,n:1.5,d:46784,n:45322,d:1462.25,n:3,n:4,n:5"_s;
        // Written dates become 1900-system serials: 1900-01-01 is 1, 1900-02-28 is 59 and
        // 1900-03-01 is 61, skipping 60. A time alone counts from day 0, so 12:00:00.5 gives 0.5 +
        // 0.5/86400 = 0.500005787037037.
        const QByteArray iso =
            "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-31</v></c>"
            "<c r=\"B1\" t=\"d\" s=\"1\"><v>2024-01-31T18:00:00</v></c>"
            "<c r=\"C1\" t=\"d\"><v>1900-01-01</v></c><c r=\"D1\" t=\"d\"><v>1900-02-28</v></c>"
            "<c r=\"E1\" t=\"d\"><v>1900-03-01</v></c><c r=\"F1\" t=\"d\"><v>1899-12-30T06:00:00</v></c>"
            "<c r=\"G1\" t=\"d\"><v>12:00:00.5Z</v></c></row>";
        const QString isoSerials = u"d:45322,d:45322.75,d:1,d:59,d:61,d:0.25,d:0.500005787037037"_s;
        QTest::newRow("dates written out")
            << iso << QByteArray() << kDateStyles << false << false << isoSerials;
        // The same serials as above: written-out dates do not depend on the 1904 flag.
        QTest::newRow("dates written out, 1904")
            << iso << QByteArray() << kDateStyles << true << false << isoSerials;
        // A row without r follows the previous one (the first is row 1, the one after row 4 is row
        // 5), and a cell without r follows the previous cell (after B4 comes C4). Row 7 written
        // before row 6 still lands in order, rows 2 and 3 draw empty, and spans does not change
        // the width.
        QTest::newRow("rows and cells without their numbers")
            << QByteArray(
                   "<row><c><v>1</v></c><c t=\"b\"><v>1</v></c></row>"
                   "<row r=\"4\" spans=\"2:3\"><c r=\"B4\"><v>3</v></c><c><v>4</v></c></row>"
                   "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>"
                   "<row r=\"7\"><c r=\"C7\"><v>7</v></c></row><row r=\"6\"><c r=\"A6\"><v>6</v></c></row>")
            << QByteArray() << QByteArray() << false << false
            << u"n:1,b:1,-|-,-,-|-,-,-|-,n:3,n:4|t:x,-,-|n:6,-,-|-,-,n:7"_s;
        // Strict namespaces for every part, together with the 1904 flag: 45322 in a date format
        // becomes 46784.
        QTest::newRow("strict namespaces")
            << QByteArray(
                   "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45322</v></c></row>")
            << QByteArray("<si><t>strict</t></si>") << kDateStyles << true << true << u"t:strict,d:46784"_s;
    }
    // A WorkbookDefect fails the row with its detail, rather than leaving Qt Test to report an
    // uncaught exception.
    void cells() {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, strings);
        QFETCH(QByteArray, styles);
        QFETCH(bool, date1904);
        QFETCH(bool, strict);
        QFETCH(QString, expected);
        Workbook book = withSheet(rows, strings);
        book.styles = styles;
        book.date1904 = date1904;
        book.strict = strict;
        try {
            QCOMPARE(drawn(book.file()), expected);
        } catch (const WorkbookDefect &d) {
            QFAIL(d.detail);
        }
    }

    // Sheets are found by name, case ignored, wherever the relationships put them and wherever the
    // package puts the workbook.
    void findsSheet_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");
        // The nested folder makes the workbook target absolute and sends the third sheet's path
        // through "..".
        for (const QByteArray &folder : {QByteArray("xl"), QByteArray("book/inner")}) {
            const char *in = folder.constData();
            QTest::addRow("first, in %s", in) << folder << u"Summary"_s << u"n:1"_s;
            QTest::addRow("first, other case, in %s", in) << folder << u"SUMMARY"_s << u"n:1"_s;
            QTest::addRow("second, Thai, in %s", in) << folder << u"ข้อมูล"_s << u"n:2"_s;
            // The sheet is named "Data 2024"; it is asked for in lower case.
            QTest::addRow("third (through ..), other case, in %s", in)
                << folder << u"data 2024"_s << u"n:3"_s;
        }
    }
    void findsSheet() {
        QFETCH(QByteArray, folder);
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        Workbook book;
        book.folder = folder;
        // The three sheets get the three target spellings of entries(): relative, from the top,
        // and through "..".
        book.sheets = {{u"Summary"_s, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
                       {u"ข้อมูล"_s, "<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>"},
                       {u"Data 2024"_s, "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>"}};
        try {
            QCOMPARE(drawn(book.file(), sheet), expected);
        } catch (const WorkbookDefect &d) {
            QFAIL(d.detail);
        }
    }

    // What a workbook may lack: formats (no cell is then a date), shared strings, the package's
    // relationships (the workbook is then where spreadsheet programs put it).
    void optionalEntries_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        Workbook book = withSheet(
            "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45322</v></c><c r=\"B1\" "
            "t=\"inlineStr\"><is><t>x</t></is></c></row>");
        book.styles = kDateStyles;
        // Each row below removes or rewrites one entry of this package; the sheet uses an inline
        // string, so no shared string is ever looked up.
        const Entries all = book.entries();
        QTest::newRow("all there") << zipped(all) << u"d:45322,t:x"_s;
        QTest::newRow("no formats") << zipped(without(all, "xl/styles.xml")) << u"n:45322,t:x"_s;
        QTest::newRow("no shared strings")
            << zipped(without(all, "xl/sharedStrings.xml")) << u"d:45322,t:x"_s;
        QTest::newRow("no package relationships") << zipped(without(all, "_rels/.rels")) << u"d:45322,t:x"_s;
        // The styles and shared strings entries stay in the package but no relationship leads to
        // them; the date cell then reads as a number, so styles are found through relationships
        // rather than by entry name.
        const QByteArray sheetOnly = "<Relationships xmlns=\"" + kPackageNs +
                                     "\"><Relationship Id=\"rId1\" Type=\"" + book.relationshipNs() +
                                     "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
        QTest::newRow("no relationships to formats and shared strings")
            << zipped(replaced(all, "xl/_rels/workbook.xml.rels", sheetOnly)) << u"n:45322,t:x"_s;
    }
    void optionalEntries() {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        try {
            QCOMPARE(drawn(file), expected);
        } catch (const WorkbookDefect &d) {
            QFAIL(d.detail);
        }
    }

    // Every row must throw a WorkbookDefect of the given kind; the kind is an int so the test
    // column can hold it.
    void refused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("kind");
        const QString sheet1 = u"Sheet1"_s;
        const int damaged = WorkbookDefect::Damaged;
        const QByteArray row = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>41</v></c></row>";
        const Workbook book = withSheet(row, "<si><t>x</t></si>");
        const Entries good = book.entries();
        const QByteArray good1 = zipped(good);
        // The unspoiled package must read correctly, so each refusal below comes from its own
        // change alone.
        QCOMPARE(drawn(good1), u"t:x,n:41"_s);  // each row below spoils this workbook in one way

        // The local header signature, then bytes that form no valid entry.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x') << sheet1 << damaged;
        // Half the archive, which loses the central directory at the end.
        QTest::newRow("cut short") << good1.left(good1.size() / 2) << sheet1 << damaged;
        QTest::newRow("no workbook") << zipped(without(good, "xl/workbook.xml")) << sheet1 << damaged;
        QTest::newRow("no workbook relationships")
            << zipped(without(good, "xl/_rels/workbook.xml.rels")) << sheet1 << damaged;
        QTest::newRow("no relationship for the sheet")
            << zipped(replaced(good, "xl/_rels/workbook.xml.rels",
                               "<Relationships xmlns=\"" + kPackageNs + "\"/>"))
            << sheet1 << damaged;
        QTest::newRow("no worksheet")
            << zipped(without(good, "xl/worksheets/sheet1.xml")) << sheet1 << damaged;
        // The only refusal of its kind here: the package is sound but has no sheet of that name.
        QTest::newRow("no such sheet") << good1 << u"Sheet2"_s << int(WorkbookDefect::NoSheet);
        // Unlike in optionalEntries, a cell here does refer to the shared table, so its absence is
        // a defect.
        QTest::newRow("no shared strings for a shared string")
            << zipped(without(good, "xl/sharedStrings.xml")) << sheet1 << damaged;

        // A DOCTYPE declaring an internal entity; any part that carries it must be refused.
        const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>";
        QTest::newRow("DTD in the worksheet")
            << zipped(replaced(good, "xl/worksheets/sheet1.xml", dtd + book.sheetXml(row))) << sheet1
            << damaged;
        QTest::newRow("DTD in the shared strings")
            << zipped(replaced(good, "xl/sharedStrings.xml", dtd + "<sst><si><t>&e;</t></si></sst>"))
            << sheet1 << damaged;
        // &e; without any declaration is refused as well.
        QTest::newRow("undeclared entity")
            << withSheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&e;</v></c></row>").file() << sheet1
            << damaged;
        QTest::newRow("XML cut short")
            << zipped(replaced(good, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>")) << sheet1
            << damaged;
        // 1000 nested elements inside a row must be refused rather than followed.
        QTest::newRow("XML nested too deep") << withSheet("<row r=\"1\">" + QByteArray("<x>").repeated(1000) +
                                                          QByteArray("</x>").repeated(1000) + "</row>")
                                                    .file()
                                             << sheet1 << damaged;

        // A sheet with one row, and a shared table holding one string, so index 0 is valid and
        // index 1 is past its end.
        const auto cell = [&](const QByteArray &c) {
            return withSheet("<row r=\"1\">" + c + "</row>", "<si><t>x</t></si>").file();
        };
        QTest::newRow("shared string index past the table")
            << cell("<c r=\"A1\" t=\"s\"><v>1</v></c>") << sheet1 << damaged;
        QTest::newRow("shared string index negative")
            << cell("<c r=\"A1\" t=\"s\"><v>-1</v></c>") << sheet1 << damaged;
        QTest::newRow("shared string index empty")
            << cell("<c r=\"A1\" t=\"s\"><v></v></c>") << sheet1 << damaged;
        QTest::newRow("number not a number") << cell("<c r=\"A1\"><v>12abc</v></c>") << sheet1 << damaged;
        QTest::newRow("number out of range") << cell("<c r=\"A1\"><v>1e999</v></c>") << sheet1 << damaged;
        QTest::newRow("number not finite") << cell("<c r=\"A1\"><v>nan</v></c>") << sheet1 << damaged;
        QTest::newRow("boolean neither 0 nor 1")
            << cell("<c r=\"A1\" t=\"b\"><v>2</v></c>") << sheet1 << damaged;
        QTest::newRow("date that never was")
            << cell("<c r=\"A1\" t=\"d\"><v>2023-02-29</v></c>") << sheet1 << damaged;
        QTest::newRow("hour 24") << cell("<c r=\"A1\" t=\"d\"><v>2024-01-31T24:00:00</v></c>") << sheet1
                                 << damaged;
        QTest::newRow("unknown cell type") << cell("<c r=\"A1\" t=\"x\"><v>1</v></c>") << sheet1 << damaged;
        QTest::newRow("cell outside a row") << withSheet("<c><v>1</v></c>").file() << sheet1 << damaged;
        // Row 0, XFE (one past XFD, the last column), four letters, one past row 1048576, lower
        // case, absolute marks, a space, and no column letters.
        for (const char *reference : {"A0", "XFE1", "AAAA1", "A1048577", "a1", "$A$1", "A 1", "1"})
            QTest::addRow("cell reference %s", reference)
                << cell("<c r=\"" + QByteArray(reference) + "\"><v>1</v></c>") << sheet1 << damaged;
        // Row 0, one past the last row, a non-digit, and an explicit plus sign.
        for (const char *number : {"0", "1048577", "x", "+1"})
            QTest::addRow("row number %s", number)
                << withSheet("<row r=\"" + QByteArray(number) + "\"><c><v>1</v></c></row>").file() << sheet1
                << damaged;

        // Stored without compression, so the cell text appears verbatim in the archive bytes;
        // value + 4 is the "1" of "41", which becomes "42".
        QByteArray altered = zipped(good, ZIP_CM_STORE);
        const qsizetype value = altered.indexOf("<v>41</v>");
        QVERIFY(value > 0);
        altered[value + 4] = '2';  // the archive's checksum now disagrees
        QTest::newRow("stored entry altered") << altered << sheet1 << damaged;
        QByteArray encrypted = good1;
        // Bit 0 of the general purpose flags marks an entry as encrypted; the data itself is left
        // unchanged.
        patchHeaders(encrypted, "xl/worksheets/sheet1.xml", 0x0001);
        QTest::newRow("encrypted entry") << encrypted << sheet1 << int(WorkbookDefect::Encrypted);
        // Both zip bombs must be refused as too large, whether the headers give the real size or
        // claim only 1000 bytes.
        QTest::newRow("zip bomb, size admitted")
            << inflatesTooFar(true) << sheet1 << int(WorkbookDefect::TooLarge);
        QTest::newRow("zip bomb, size understated")
            << inflatesTooFar(false) << sheet1 << int(WorkbookDefect::TooLarge);
    }
    // Any successful read fails the row, showing the first 200 characters of what was read.
    void refused() {
        QFETCH(QByteArray, file);
        QFETCH(QString, sheet);
        QFETCH(int, kind);
        try {
            const QString read = drawn(file, sheet);
            QFAIL(qPrintable(u"read as "_s + read.left(200)));
        } catch (const WorkbookDefect &d) {
            QVERIFY2(d.kind == kind, d.detail);
        }
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestXlsxWorkbook)
#include "tst_xlsxworkbook.moc"
