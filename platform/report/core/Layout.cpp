/*
 * Reads a report layout file (JSON) into the Layout structures, and supplies the report folder,
 * path resolution and picture conversion the rest of the report code uses. load resolves the name
 * with layoutPath, reads the bytes and hands them to fromJson, which turns JSON syntax errors into
 * line and column messages and then runs LayoutReader over the tree. LayoutReader reads every
 * value through Reader, whose typed accessors throw LayoutError with the file name and the key's
 * path on any wrong key, type or range, so a layout either loads whole or not at all. While it
 * reads, LayoutReader keeps the root font, the font substitutes, the default year era and a
 * running counter that gives each count or sum its accumulator slot. The order is fixed: page,
 * font and substitutes before any band, group settings before any band so "reset" names resolve,
 * and the printable-area check last.
 */
#include "platform/report/core/Layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <initializer_list>

#include "platform/core/Dates.h"
#include "platform/report/core/Fonts.h"
#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace report {

// QPageSize reports its size upright, so a landscape page swaps the two sides: A4 at 210 × 297 mm
// becomes 297 × 210.
QSizeF PageSetup::sizeMm() const {
    const QSizeF s = size.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// The orientation is passed on so the device page turns with it; the margins in PageSetup are not
// given to the page layout here.
QPageLayout PageSetup::pageLayout() const {
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Fixed bands come first, then each group's header and footer in group order (outermost first).
// The pointers point into this Layout and hold only while it lives and its groups are not changed.
QVector<const Band *> Layout::bands() const {
    QVector<const Band *> out{&title, &pageHeader, &pageFooter, &detail, &summary};
    for (const Group &g : groups) out << &g.header << &g.footer;
    return out;
}

// A set, non-empty environment variable wins over the folder beside the executable; both are
// passed through cleanPath, so "." and ".." parts and doubled separators are removed.
QString reportDir() {
    const QString env = qEnvironmentVariable("VARNELAPP_REPORT_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/Report"_s);
}

// Backslashes become slashes first, so a name written Windows-style such as "Sub\Report-1.rtm"
// joins and cleans the same way on every platform. An absolute name is only cleaned, never put
// under reportDir.
QString layoutPath(const QString &fileName) {
    QString name = fileName;
    name.replace(u'\\', u'/');
    if (QFileInfo(name).isAbsolute()) return QDir::cleanPath(name);
    return QDir::cleanPath(reportDir() + u'/' + name);
}

// Null and 1-bit images come back untouched. Otherwise the target is ARGB32 when the image format
// has an alpha channel and RGB32 when it does not, and an image already in that format is returned
// without conversion.
QImage printableImage(const QImage &image) {
    if (image.isNull() || image.depth() == 1) return image;
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

namespace {

// Reads the JSON tree strictly: an unknown key is an error, so a misspelt property is reported
// instead of being silently ignored.
class Reader {
public:
    // name_ goes into every error message; baseDir_ is the folder that relative picture files are
    // found from.
    Reader(QString name, QString baseDir) : name_(std::move(name)), baseDir_(std::move(baseDir)) {}

    // Being [[noreturn]], fail can end a function that must return a value, as choice and
    // resetLevel do after their last check.
    [[noreturn]] void fail(const QString &where, const QString &what) const {
        throw LayoutError(u"ไฟล์รูปแบบรายงาน \"%1\" ไม่ถูกต้อง: %2 (ที่ %3)"_s.arg(name_, what, where));
    }

    // A "comment" key is accepted on every object. Every other key must match one of allowed
    // exactly, case included, and the first key that does not ends the read.
    void keys(const QJsonObject &o, const QString &where,
              std::initializer_list<QLatin1StringView> allowed) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == u"comment"_s) continue;  // a note for whoever edits the file
            bool known = false;
            for (QLatin1StringView a : allowed)
                if (it.key() == a) known = true;
            if (!known) fail(where, u"ไม่รู้จักคุณสมบัติ \"%1\""_s.arg(it.key()));
        }
    }

    QJsonObject object(const QJsonValue &v, const QString &where) const {
        if (!v.isObject()) fail(where, u"ต้องเป็นวัตถุ { ... }"_s);
        return v.toObject();
    }

    // A missing key gives def without any range check; a present one must be a JSON number not
    // below min. The default min of -1e9 means no practical lower limit, and there is no upper
    // limit. Example: "size": 0.5 with min 1 fails.
    double number(const QJsonObject &o, const QString &key, const QString &where, double def,
                  double min = -1e9) const {
        if (!o.contains(key)) return def;
        const QJsonValue v = o.value(key);
        if (!v.isDouble()) fail(where, u"\"%1\" ต้องเป็นตัวเลข"_s.arg(key));
        const double d = v.toDouble();
        if (d < min) fail(where, u"\"%1\" ต้องไม่น้อยกว่า %2"_s.arg(key).arg(min));
        return d;
    }

    // Only JSON true and false are accepted; the text "true" or the number 1 fails.
    bool boolean(const QJsonObject &o, const QString &key, const QString &where, bool def) const {
        if (!o.contains(key)) return def;
        const QJsonValue v = o.value(key);
        if (!v.isBool()) fail(where, u"\"%1\" ต้องเป็น true หรือ false"_s.arg(key));
        return v.toBool();
    }

    QString string(const QJsonObject &o, const QString &key, const QString &where,
                   const QString &def = {}) const {
        if (!o.contains(key)) return def;
        const QJsonValue v = o.value(key);
        if (!v.isString()) fail(where, u"\"%1\" ต้องเป็นข้อความในเครื่องหมายคำพูด"_s.arg(key));
        return v.toString();
    }

    // Goes through string, so a missing key and an empty string both end in the same "must be
    // given" failure.
    QString required(const QJsonObject &o, const QString &key, const QString &where) const {
        const QString s = string(o, key, where);
        if (s.isEmpty()) fail(where, u"ต้องระบุ \"%1\""_s.arg(key));
        return s;
    }

    // QColor::fromString takes #RRGGBB forms and colour names. A missing key returns def, which
    // may be an invalid colour, as it is for "fill".
    QColor color(const QJsonObject &o, const QString &key, const QString &where, const QColor &def) const {
        if (!o.contains(key)) return def;
        const QString s = string(o, key, where);
        const QColor c = QColor::fromString(s);
        if (!c.isValid()) fail(where, u"สี \"%1\" ไม่ถูกต้อง (ใช้ #RRGGBB หรือชื่อสี)"_s.arg(s));
        return c;
    }

    // Names match case-insensitively, so "Landscape" and "LANDSCAPE" both pick the landscape
    // value. When nothing matches, the message lists every allowed name, and fail ends the
    // function in place of a return.
    template <typename T>
    T choice(const QJsonObject &o, const QString &key, const QString &where, T def,
             std::initializer_list<std::pair<QLatin1StringView, T>> options) const {
        if (!o.contains(key)) return def;
        const QString s = string(o, key, where);
        QStringList names;
        for (const auto &[n, value] : options) {
            if (s.compare(n, Qt::CaseInsensitive) == 0) return value;
            names << n;
        }
        fail(where, u"\"%1\" ต้องเป็นหนึ่งใน %2"_s.arg(key, names.join(u", "_s)));
    }

    const QString &name() const { return name_; }
    const QString &baseDir() const { return baseDir_; }

private:
    QString name_;
    QString baseDir_;
};

// Font settings passed down by value, so each level overrides only the keys it gives and leaves
// the rest of its parent's settings.
struct FontDefaults {
    QString family = u"TH SarabunPSK"_s;
    double size = 16;
    bool bold = false, italic = false, underline = false;
};

// base is a copy: each key present replaces one setting. Example: root {"size": 14, "bold": true}
// and element {"size": 18} give a bold 18-point font. A size below 1 fails.
FontDefaults readFont(const Reader &r, const QJsonObject &o, const QString &where, FontDefaults base) {
    r.keys(o, where, {"family"_L1, "size"_L1, "bold"_L1, "italic"_L1, "underline"_L1});
    base.family = r.string(o, u"family"_s, where, base.family);
    base.size = r.number(o, u"size"_s, where, base.size, 1);
    base.bold = r.boolean(o, u"bold"_s, where, base.bold);
    base.italic = r.boolean(o, u"italic"_s, where, base.italic);
    base.underline = r.boolean(o, u"underline"_s, where, base.underline);
    return base;
}

class LayoutReader {
public:
    // Holds references only; the Reader and the Layout must outlive the LayoutReader.
    LayoutReader(const Reader &r, Layout &layout) : r_(r), layout_(layout) {}

    void read(const QJsonObject &root) {
        r_.keys(root, u"ราก"_s,
                {"version"_L1, "title"_L1, "page"_L1, "font"_L1, "fonts"_L1, "buddhistYear"_L1,
                 "openPdfAfterSave"_L1, "bands"_L1, "groups"_L1});
        // A missing version counts as 1; any other number, 1.5 included, fails.
        const double version = r_.number(root, u"version"_s, u"ราก"_s, 1);
        if (version != 1) r_.fail(u"version"_s, u"รองรับเฉพาะรุ่น 1"_s);
        layout_.documentTitle = r_.string(root, u"title"_s, u"ราก"_s);
        layout_.openPdfAfterSave = r_.boolean(root, u"openPdfAfterSave"_s, u"ราก"_s, false);
        // Years print in the era the program shows unless the layout fixes one.
        buddhistYear_ = r_.boolean(root, u"buddhistYear"_s, u"ราก"_s, dates::era() == dates::Era::Buddhist);
        // The page is read before the bands because the closing check needs both the page size and
        // the header and footer heights.
        if (root.contains(u"page"_s)) readPage(r_.object(root.value(u"page"_s), u"page"_s));
        // The root font must be read before any band, because readText copies font_ at the moment
        // each element is read.
        if (root.contains(u"font"_s))
            font_ = readFont(r_, r_.object(root.value(u"font"_s), u"font"_s), u"font"_s, font_);
        // The substitutes start again from the defaults, and the file's "fonts" entries are then
        // inserted over them.
        substitutes_ = defaultFontSubstitutes();
        if (root.contains(u"fonts"_s)) readSubstitutes(r_.object(root.value(u"fonts"_s), u"fonts"_s));

        // Groups first: counts and sums name them in "reset".
        if (root.contains(u"groups"_s)) {
            const QJsonValue gv = root.value(u"groups"_s);
            if (!gv.isArray()) r_.fail(u"groups"_s, u"ต้องเป็นรายการ [ ... ]"_s);
            const QJsonArray groups = gv.toArray();
            // First pass: only the group settings are stored. This way resetLevel can find every
            // group by name before any band, including a group's own header and footer, is read.
            for (int i = 0; i < groups.size(); ++i) {
                const QString where = u"groups[%1]"_s.arg(i);
                const QJsonObject g = r_.object(groups.at(i), where);
                r_.keys(g, where,
                        {"field"_L1, "name"_L1, "newPage"_L1, "newFile"_L1, "fileName"_L1, "keepTogether"_L1,
                         "repeatHeader"_L1, "minSpace"_L1, "header"_L1, "footer"_L1});
                Group group;
                group.field = r_.required(g, u"field"_s, where);
                group.name = r_.string(g, u"name"_s, where, group.field);
                group.newFile = r_.boolean(g, u"newFile"_s, where, false);
                // A group that starts a new file always starts a new page, whatever "newPage"
                // says.
                group.newPage = group.newFile || r_.boolean(g, u"newPage"_s, where, false);
                group.fileName = r_.string(g, u"fileName"_s, where);
                if (!group.fileName.isEmpty() && !group.newFile)
                    r_.fail(where, u"\"fileName\" ใช้กับกลุ่มที่มี \"newFile\": true เท่านั้น"_s);
                group.keepTogether = r_.boolean(g, u"keepTogether"_s, where, false);
                group.repeatHeader = r_.boolean(g, u"repeatHeader"_s, where, false);
                group.minSpace = r_.number(g, u"minSpace"_s, where, 0, 0);
                // Names are compared without regard to case, the same way resetLevel looks them
                // up. Because the name defaults to the field, two groups on the same field need
                // different "name" values.
                for (const Group &other : std::as_const(layout_.groups))
                    if (other.name.compare(group.name, Qt::CaseInsensitive) == 0)
                        r_.fail(where, u"มีกลุ่มชื่อ \"%1\" แล้ว (ตั้ง \"name\" ให้ต่างกัน)"_s.arg(group.name));
                layout_.groups << group;
            }
            // Second pass: each entry already passed object() in the first loop, and that loop
            // added exactly one group per entry in order, so index i names the same group in both
            // lists.
            for (int i = 0; i < groups.size(); ++i) {
                const QString where = u"groups[%1]"_s.arg(i);
                const QJsonObject g = groups.at(i).toObject();
                if (g.contains(u"header"_s))
                    readBand(g.value(u"header"_s), where + u".header"_s, layout_.groups[i].header);
                if (g.contains(u"footer"_s))
                    readBand(g.value(u"footer"_s), where + u".footer"_s, layout_.groups[i].footer);
            }
        }
        if (root.contains(u"bands"_s)) {
            const QJsonObject bands = r_.object(root.value(u"bands"_s), u"bands"_s);
            r_.keys(bands, u"bands"_s,
                    {"title"_L1, "pageHeader"_L1, "pageFooter"_L1, "detail"_L1, "summary"_L1});
            // Maps each key to its band member so one loop reads them all. A band that is not in
            // the file keeps present false and height 0.
            const std::pair<QString, Band *> named[] = {{u"title"_s, &layout_.title},
                                                        {u"pageHeader"_s, &layout_.pageHeader},
                                                        {u"pageFooter"_s, &layout_.pageFooter},
                                                        {u"detail"_s, &layout_.detail},
                                                        {u"summary"_s, &layout_.summary}};
            for (const auto &[key, band] : named)
                if (bands.contains(key)) readBand(bands.value(key), u"bands."_s + key, *band);
        }
        // The printable width and the body height left between the page header and footer must
        // both be positive. Example: A4 portrait is 297 mm tall; 6.35 mm top and bottom margins
        // with a 20 mm header and a 15 mm footer leave 249.3 mm.
        const QSizeF page = layout_.page.sizeMm();
        const QMarginsF &m = layout_.page.margins;
        const double body =
            page.height() - m.top() - m.bottom() - layout_.pageHeader.height - layout_.pageFooter.height;
        if (page.width() - m.left() - m.right() <= 0 || body <= 0)
            r_.fail(u"page"_s, u"ขอบกระดาษกับหัวและท้ายกระดาษสูงเกินหน้ากระดาษ ไม่เหลือที่พิมพ์"_s);
        // The number of count and sum elements read, which equals the number of accumulator slots,
        // numbered from 0.
        layout_.accumulatorCount = accumulators_;
    }

private:
    void readPage(const QJsonObject &o) {
        const QString where = u"page"_s;
        r_.keys(o, where, {"size"_L1, "width"_L1, "height"_L1, "orientation"_L1, "margins"_L1});
        PageSetup &p = layout_.page;
        // A custom size needs both "width" and "height", each at least 10 mm. A missing one
        // defaults to 0 and fails the next check. Giving "size" as well also fails.
        if (o.contains(u"width"_s) || o.contains(u"height"_s)) {
            if (o.contains(u"size"_s))
                r_.fail(where, u"ระบุ \"size\" หรือ \"width\" กับ \"height\" อย่างใดอย่างหนึ่ง"_s);
            const double w = r_.number(o, u"width"_s, where, 0, 10);
            const double h = r_.number(o, u"height"_s, where, 0, 10);
            if (w <= 0 || h <= 0) r_.fail(where, u"ต้องระบุทั้ง \"width\" และ \"height\""_s);
            p.size = QPageSize(QSizeF(w, h), QPageSize::Millimeter);
        } else {
            // Without a "size" key the page is A4; the names are matched case-insensitively by
            // choice.
            p.size = QPageSize(r_.choice(o, u"size"_s, where, QPageSize::A4,
                                         {{"A3"_L1, QPageSize::A3},
                                          {"A4"_L1, QPageSize::A4},
                                          {"A5"_L1, QPageSize::A5},
                                          {"B5"_L1, QPageSize::B5},
                                          {"Letter"_L1, QPageSize::Letter},
                                          {"Legal"_L1, QPageSize::Legal}}));
        }
        p.orientation =
            r_.choice(o, u"orientation"_s, where, QPageLayout::Portrait,
                      {{"portrait"_L1, QPageLayout::Portrait}, {"landscape"_L1, QPageLayout::Landscape}});
        // Either one non-negative number for all four sides, or an object in which each missing
        // side defaults to 6.35 mm and a negative side fails.
        if (o.contains(u"margins"_s)) {
            const QJsonValue mv = o.value(u"margins"_s);
            if (mv.isDouble()) {
                const double m = mv.toDouble();
                if (m < 0) r_.fail(where, u"\"margins\" ต้องไม่ติดลบ"_s);
                p.margins = QMarginsF(m, m, m, m);
            } else {
                const QJsonObject mo = r_.object(mv, where + u".margins"_s);
                const QString mw = where + u".margins"_s;
                r_.keys(mo, mw, {"left"_L1, "top"_L1, "right"_L1, "bottom"_L1});
                p.margins = QMarginsF(
                    r_.number(mo, u"left"_s, mw, 6.35, 0), r_.number(mo, u"top"_s, mw, 6.35, 0),
                    r_.number(mo, u"right"_s, mw, 6.35, 0), r_.number(mo, u"bottom"_s, mw, 6.35, 0));
            }
        }
    }

    // Each key is the family name as written in the layout; it is stored lower-cased with the
    // family put in its place and a scale of at least 0.1 (default 1).
    void readSubstitutes(const QJsonObject &o) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString where = u"fonts.%1"_s.arg(it.key());
            const QJsonObject s = r_.object(it.value(), where);
            r_.keys(s, where, {"family"_L1, "scale"_L1});
            substitutes_.insert(it.key().toLower(), {r_.required(s, u"family"_s, where),
                                                     r_.number(s, u"scale"_s, where, 1.0, 0.1)});
        }
    }

    // Any band that appears in the file is marked present, even with no elements. Elements are
    // kept in file order, and the band grows when at least one of them has "grow".
    void readBand(const QJsonValue &v, const QString &where, Band &band) {
        const QJsonObject o = r_.object(v, where);
        r_.keys(o, where, {"height"_L1, "split"_L1, "elements"_L1});
        band.present = true;
        band.height = r_.number(o, u"height"_s, where, 0, 0);
        band.split = r_.boolean(o, u"split"_s, where, false);
        if (o.contains(u"elements"_s)) {
            const QJsonValue ev = o.value(u"elements"_s);
            if (!ev.isArray()) r_.fail(where, u"\"elements\" ต้องเป็นรายการ [ ... ]"_s);
            const QJsonArray elements = ev.toArray();
            for (int i = 0; i < elements.size(); ++i) {
                Element e = readElement(elements.at(i), u"%1.elements[%2]"_s.arg(where).arg(i));
                band.grows = band.grows || e.grow;
                band.elements << e;
            }
        }
    }

    // "type" must be written out even though choice has a default. The keys allowed depend on the
    // type; the shared geometry and colour are read next, and then the reader for that kind of
    // element. left and top may be negative, but width and height may not.
    Element readElement(const QJsonValue &v, const QString &where) {
        const QJsonObject o = r_.object(v, where);
        Element e;
        e.path = where;
        if (!o.contains(u"type"_s)) r_.fail(where, u"ต้องระบุ \"type\""_s);
        e.type = r_.choice(o, u"type"_s, where, ElementType::Label,
                           {{"label"_L1, ElementType::Label},
                            {"field"_L1, ElementType::Field},
                            {"param"_L1, ElementType::Param},
                            {"system"_L1, ElementType::System},
                            {"count"_L1, ElementType::Count},
                            {"sum"_L1, ElementType::Sum},
                            {"image"_L1, ElementType::Image},
                            {"line"_L1, ElementType::Line},
                            {"rect"_L1, ElementType::Rect}});
        // One key list serves all six text types; readText then forbids the keys a given type
        // cannot use.
        const auto textKeys = {"type"_L1,  "left"_L1,   "top"_L1,          "width"_L1,  "height"_L1,
                               "font"_L1,  "color"_L1,  "align"_L1,        "valign"_L1, "wrap"_L1,
                               "grow"_L1,  "clip"_L1,   "text"_L1,         "field"_L1,  "name"_L1,
                               "value"_L1, "format"_L1, "buddhistYear"_L1, "reset"_L1};
        switch (e.type) {
            case ElementType::Image:
                r_.keys(o, where,
                        {"type"_L1, "left"_L1, "top"_L1, "width"_L1, "height"_L1, "field"_L1, "data"_L1,
                         "file"_L1, "fit"_L1});
                break;
            case ElementType::Line:
                r_.keys(o, where,
                        {"type"_L1, "left"_L1, "top"_L1, "width"_L1, "height"_L1, "weight"_L1, "style"_L1,
                         "double"_L1, "gap"_L1, "color"_L1, "stretch"_L1});
                break;
            case ElementType::Rect:
                r_.keys(o, where,
                        {"type"_L1, "left"_L1, "top"_L1, "width"_L1, "height"_L1, "weight"_L1, "style"_L1,
                         "radius"_L1, "fill"_L1, "color"_L1, "stretch"_L1});
                break;
            default:
                r_.keys(o, where, textKeys);
                break;
        }
        e.left = r_.number(o, u"left"_s, where, 0);
        e.top = r_.number(o, u"top"_s, where, 0);
        e.width = r_.number(o, u"width"_s, where, 0, 0);
        e.height = r_.number(o, u"height"_s, where, 0, 0);
        // Images do not allow a "color" key, so they always keep the black default.
        e.color = r_.color(o, u"color"_s, where, Qt::black);
        if (e.isText())
            readText(o, where, e);
        else if (e.type == ElementType::Image)
            readImage(o, where, e);
        else
            readShape(o, where, e);
        return e;
    }

    void readText(const QJsonObject &o, const QString &where, Element &e) {
        auto forbid = [&](const QString &key) {
            if (o.contains(key)) r_.fail(where, u"\"%1\" ใช้กับชนิดนี้ไม่ได้"_s.arg(key));
        };
        switch (e.type) {
            case ElementType::Label:
                // The key must be present, but an empty text is accepted because string is used
                // rather than required.
                if (!o.contains(u"text"_s)) r_.fail(where, u"ต้องระบุ \"text\""_s);
                e.text = r_.string(o, u"text"_s, where);
                for (const QString &k : {u"field"_s, u"name"_s, u"value"_s, u"reset"_s}) forbid(k);
                break;
            case ElementType::Field:
                e.field = r_.required(o, u"field"_s, where);
                for (const QString &k : {u"text"_s, u"name"_s, u"value"_s, u"reset"_s}) forbid(k);
                break;
            case ElementType::Param:
                e.param = r_.required(o, u"name"_s, where);
                for (const QString &k : {u"text"_s, u"field"_s, u"value"_s, u"reset"_s}) forbid(k);
                break;
            case ElementType::System:
                if (!o.contains(u"value"_s)) r_.fail(where, u"ต้องระบุ \"value\""_s);
                e.system = r_.choice(o, u"value"_s, where, SystemValue::Date,
                                     {{"date"_L1, SystemValue::Date},
                                      {"time"_L1, SystemValue::Time},
                                      {"dateTime"_L1, SystemValue::DateTime},
                                      {"page"_L1, SystemValue::Page},
                                      {"pages"_L1, SystemValue::Pages},
                                      {"pageNofM"_L1, SystemValue::PageNofM}});
                // The default wording is filled in for every system value, but a written "text" is
                // accepted only for pageNofM.
                e.text = r_.string(o, u"text"_s, where, u"หน้า {page} จาก {pages}"_s);
                if (o.contains(u"text"_s) && e.system != SystemValue::PageNofM)
                    r_.fail(where, u"\"text\" ใช้ได้กับ \"value\": \"pageNofM\" เท่านั้น"_s);
                for (const QString &k : {u"field"_s, u"name"_s, u"reset"_s}) forbid(k);
                break;
            case ElementType::Count:
            // Counts and sums without a "reset" key run over the whole report (-1). Each takes the
            // next accumulator slot in reading order: every group band comes before the fixed
            // bands. Example: a sum in the first group's footer gets slot 0, and a count in the
            // summary gets slot 1.
            case ElementType::Sum:
                if (e.type == ElementType::Sum)
                    e.field = r_.required(o, u"field"_s, where);
                else
                    forbid(u"field"_s);
                for (const QString &k : {u"text"_s, u"name"_s, u"value"_s}) forbid(k);
                e.resetLevel = resetLevel(r_.string(o, u"reset"_s, where, u"report"_s), where);
                e.accumulator = accumulators_++;
                break;
            default:
                break;
        }
        // Date and time system values get a default format when none is given; page numbers keep
        // an empty one.
        e.format = r_.string(o, u"format"_s, where);
        if (e.type == ElementType::System && e.format.isEmpty()) {
            if (e.system == SystemValue::Date) e.format = u"dd/mm/yyyy"_s;
            if (e.system == SystemValue::Time) e.format = u"hh:nn"_s;
            if (e.system == SystemValue::DateTime) e.format = u"dd/mm/yyyy hh:nn"_s;
        }
        // Without its own "buddhistYear", an element follows the root setting read in read().
        e.buddhistYear = r_.boolean(o, u"buddhistYear"_s, where, buddhistYear_);
        // Each element starts from the root font, and only the keys of its own "font" object
        // override it.
        FontDefaults f = font_;
        if (o.contains(u"font"_s))
            f = readFont(r_, r_.object(o.value(u"font"_s), where + u".font"_s), where + u".font"_s, f);
        e.font = makeFont(f.family, f.size, f.bold, f.italic, f.underline, substitutes_);
        e.lineHeight = lineHeightMm(e.font);
        e.align = r_.choice(o, u"align"_s, where, Qt::AlignLeft,
                            {{"left"_L1, Qt::AlignLeft},
                             {"center"_L1, Qt::AlignHCenter},
                             {"centre"_L1, Qt::AlignHCenter},
                             {"right"_L1, Qt::AlignRight}});
        e.valign = r_.choice(
            o, u"valign"_s, where, Qt::AlignTop,
            {{"top"_L1, Qt::AlignTop}, {"middle"_L1, Qt::AlignVCenter}, {"bottom"_L1, Qt::AlignBottom}});
        e.wrap = r_.boolean(o, u"wrap"_s, where, false);
        e.grow = r_.boolean(o, u"grow"_s, where, false);
        e.clip = r_.boolean(o, u"clip"_s, where, false);
        // Width 0 means "as wide as the text", which leaves nothing to wrap, clip or align within.
        // Example: "align": "center" with no width fails.
        if ((e.wrap || e.clip || e.align != Qt::AlignLeft) && e.width <= 0)
            r_.fail(where, u"\"wrap\", \"clip\" และ \"align\" ต้องมี \"width\" มากกว่า 0"_s);
    }

    // "report", in any case, always means the whole report, even when a group has that name. Any
    // other name returns the group's index in outermost-first order, and an unknown name fails.
    int resetLevel(const QString &name, const QString &where) const {
        if (name.compare(u"report"_s, Qt::CaseInsensitive) == 0) return -1;
        for (int i = 0; i < layout_.groups.size(); ++i)
            if (layout_.groups.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
        r_.fail(where, u"\"reset\": ไม่มีกลุ่มชื่อ \"%1\" (ใช้ \"report\" หรือชื่อกลุ่ม)"_s.arg(name));
    }

    // Exactly one picture source is allowed. A field picture is only named here; data and file
    // pictures are decoded now and kept in the element.
    void readImage(const QJsonObject &o, const QString &where, Element &e) {
        const int sources =
            int(o.contains(u"field"_s)) + int(o.contains(u"data"_s)) + int(o.contains(u"file"_s));
        if (sources != 1) r_.fail(where, u"รูปภาพต้องระบุ \"field\", \"data\" หรือ \"file\" อย่างใดอย่างหนึ่ง"_s);
        e.fit = r_.choice(
            o, u"fit"_s, where, ImageFit::Stretch,
            {{"stretch"_L1, ImageFit::Stretch}, {"keep"_L1, ImageFit::Keep}, {"none"_L1, ImageFit::None}});
        // With fit "none" the picture is drawn at its own size, so zero width and height are
        // allowed only then.
        if (e.fit != ImageFit::None && (e.width <= 0 || e.height <= 0))
            r_.fail(where, u"รูปภาพต้องมี \"width\" และ \"height\" มากกว่า 0"_s);
        if (o.contains(u"field"_s)) {
            e.field = r_.required(o, u"field"_s, where);
            return;
        }
        QByteArray bytes;
        if (o.contains(u"data"_s)) {
            const QString text = r_.string(o, u"data"_s, where);
            // simplified() turns line breaks and runs of spaces into single spaces and replace()
            // then removes them, so base64 broken over several lines still decodes. Any other bad
            // character makes the decode fail.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1().simplified().replace(' ', ""),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) r_.fail(where, u"\"data\" ไม่ใช่ base64 ที่ถูกต้อง"_s);
            bytes = *decoded;
        } else {
            const QString file = r_.required(o, u"file"_s, where);
            // A relative file is taken from baseDir: the layout file's folder when called through
            // load, or reportDir when fromJson is given no folder.
            const QString path = QFileInfo(file).isAbsolute() ? file : QDir(r_.baseDir()).filePath(file);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) r_.fail(where, u"เปิดไฟล์รูป \"%1\" ไม่ได้"_s.arg(path));
            bytes = f.readAll();
        }
        // loadFromData recognises the format from the bytes. The image is then converted once here
        // with printableImage rather than every time it is drawn.
        if (!e.image.loadFromData(bytes)) r_.fail(where, u"อ่านรูปภาพไม่ได้ (ใช้ PNG หรือ JPEG)"_s);
        e.image = printableImage(e.image);
    }

    // The line weight defaults to 0.75 pt and may be 0; the style names match case-insensitively.
    void readShape(const QJsonObject &o, const QString &where, Element &e) {
        e.weight = r_.number(o, u"weight"_s, where, 0.75, 0);
        e.style = r_.choice(
            o, u"style"_s, where, LineStyle::Solid,
            {{"solid"_L1, LineStyle::Solid}, {"dot"_L1, LineStyle::Dot}, {"dash"_L1, LineStyle::Dash}});
        e.stretch = r_.boolean(o, u"stretch"_s, where, false);
        if (e.type == ElementType::Line) {
            // A line is horizontal (width only) or vertical (height only); both positive or both
            // zero fails.
            if ((e.width > 0) == (e.height > 0))
                r_.fail(where, u"เส้นต้องมี \"width\" (เส้นนอน) หรือ \"height\" (เส้นตั้ง) อย่างใดอย่างหนึ่ง"_s);
            e.doubleLine = r_.boolean(o, u"double"_s, where, false);
            e.gap = r_.number(o, u"gap"_s, where, 0.6, 0);
            if (e.stretch && e.height <= 0) r_.fail(where, u"\"stretch\" ใช้กับเส้นตั้งเท่านั้น"_s);
        } else {
            // A rectangle needs both sides. With no "fill" the colour stays invalid, which means
            // the rectangle is not filled.
            if (e.width <= 0 || e.height <= 0)
                r_.fail(where, u"กรอบต้องมี \"width\" และ \"height\" มากกว่า 0"_s);
            e.radius = r_.number(o, u"radius"_s, where, 0, 0);
            e.fill = r_.color(o, u"fill"_s, where, QColor());
        }
    }

    const Reader &r_;
    Layout &layout_;
    FontDefaults font_;
    FontSubstitutes substitutes_ = defaultFontSubstitutes();
    bool buddhistYear_ = false;
    int accumulators_ = 0;
};

QString lineColumn(const QByteArray &json, int offset, const QString &error) {
    int line = 1, column = 1;
    const QByteArray head = json.left(offset);
    for (const char c : head) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return u"บรรทัด %1 ตำแหน่ง %2: %3"_s.arg(line).arg(column).arg(error);
}

}  // namespace

// A syntax error gives the position from lineColumn, and a root that is not an object gives its
// own message. Any LayoutError thrown while reading passes straight out, so no partly read layout
// is ever returned. An empty baseDir means reportDir.
std::shared_ptr<const Layout> Layout::fromJson(const QByteArray &json, const QString &name,
                                               const QString &baseDir) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw LayoutError(u"ไฟล์รูปแบบรายงาน \"%1\" ไม่ถูกต้อง: %2"_s.arg(
            name, lineColumn(json, error.offset, u"เขียนผิดรูปแบบ JSON (%1)"_s.arg(error.errorString()))));
    if (!doc.isObject())
        throw LayoutError(u"ไฟล์รูปแบบรายงาน \"%1\" ไม่ถูกต้อง: ต้องขึ้นต้นด้วย { และจบด้วย }"_s.arg(name));
    auto layout = std::make_shared<Layout>();
    layout->name = name;
    const Reader reader(name, baseDir.isEmpty() ? reportDir() : baseDir);
    LayoutReader(reader, *layout).read(doc.object());
    return layout;
}

// Missing files, folders, failed opens and read errors each get their own message with the native
// path. fromJson gets the name as given, for messages, and the file's own folder, so picture files
// are found beside the layout.
std::shared_ptr<const Layout> Layout::load(const QString &fileName) {
    const QString path = layoutPath(fileName);
    const QFileInfo info(path);
    if (!info.exists()) throw LayoutError(u"ไม่พบไฟล์รูปแบบรายงาน \"%1\""_s.arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw LayoutError(u"อ่านไฟล์รูปแบบรายงาน \"%1\" ไม่ได้ (%2)"_s.arg(
            QDir::toNativeSeparators(path), info.isDir() ? u"เป็นโฟลเดอร์"_s : file.errorString()));
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LayoutError(
            u"อ่านไฟล์รูปแบบรายงาน \"%1\" ไม่ได้ (%2)"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    auto layout = fromJson(json, fileName, info.absolutePath());
    return layout;
}

}  // namespace report
