#include "platform/xls/reader/XlsxWorkbook.h"

#include <zip.h>

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/xls/SheetStream.h"
#include "platform/xls/reader/NumberFormats.h"

using namespace Qt::StringLiterals;

namespace xls {

namespace {

// What one entry of the package may inflate to, whatever the archive's directory says: room for the
// XML of some six million cells, and a bound on the work an entry that inflates without end (a zip
// bomb) costs. Entries are read as they inflate, never held whole.
constexpr qint64 kMaxEntryBytes = qint64(256) << 20;
// Texts in the shared table, which serves every sheet of the workbook; each costs an offset.
constexpr qsizetype kMaxSharedStrings = qsizetype(16) << 20;
// Number formats and cell formats; spreadsheet programs stop at some tens of thousands.
constexpr qsizetype kMaxFormats = qsizetype(1) << 20;
// Elements within elements. Workbooks nest a dozen deep; the bound keeps the XML reader's own stack
// of open elements small.
constexpr int kMaxDepth = 128;

struct ArchiveDiscard {
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct EntryClose {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

Archive openArchive(const QByteArray &file) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t *zip = nullptr;
    if (zip_source_t *source =
            zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &error)) {
        zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!zip) zip_source_free(source);  // an archive owns its source only once it is open
    }
    zip_error_fini(&error);
    if (!zip) damaged("xlsx: not a readable zip archive");
    return Archive(zip);
}

// The entry named `name` (names without a leading "/", case ignored as spreadsheet programs do), or
// -1.
zip_int64_t findEntry(zip_t *zip, const QString &name) {
    if (name.isEmpty() || name.contains(QChar(0))) return -1;
    return zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

// The folder of an entry ("xl" of "xl/workbook.xml"; empty at the top).
QString folderOf(const QString &entry) {
    const qsizetype slash = entry.lastIndexOf(u'/');
    return slash < 0 ? QString() : entry.left(slash);
}

// The entry a relationship's target names: from `folder`, or from the top when it begins with "/",
// with "." and ".." resolved. Empty when it climbs out of the package.
QString resolveTarget(const QString &folder, QStringView target) {
    QStringList path;
    if (!target.startsWith(u'/')) path = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QStringView segment : target.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".") continue;
        if (segment == u"..") {
            if (path.isEmpty()) return {};
            path.removeLast();
            continue;
        }
        path << segment.toString();
    }
    return path.join(u'/');
}

// One entry's bytes as they inflate, counted against kMaxEntryBytes. A failure is remembered, and
// the XML reader sees the end of its data; check() then says why.
class EntryDevice final : public QIODevice {
public:
    EntryDevice(zip_t *zip, zip_int64_t index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0) damaged("xlsx: zip entry unreadable");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            defect(WorkbookDefect::Encrypted, "xlsx: encrypted zip entry");
        // An entry that admits to its size is refused before anything is inflated.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxEntryBytes))
            defect(WorkbookDefect::TooLarge, "xlsx: zip entry too large");
        file_.reset(zip_fopen_index(zip, zip_uint64_t(index), 0));
        if (!file_) {
            const int code = zip_error_code_zip(zip_get_error(zip));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                defect(WorkbookDefect::Encrypted, "xlsx: encrypted zip entry");
            damaged("xlsx: zip entry cannot be opened");
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Reads on to the end of the entry, since only there does the archive compare its checksum,
    // then throws for whatever went wrong.
    void finish() {
        char rest[16384];
        while (readData(rest, sizeof rest) > 0) {
        }
        check();
    }
    void check() const {
        if (tooLarge_) defect(WorkbookDefect::TooLarge, "xlsx: zip entry inflates too far");
        if (broken_) damaged("xlsx: zip entry damaged");
    }

protected:
    qint64 readData(char *data, qint64 size) override {
        if (tooLarge_ || broken_ || size <= 0) return 0;
        const zip_int64_t n = zip_fread(file_.get(), data, zip_uint64_t(size));
        if (n < 0) {
            broken_ = true;
            return 0;
        }
        inflated_ += n;
        if (inflated_ > kMaxEntryBytes) {
            tooLarge_ = true;
            return 0;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unique_ptr<zip_file_t, EntryClose> file_;
    qint64 inflated_ = 0;
    bool tooLarge_ = false;
    bool broken_ = false;
};

// "_x000D_" as a character, the way spreadsheet programs write characters XML cannot carry, and
// "_x005F_" as the "_" that keeps a text such as "_x0041_" from being read that way.
QString unescaped(const QString &text) {
    if (!text.contains(u"_x")) return text;
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'0' && u <= u'9'   ? int(u - u'0')
               : u >= u'A' && u <= u'F' ? int(u - u'A' + 10)
               : u >= u'a' && u <= u'f' ? int(u - u'a' + 10)
                                        : -1;
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k) {
                const int digit = hex(text.at(k));
                code = digit < 0 ? -1 : code * 16 + digit;
            }
            if (code >= 0) {
                out += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        out += text.at(i++);
    }
    return out;
}

// One XML entry token by token: no DTD (so no entities but XML's own), no deeper than kMaxDepth.
// Elements and attributes are matched by local name alone, so that a workbook in either set of
// namespaces (transitional or strict) reads alike; and by their place, element within element,
// since extensions reuse the names (an x14:workbookPr sits at the end of many a workbook).
class XmlEntry {
public:
    XmlEntry(zip_t *zip, zip_int64_t index) : device_(zip, index), xml_(&device_) {}

    // The next start or end of an element, characters, or EndDocument.
    QXmlStreamReader::TokenType next() {
        for (;;) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::StartElement:
                    if (++depth_ > kMaxDepth) damaged("xlsx: XML nested too deep");
                    return QXmlStreamReader::StartElement;
                case QXmlStreamReader::EndElement:
                    --depth_;
                    return QXmlStreamReader::EndElement;
                case QXmlStreamReader::Characters:
                    return QXmlStreamReader::Characters;
                case QXmlStreamReader::EndDocument:
                    return QXmlStreamReader::EndDocument;
                case QXmlStreamReader::DTD:
                    // Its entities could turn a small entry into a text without end.
                    damaged("xlsx: DTD in XML");
                case QXmlStreamReader::EntityReference:
                    damaged("xlsx: undeclared entity in XML");
                case QXmlStreamReader::Invalid:
                    device_.check();  // an entry cut short by its bounds is refused for them
                    damaged("xlsx: malformed XML");
                default:  // the XML declaration, comments, processing instructions
                    break;
            }
        }
    }

    QStringView name() const { return xml_.name(); }
    QXmlStreamAttributes attributes() const { return xml_.attributes(); }
    // The depth of the element last started: 1 for the root.
    int depth() const { return depth_; }

    // To the start of the root element.
    void root() {
        for (;;) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::StartElement) return;
            if (token == QXmlStreamReader::EndDocument) damaged("xlsx: XML without an element");
        }
    }
    // After the start of the element at `parentDepth`, or the end of one of its children: moves to
    // the start of its next child and true, or past its own end and false. The caller reads or
    // skips each child before it asks for the next.
    bool nextChild(int parentDepth) {
        for (;;) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::EndDocument) damaged("xlsx: malformed XML");
            if (token == QXmlStreamReader::EndElement && depth_ < parentDepth) return false;
            if (token != QXmlStreamReader::StartElement) continue;
            if (depth_ == parentDepth + 1) return true;
            skip();  // within a child its caller did not finish
        }
    }
    // After the start of an element: past its end.
    void skip() {
        const int depth = depth_;
        while (depth_ >= depth)
            if (next() == QXmlStreamReader::EndDocument) damaged("xlsx: malformed XML");
    }
    // After the start of an element: its text (with that of elements inside), up to its end.
    QString text() {
        QString out;
        const int depth = depth_;
        for (;;) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::Characters) out += xml_.text();
            if (token == QXmlStreamReader::EndElement && depth_ < depth) return out;
            if (token == QXmlStreamReader::EndDocument) damaged("xlsx: malformed XML");
        }
    }
    // After the start of a shared or inline string: its text (<t>), or its runs' (<r><t>) in order;
    // not the phonetic guide (<rPh><t>) some East Asian texts carry.
    QString richText() {
        QString out;
        const int depth = depth_;
        while (nextChild(depth)) {
            if (name() == u"t") {
                out += unescaped(text());
            } else if (name() == u"r") {
                while (nextChild(depth + 1)) {
                    if (name() == u"t")
                        out += unescaped(text());
                    else
                        skip();
                }
            } else {
                skip();
            }
        }
        return out;
    }

    // Past the end of the entry; throws when it was damaged or too large.
    void finish() { device_.finish(); }

private:
    EntryDevice device_;
    QXmlStreamReader xml_;
    int depth_ = 0;
};

// An attribute without a namespace (as every attribute here but r:id is); empty when absent.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name) {
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name && a.namespaceUri().isEmpty()) return a.value();
    return {};
}

// The r:id of an element, in whichever namespace the workbook names relationships.
QStringView relationshipId(const QXmlStreamAttributes &attributes) {
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships")) return a.value();
    return {};
}

// Digits only, no sign or space, at most `max`.
bool parseUnsigned(QStringView s, quint32 max, quint32 &out) {
    if (s.isEmpty()) return false;
    quint64 value = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c.unicode() - u'0');
        if (value > max) return false;
    }
    out = quint32(value);
    return true;
}

// "B7" as row 6, column 1; false for anything else, or for a cell beyond the largest sheet.
bool parseReference(QStringView reference, quint32 &row, quint32 &column) {
    qsizetype letters = 0;
    quint32 col = 0;
    for (; letters < reference.size() && letters < 3; ++letters) {
        const QChar c = reference.at(letters);
        if (c < u'A' || c > u'Z') break;
        col = col * 26 + (c.unicode() - u'A' + 1);
    }
    quint32 r = 0;
    if (letters == 0 || col > kMaxSheetColumns || !parseUnsigned(reference.mid(letters), kMaxSheetRows, r) ||
        r == 0)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

// A number as the format writes one ("-12.5", "1E-3"; some writers pad it with spaces), in the C
// locale whatever the desktop's. Read with from_chars: a sheet has hundreds of thousands of them, and
// QString::toDouble was a fifth of the reading.
bool parseNumber(const QString &text, double &out) {
    const QStringView trimmed = QStringView(text).trimmed();
    char ascii[64];
    if (trimmed.isEmpty() || trimmed.size() >= qsizetype(sizeof ascii)) return false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c > 0x7F) return false;
        ascii[i] = char(c);
    }
    const char *end = ascii + trimmed.size();
    const auto [stop, error] = std::from_chars(ascii, end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
}

// A date and time as written in a cell of type "d" ("2024-01-31", "2024-01-31T08:30:00.5", a time
// alone as "08:30:00"), as the serial day of the 1900 date system, which counts the 29 February
// 1900 that never was: from 1 March 1900 on, the days since 30 December 1899; before it, the days
// since 31 December 1899, so that 1 January 1900 is day 1. The two days before 1900 that programs
// write with a time alone are both day 0.
bool parseIsoDateTime(QStringView s, double &serial) {
    qsizetype at = 0;
    const auto number = [&](int digits, int &out) {
        if (at + digits > s.size()) return false;
        out = 0;
        for (int i = 0; i < digits; ++i) {
            const QChar c = s.at(at + i);
            if (c < u'0' || c > u'9') return false;
            out = out * 10 + (c.unicode() - u'0');
        }
        at += digits;
        return true;
    };
    const auto literal = [&](char16_t c) {
        if (at >= s.size() || s.at(at) != c) return false;
        ++at;
        return true;
    };
    qint64 days = 0;
    bool hasDate = false;
    if (s.size() >= 10 && s.at(4) == u'-') {
        int year = 0, month = 0, day = 0;
        if (!number(4, year) || !literal(u'-') || !number(2, month) || !literal(u'-') || !number(2, day))
            return false;
        const QDate date(year, month, day);
        if (!date.isValid()) return false;
        if (date >= QDate(1900, 3, 1) || date < QDate(1899, 12, 31))
            days = QDate(1899, 12, 30).daysTo(date);
        else
            days = QDate(1899, 12, 31).daysTo(date);
        hasDate = true;
    }
    double seconds = 0;
    if (at < s.size() && s.at(at) != u'Z') {
        if (hasDate && !literal(u'T')) return false;
        if (!hasDate) literal(u'T');
        int hours = 0, minutes = 0, whole = 0;
        if (!number(2, hours) || !literal(u':') || !number(2, minutes)) return false;
        double fraction = 0;
        if (literal(u':')) {
            if (!number(2, whole)) return false;
            if (literal(u'.')) {
                double scale = 0.1;
                const qsizetype first = at;
                for (; at < s.size() && s.at(at) >= u'0' && s.at(at) <= u'9'; ++at, scale /= 10)
                    fraction += (s.at(at).unicode() - u'0') * scale;
                if (at == first) return false;
            }
        }
        if (hours > 23 || minutes > 59 || whole > 59) return false;
        seconds = hours * 3600.0 + minutes * 60.0 + whole + fraction;
    } else if (!hasDate) {
        return false;
    }
    literal(u'Z');
    if (at != s.size()) return false;
    serial = double(days) + seconds / 86400;
    return true;
}

// Calls found(id, type, target) for every relationship of the relationships entry at `index` that
// stays within the package.
template <typename Found>
void readRelationships(zip_t *zip, zip_int64_t index, Found found) {
    XmlEntry xml(zip, index);
    xml.root();
    while (xml.nextChild(1)) {
        if (xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            // A link out of the package (a web address) names no entry.
            if (attribute(a, u"TargetMode") != u"External")
                found(attribute(a, u"Id"), attribute(a, u"Type"), attribute(a, u"Target"));
        }
        xml.skip();
    }
    xml.finish();
}

struct WorkbookSheet {
    QString relationship;  // the r:id of the sheet asked for
    bool date1904 = false;
};

WorkbookSheet readWorkbook(zip_t *zip, zip_int64_t index, const QString &sheet) {
    XmlEntry xml(zip, index);
    WorkbookSheet found;
    xml.root();
    while (xml.nextChild(1)) {
        if (xml.name() == u"workbookPr") {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView date1904 = attribute(a, u"date1904");
            found.date1904 = date1904 == u"1" || date1904 == u"true";
        } else if (xml.name() == u"sheets") {
            while (xml.nextChild(2)) {
                if (xml.name() == u"sheet" && found.relationship.isEmpty()) {
                    const QXmlStreamAttributes a = xml.attributes();
                    if (attribute(a, u"name").compare(sheet, Qt::CaseInsensitive) == 0) {
                        found.relationship = relationshipId(a).toString();
                        if (found.relationship.isEmpty()) damaged("xlsx: sheet without a relationship");
                    }
                }
                xml.skip();
            }
            continue;
        }
        xml.skip();
    }
    xml.finish();
    if (found.relationship.isEmpty()) defect(WorkbookDefect::NoSheet, "xlsx: no sheet of that name");
    return found;
}

// For every cell format (the s of a cell), whether it shows a date or a time.
QList<bool> readDateFormats(zip_t *zip, zip_int64_t index) {
    XmlEntry xml(zip, index);
    QHash<quint32, bool> written;  // number format → a date; these override the built-in ones
    QList<quint32> cellFormats;    // cell format → its number format
    xml.root();
    // Number formats elsewhere (those of conditional formats) and the cell style formats, whose
    // numbers are not a cell's s, are passed by.
    while (xml.nextChild(1)) {
        if (xml.name() == u"numFmts") {
            while (xml.nextChild(2)) {
                if (xml.name() == u"numFmt") {
                    const QXmlStreamAttributes a = xml.attributes();
                    quint32 id = 0;
                    if (!parseUnsigned(attribute(a, u"numFmtId"), std::numeric_limits<quint32>::max(), id))
                        damaged("xlsx: bad number format id");
                    written.insert(id, isDateFormatCode(attribute(a, u"formatCode").toString()));
                    if (written.size() > kMaxFormats) damaged("xlsx: too many number formats");
                }
                xml.skip();
            }
        } else if (xml.name() == u"cellXfs") {
            while (xml.nextChild(2)) {
                if (xml.name() == u"xf") {
                    const QXmlStreamAttributes a = xml.attributes();
                    const QStringView id = attribute(a, u"numFmtId");
                    quint32 format = 0;  // General when none is named
                    if (!id.isEmpty() && !parseUnsigned(id, std::numeric_limits<quint32>::max(), format))
                        damaged("xlsx: bad number format id");
                    cellFormats.append(format);
                    if (cellFormats.size() > kMaxFormats) damaged("xlsx: too many cell formats");
                }
                xml.skip();
            }
        } else {
            xml.skip();
        }
    }
    xml.finish();
    QList<bool> dates;
    dates.reserve(cellFormats.size());
    for (const quint32 format : cellFormats) {
        const auto w = written.constFind(format);
        dates.append(w != written.cend() ? *w : format <= 0xFFFF && isBuiltInDateFormat(int(format)));
    }
    return dates;
}

// The shared texts, end to end in UTF-8 as the cells keep them.
class SharedStrings {
public:
    void add(const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        if (utf8_.size() + utf8.size() > kMaxTextBytes)
            defect(WorkbookDefect::TooLarge, "xlsx: too much shared text");
        if (ends_.size() >= kMaxSharedStrings)
            defect(WorkbookDefect::TooLarge, "xlsx: too many shared texts");
        utf8_.append(utf8);
        ends_.append(quint32(utf8_.size()));
    }
    qsizetype size() const { return ends_.size(); }
    QByteArrayView at(qsizetype i) const {
        const quint32 begin = i > 0 ? ends_.at(i - 1) : 0;
        return QByteArrayView(utf8_.constData() + begin, qsizetype(ends_.at(i) - begin));
    }

private:
    QByteArray utf8_;
    QList<quint32> ends_;
};

SharedStrings readSharedStrings(zip_t *zip, zip_int64_t index) {
    XmlEntry xml(zip, index);
    SharedStrings strings;
    xml.root();
    while (xml.nextChild(1)) {
        if (xml.name() == u"si")
            strings.add(xml.richText());
        else
            xml.skip();
    }
    xml.finish();
    return strings;
}

struct SheetContext {
    const SharedStrings &strings;
    const QList<bool> &dates;
    bool date1904;
    CellTable &cells;
};

enum class CellType { Number, Shared, FormulaText, Inline, Boolean, Error, Date };

CellType cellType(QStringView t) {
    if (t.isEmpty() || t == u"n") return CellType::Number;
    if (t == u"s") return CellType::Shared;
    if (t == u"str") return CellType::FormulaText;
    if (t == u"inlineStr") return CellType::Inline;
    if (t == u"b") return CellType::Boolean;
    if (t == u"e") return CellType::Error;
    if (t == u"d") return CellType::Date;
    damaged("xlsx: unknown cell type");
}

// A <c> just started, in `row`, after the cell in `column` (-1 before any).
void readCell(XmlEntry &xml, quint32 row, qint64 &column, const SheetContext &sheet) {
    quint32 r = 0;
    quint32 c = 0;
    CellType type = CellType::Number;
    bool isDate = false;
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView reference = attribute(a, u"r");
        if (!reference.isEmpty()) {
            if (!parseReference(reference, r, c)) damaged("xlsx: bad cell reference");
        } else {
            // Without its reference a cell follows the one before it.
            if (column + 1 >= qint64(kMaxSheetColumns)) damaged("xlsx: cell beyond the last column");
            r = row;
            c = quint32(column + 1);
        }
        type = cellType(attribute(a, u"t"));
        const QStringView style = attribute(a, u"s");
        quint32 s = 0;
        if (!style.isEmpty() && !parseUnsigned(style, std::numeric_limits<quint32>::max(), s))
            damaged("xlsx: bad cell format number");
        // A format the workbook lacks shows as General.
        isDate = s < quint32(sheet.dates.size()) && sheet.dates.at(s);
    }
    column = c;

    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    const int depth = xml.depth();
    while (xml.nextChild(depth)) {
        if (xml.name() == u"v") {
            value = xml.text();
            hasValue = true;
        } else if (xml.name() == u"is") {
            inlineText = xml.richText();
            hasInline = true;
        } else {
            xml.skip();  // the formula itself, extensions
        }
    }

    CellTable &cells = sheet.cells;
    switch (type) {
        case CellType::Number: {
            if (!hasValue || value.isEmpty()) return;
            double number = 0;
            if (!parseNumber(value, number)) damaged("xlsx: bad number");
            if (isDate)
                cells.dateTime(r, c, number + (sheet.date1904 ? kDays1904 : 0));
            else
                cells.number(r, c, number);
            return;
        }
        case CellType::Shared: {
            if (!hasValue) return;
            quint32 i = 0;
            if (!parseUnsigned(value, std::numeric_limits<quint32>::max(), i) || i >= sheet.strings.size())
                damaged("xlsx: bad shared string index");
            cells.textUtf8(r, c, sheet.strings.at(i));
            return;
        }
        case CellType::FormulaText:
            if (hasValue) cells.text(r, c, unescaped(value));
            return;
        case CellType::Inline:
            if (hasInline)
                cells.text(r, c, inlineText);
            else if (hasValue)
                cells.text(r, c, unescaped(value));
            return;
        case CellType::Boolean:
            if (!hasValue || value.isEmpty()) return;
            if (value == u"1" || value == u"true")
                cells.boolean(r, c, true);
            else if (value == u"0" || value == u"false")
                cells.boolean(r, c, false);
            else
                damaged("xlsx: bad boolean");
            return;
        case CellType::Error: {
            if (!hasValue || value.isEmpty()) return;
            // An error this reader does not know keeps its text.
            const int code = errorCode(value);
            if (code >= 0)
                cells.error(r, c, quint8(code));
            else
                cells.text(r, c, value);
            return;
        }
        case CellType::Date: {
            if (!hasValue || value.isEmpty()) return;
            double serial = 0;
            if (!parseIsoDateTime(value, serial)) damaged("xlsx: bad date");
            cells.dateTime(r, c, serial);
            return;
        }
    }
}

void readWorksheet(zip_t *zip, zip_int64_t index, const SheetContext &sheet) {
    XmlEntry xml(zip, index);
    xml.root();
    while (xml.nextChild(1)) {
        if (xml.name() != u"sheetData") {
            xml.skip();
            continue;
        }
        qint64 row = -1;  // from 0
        while (xml.nextChild(2)) {
            if (xml.name() == u"c") damaged("xlsx: cell outside a row");
            if (xml.name() != u"row") {
                xml.skip();
                continue;
            }
            {
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView number = attribute(a, u"r");
                quint32 n = 0;
                if (number.isEmpty()) {
                    // Without its number a row follows the one before it.
                    if (++row >= qint64(kMaxSheetRows)) damaged("xlsx: row beyond the last");
                } else if (parseUnsigned(number, kMaxSheetRows, n) && n > 0) {
                    row = qint64(n) - 1;
                } else {
                    damaged("xlsx: bad row number");
                }
            }
            qint64 column = -1;  // of the cell before, in this row
            while (xml.nextChild(3)) {
                if (xml.name() == u"c")
                    readCell(xml, quint32(row), column, sheet);
                else
                    xml.skip();
            }
        }
        break;  // nothing after the cells holds a value
    }
    xml.finish();
}

}  // namespace

bool looksLikeZip(const QByteArray &file) {
    return file.startsWith("PK\x03\x04");
}

void readXlsxSheet(const QByteArray &file, const QString &sheet, CellTable &cells) {
    const Archive archive = openArchive(file);
    zip_t *zip = archive.get();

    // The workbook's entry, where the package's relationships put it.
    QString workbook;
    if (const zip_int64_t rels = findEntry(zip, u"_rels/.rels"_s); rels >= 0)
        readRelationships(zip, rels, [&](QStringView, QStringView type, QStringView target) {
            if (!workbook.isEmpty() || !type.endsWith(u"/officeDocument")) return;
            workbook = resolveTarget({}, target);
            if (workbook.isEmpty()) damaged("xlsx: workbook outside the package");
        });
    if (workbook.isEmpty()) workbook = u"xl/workbook.xml"_s;
    const zip_int64_t workbookEntry = findEntry(zip, workbook);
    if (workbookEntry < 0) damaged("xlsx: no workbook");
    const WorkbookSheet found = readWorkbook(zip, workbookEntry, sheet);

    // Its own relationships: the sheet's entry, and those of the shared texts and the formats.
    const QString folder = folderOf(workbook);
    const QString rels = (folder.isEmpty() ? u"_rels/"_s : folder + u"/_rels/"_s) +
                         workbook.mid(workbook.lastIndexOf(u'/') + 1) + u".rels"_s;
    const zip_int64_t relsEntry = findEntry(zip, rels);
    if (relsEntry < 0) damaged("xlsx: no workbook relationships");
    QString sheetName, stringsName, stylesName;
    readRelationships(zip, relsEntry, [&](QStringView id, QStringView type, QStringView target) {
        QString *name = sheetName.isEmpty() && id == found.relationship             ? &sheetName
                        : stringsName.isEmpty() && type.endsWith(u"/sharedStrings") ? &stringsName
                        : stylesName.isEmpty() && type.endsWith(u"/styles")         ? &stylesName
                                                                                    : nullptr;
        if (!name) return;
        *name = resolveTarget(folder, target);
        if (name->isEmpty()) damaged("xlsx: relationship outside the package");
    });
    if (sheetName.isEmpty()) damaged("xlsx: the sheet has no relationship");
    const zip_int64_t sheetEntry = findEntry(zip, sheetName);
    if (sheetEntry < 0) damaged("xlsx: no worksheet");

    // Without them, no cell has a date format or a shared text to name.
    QList<bool> dates;
    if (const zip_int64_t styles = findEntry(zip, stylesName); styles >= 0)
        dates = readDateFormats(zip, styles);
    SharedStrings strings;
    if (const zip_int64_t shared = findEntry(zip, stringsName); shared >= 0)
        strings = readSharedStrings(zip, shared);

    readWorksheet(zip, sheetEntry, SheetContext{strings, dates, found.date1904, cells});
}

}  // namespace xls
