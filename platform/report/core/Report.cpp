/*
 * Lays out a report's data, band by band, into pages in millimetres, and paints them to a device,
 * one PDF file, or one PDF per group. A Cursor (row, step within the row, offset into a band split
 * across pages) walks the band sequence; stepAt turns it into a band kind and group level, and
 * applyEffect updates the running counts and sums. paginate runs layoutPage without output to
 * record each page's start cursor and accumulators, and page() lays out any one page again from
 * there with placed items. The last band measured is cached in last_, and decoded pictures in
 * images_. Painting reads only placed items, so per-group files are painted, mended, locked and
 * written on a thread pool.
 */
#include "platform/report/core/Report.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <future>

#include "platform/core/FileNames.h"
#include "platform/core/SaveFile.h"
#include "platform/report/core/Fonts.h"
#include "platform/report/core/Format.h"
#include "platform/report/core/PdfProtection.h"
#include "platform/report/core/PdfTextLayer.h"
#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Tolerance, in mm, for comparing positions, so heights that differ only by rounding compare as
// equal.
constexpr double kEps = 1e-6;

// Breaks text into lines at word boundaries (Thai included: Qt finds Thai word breaks) within widthMm.
QStringList wrapText(const QString &text, const QFont &font, double widthMm) {
    QStringList lines;
    // Widths are in measureDevice()'s units, which is the device the QTextLayout below lays out
    // on.
    const double width = mmToMeasure(widthMm);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(u'\n')) {
        // An empty paragraph, e.g. the middle of "a\n\nb", still takes a line of its own, so blank
        // lines keep their height.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trailing spaces at a break are dropped, so right or centred lines are not pushed
            // left by them.
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

// An integral value below 1e15 in magnitude prints without a point, e.g. 42.0 gives "42"; any
// other value prints with ten decimals, e.g. 0.5 gives "0.5000000000".
QString numberText(double v) {
    if (v == double(qint64(v)) && qAbs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'f', 10);
}

// Shortest readable form of a sum without a display format.
QString plainNumber(double v) {
    // Zeros are chopped only after a point, so "100" keeps its zeros while "2.5000000000" becomes
    // "2.5" and "3.0000000000" becomes "3".
    QString s = numberText(v);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

// The "{field}" parts of a file name.
const QRegularExpression &fileNamePart() {
    // Matches a brace pair with no brace inside; capture 1 is the field name, e.g. "{code}_{name}"
    // yields code and name.
    static const QRegularExpression re(u"\\{([^{}]+)\\}"_s);
    return re;
}

QStringList fileNameFields(const QString &pattern) {
    QStringList fields;
    for (auto it = fileNamePart().globalMatch(pattern); it.hasNext();) fields << it.next().captured(1);
    return fields;
}

}  // namespace

QStringList Page::texts() const {
    QStringList out;
    for (const PlacedItem &item : items)
        if (item.kind == PlacedItem::Kind::Text) out << item.text();
    return out;
}

QVector<const PlacedItem *> Page::find(const QString &needle) const {
    QVector<const PlacedItem *> out;
    // An empty needle finds nothing rather than every text item.
    if (needle.isEmpty()) return out;
    for (const PlacedItem &item : items)
        if (item.kind == PlacedItem::Kind::Text && item.text().contains(needle, Qt::CaseInsensitive))
            out << &item;
    return out;
}

// Builds the lookup tables once, so laying out never resolves a name again: field names to
// columns, each group's key column, each element's column, the running totals, label widths, and
// what each band's text depends on.
Report::Report(std::shared_ptr<const Layout> layout, const DataSource &data, Params params)
    : layout_(std::move(layout)),
      data_(&data),
      params_(std::move(params)),
      printTime_(QDateTime::currentDateTime()) {
    // Keys are lower-cased, so the layout's field names match in any case; the column itself comes
    // from the data source's fieldIndex.
    const QStringList names = data_->fieldNames();
    for (int i = 0; i < names.size(); ++i)
        columns_.insert(names.at(i).toLower(), data_->fieldIndex(names.at(i)));
    // Runs after columns_ is filled, since it looks fields up through column(), and before the
    // group and element columns are taken, so none of those fields is missing.
    validate();
    for (const Group &g : layout_->groups) groupColumns_ << column(g.field);
    for (int k = 0; k < layout_->groups.size(); ++k)
        if (layout_->groups.at(k).newFile) fileLevel_ = k;
    for (const Band *band : layout_->bands()) {
        BandUses &uses = bandUses_[band];
        for (const Element &e : band->elements) {
            if (!e.field.isEmpty()) elementColumns_.insert(&e, column(e.field));
            // Each accumulator element adds a Running entry: a Count has column -1 and adds 1 per
            // detail row, a Sum adds its field's value, and resetLevel names the group whose
            // header zeroes it.
            if (e.accumulator >= 0)
                running_ << Running{e.accumulator, e.resetLevel,
                                    e.type == ElementType::Sum ? column(e.field) : -1};
            // A label without a width is measured once, here, as its widest line, since its text
            // is the same on every row.
            if (e.type == ElementType::Label && e.width <= 0) {
                double width = 0;
                for (const QString &line : e.text.split(u'\n'))
                    width = std::max(width, textWidthMm(e.font, line));
                labelWidths_.insert(&e, width);
            }
            // BandUses records what a band's text depends on besides the row, so measure()
            // compares only those inputs before reusing a cached measurement.
            uses.acc = uses.acc || e.type == ElementType::Count || e.type == ElementType::Sum;
            if (e.type == ElementType::System) {
                // Page-number values vary by page; every other system value is a date or time and
                // marks the band as using the print time.
                const bool page = e.system == SystemValue::Page || e.system == SystemValue::Pages ||
                                  e.system == SystemValue::PageNofM;
                uses.pages = uses.pages || page;
                uses.time = uses.time || !page;
            }
        }
    }
}

Report::Report(const QString &layoutFileName, const DataSource &data, Params params)
    : Report(Layout::load(layoutFileName), data, std::move(params)) {}

Report::~Report() = default;

// -1 for an unknown field; validate turns any such field into an error before layout starts.
int Report::column(const QString &field) const {
    return columns_.value(field.toLower(), -1);
}

// Fails before any layout, naming the layout, the field or parameter and where it is used. It
// checks each group key, each {field} of a group's file name, each element field in bands(), and
// each Param the form must supply.
void Report::validate() const {
    const QString name = layout_->name;
    auto missingField = [&](const QString &field, const QString &where) {
        throw ReportError(
            u"รูปแบบรายงาน \"%1\" ใช้ฟิลด์ \"%2\" ที่ข้อมูลของรายงานไม่มี (ที่ %3)"_s.arg(name, field, where));
    };
    for (int i = 0; i < layout_->groups.size(); ++i) {
        if (column(layout_->groups.at(i).field) < 0)
            missingField(layout_->groups.at(i).field, u"groups[%1]"_s.arg(i));
        for (const QString &field : fileNameFields(layout_->groups.at(i).fileName))
            if (column(field) < 0) missingField(field, u"groups[%1].fileName"_s.arg(i));
    }
    for (const Band *band : layout_->bands()) {
        for (const Element &e : band->elements) {
            if (!e.field.isEmpty() && column(e.field) < 0) missingField(e.field, e.path);
            if (e.type == ElementType::Param && !params_.contains(e.param))
                throw ReportError(
                    u"รูปแบบรายงาน \"%1\" ใช้ค่า \"%2\" ที่แบบฟอร์มไม่ได้ส่งมา (ที่ %3)"_s.arg(name, e.param, e.path));
        }
    }
}

// --- the sequence of bands ---
//
// For row r: [title if r is the first] [group headers from the outermost that starts at r inwards]
// [detail] [group footers from the innermost that ends at r outwards] [summary if r is the last].

int Report::breakLevel(int row) const {
    // Once paginate has filled breaks_, levels come from that table; before that they come from
    // the data. The level is the outermost group whose key changes at the row: 0 for the first row
    // and past the end, so every group starts or ends there, and groups.size() when no key
    // changes. E.g. with groups region, city and rows (N,A),(N,B), breakLevel(1) is 1: only the
    // city group restarts.
    if (row < breaks_.size()) return breaks_.at(row);
    const int groups = int(layout_->groups.size());
    if (row == 0) return 0;
    if (row >= data_->rowCount()) return 0;  // past the end: every group ends
    for (int k = 0; k < groups; ++k) {
        const int col = groupColumns_.at(k);
        // Keys compare as exact text, case-sensitive.
        if (data_->text(row, col) != data_->text(row - 1, col)) return k;
    }
    return groups;
}

int Report::stepCount(int row) const {
    const int groups = int(layout_->groups.size());
    const int last = data_->rowCount() - 1;
    // E.g. two groups, a middle row whose inner key changes before it (break 1) and nothing after
    // it (break 2): 0 + 1 header + 1 detail + 0 footers + 0 = 2 steps. On the last row,
    // breakLevel(row + 1) is 0, so every footer prints.
    return (row == 0 ? 1 : 0) + (groups - breakLevel(row)) + 1 + (groups - breakLevel(row + 1)) +
           (row == last ? 1 : 0);
}

Report::Step Report::stepAt(const Cursor &c) const {
    const int n = data_->rowCount();
    // Peels the steps off in sequence order; an empty Step means the cursor is past the data or
    // past its row's steps.
    if (c.row >= n) return {};
    const int groups = int(layout_->groups.size());
    int s = c.step;
    if (c.row == 0) {
        if (s == 0) return {BandKind::Title, -1, true};
        --s;
    }
    const int b = breakLevel(c.row);
    // Headers run outermost first: with break b, steps 0, 1, … give levels b, b+1, … up to
    // groups-1.
    if (s < groups - b) return {BandKind::GroupHeader, b + s, true};
    s -= groups - b;
    if (s == 0) return {BandKind::Detail, -1, true};
    --s;
    const int e = breakLevel(c.row + 1);
    // Footers run innermost first: step 0 gives level groups-1, and the last step gives e, the
    // outermost group that ends at this row.
    if (s < groups - e) return {BandKind::GroupFooter, groups - 1 - s, true};
    s -= groups - e;
    if (c.row == n - 1 && s == 0) return {BandKind::Summary, -1, true};
    return {};
}

void Report::advance(Cursor &c) const {
    // A new band always starts at its top. After the row's last step, the cursor moves to step 0
    // of the next row.
    c.offset = 0;
    if (++c.step >= stepCount(c.row)) {
        ++c.row;
        c.step = 0;
    }
}

const Band *Report::bandOf(const Step &s) const {
    switch (s.kind) {
        case BandKind::Title:
            return &layout_->title;
        case BandKind::PageHeader:
            return &layout_->pageHeader;
        case BandKind::GroupHeader:
            return &layout_->groups.at(s.level).header;
        case BandKind::Detail:
            return &layout_->detail;
        case BandKind::GroupFooter:
            return &layout_->groups.at(s.level).footer;
        case BandKind::Summary:
            return &layout_->summary;
        case BandKind::PageFooter:
            return &layout_->pageFooter;
    }
    return nullptr;
}

// A group's start resets what counts within it; a detail row adds to every count and sum.
void Report::applyEffect(const Step &s, int row, QVector<double> &acc) const {
    // A header zeroes the accumulators whose reset level it has, so a group's totals cover only
    // its rows. A detail adds its field's text, trimmed and read as a double; text that is not a
    // number adds 0.
    if (s.kind == BandKind::GroupHeader) {
        for (const Running &r : running_)
            if (r.resetLevel == s.level) acc[r.accumulator] = 0;
    } else if (s.kind == BandKind::Detail) {
        for (const Running &r : running_)
            acc[r.accumulator] += r.column < 0 ? 1.0 : data_->text(row, r.column).trimmed().toDouble();
    }
}

bool Report::groupInProgress(const Cursor &c, int level) const {
    // Reports whether the group at `level` is open at c: a deeper header, the detail, or a footer
    // at this level or deeper. Its own header means the group is only starting, so no repeated
    // header is due.
    const Step s = stepAt(c);
    if (!s.valid) return false;
    switch (s.kind) {
        case BandKind::GroupHeader:
            return s.level > level;
        case BandKind::Detail:
            return true;
        case BandKind::GroupFooter:
            return s.level >= level;
        default:
            return false;
    }
}

int Report::firstDetailRow(const Cursor &c) const {
    // Gives the data row a page starting at c shows first, for page headers and file names. A
    // footer or summary belongs to a row already printed, so the next row is taken, clamped to the
    // last one; with no rows the result is 0.
    const int n = data_->rowCount();
    if (n == 0) return 0;
    const Step s = stepAt(c);
    if (s.valid && (s.kind == BandKind::GroupFooter || s.kind == BandKind::Summary))
        return std::min(c.row + 1, n - 1);
    return std::min(c.row, n - 1);
}

// --- bands and their elements ---

QString Report::textOf(const Element &e, const Context &ctx) const {
    switch (e.type) {
        case ElementType::Label:
            return e.text;
        case ElementType::Field:
            return formatValue(data_->text(ctx.row, column(e)), e.format, e.buddhistYear);
        case ElementType::Param:
            return formatValue(paramText(params_.value(e.param)), e.format, e.buddhistYear);
        case ElementType::System:
            switch (e.system) {
                case SystemValue::Date:
                case SystemValue::Time:
                case SystemValue::DateTime:
                    // All three kinds print the one moment taken at construction, so every page
                    // shows the same time.
                    return formatDateTime(printTime_, e.format, e.buddhistYear);
                case SystemValue::Page:
                    return formatValue(QString::number(ctx.page), e.format);
                case SystemValue::Pages:
                    return formatValue(QString::number(ctx.pages), e.format);
                case SystemValue::PageNofM: {
                    // The element's text is a template, e.g. "{page} of {pages}" on page 2 of 5
                    // gives "2 of 5". While paginating, pages is 0.
                    QString t = e.text;
                    t.replace(u"{page}"_s, QString::number(ctx.page));
                    t.replace(u"{pages}"_s, QString::number(ctx.pages));
                    return t;
                }
            }
            return {};
        case ElementType::Count:
        case ElementType::Sum: {
            // With no accumulators in the context the value is 0. Without a format the shortest
            // form prints, e.g. 12.50 as "12.5".
            const double v = ctx.acc ? ctx.acc->value(e.accumulator) : 0.0;
            return e.format.isEmpty() ? plainNumber(v) : formatValue(numberText(v), e.format, e.buddhistYear);
        }
        default:
            return {};
    }
}

Report::Measured Report::measure(const Band &band, BandKind kind, int level, const Context &ctx,
                                 bool items) const {
    // A height-only request goes straight to measureBand. With items, the last band measured is
    // reused when band, kind, level and row match, and so do page numbers, accumulators and print
    // time, each compared only when the band's text uses it. E.g. a band continued on the next
    // page may be laid out once.
    if (!items) return measureBand(band, kind, level, ctx, false);
    const BandUses uses = bandUses_.value(&band);
    LastMeasured &l = last_;
    const bool same = l.band == &band && l.kind == kind && l.level == level && l.row == ctx.row &&
                      (!uses.pages || (l.page == ctx.page && l.pages == ctx.pages)) &&
                      (!uses.acc || (ctx.acc ? *ctx.acc : QVector<double>()) == l.acc) &&
                      (!uses.time || l.time == printTime_);
    if (same) return l.measured;
    l = LastMeasured{&band,
                     kind,
                     level,
                     ctx.row,
                     ctx.page,
                     ctx.pages,
                     uses.acc && ctx.acc ? *ctx.acc : QVector<double>(),
                     printTime_,
                     {}};
    l.measured = measureBand(band, kind, level, ctx, true);
    return l.measured;
}

Report::Measured Report::measureBand(const Band &band, BandKind kind, int level, const Context &ctx,
                                     bool items) const {
    Measured m;
    // Without items, a band that cannot grow has its design height, and no text is formatted.
    m.height = band.height;
    if (!items && !band.grows) return m;

    struct Work {
        const Element *e;
        QStringList lines;
        double height;  // as printed
        double growth;  // over its design height
        double shift = 0;
    };
    QVector<Work> work;
    work.reserve(band.elements.size());
    for (const Element &e : band.elements) {
        // Non-text elements keep their design height and grow by 0.
        Work w{&e, {}, e.height, 0};
        if (e.isText()) {
            // When only the height is wanted, text that cannot grow cannot change it, so it is
            // skipped.
            if (!items && !e.grow) continue;
            const QString text = textOf(e, ctx);
            w.lines = e.wrap ? wrapText(text, e.font, e.width) : text.split(u'\n');
            // E.g. three lines at 5 mm need 15 mm. With a 10 mm design height, a growing element
            // prints 15 mm high and grows by 5, while a fixed one stays 10 mm. A design height of
            // 0 means one line.
            const double needed = w.lines.size() * e.lineHeight;
            const double design = e.height > 0 ? e.height : e.lineHeight;
            w.height = e.grow ? std::max(design, needed) : design;
            w.growth = w.height - design;
        }
        work << w;
    }
    // An element that grows pushes down whatever stands wholly below it; the band grows by the most.
    double bandGrowth = 0;
    // Each element is pushed down by every grower whose design bottom is at or above its top, by
    // that grower's shift plus growth, taking the largest; growers are taken in order of their
    // tops.
    if (band.grows) {
        QVector<int> growers;
        for (int i = 0; i < work.size(); ++i)
            if (work.at(i).growth > kEps) growers << i;
        std::sort(growers.begin(), growers.end(),
                  [&](int a, int b) { return work[a].e->top < work[b].e->top; });
        for (Work &w : work) {
            for (int g : std::as_const(growers)) {
                const Work &gw = work.at(g);
                // The bottom is the grower's design bottom, so an element that starts exactly
                // there, within kEps, counts as below it.
                const double designBottom = gw.e->top + (gw.e->height > 0 ? gw.e->height : gw.e->lineHeight);
                if (&gw != &w && designBottom <= w.e->top + kEps)
                    w.shift = std::max(w.shift, gw.shift + gw.growth);
            }
        }
        // The band grows by the furthest any grower reaches past its design bottom, e.g. a grower
        // shifted 3 mm that grows 5 mm adds 8 mm.
        for (int g : std::as_const(growers))
            bandGrowth = std::max(bandGrowth, work.at(g).shift + work.at(g).growth);
        m.height += bandGrowth;
    }
    if (!items) return m;

    m.items.reserve(work.size());
    for (const Work &w : std::as_const(work)) {
        const Element &e = *w.e;
        PlacedItem item;
        item.element = &e;
        item.band = kind;
        item.level = level;
        item.row = ctx.row;
        const double top = e.top + w.shift;
        switch (e.type) {
            case ElementType::Image:
                item.kind = PlacedItem::Kind::Image;
                if (!e.field.isEmpty()) {
                    const auto bytes = data_->bytes(ctx.row, column(e));
                    // An image field with no bytes places no item at all.
                    if (!bytes || bytes->isEmpty()) continue;
                    item.imageBytes = *bytes;
                    // Decoding goes through the report's cache, so a picture repeated over rows is
                    // decoded once.
                    item.image = decoded(*bytes);
                }
                item.rect = QRectF(e.left, top, e.width, e.height);
                break;
            case ElementType::Line:
                item.kind = PlacedItem::Kind::Line;
                // A stretching line or frame lengthens by the band's growth, so rules and boxes
                // reach the grown band's bottom.
                item.rect = QRectF(e.left, top, e.width, e.height + (e.stretch ? bandGrowth : 0));
                break;
            case ElementType::Rect:
                item.kind = PlacedItem::Kind::Rect;
                item.rect = QRectF(e.left, top, e.width, e.height + (e.stretch ? bandGrowth : 0));
                break;
            default: {
                // A text whose only line is empty places no item.
                if (w.lines.size() == 1 && w.lines.first().isEmpty()) continue;  // nothing to print
                item.kind = PlacedItem::Kind::Text;
                item.lines = w.lines;
                double width = e.width;
                // Without a design width, a label takes its precomputed width and any other text
                // its widest line, so the rect covers the text.
                if (width <= 0 && e.type == ElementType::Label)
                    width = labelWidths_.value(&e);
                else if (width <= 0)
                    for (const QString &line : w.lines) width = std::max(width, textWidthMm(e.font, line));
                item.rect = QRectF(e.left, top, width, w.height);
                const double textHeight = w.lines.size() * e.lineHeight;
                double offset = 0;
                // E.g. two 5 mm lines centred in a 16 mm element start (16 − 10) / 2 = 3 mm down.
                if (e.valign == Qt::AlignVCenter) offset = (w.height - textHeight) / 2;
                if (e.valign == Qt::AlignBottom) offset = w.height - textHeight;
                item.textTop = top + offset;
                break;
            }
        }
        m.items << item;
    }
    return m;
}

// Where to divide a band that does not fit: no later than `limit`, above any line of text, picture or
// single-line element that would be cut; frames and vertical rules are simply cut.
double Report::findCut(const Measured &m, double from, double limit) {
    // Starts at the limit and raises the cut whenever it would pass through a text line, a picture
    // or another uncut item. This repeats until no item moves it, since a raised cut can fall
    // inside another item. The cut is only raised to values above `from`; an item starting at or
    // above `from` is left to be cut.
    double cut = limit;
    for (bool changed = true; changed;) {
        changed = false;
        for (const PlacedItem &item : m.items) {
            const double top = item.rect.top();
            const double bottom = item.rect.bottom();
            // Only items that straddle the cut by more than the tolerance matter.
            if (!(top < cut - kEps && bottom > cut + kEps)) continue;
            if (item.kind == PlacedItem::Kind::Rect || item.kind == PlacedItem::Kind::Line) continue;
            if (item.kind == PlacedItem::Kind::Text) {
                const double lh = item.element->lineHeight;
                for (int i = 0; i < item.lines.size(); ++i) {
                    const double lt = item.textTop + i * lh;
                    // The first line that reaches past the cut moves the cut to that line's top.
                    // E.g. lines at 10, 15 and 20 mm, each 5 mm high, with a cut at 22: the cut
                    // moves to 20.
                    if (lt + lh > cut + kEps) {
                        if (lt < cut - kEps && lt > from + kEps) {
                            cut = lt;
                            changed = true;
                        }
                        break;
                    }
                }
            } else if (top > from + kEps) {
                cut = top;
                changed = true;
            }
        }
    }
    return cut;
}

// Places the part [from, to) of a measured band at (x, y) of the page.
void Report::emitBand(const Measured &m, double from, double to, bool last, double x, double y, Page &page) {
    // The first part (from 0) takes everything above `to`, and the last part everything from
    // `from` down, so nothing at a band's edges is lost. Multi-line text keeps the lines whose
    // tops fall in the part, frames and vertical rules are clipped to it, and anything else goes
    // whole to the part its top is in.
    auto inPart = [&](double t) { return (from <= kEps || t >= from - kEps) && (last || t < to - kEps); };
    // dy moves band coordinates onto the page, putting the part's top `from` at y.
    const double dy = y - from;
    for (const PlacedItem &item : m.items) {
        PlacedItem placed = item;
        if (item.kind == PlacedItem::Kind::Text && item.lines.size() > 1) {
            const double lh = item.element->lineHeight;
            QStringList lines;
            double firstTop = -1;
            for (int i = 0; i < item.lines.size(); ++i) {
                const double lt = item.textTop + i * lh;
                if (inPart(lt)) {
                    if (lines.isEmpty()) firstTop = lt;
                    lines << item.lines.at(i);
                }
            }
            if (lines.isEmpty()) continue;
            if (lines.size() != item.lines.size()) {
                placed.lines = lines;
                placed.textTop = firstTop;
                // A partial text gets a rect just around the lines it keeps.
                placed.rect = QRectF(item.rect.left(), firstTop, item.rect.width(), lines.size() * lh);
            }
        } else if ((item.kind == PlacedItem::Kind::Rect ||
                    (item.kind == PlacedItem::Kind::Line && item.rect.height() > 0)) &&
                   item.rect.height() > 0) {
            const double top = std::max(item.rect.top(), from);
            const double bottom = last ? item.rect.bottom() : std::min(item.rect.bottom(), to);
            if (bottom - top <= kEps) continue;
            placed.rect.setTop(top);
            placed.rect.setBottom(bottom);
        } else if (!inPart(item.rect.top())) {
            continue;
        }
        placed.rect.translate(x, dy);
        placed.textTop += dy;
        page.items << placed;
    }
}

double Report::heightFrom(Cursor c, QVector<double> acc, int pageNo, bool untilDetail, int level) const {
    // Gives the height of the bands from c onwards, walked and accumulated as layout would, up to
    // the first detail (untilDetail) or the footer of group `level`. It stops once past a page
    // height, since callers only compare the result with the room left and with an empty body. acc
    // is a copy, so the caller's totals are untouched.
    double total = 0;
    const double cap = layout_->page.sizeMm().height();  // enough to know it does not fit a page
    while (c.row < data_->rowCount() && total <= cap) {
        const Step s = stepAt(c);
        applyEffect(s, c.row, acc);
        const Band *band = bandOf(s);
        if (band->present) total += measure(*band, s.kind, s.level, {c.row, &acc, pageNo, 0}, false).height;
        if (untilDetail && s.kind == BandKind::Detail) break;
        if (!untilDetail && s.kind == BandKind::GroupFooter && s.level == level) break;
        advance(c);
    }
    return total;
}

// --- pages ---

Report::PageStart Report::layoutPage(const PageStart &start, int pageNo, Page *out) const {
    // Lays out one page from `start` and returns where the next one begins. paginate calls it with
    // out null to measure only; page() passes a Page to receive the placed items.
    const Layout &L = *layout_;
    const QSizeF size = L.page.sizeMm();
    const QMarginsF &margins = L.page.margins;
    const double x = margins.left();
    // The body ends above the page footer's design height; the footer itself is placed at that
    // spot above the bottom margin.
    const double limit = size.height() - margins.bottom() - (L.pageFooter.present ? L.pageFooter.height : 0);
    // Total pages are known only after pagination, so page counts are 0 while paginating.
    const int pages = paginated_ ? int(starts_.size()) : 0;
    QVector<double> acc = start.acc;
    Cursor c = start.cursor;
    // The page header shows the page's first data row; the footer shows the last detail row placed
    // on the page.
    const int firstRow = firstDetailRow(c);
    int lastRow = firstRow;

    double y = margins.top();
    if (L.pageHeader.present) {
        const Measured m =
            measure(L.pageHeader, BandKind::PageHeader, -1, {firstRow, &acc, pageNo, pages}, out);
        if (out) emitBand(m, 0, m.height, true, x, y, *out);
        y += m.height;
    }
    const double bodyTop = y;
    // A group that runs onto this page shows its header again when it asks to.
    for (int k = 0; k < L.groups.size(); ++k) {
        const Group &g = L.groups.at(k);
        // A repeated header is only measured and placed, never passed to applyEffect, so it does
        // not reset its group's totals.
        if (!g.repeatHeader || !g.header.present || !groupInProgress(c, k)) continue;
        const Measured m = measure(g.header, BandKind::GroupHeader, k, {c.row, &acc, pageNo, pages}, out);
        if (out) emitBand(m, 0, m.height, true, x, y, *out);
        y += m.height;
    }

    bool content = false;  // something of the data's bands is on this page
    const int n = data_->rowCount();
    while (c.row < n) {
        const Step s = stepAt(c);
        if (!s.valid) {
            advance(c);
            continue;
        }
        const Band *band = bandOf(s);
        const double remaining = limit - y;
        const double emptyBody = limit - bodyTop;
        // Only a header starting afresh, with something already on the page, may move to the next
        // page: newPage always moves it, and minSpace moves it when less room than that is left.
        if (s.kind == BandKind::GroupHeader && c.offset == 0 && content) {
            const Group &g = L.groups.at(s.level);
            if (g.newPage) break;
            if (g.minSpace > 0 && remaining < g.minSpace - kEps) break;
            // A header never stands alone at the foot of a page: it goes with its first detail, or
            // with the whole group when the group keeps together.
            const double need = heightFrom(c, acc, pageNo, !g.keepTogether, s.level);
            // Moving helps only when the block fits an empty page; a block taller than the body
            // starts here and is split.
            if (need > remaining + kEps && need <= emptyBody + kEps) break;
            // A kept-together group too long for any page still does not leave its header alone:
            // it moves when header and first detail fit a fresh page but not here.
            if (g.keepTogether && need > remaining + kEps) {
                const double first = heightFrom(c, acc, pageNo, true, s.level);
                if (first > remaining + kEps && first <= emptyBody + kEps) break;
            }
        }
        QVector<double> next = acc;
        // Effects apply only when a band starts, not when a split band resumes, so each row counts
        // once. They reach acc only once the band is placed, so a band moved to the next page
        // counts there.
        if (c.offset == 0) applyEffect(s, c.row, next);
        // An absent band prints nothing but still resets or adds.
        if (!band->present) {
            acc = next;
            advance(c);
            continue;
        }
        const Context ctx{c.row, &next, pageNo, pages};
        Measured m = measure(*band, s.kind, s.level, ctx, out);
        // rest is what is left of the band after the parts printed on earlier pages.
        const double rest = m.height - c.offset;
        if (rest <= remaining + kEps) {
            if (out) emitBand(m, c.offset, m.height, true, x, y, *out);
            y += rest;
            acc = next;
            if (s.kind == BandKind::Detail) lastRow = c.row;
            // A zero-height band leaves the page counted as empty for the move and split rules.
            if (rest > kEps) content = true;
            advance(c);
            continue;
        }
        // It does not fit in what is left of the page.
        const bool mustSplit = !content || rest > emptyBody + kEps;
        if (!band->split && !mustSplit) break;
        // While paginating, the band was measured without items, and findCut needs them.
        if (!out) m = measure(*band, s.kind, s.level, ctx, true);
        double cut = findCut(m, c.offset, c.offset + std::max(remaining, 0.0));
        // When there is no usable boundary in the room left, the band moves on if the page already
        // has content. On an empty page it is cut at the limit, through the line, since a fresh
        // page would do no better.
        if (cut <= c.offset + kEps) {
            if (content) break;
            cut = c.offset + remaining;
            if (cut <= c.offset + kEps) cut = m.height;  // no room at all: print it whole rather than loop
        }
        const bool last = cut >= m.height - kEps;
        if (out) emitBand(m, c.offset, cut, last, x, y, *out);
        acc = next;
        if (s.kind == BandKind::Detail) lastRow = c.row;
        content = true;
        // A band that ends here moves the cursor on; otherwise the next page resumes it at `cut`.
        // Either way, the page ends after a split.
        if (last)
            advance(c);
        else
            c.offset = cut;
        break;
    }

    // The footer is placed only with output; it lies outside the body, so pagination never sees
    // it.
    if (out && L.pageFooter.present) {
        const Measured m =
            measure(L.pageFooter, BandKind::PageFooter, -1, {lastRow, &acc, pageNo, pages}, true);
        emitBand(m, 0, m.height, true, x, size.height() - margins.bottom() - L.pageFooter.height, *out);
    }
    return {c, acc};
}

void Report::paginate() {
    // Pagination runs once per report; page starts and the page count are fixed after it.
    if (paginated_) return;
    const int n = data_->rowCount();
    // breaks_ is emptied first so breakLevel reads the data while the table is built: one level
    // per row, plus the end at n.
    breaks_.clear();
    QVector<int> breaks(n + 1);
    for (int r = 0; r <= n; ++r) breaks[r] = breakLevel(r);
    breaks_ = breaks;
    starts_.clear();
    // The first page starts at the first row with every accumulator at 0.
    PageStart start{{}, QVector<double>(layout_->accumulatorCount, 0.0)};
    while (start.cursor.row < n) {
        starts_ << start;
        // The page number is starts_.size(), which is 1-based because the start was appended just
        // before.
        const PageStart next = layoutPage(start, int(starts_.size()), nullptr);
        if (next.cursor.row == start.cursor.row && next.cursor.step == start.cursor.step &&
            next.cursor.offset == start.cursor.offset)
            throw ReportError(u"รูปแบบรายงาน \"%1\" จัดหน้าไม่ได้"_s.arg(layout_->name));  // never loops forever
        start = next;
    }
    paginated_ = true;
}

int Report::pageCount() {
    paginate();
    return int(starts_.size());
}

Page Report::page(int index) {
    paginate();
    Page p;
    // The page is laid out again from its recorded start, with the real page count. An index out
    // of range gives an empty page that still has its number and size.
    p.number = index + 1;
    p.sizeMm = pageSizeMm();
    if (index < 0 || index >= starts_.size()) return p;
    layoutPage(starts_.at(index), index + 1, &p);
    return p;
}

QImage Report::decoded(const QByteArray &bytes) const {
    // The cache is keyed by the bytes, so the same picture in different rows hits it. It is
    // emptied whole, rather than one entry at a time.
    const auto found = images_.constFind(bytes);
    if (found != images_.constEnd()) return *found;
    if (images_.size() >= 64) images_.clear();  // many different pictures: keep memory bounded
    QImage image;
    image.loadFromData(bytes);
    image = printableImage(image);
    images_.insert(bytes, image);
    return image;
}

QVector<Report::FilePart> Report::fileParts() {
    // Groups pages into files. A page starts a new file when its start is a fresh header at the
    // file level or an outer one; any other page joins the previous file. Files split only at page
    // starts, so the file group's header must begin a page to start a file. Without a file level,
    // all pages form one file.
    const int pages = pageCount();
    QVector<FilePart> parts;
    for (int i = 0; i < pages; ++i) {
        const Cursor &c = starts_.at(i).cursor;
        bool starts = parts.isEmpty();
        if (!starts && fileLevel_ >= 0 && c.offset == 0) {
            const Step s = stepAt(c);
            starts = s.valid && s.kind == BandKind::GroupHeader && s.level <= fileLevel_;
        }
        if (!starts) {
            parts.last().lastPage = i;
            continue;
        }
        FilePart part;
        part.firstPage = part.lastPage = i;
        part.row = firstDetailRow(c);
        if (fileLevel_ >= 0) {
            QString name = layout_->groups.at(fileLevel_).fileName;
            for (const QString &field : fileNameFields(name))
                name.replace(u'{' + field + u'}', data_->text(part.row, column(field)).trimmed());
            part.name = name;
        }
        parts << part;
    }
    return parts;
}

// --- painting ---

void Report::paintPage(QPainter &painter, const Page &page, double dotsPerMm) {
    // Converts mm to device dots with dotsPerMm and draws each item; only the page and its items'
    // elements are read.
    const double k = dotsPerMm;
    auto px = [k](const QRectF &r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    auto pen = [k](const Element &e) {
        // Weight is in points: 25.4/72 mm per point, then dots, and never thinner than one dot.
        // E.g. 0.5 pt at 47.24 dots/mm is about 8.3 dots.
        QPen p(e.color, std::max(e.weight * 25.4 / 72.0 * k, 1.0));
        p.setCapStyle(Qt::FlatCap);
        if (e.style == LineStyle::Dot) p.setDashPattern({1.0, 2.0});
        if (e.style == LineStyle::Dash) p.setDashPattern({4.0, 2.0});
        return p;
    };
    for (const PlacedItem &item : page.items) {
        const Element &e = *item.element;
        switch (item.kind) {
            case PlacedItem::Kind::Text: {
                painter.setFont(e.font);
                painter.setPen(e.color);
                const bool clip = e.clip;
                if (clip) {
                    painter.save();
                    // The box reaches 5 mm beyond the rect above and below, so in effect mostly
                    // the sides are clipped.
                    painter.setClipRect(QRectF(item.rect.x() * k, (item.rect.y() - 5) * k,
                                               item.rect.width() * k, (item.rect.height() + 10) * k));
                }
                // Each line is drawn alone in its own line box; TextDontClip lets glyphs extend
                // past that box.
                const int flags = int(e.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
                for (int i = 0; i < item.lines.size(); ++i) {
                    const QRectF line(item.rect.x(), item.textTop + i * e.lineHeight, item.rect.width(),
                                      e.lineHeight);
                    painter.drawText(px(line), flags, item.lines.at(i));
                }
                if (clip) painter.restore();
                break;
            }
            case PlacedItem::Kind::Image: {
                QImage decoded;
                const QImage *image = &e.image;
                // A field's picture uses the image decoded at layout, loading again if that was
                // null; any other picture uses the element's own image.
                if (!item.imageBytes.isEmpty()) {
                    decoded = item.image;
                    if (decoded.isNull() && !decoded.loadFromData(item.imageBytes))
                        break;  // not a picture: nothing to show
                    image = &decoded;
                }
                if (image->isNull()) break;
                QRectF target = px(item.rect);
                // Keep scales the image to fit and centres it; None draws it at its own size from
                // its dots per metre, or at 96 dots per inch when it has none.
                if (e.fit == ImageFit::Keep) {
                    const QSizeF s = QSizeF(image->size()).scaled(target.size(), Qt::KeepAspectRatio);
                    target = QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s);
                } else if (e.fit == ImageFit::None) {
                    const double dpm =
                        image->dotsPerMeterX() > 0 ? image->dotsPerMeterX() / 1000.0 : 96 / 25.4;
                    target.setSize(QSizeF(image->width() / dpm * k, image->height() / dpm * k));
                }
                painter.drawImage(target, *image);
                break;
            }
            case PlacedItem::Kind::Line: {
                painter.setPen(pen(e));
                const QRectF r = px(item.rect);
                const double gap = e.gap * k;
                // A line with height is vertical; a double line's second stroke is gap further
                // right or further down.
                if (r.height() > 0) {
                    painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
                    if (e.doubleLine)
                        painter.drawLine(QPointF(r.left() + gap, r.top()),
                                         QPointF(r.left() + gap, r.bottom()));
                } else {
                    painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
                    if (e.doubleLine)
                        painter.drawLine(QPointF(r.left(), r.top() + gap), QPointF(r.right(), r.top() + gap));
                }
                break;
            }
            case PlacedItem::Kind::Rect: {
                if (e.weight > 0)
                    painter.setPen(pen(e));
                else
                    painter.setPen(Qt::NoPen);
                painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
                const QRectF r = px(item.rect);
                if (e.radius > 0)
                    painter.drawRoundedRect(r, e.radius * k, e.radius * k);
                else
                    painter.drawRect(r);
                // The brush is reset so the painter is left without a fill.
                painter.setBrush(Qt::NoBrush);
                break;
            }
        }
    }
}

namespace {
// Paints `count` pages, page i given by pageAt(i), onto the device one at a time. Reads nothing of
// a report but the pages and the layout's elements, so files may be painted on several threads.
void paintPages(QPagedPaintDevice *device, const QPageLayout &pageLayout, const QString &name, int count,
                const std::function<Page(int)> &pageAt) {
    QPageLayout full = pageLayout;
    // Full-page mode puts the painter's origin at the sheet's corner, where page coordinates
    // start.
    full.setMode(QPageLayout::FullPageMode);
    device->setPageLayout(full);
    QPainter painter;
    if (!painter.begin(device)) throw ReportError(u"เริ่มพิมพ์รายงาน \"%1\" ไม่ได้"_s.arg(name));
    painter.setRenderHint(QPainter::Antialiasing);
    // Logical DPI gives the device's dots per mm.
    const double dotsPerMm = device->logicalDpiX() / 25.4;
    for (int i = 0; i < count; ++i) {
        // Every page after the first needs a new device page.
        if (i > 0) device->newPage();
        Report::paintPage(painter, pageAt(i), dotsPerMm);  // the page is dropped as soon as it is painted
    }
    painter.end();
}

// What a PDF of a report is made with.
struct PdfSetup {
    QString title;
    QString name;  // the layout's, for messages
    QPageLayout pageLayout;
};

PdfSetup pdfSetupOf(const Layout &layout) {
    // The PDF's title is the document title, or the layout name when it has none.
    return {layout.documentTitle.isEmpty() ? layout.name : layout.documentTitle, layout.name,
            layout.page.pageLayout()};
}

// Pages as a PDF into device; a failure names fileName.
void writePdfPages(QIODevice *device, const QString &fileName, const PdfSetup &setup, int count,
                   const std::function<Page(int)> &pageAt) {
    // Painted into memory first: Qt's text layer gives the Thai fonts' shifted marks as private-use
    // characters, and is mended before a byte reaches the device.
    QByteArray painted;
    {
        QBuffer buffer(&painted);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(u"VarnelAPP"_s);
        writer.setTitle(setup.title);
        writer.setResolution(1200);
        try {
            paintPages(&writer, setup.pageLayout, setup.name, count, pageAt);
        } catch (const ReportError &) {
            // A painting failure is reported under the file's name.
            throw ReportError(u"บันทึกไฟล์ PDF \"%1\" ไม่ได้"_s.arg(QDir::toNativeSeparators(fileName)));
        }
    }
    const QByteArray pdf = withThaiTextLayer(painted);
    // A short write counts as a failure and carries the device's reason.
    if (device->write(pdf) != pdf.size())
        throw ReportError(
            u"บันทึกไฟล์ PDF \"%1\" ไม่ได้ (%2)"_s.arg(QDir::toNativeSeparators(fileName), device->errorString()));
}

QByteArray pdfInMemory(const QString &fileName, const PdfSetup &setup, int count,
                       const std::function<Page(int)> &pageAt) {
    QByteArray pdf;
    pdf.reserve(256 * 1024);  // a slip's two pages and their pictures, without growing on the way
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    writePdfPages(&buffer, fileName, setup, count, pageAt);
    return pdf;
}

// One PDF file, written whole or not at all (files::SaveFile: the owner's alone, the old file kept
// when anything fails). Locked with `password` when it is not empty, then made in memory first, so
// that no unlocked byte reaches the disk. Never throws: the result names the file and why.
files::SaveResult savePdfFile(const QString &fileName, const PdfSetup &setup, int count,
                              const std::function<Page(int)> &pageAt, const QString &password = {}) {
    files::SaveFile file(fileName);
    try {
        // With a password, the whole locked PDF goes to saveBytes in one call.
        if (!password.isEmpty())
            return files::saveBytes(fileName,
                                    encryptPdf(pdfInMemory(fileName, setup, count, pageAt), password));
        // Opened before the pages are painted: a file that cannot be written is found out at once.
        if (file.open()) {
            writePdfPages(file.device(), fileName, setup, count, pageAt);
            // commit is reached only when every page was written; a throw skips it.
            file.commit();
        }
    } catch (const ReportError &e) {
        // The file's own failure says more than the painting's that followed from it.
        return {fileName, file.error().isEmpty() ? e.message() : file.error()};
    }
    return file.result();
}

// Qt and libthai set up Thai line breaking the first time a text needs it, without a lock: two
// painting threads starting together would each make it, and one would be lost. Done before them.
void setUpThaiLineBreaking() {
    QTextLayout thai(u"ภาษาไทย"_s);
    thai.beginLayout();
    thai.createLine();
    thai.endLayout();
}
}  // namespace

void Report::render(QPagedPaintDevice *device, int first, int last) {
    const int pages = pageCount();
    // first is clamped to [0, pages], and a negative last means the last page. E.g. with 10 pages,
    // first 3 and last -1 paint 0-based pages 3 to 9.
    first = qBound(0, first, pages);
    last = last < 0 ? pages - 1 : qMin(last, pages - 1);
    if (pages == 0 || first > last) throw ReportError(u"รายงาน \"%1\" ไม่มีข้อมูลให้พิมพ์"_s.arg(layout_->name));
    paintPages(device, layout_->page.pageLayout(), layout_->name, last - first + 1,
               [&](int i) { return page(first + i); });
}

void Report::renderPdf(const QString &fileName, int first, int last) {
    // Checked first, so a report without rows never creates a file.
    if (pageCount() == 0) throw ReportError(u"รายงาน \"%1\" ไม่มีข้อมูลให้พิมพ์"_s.arg(layout_->name));
    const int pages = pageCount();
    first = qBound(0, first, pages);
    last = last < 0 ? pages - 1 : qMin(last, pages - 1);
    const files::SaveResult saved = savePdfFile(fileName, pdfSetupOf(*layout_), std::max(0, last - first + 1),
                                                [&](int i) { return page(first + i); });
    if (!saved.ok()) throw ReportError(saved.error);
}

void Report::renderWholePdf(const QString &fileName) {
    // Without a whole-file password this is renderPdf over all pages; with one, the same pages are
    // locked before anything is written.
    if (protection_.whole.isEmpty()) {
        renderPdf(fileName);
        return;
    }
    if (pageCount() == 0) throw ReportError(u"รายงาน \"%1\" ไม่มีข้อมูลให้พิมพ์"_s.arg(layout_->name));
    const files::SaveResult saved = savePdfFile(
        fileName, pdfSetupOf(*layout_), pageCount(), [&](int i) { return page(i); }, protection_.whole);
    if (!saved.ok()) throw ReportError(saved.error);
}

QString Report::fileTitle() const {
    return files::safeName(layout_->documentTitle.isEmpty() ? layout_->name : layout_->documentTitle);
}

QStringList Report::renderPdfFiles(const QString &folder, QStringList *refused) {
    // Any failed file throws, with one message per line. Refusals go to `refused` when the caller
    // asks for them, and throw otherwise.
    const FilesWritten files = writePdfFiles(folder);
    if (!files.failed.isEmpty()) {
        QStringList said;
        for (const FilesWritten::Failure &f : files.failed) said << f.message;
        throw ReportError(said.join(u'\n'));
    }
    if (refused)
        *refused = files.refused;
    else if (!files.refused.isEmpty())
        throw ReportError(files.refused.join(u'\n'));
    return files.written;
}

Report::FilesWritten Report::writePdfFiles(const QString &folder,
                                           const std::function<bool(int done, int total)> &progress) {
    const QVector<FilePart> parts = fileParts();
    const int total = int(parts.size());
    const QDir dir(folder);
    QHash<QString, int> used;  // lower case: names that differ only in case are one file on Windows
    FilesWritten out;
    out.parts = total;
    // Most of a small file's cost is the PDF writer's (its fonts are embedded again in every file)
    // and, when locked, the key derivation of its passwords. Pages are laid out here, where the
    // report's measurements are kept, and painted, locked and written on other threads. Those
    // threads live for the whole save, so each loads its fonts once. A few files wait at most, so
    // memory holds a few parts' pages, never the whole run.
    setUpThaiLineBreaking();
    QThreadPool painters;
    painters.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // At most twice as many files as threads are queued. Beyond that the oldest is settled first,
    // which bounds the pages held.
    const size_t waiting = size_t(2 * painters.maxThreadCount());
    struct Pending {
        std::future<files::SaveResult> done;
        QString path;
        int row = 0;
    };
    std::deque<Pending> files;
    std::exception_ptr broken;  // anything but a file that could not be written
    // One file's end: written, or listed with whom it was for and why, and the others go on.
    const auto settle = [&] {
        Pending &f = files.front();
        try {
            const files::SaveResult saved = f.done.get();
            if (saved.ok()) {
                out.written << f.path;
            } else {
                // owner names whom the file was for, from the part's first row.
                const QString owner = protection_.owner ? protection_.owner(*data_, f.row) : QString();
                // A folder of the file's name is the one cause the system's words leave unclear.
                const QString message = QFileInfo(f.path).isDir()
                                            ? u"บันทึกไฟล์ PDF \"%1\" ไม่ได้: มีโฟลเดอร์ชื่อเดียวกันอยู่แล้ว"_s.arg(
                                                  QDir::toNativeSeparators(f.path))
                                            : saved.error;
                out.failed.append({f.path, owner, message});
            }
        } catch (...) {
            // Keeps only the first exception from any task; it is rethrown once the queue drains,
            // and no further files are queued.
            if (!broken) broken = std::current_exception();
        }
        files.pop_front();
    };
    const PdfSetup setup = pdfSetupOf(*layout_);
    for (int i = 0; i < total && !broken; ++i) {
        // progress hears how many files have begun. Returning false stops queueing, but files
        // already queued still finish.
        if (progress && !progress(i, total)) {
            out.cancelled = true;
            break;
        }
        const FilePart &part = parts.at(i);
        // An unnamed part gets the title and a 1-based number. A name already used, ignoring case,
        // gets _2, _3 and so on: parts "A" and "a" give A.pdf and a_2.pdf.
        const QString base =
            files::safeName(part.name.isEmpty() ? u"%1_%2"_s.arg(fileTitle()).arg(i + 1) : part.name);
        const int seen = ++used[base.toLower()];
        const QString path = dir.filePath((seen > 1 ? u"%1_%2"_s.arg(base).arg(seen) : base) + u".pdf"_s);
        QString password;
        if (protection_.part) {
            const FileLock lock = protection_.part(*data_, part.row);
            // A part whose lock has no password is not written; its refusal is listed and the
            // other files go on.
            if (lock.password.isEmpty()) {
                out.refused << lock.refusal;
                continue;
            }
            password = lock.password;
        }
        QVector<Page> pages;
        // Pages are laid out on this thread, where the report's caches live; only finished Pages
        // reach the worker.
        for (int p = part.firstPage; p <= part.lastPage; ++p) pages << page(p);
        if (files.size() >= waiting) settle();
        // The packaged_task is held by shared_ptr because QThreadPool::start needs a copyable
        // callable and packaged_task is move-only.
        auto task = std::make_shared<std::packaged_task<files::SaveResult()>>(
            [path, password, setup, pages = std::move(pages)] {
                const auto pageAt = [&pages](int p) { return pages.at(p); };
                return savePdfFile(path, setup, int(pages.size()), pageAt, password);
            });
        files.push_back({task->get_future(), path, part.row});
        painters.start([task] { (*task)(); });
    }
    while (!files.empty()) settle();
    if (broken) std::rethrow_exception(broken);
    // A final call reports completion unless the run was cancelled.
    if (progress && !out.cancelled) progress(total, total);
    return out;
}

}  // namespace report
