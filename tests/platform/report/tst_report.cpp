// The report engine: pagination, groups, growing bands, counts and sums, page n of m, display
// formats, layout files and their errors, painting, and a PDF read back with pdftotext.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <memory>
#include <optional>

#include "platform/report/core/Fonts.h"
#include "platform/report/core/Format.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/Report.h"
#include "platform/report/core/ReportError.h"
#include "tests/support/PdfText.h"
#include "tests/support/WriteFailures.h"

using namespace Qt::StringLiterals;
using report::BandKind;
using report::Layout;
using report::MemoryData;
using report::Page;
using report::PlacedItem;
using report::Report;

namespace {

constexpr double kEps = 1e-6;

// Parses the JSON in memory under the fixed name "test.rtm". Error messages and element paths
// therefore name that file, and Report shares the returned const layout.
std::shared_ptr<const Layout> layoutOf(const QByteArray &json) {
    return Layout::fromJson(json, u"test.rtm"_s);
}

// A 100 x 100 mm sheet with 10 mm margins, and the bands given.
QByteArray smallPage(const QByteArray &rest) {
    // The caller's JSON members are pasted between the page and font members and the closing
    // brace, so they must carry no braces of their own. The page leaves an 80 mm square body from
    // 10 to 90 mm on both axes, and every position checked below rests on that.
    return R"({"page": {"width": 100, "height": 100, "margins": 10}, "font": {"family": "TH SarabunPSK", "size": 12}, )" +
           rest + "}";
}

// One column "n" holding the texts "1" to "rows" in order; zero rows gives data with no rows.
MemoryData numbered(int rows) {
    MemoryData data({u"n"_s});
    for (int i = 1; i <= rows; ++i) data.addRow({QString::number(i)});
    return data;
}

// Asks for the pages by index from 0 to pageCount() - 1, so the list's order is the printed order.
QVector<Page> allPages(Report &report) {
    QVector<Page> pages;
    for (int i = 0; i < report.pageCount(); ++i) pages << report.page(i);
    return pages;
}

// The pointers point into page.items, so they are valid only while that Page lives unchanged; each
// caller keeps its Page in a variable for as long as it uses the result.
QVector<const PlacedItem *> itemsOf(const Page &page, BandKind band) {
    QVector<const PlacedItem *> out;
    for (const PlacedItem &item : page.items)
        if (item.band == band) out << &item;
    return out;
}

// The texts printed by one element of the layout, page by page.
QStringList textsOf(const Page &page, const QString &elementPath) {
    // Matches the element's path, such as "bands.detail.elements[0]", exactly, and gives one text
    // per placed item in the order the items were placed.
    QStringList out;
    for (const PlacedItem &item : page.items)
        if (item.element->path == elementPath) out << item.text();
    return out;
}

// Joins the per-page lists in page order, so a value that runs over many pages can be compared as
// one list.
QStringList textsOf(const QVector<Page> &pages, const QString &elementPath) {
    QStringList out;
    for (const Page &p : pages) out << textsOf(p, elementPath);
    return out;
}

// A solid 8 x 8 image encoded as PNG in memory; however large a picture element draws it, the area
// shows the one colour, which the pixel checks rely on.
QByteArray pngOf(const QColor &color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The image size in pixels is the page size in mm times dotsPerMm, rounded; a 100 mm page at 4
// dots per mm gives 400 x 400. The white fill comes first so that any area nothing painted reads
// as white.
QImage paint(const Page &page, double dotsPerMm) {
    QImage image(qRound(page.sizeMm.width() * dotsPerMm), qRound(page.sizeMm.height() * dotsPerMm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Report::paintPage(painter, page, dotsPerMm);
    return image;
}

}  // namespace

// Each private slot is one QtTest case. A slot ending in _data fills the rows for the slot of the
// same name, which reads them with QFETCH and runs once per row.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void bandMovesToNextPage_data();
    void bandMovesToNextPage();
    void groupNewPage_data();
    void groupNewPage();
    void groupStartRules_data();
    void groupStartRules();
    void groupHeaderRepeats();
    void growingDetailSplitsAcrossPages();
    void growingBandWithoutSplitMovesWhole();
    void thaiWrapsAtWordBoundaries();
    void runningCountAndGroupTotals();
    void pageNofMOnEveryPage();
    void labelWidthFollowsItsLayoutsFont_data();
    void labelWidthFollowsItsLayoutsFont();
    void dividedBandShowsEachPagesNumber();
    void formats_data();
    void formats();
    void layoutErrors_data();
    void layoutErrors();
    void repeatedPictureEmbeddedOnce_data();
    void repeatedPictureEmbeddedOnce();
    void loadsByNameFromReportDir();
    void paintsShapesAndPictures();
    void readmeExamplePrints();
    void pdfReadBack();
    void standInOnlyForMissingFaces_data();
    void standInOnlyForMissingFaces();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

void TestReport::bandMovesToNextPage_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onFirstPage");
    // The body is 60 mm: 10..90 less a 10 mm page header and a 10 mm page footer.
    QTest::newRow("one row") << 1 << 10.0 << 1 << 1;
    // Six 10 mm rows take 60 mm, exactly the body, so the kEps slack in the bottom check matters
    // here.
    QTest::newRow("exactly fills") << 6 << 10.0 << 1 << 6;
    QTest::newRow("one too many") << 7 << 10.0 << 2 << 6;
    // Five 11 mm rows take 55 mm; a sixth would reach 66 mm, past the 60 mm body, so it moves.
    QTest::newRow("taller band") << 7 << 11.0 << 2 << 5;
    // Six rows to a page gives 6 + 6 + 1, so three pages.
    QTest::newRow("three pages") << 13 << 10.0 << 3 << 6;
}

void TestReport::bandMovesToNextPage() {
    QFETCH(int, rows);
    QFETCH(double, detailHeight);
    QFETCH(int, pages);
    QFETCH(int, onFirstPage);
    const MemoryData data = numbered(rows);
    Report report(
        layoutOf(smallPage(QByteArray(R"("bands": {
        "pageHeader": {"height": 10, "elements": [{"type": "label", "text": "หัว", "left": 0, "top": 0}]},
        "pageFooter": {"height": 10, "elements": [{"type": "label", "text": "ท้าย", "left": 0, "top": 0}]},
        "detail": {"height": )") +
                           QByteArray::number(detailHeight) +
                           R"(, "elements": [{"type": "field", "field": "n", "left": 0, "top": 0}]}})")),
        data);

    // The row count decides the page count alone: a page is opened only when a row does not fit.
    QCOMPARE(report.pageCount(), pages);
    const QVector<Page> all = allPages(report);
    QCOMPARE(itemsOf(all[0], BandKind::Detail).size(), onFirstPage);
    QStringList printed;
    for (const Page &page : all) {
        QCOMPARE(itemsOf(page, BandKind::PageHeader).size(), 1);
        // 90 mm bottom margin less the 10 mm footer puts the footer at 80 mm on every page, even
        // on a last page holding one row.
        QCOMPARE(itemsOf(page, BandKind::PageFooter).first()->rect.top(), 80.0);
        const auto details = itemsOf(page, BandKind::Detail);
        // No page may be left without a detail band, which a trailing blank page would be.
        QVERIFY(!details.isEmpty());
        QCOMPARE(details.first()->rect.top(), 20.0);  // right below the page header
        for (const PlacedItem *item : details) {
            // Each detail band ends at or above the footer's top; the row's text is printed if one
            // overruns.
            QVERIFY2(item->rect.top() + detailHeight <= 80.0 + kEps, qPrintable(item->text()));
            printed << item->text();
        }
    }
    QStringList expected;
    for (int i = 1; i <= rows; ++i) expected << QString::number(i);
    QCOMPARE(printed, expected);  // every row once, in order
}

// With newPage each group starts its own page, giving three pages. Run on, all three fit one page:
// 3 headers x 8 mm + 6 rows x 6 mm = 60 mm, within the 80 mm body.
void TestReport::groupNewPage_data() {
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<QStringList>("groupsPerPage");
    QTest::newRow("new page") << true << QStringList{u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("run on") << false << QStringList{u"ABC"_s};
}

void TestReport::groupNewPage() {
    QFETCH(bool, newPage);
    QFETCH(QStringList, groupsPerPage);
    MemoryData data({u"g"_s, u"n"_s});
    // Two rows of A, three of B, one of C, added in group order so that each value of g forms one
    // unbroken run.
    for (const auto &[g, n] : {std::pair{u"A"_s, 2}, {u"B"_s, 3}, {u"C"_s, 1}})
        for (int i = 0; i < n; ++i) data.addRow({g, QString::number(i)});
    Report report(
        layoutOf(smallPage(
            R"("groups": [{"field": "g", "newPage": )" + QByteArray(newPage ? "true" : "false") +
            R"(, "header": {"height": 8, "elements": [{"type": "field", "field": "g", "left": 0, "top": 0}]}}],
        "bands": {"detail": {"height": 6, "elements": [{"type": "field", "field": "g", "left": 20, "top": 0}]}})")),
        data);

    const QVector<Page> pages = allPages(report);
    QCOMPARE(pages.size(), groupsPerPage.size());
    for (int i = 0; i < pages.size(); ++i) {
        // The header texts on a page are joined, so run-on pages compare as "ABC" and separate
        // pages as "A", "B", "C".
        QCOMPARE(textsOf(pages[i], u"groups[0].header.elements[0]"_s).join(QString()), groupsPerPage[i]);
        const auto headers = itemsOf(pages[i], BandKind::GroupHeader);
        // With no page header the body starts at the 10 mm top margin, so each page's first band
        // sits there.
        QCOMPARE(headers.first()->rect.top(), 10.0);  // a group starts at the top, no blank page first
        // The detail element prints g, so each row's text tells which group it belongs to; it must
        // be a group whose header is on the same page.
        for (const PlacedItem *d : itemsOf(pages[i], BandKind::Detail))
            QVERIFY(groupsPerPage[i].contains(d->text()));
    }
}

void TestReport::groupStartRules_data() {
    QTest::addColumn<int>("rowsA");
    QTest::addColumn<int>("rowsB");
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<double>("minSpace");
    QTest::addColumn<int>("pageOfB");
    // 80 mm body; headers and rows 10 mm. Five rows of A leave 20 mm; six leave 10.
    QTest::newRow("header and first row fit") << 5 << 3 << false << 0.0 << 1;
    // keepTogether needs the whole of B, 10 + 3 x 10 = 40 mm, but only 20 mm is left, so B moves.
    QTest::newRow("keep together moves it") << 5 << 3 << true << 0.0 << 2;
    // Four rows of A use 50 mm and leave 30; B needs 10 + 2 x 10 = 30 mm, which fits exactly.
    QTest::newRow("kept group fits") << 4 << 2 << true << 0.0 << 1;
    // B needs 10 + 9 x 10 = 100 mm, more than any 80 mm page, so keeping it together cannot apply
    // and it starts where it is.
    QTest::newRow("too big to keep: starts here") << 5 << 9 << true << 0.0 << 1;
    // The 10 mm left holds the header but not its first row, so both go to page 2.
    QTest::newRow("header never alone") << 6 << 3 << false << 0.0 << 2;
    // 20 mm left is less than the 25 mm minimum, so B moves even though its header and first row
    // would fit.
    QTest::newRow("less than minimum space") << 5 << 3 << false << 25.0 << 2;
    // 20 mm left meets the 20 mm minimum exactly, so B stays on page 1.
    QTest::newRow("minimum space left") << 5 << 3 << false << 20.0 << 1;
}

void TestReport::groupStartRules() {
    QFETCH(int, rowsA);
    QFETCH(int, rowsB);
    QFETCH(bool, keepTogether);
    QFETCH(double, minSpace);
    QFETCH(int, pageOfB);
    MemoryData data({u"g"_s});
    for (int i = 0; i < rowsA; ++i) data.addRow({u"A"_s});
    for (int i = 0; i < rowsB; ++i) data.addRow({u"B"_s});
    Report report(layoutOf(smallPage(R"("groups": [{"field": "g", "keepTogether": )" +
                                     QByteArray(keepTogether ? "true" : "false") + R"(, "minSpace": )" +
                                     QByteArray::number(minSpace) + R"(,
            "header": {"height": 10, "elements": [{"type": "field", "field": "g", "left": 0, "top": 0}]}}],
        "bands": {"detail": {"height": 10, "elements": [{"type": "field", "field": "g", "left": 20, "top": 0}]}})")),
                  data);

    const QVector<Page> pages = allPages(report);
    // The 1-based page on which B's header printed; 0 means it never printed, which fails the
    // comparison.
    int found = 0;
    for (int i = 0; i < pages.size(); ++i)
        if (textsOf(pages[i], u"groups[0].header.elements[0]"_s).contains(u"B"_s)) found = i + 1;
    QCOMPARE(found, pageOfB);
    // The header of B is followed on its page by B's first row.
    const auto details = itemsOf(pages[pageOfB - 1], BandKind::Detail);
    // The test looks for a detail row whose text is "B", since the detail element prints the group
    // value.
    QVERIFY(
        std::any_of(details.begin(), details.end(), [](const PlacedItem *d) { return d->text() == u"B"_s; }));
}

// In an 80 mm body with 10 mm bands, page 1 holds the header and rows 1 to 7. Page 2 holds the
// repeated header, rows 8 to 10, the second group's header and rows 11 and 12: seven bands, 70 mm.
void TestReport::groupHeaderRepeats() {
    MemoryData data({u"g"_s, u"n"_s});
    for (int i = 1; i <= 12; ++i) data.addRow({i <= 10 ? u"ก"_s : u"ข"_s, QString::number(i)});
    Report report(layoutOf(smallPage(R"("groups": [{"field": "g", "repeatHeader": true,
            "header": {"height": 10, "elements": [{"type": "field", "field": "g", "left": 0, "top": 0}]}}],
        "bands": {"detail": {"height": 10, "elements": [{"type": "field", "field": "n", "left": 20, "top": 0}]}})")),
                  data);

    const QVector<Page> pages = allPages(report);
    QCOMPARE(pages.size(), 2);
    // Page 2 continues ก (rows 8..10) under a repeated header, then ข starts with its own.
    QCOMPARE(textsOf(pages[1], u"groups[0].header.elements[0]"_s), (QStringList{u"ก"_s, u"ข"_s}));
    // The repeated header is the first band on page 2, at the 10 mm top margin, before any of the
    // continued rows.
    QCOMPARE(itemsOf(pages[1], BandKind::GroupHeader).first()->rect.top(), 10.0);
    QCOMPARE(textsOf(pages[1], u"bands.detail.elements[0]"_s).first(), u"8"_s);
}

void TestReport::growingDetailSplitsAcrossPages() {
    QString memo;
    // Forty numbered lines joined by newlines, far more than one 80 mm page can show at 5 mm
    // lines.
    for (int i = 1; i <= 40; ++i) memo += u"บรรทัดที่ %1 ของบันทึก\n"_s.arg(i);
    // Drops the trailing newline so that memo.split gives exactly 40 parts, with no empty 41st.
    memo.chop(1);
    MemoryData data({u"memo"_s});
    data.addRow({memo});
    // split lets the band be cut between pages. The memo field (element [2]) grows downward, the
    // frame stretches with the band, and the closing label at 10 mm lies below the memo's top, so
    // it must be pushed down as the memo grows.
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 15, "split": true, "elements": [
            {"type": "rect", "left": 0, "top": 0, "width": 80, "height": 15, "stretch": true},
            {"type": "label", "text": "เริ่ม", "left": 1, "top": 0},
            {"type": "field", "field": "memo", "left": 1, "top": 5, "width": 70, "height": 5, "wrap": true, "grow": true},
            {"type": "label", "text": "จบ", "left": 1, "top": 10}]}})")),
                  data);

    const QVector<Page> pages = allPages(report);
    // Forty lines cannot fit on fewer than three pages, so this asserts the memo was cut more than
    // once.
    QVERIFY(pages.size() >= 3);
    QStringList lines;
    double lastMemoBottom = 0;
    for (int i = 0; i < pages.size(); ++i) {
        // A value far below any page position, so that std::min picks the memo's first line top on
        // this page.
        double top = 1e9;
        for (const PlacedItem &item : pages[i].items) {
            // The bottom of a text item is textTop + lines x lineHeight; no line may pass the 90
            // mm bottom margin, since there is no page footer.
            if (item.kind == PlacedItem::Kind::Text)
                QVERIFY2(item.textTop + item.lines.size() * item.element->lineHeight <= 90 + kEps,
                         "text past the page");
            // Only the detail band has elements here, so a path ending in "[2]" selects the memo
            // field alone.
            if (item.element->path.endsWith(u"[2]"_s)) {
                lines << item.lines;
                top = std::min(top, item.textTop);
                // Left holding the memo's bottom on the last page once the loop ends, which the
                // closing label is checked against.
                lastMemoBottom = item.textTop + item.lines.size() * item.element->lineHeight;
            }
        }
        if (i > 0) QCOMPARE(top, 10.0);  // the rest continues at the top of the next page
        // A stretched frame is placed again on each page the band spans, and ahead of the band's
        // texts.
        QCOMPARE(itemsOf(pages[i], BandKind::Detail).first()->kind,
                 PlacedItem::Kind::Rect);  // frame on every page
    }
    // Each line is kept whole when the memo is cut, none lost and none repeated.
    QCOMPARE(lines, memo.split(u'\n'));  // every line once, in order
    // The opening label prints only where the band begins.
    QCOMPARE(textsOf(pages.first(), u"bands.detail.elements[1]"_s), QStringList{u"เริ่ม"_s});
    // The closing label prints only where the band ends.
    const QStringList end = textsOf(pages.last(), u"bands.detail.elements[3]"_s);
    QCOMPARE(end, QStringList{u"จบ"_s});
    // The closing label starts at or below the memo's last line on the last page.
    for (const PlacedItem &item : pages.last().items)
        if (item.text() == u"จบ"_s)
            QVERIFY(item.rect.top() >= lastMemoBottom - kEps);  // pushed below the memo
}

// Without split a band is never cut. Each row's memo has eight lines, about 56 mm, so two rows
// cannot share the 80 mm body and the second band moves to page 2 whole.
void TestReport::growingBandWithoutSplitMovesWhole() {
    MemoryData data({u"memo"_s});
    data.addRow({u"ก\nข\nค\nง\nจ\nฉ\nช\nซ"_s});
    data.addRow({u"1\n2\n3\n4\n5\n6\n7\n8"_s});
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 5, "elements": [
            {"type": "field", "field": "memo", "left": 0, "top": 0, "width": 50, "wrap": true, "grow": true}]}})")),
                  data);

    QCOMPARE(report.pageCount(), 2);  // 8 lines of about 7 mm: one band to a page
    const Page second = report.page(1);
    QCOMPARE(textsOf(second, u"bands.detail.elements[0]"_s).join(QString()), u"1\n2\n3\n4\n5\n6\n7\n8"_s);
    // The moved band starts at the top margin of its new page.
    QCOMPARE(itemsOf(second, BandKind::Detail).first()->rect.top(), 10.0);
}

// One long unspaced Thai phrase wrapped into a 30 mm field; the line breaks must come where
// QTextBoundaryFinder finds word boundaries.
void TestReport::thaiWrapsAtWordBoundaries() {
    const QString text = u"การประชุมคณะกรรมการบริหารจังหวัดพนาวิไลเพื่อพิจารณาโครงการพัฒนาถนนในเขตอำเภอเมือง"_s;
    MemoryData data({u"t"_s});
    data.addRow({text});
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 5, "elements": [
            {"type": "field", "field": "t", "left": 0, "top": 0, "width": 30, "wrap": true, "grow": true}]}})")),
                  data);

    const Page page = report.page(0);
    const PlacedItem *item = itemsOf(page, BandKind::Detail).first();
    QVERIFY(item->lines.size() >= 3);
    // The lines rejoin into the exact text, so wrapping adds nothing, such as a hyphen or space,
    // and drops nothing.
    QCOMPARE(item->lines.join(QString()), text);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    // The offset in the text at which the current line ends; the last line ends at text.size() and
    // needs no boundary check.
    qsizetype at = 0;
    for (const QString &line : item->lines) {
        // Each line, measured with the element's own font, fits the 30 mm width within a 0.01 mm
        // tolerance.
        QVERIFY2(report::textWidthMm(item->element->font, line) <= 30 + 0.01, qPrintable(line));
        at += line.size();
        if (at == text.size()) break;
        words.setPosition(at);
        QVERIFY2(words.isAtBoundary(), qPrintable(line));  // never inside a Thai word
    }
}

void TestReport::runningCountAndGroupTotals() {
    MemoryData data({u"g"_s, u"qty"_s});
    // The first group's quantities sum to 1.5 + 2.25 = 3.75, the second's to 1000 - 3000.5 + 7 =
    // -1993.5, and all five to -1989.75.
    for (const auto &[g, qty] : {std::pair{u"ก"_s, u"1.5"_s},
                                 {u"ก"_s, u"2.25"_s},
                                 {u"ข"_s, u"1000"_s},
                                 {u"ข"_s, u"-3000.5"_s},
                                 {u"ข"_s, u"7"_s}})
        data.addRow({g, qty});
    // Rows 20 mm high: the running values must carry over page breaks.
    Report report(layoutOf(smallPage(R"("groups": [{"field": "g", "name": "item",
            "footer": {"height": 10, "elements": [
              {"type": "sum", "field": "qty", "reset": "item", "format": "#,0.00;-#,0.00", "left": 0, "top": 0, "width": 30, "align": "right"},
              {"type": "count", "reset": "item", "left": 40, "top": 0}]}}],
        "bands": {
          "detail": {"height": 20, "elements": [
            {"type": "count", "left": 0, "top": 0},
            {"type": "count", "reset": "item", "left": 10, "top": 0},
            {"type": "sum", "field": "qty", "left": 20, "top": 0}]},
          "summary": {"height": 10, "elements": [
            {"type": "sum", "field": "qty", "format": "#,0.00;-#,0.00", "left": 0, "top": 0, "width": 30, "align": "right"},
            {"type": "count", "left": 40, "top": 0}]}})")),
                  data);

    const QVector<Page> pages = allPages(report);
    QVERIFY(pages.size() >= 2);
    // The count with no reset numbers the rows 1 to 5 across the pages.
    QCOMPARE(textsOf(pages, u"bands.detail.elements[0]"_s),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    // Reset by the group, the count gives 1, 2 for the first group and 1, 2, 3 for the second.
    QCOMPARE(textsOf(pages, u"bands.detail.elements[1]"_s),
             (QStringList{u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"3"_s}));
    // Without a format the running sum prints as a plain number: 1.5, then 1.5 + 2.25 = 3.75, then
    // 1003.75, -1996.75, -1989.75.
    QCOMPARE(textsOf(pages, u"bands.detail.elements[2]"_s),
             (QStringList{u"1.5"_s, u"3.75"_s, u"1003.75"_s, u"-1996.75"_s, u"-1989.75"_s}));
    // Each footer shows its group's own sum through "#,0.00;-#,0.00": 3.75 and -1,993.50.
    QCOMPARE(textsOf(pages, u"groups[0].footer.elements[0]"_s), (QStringList{u"3.75"_s, u"-1,993.50"_s}));
    QCOMPARE(textsOf(pages, u"groups[0].footer.elements[1]"_s), (QStringList{u"2"_s, u"3"_s}));
    // The summary prints once, after all rows, with the totals for the whole data.
    QCOMPARE(textsOf(pages, u"bands.summary.elements[0]"_s), QStringList{u"-1,989.75"_s});
    QCOMPARE(textsOf(pages, u"bands.summary.elements[1]"_s), QStringList{u"5"_s});
}

// 80 mm less a 10 mm header and a 10 mm footer leaves 60 mm, or six 10 mm rows, so 25 rows take 6
// + 6 + 6 + 6 + 1 = 5 pages. "pages" is 5 even on page 1, so the total is known before any page
// prints.
void TestReport::pageNofMOnEveryPage() {
    const MemoryData data = numbered(25);
    Report report(layoutOf(smallPage(R"("bands": {
        "pageHeader": {"height": 10, "elements": [{"type": "field", "field": "n", "left": 0, "top": 0}]},
        "detail": {"height": 10, "elements": [{"type": "field", "field": "n", "left": 0, "top": 0}]},
        "pageFooter": {"height": 10, "elements": [
            {"type": "system", "value": "pageNofM", "left": 0, "top": 0, "width": 80, "align": "right"},
            {"type": "system", "value": "pageNofM", "text": "{page}/{pages}", "left": 0, "top": 0},
            {"type": "system", "value": "page", "left": 40, "top": 0},
            {"type": "system", "value": "pages", "left": 50, "top": 0}]}})")),
                  data);

    QCOMPARE(report.pageCount(), 5);  // six rows to a page
    for (int i = 0; i < 5; ++i) {
        const Page page = report.page(i);
        QCOMPARE(page.number, i + 1);
        // With no "text" of its own, pageNofM prints the built-in wording with the page and the
        // total.
        QCOMPARE(textsOf(page, u"bands.pageFooter.elements[0]"_s), QStringList{u"หน้า %1 จาก 5"_s.arg(i + 1)});
        // A "text" template replaces {page} and {pages} with the page number and the total.
        QCOMPARE(textsOf(page, u"bands.pageFooter.elements[1]"_s), QStringList{u"%1/5"_s.arg(i + 1)});
        QCOMPARE(textsOf(page, u"bands.pageFooter.elements[2]"_s), QStringList{QString::number(i + 1)});
        QCOMPARE(textsOf(page, u"bands.pageFooter.elements[3]"_s), QStringList{u"5"_s});
        // A field in the page header shows the first row printed on the page.
        QCOMPARE(textsOf(page, u"bands.pageHeader.elements[0]"_s),
                 textsOf(page, u"bands.detail.elements[0]"_s).mid(0, 1));
    }
}

// A label as wide as its text is measured with the font of its own layout, one layout after another.
void TestReport::labelWidthFollowsItsLayoutsFont_data() {
    QTest::addColumn<QString>("text");
    // For two lines the width comes from the longer line, not from the whole string with its
    // newline.
    QTest::addColumn<QString>("widest");  // the line that sets the width
    QTest::newRow("one line") << u"ใบรับรองการจ่ายเงินเดือน"_s << u"ใบรับรองการจ่ายเงินเดือน"_s;
    QTest::newRow("two lines") << u"รายการ\nรายการหักเงินอื่น ๆ"_s << u"รายการหักเงินอื่น ๆ"_s;
}

void TestReport::labelWidthFollowsItsLayoutsFont() {
    QFETCH(QString, text);
    QFETCH(QString, widest);
    const MemoryData data = numbered(2);
    QVector<double> widths;
    // A 10 pt layout follows a 20 pt one, so a width kept from the layout measured before would
    // show up as widths[2] differing from widths[0].
    for (const int size : {10, 20, 10}) {
        const QByteArray json = smallPage(R"("bands": {"detail": {"height": 20, "elements": [
            {"type": "label", "text": ")" +
                                          text.toUtf8().replace("\n", "\\n") + R"(", "left": 1, "top": 0,
             "font": {"size": )" + QByteArray::number(size) +
                                          "}}]}}");
        Report report(layoutOf(json), data);
        const Page page = report.page(0);
        const QVector<const PlacedItem *> labels = itemsOf(page, BandKind::Detail);
        // Two rows of 20 mm bands both fit on page 0, so it holds two labels.
        QCOMPARE(labels.size(), 2);
        for (const PlacedItem *label : labels) {
            QCOMPARE(label->text(), text);
            // The label's rect is exactly as wide as its widest line, measured with the element's
            // font.
            QCOMPARE(label->rect.width(), report::textWidthMm(label->element->font, widest));
        }
        widths << labels.first()->rect.width();
    }
    // Doubling the size from 10 to 20 points must widen the label by well over half.
    QVERIFY2(widths[1] > widths[0] * 1.5, "the larger font gives the wider label");
    QCOMPARE(widths[2], widths[0]);
}

// A band divided between pages shows on each page the number of that page and the values of its row.
void TestReport::dividedBandShowsEachPagesNumber() {
    const MemoryData data = numbered(2);
    // A 160 mm band with split on an 80 mm body spans two pages per row; the elements at 0 mm
    // print on the row's first page and those at 100 mm on its second. Two rows make four pages.
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 160, "split": true, "elements": [
            {"type": "field", "field": "n", "left": 0, "top": 0},
            {"type": "system", "value": "page", "left": 20, "top": 0},
            {"type": "count", "left": 40, "top": 0},
            {"type": "field", "field": "n", "left": 0, "top": 100},
            {"type": "system", "value": "pageNofM", "text": "{page}/{pages}", "left": 20, "top": 100},
            {"type": "count", "left": 40, "top": 100}]}})")),
                  data);
    QCOMPARE(report.pageCount(), 4);
    // On each page: the row's n, that page's number (alone or as page/pages), and the row's count,
    // which is the same on both of the row's pages.
    const QStringList expected[] = {{u"1"_s, u"1"_s, u"1"_s},
                                    {u"1"_s, u"2/4"_s, u"1"_s},
                                    {u"2"_s, u"3"_s, u"2"_s},
                                    {u"2"_s, u"4/4"_s, u"2"_s}};
    // Page::texts() lists the page's texts in placement order, matching the element order in each
    // expected row.
    for (int i = 0; i < 4; ++i) QCOMPARE(report.page(i).texts(), expected[i]);
    // Laid out again, out of order, as a preview asks for pages.
    for (const int i : {3, 0, 2, 1}) QCOMPARE(report.page(i).texts(), expected[i]);
}

void TestReport::formats_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("buddhist");
    QTest::addColumn<QString>("expected");
    // Sections split by ";" are for positive, negative and, when there is a third, zero values.
    const QString amount = u"#,0.00;-#,0.00"_s;
    QTest::newRow("amount") << u"1234.5"_s << amount << false << u"1,234.50"_s;
    QTest::newRow("amount negative") << u"-1234.5"_s << amount << false << u"-1,234.50"_s;
    QTest::newRow("amount millions") << u"1234567.891"_s << amount << false << u"1,234,567.89"_s;
    QTest::newRow("amount zero") << u"0"_s << amount << false << u"0.00"_s;
    // -0.001 rounds to 0.00, which takes the positive section, so no minus sign shows.
    QTest::newRow("rounds to zero: no minus") << u"-0.001"_s << amount << false << u"0.00"_s;
    // The double nearest 2.675 lies just below it, so rounding that double directly would give
    // 2.67; this row expects 2.68.
    QTest::newRow("half away from zero") << u"2.675"_s << u"0.00"_s << false << u"2.68"_s;
    // The carry adds a digit, and with it a group separator.
    QTest::newRow("carry") << u"999.995"_s << amount << false << u"1,000.00"_s;
    QTest::newRow("negative carry") << u"-999.995"_s << amount << false << u"-1,000.00"_s;
    // No decimals: 1234.5 rounds half away from zero to 1235.
    QTest::newRow("whole") << u"1234.5"_s << u"#,##0"_s << false << u"1,235"_s;
    // "#" digits are optional, so 0.5 shows no leading zero and no trailing zero.
    QTest::newRow("optional decimals") << u"0.5"_s << u"#.##"_s << false << u".5"_s;
    QTest::newRow("suffix") << u"1234.5"_s << u"#,0.00 บาท"_s << false << u"1,234.50 บาท"_s;
    QTest::newRow("brackets") << u"-5"_s << u"0;(0)"_s << false << u"(5)"_s;
    // The third section is used for zero; its quoted "-" prints as is.
    QTest::newRow("zero section") << u"0"_s << u"#,0.00;(#,0.00);\"-\""_s << false << u"-"_s;
    // A value that does not parse as a number is returned unchanged.
    QTest::newRow("not a number") << u"abc"_s << amount << false << u"abc"_s;
    QTest::newRow("date dd-mm-yyyy") << u"2022-12-26"_s << u"dd-mm-yyyy"_s << false << u"26-12-2022"_s;
    // A time part after the date is ignored when the format has no time tokens.
    QTest::newRow("date yyyy-mm-dd") << u"2022-12-26 09:05:07"_s << u"yyyy-mm-dd"_s << false
                                     << u"2022-12-26"_s;
    // A date given day first, with dashes, is read as well as year-first dates.
    QTest::newRow("date from d-m-y text") << u"26-12-2022"_s << u"yyyy-mm-dd"_s << false << u"2022-12-26"_s;
    // dddd is the full Thai weekday name and mmmm the full month name; the double spaces in the
    // format pass through unchanged.
    QTest::newRow("thai long date") << u"2022-12-26"_s << u"วันdddd  ที่  d mmmm yyyy"_s << false
                                    << u"วันจันทร์  ที่  26 ธันวาคม 2022"_s;
    // With buddhist set, yyyy prints the year plus 543.
    QTest::newRow("thai long date, buddhist era")
        << u"2023-01-05"_s << u"วันdddd  ที่  d mmmm yyyy"_s << true << u"วันพฤหัสบดี  ที่  5 มกราคม 2566"_s;
    // ddd and mmm are the short Thai names; yy is the year's last two digits.
    QTest::newRow("short names") << u"2023-01-01"_s << u"ddd d mmm yy"_s << false << u"อา. 1 ม.ค. 23"_s;
    QTest::newRow("time h:nn") << u"09:05:00"_s << u"h:nn"_s << false << u"9:05"_s;
    QTest::newRow("time of a date-time")
        << u"2022-12-26 14:30:05"_s << u"dd/mm/yyyy hh:nn:ss"_s << false << u"26/12/2022 14:30:05"_s;
    // mm directly after hh means minutes, not the month.
    QTest::newRow("m after h is minutes") << u"14:07"_s << u"hh:mm"_s << false << u"14:07"_s;
    // am/pm switches to a 12-hour clock and prints PM or AM.
    QTest::newRow("am/pm") << u"14:05:00"_s << u"h:nn am/pm"_s << false << u"2:05 PM"_s;
    // Text in single quotes is printed as is; the year is again plus 543.
    QTest::newRow("quoted text") << u"2022-12-26"_s << u"'ปี' yyyy"_s << true << u"ปี 2565"_s;
    QTest::newRow("not a date") << u"ไม่ระบุ"_s << u"dd-mm-yyyy"_s << false << u"ไม่ระบุ"_s;
    // An empty value stays empty whatever the format.
    QTest::newRow("empty") << QString() << amount << false << QString();
}

void TestReport::formats() {
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(bool, buddhist);
    QFETCH(QString, expected);
    // formatValue depends only on its three arguments; no layout or data is involved.
    QCOMPARE(report::formatValue(value, format, buddhist), expected);
}

void TestReport::layoutErrors_data() {
    QTest::addColumn<QString>("file");
    // "/" makes a folder with the file's name instead of a file.
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << u"Report-1.rtm"_s << QByteArray() << u"ไม่พบไฟล์รูปแบบรายงาน"_s;
    QTest::newRow("folder") << u"Folder.rtm"_s << QByteArray("/") << u"อ่านไฟล์รูปแบบรายงาน"_s;
    QTest::newRow("not JSON") << u"Broken.rtm"_s << QByteArray("{\n  \"version\": 1,\n  \"bands\": {\n}")
                              << u"บรรทัด 4"_s;
    // "colour" is not a property the layout knows; the message gives the element's path.
    QTest::newRow("unknown property")
        << u"Typo.rtm"_s << QByteArray(R"({"bands": {"detail": {"height": 5, "elements": [
                                             {"type": "label", "text": "x", "colour": "red"}]}}})")
        << u"ไม่รู้จักคุณสมบัติ \"colour\" (ที่ bands.detail.elements[0])"_s;
    // numbered(3) gives only the column "n", so the field "nope" cannot be found.
    QTest::newRow("field the data lacks")
        << u"Field.rtm"_s << QByteArray(R"({"bands": {"detail": {"elements": [
                                                 {"type": "field", "field": "nope"}]}}})")
        << u"ฟิลด์ \"nope\""_s;
    // A reset names a group, and the layout has no groups.
    QTest::newRow("unknown group in reset")
        << u"Reset.rtm"_s << QByteArray(R"({"bands": {"detail": {"elements": [
                                                   {"type": "count", "reset": "item"}]}}})")
        << u"ไม่มีกลุ่มชื่อ \"item\""_s;
    QTest::newRow("file name without new file")
        << u"FileName.rtm"_s << QByteArray(R"({"groups": [{"field": "n", "fileName": "{n}"}]})")
        << u"\"fileName\" ใช้กับกลุ่มที่มี \"newFile\": true เท่านั้น (ที่ groups[0])"_s;
    // Every {name} in fileName must be a data field; "cid" is not.
    QTest::newRow("file name field the data lacks")
        << u"FileField.rtm"_s
        << QByteArray(R"({"groups": [{"field": "n", "newFile": true, "fileName": "{n}_{cid}"}]})")
        << u"ฟิลด์ \"cid\" ที่ข้อมูลของรายงานไม่มี (ที่ groups[0].fileName)"_s;
}

void TestReport::layoutErrors() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The layout file is looked up by name in this folder; QFile::encodeName turns the path into
    // the bytes the environment takes.
    qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(dir.path()));
    if (content == "/") {
        QVERIFY(QDir(dir.path()).mkdir(file));
    } else if (!content.isEmpty()) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString pdf = dir.filePath(u"out.pdf"_s);
    const MemoryData data = numbered(3);
    QString message;
    // The error may come from loading the layout or from rendering, so both are inside the try.
    try {
        Report report(file, data);
        report.renderPdf(pdf);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    // Unset before the checks, so a failed check cannot leave the variable set for later tests.
    qunsetenv("VARNELAPP_REPORT_DIR");
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY2(message.contains(file), qPrintable(message));  // says which file
    // On error no PDF is written, not even part of one.
    QVERIFY(!QFile::exists(pdf));
}

// A picture from the data that repeats on every page (one payer's signature) is one image object in
// the PDF; a different picture is another.
void TestReport::repeatedPictureEmbeddedOnce_data() {
    // Each entry is an index into png; the groups use newPage on "n", which differs on every row,
    // so each row prints on a page of its own.
    QTest::addColumn<QList<int>>("pictures");  // which picture each row (and page) prints
    QTest::addColumn<int>("objects");
    QTest::newRow("same on five pages") << QList<int>{0, 0, 0, 0, 0} << 1;
    QTest::newRow("two payers") << QList<int>{0, 1, 0, 1} << 2;
}

void TestReport::repeatedPictureEmbeddedOnce() {
    QFETCH(QList<int>, pictures);
    QFETCH(int, objects);
    QList<QByteArray> png;
    // Two solid images in different colours, so their PNG bytes differ.
    for (const QColor &c : {QColor(Qt::darkBlue), QColor(Qt::darkRed)}) {
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(c);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        png << bytes;
    }
    MemoryData data({u"n"_s, u"sign"_s});
    for (int i = 0; i < pictures.size(); ++i) {
        data.addRow({QString::number(i), QString()});
        // Column 1 is "sign": its text stays empty and the picture comes from the bytes set here.
        data.setBytes(i, 1, png.at(pictures.at(i)));  // bytes of their own, as each row reads them
    }
    const auto layout = Layout::fromJson(R"({"groups": [{"field": "n", "newPage": true}],
        "bands": {"detail": {"height": 20, "elements": [
          {"type": "image", "field": "sign", "left": 0, "top": 0, "width": 40, "height": 13}]}}})",
                                         u"sign.rtm"_s);
    Report report(layout, data);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sign.pdf"_s);
    report.renderPdf(pdf);
    // One page per row, given newPage on a field unique to each row.
    QCOMPARE(report.pageCount(), int(pictures.size()));
    // A slip shows a salary and a citizen number: its file is its owner's alone.
    QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Counts image objects in the raw PDF bytes: one per distinct picture, however many pages show
    // it.
    QCOMPARE(int(f.readAll().count("/Subtype /Image")), objects);
}

void TestReport::loadsByNameFromReportDir() {
    QTemporaryDir dir;
    QFile f(dir.filePath(u"Report_Activity.rtm"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A landscape Letter page: its width is the long side, 11 in x 25.4 = 279.4 mm.
    f.write(R"({"title": "วาระผู้บริหาร", "page": {"size": "Letter", "orientation": "landscape"}})");
    // Closing flushes the written bytes before Layout::load reads the file.
    f.close();
    qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(dir.path()));
    const auto layout = Layout::load(u"Report_Activity.rtm"_s);
    // While the variable is set, reportDir() is that folder, in cleaned form.
    QCOMPARE(report::reportDir(), QDir::cleanPath(dir.path()));
    qunsetenv("VARNELAPP_REPORT_DIR");
    QCOMPARE(layout->documentTitle, u"วาระผู้บริหาร"_s);
    QCOMPARE(layout->page.sizeMm().width(), 279.4);
    // Once the variable is unset, reportDir() falls back to "Report" beside the program.
    QCOMPARE(report::reportDir(), QCoreApplication::applicationDirPath() + u"/Report"_s);
}

void TestReport::paintsShapesAndPictures() {
    MemoryData data({u"pic"_s});
    data.addRow({QString()});
    data.setBytes(0, 0, pngOf(Qt::red));
    const QByteArray blue = pngOf(Qt::blue).toBase64();
    // An element at left 0 and top 0 lands at the 10 mm margins, so every pixel check below is in
    // page millimetres. The red picture comes from the data and the blue one is base64 in the
    // layout; a weight of 0 draws the frame with no border.
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 60, "elements": [
            {"type": "image", "field": "pic", "left": 0, "top": 0, "width": 20, "height": 20},
            {"type": "image", "data": ")" +
                                     blue + R"(", "left": 30, "top": 0, "width": 20, "height": 20},
            {"type": "rect", "left": 0, "top": 30, "width": 20, "height": 10, "radius": 2, "fill": "#00FF00", "weight": 0},
            {"type": "line", "left": 30, "top": 35, "width": 40, "weight": 6, "color": "#000000"},
            {"type": "line", "left": 30, "top": 45, "width": 40, "weight": 3, "double": true, "gap": 3},
            {"type": "line", "left": 75, "top": 30, "height": 20, "weight": 6, "style": "dot"}]}})")),
                  data);

    const Page page = report.page(0);
    // One placed item per element, six in all.
    QCOMPARE(page.items.size(), 6);
    const QImage image = paint(page, 4);
    // Turns page millimetres into pixels at 4 per mm, rounded; (20, 20) is pixel (80, 80).
    auto at = [&](double xMm, double yMm) { return image.pixelColor(qRound(xMm * 4), qRound(yMm * 4)); };
    // The first picture covers 10 to 30 mm on both axes.
    QCOMPARE(at(20, 20), QColor(Qt::red));      // the field's picture, inside the 10 mm margin
    // The second picture starts at 30 + 10 = 40 mm, so it covers 40 to 60 mm across and 10 to 30
    // mm down.
    QCOMPARE(at(50, 20), QColor(Qt::blue));     // the layout's own picture
    // The frame covers 10 to 30 mm across and 40 to 50 mm down.
    QCOMPARE(at(20, 45), QColor(Qt::green));    // filled frame
    // The thick line runs at y = 35 + 10 = 45 mm, from 40 to 80 mm across.
    QCOMPARE(at(60, 45), QColor(Qt::black));    // thick line
    // The double line is at y = 45 + 10 = 55 mm; the checks expect its strokes at 55 and 58 mm and
    // white at 56.5 mm between them.
    QCOMPARE(at(60, 55), QColor(Qt::black));    // double line: first stroke
    QCOMPARE(at(60, 58), QColor(Qt::black));    // second stroke
    QCOMPARE(at(60, 56.5), QColor(Qt::white));  // the gap between them
    // (70, 30) lies right of the blue picture and above the frame and lines.
    QCOMPARE(at(70, 30), QColor(Qt::white));    // nothing where nothing was put
    int dark = 0, light = 0;                    // a dotted line has gaps
    // The dotted line runs down x = 75 + 10 = 85 mm from 40 to 60 mm. Sampling every 0.25 mm, one
    // pixel, gives 80 samples; a colour value below 128 counts as dark.
    for (double y = 40; y < 60; y += 0.25) (at(85, y).value() < 128 ? dark : light)++;
    QVERIFY(dark > 10 && light > 10);
}

void TestReport::readmeExamplePrints() {
    QFile readme(QStringLiteral(VARNEL_SOURCE_DIR "/Report/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The example is the first block fenced with "```json" and a newline. Its text starts 8
    // characters past the fence, "```json\n", and runs to the next "```".
    const qsizetype start = text.indexOf(u"```json\n"_s);
    QVERIFY(start >= 0);
    const qsizetype end = text.indexOf(u"```"_s, start + 8);
    const QString json = text.mid(start + 8, end - start - 8);

    MemoryData data({u"org_sub_full_name"_s, u"vstdate"_s, u"product_name"_s, u"qty"_s, u"product_units"_s});
    // Sixty rows, the first 35 in one work group, each with a quantity of 2.5 and a day cycling 1
    // to 28.
    for (int i = 0; i < 60; ++i)
        data.addRow({i < 35 ? u"กลุ่มงานการเงินและบัญชี"_s : u"กลุ่มงานบริหารทั่วไป"_s, u"2022-12-%1"_s.arg(i % 28 + 1),
                     u"กระดาษถ่ายเอกสาร A4"_s, u"2.5"_s, u"รีม"_s});
    // date1 is passed as a report parameter beside the data rows.
    Report report(Layout::fromJson(json.toUtf8(), u"README.md"_s), data, {{u"date1"_s, QDate(2022, 12, 1)}});
    const QVector<Page> pages = allPages(report);
    QVERIFY(pages.size() >= 2);
    const QString all = [&] {
        QStringList t;
        for (const Page &p : pages) t << p.texts();
        return t.join(u'\n');
    }();
    QVERIFY(all.contains(u"วันพฤหัสบดี  ที่  1 ธันวาคม 2565"_s));
    QVERIFY(all.contains(u"87.50"_s));  // 35 x 2.5 for the first work group
    // Only the last page shows n of n, with n the page count.
    QVERIFY(all.contains(u"หน้า %1 จาก %1"_s.arg(pages.size())));
}

void TestReport::pdfReadBack() {
    MemoryData data({u"item"_s, u"qty"_s});
    const QStringList items = {u"กระดาษถ่ายเอกสาร"_s, u"ปากกาลูกลื่นสีน้ำเงิน"_s, u"แฟ้มเจาะข้าง"_s};
    // The item cycles through the three names, and the quantity is 1000 + i x 250, so row i = 1 is
    // the second item with 1,250.00.
    for (int i = 0; i < 40; ++i) data.addRow({items[i % 3], QString::number(1000 + i * 250)});
    Report report(Layout::fromJson(R"({"page": {"size": "A5"}, "font": {"family": "AngsanaUPC", "size": 16},
        "bands": {
          "pageHeader": {"height": 15, "elements": [
            {"type": "label", "text": "รายงานสรุปการเบิก-จ่าย วัสดุ/ครุภัณฑ์", "left": 0, "top": 0, "font": {"size": 20, "bold": true}}]},
          "detail": {"height": 8, "elements": [
            {"type": "count", "left": 0, "top": 0, "width": 10, "align": "right"},
            {"type": "field", "field": "item", "left": 15, "top": 0},
            {"type": "field", "field": "qty", "format": "#,0.00;-#,0.00", "left": 80, "top": 0, "width": 40, "align": "right"}]},
          "pageFooter": {"height": 10, "elements": [
            {"type": "system", "value": "pageNofM", "left": 80, "top": 0, "width": 55, "align": "right"}]}}})",
                                   u"pdf.rtm"_s),
                  data);
    const int pages = report.pageCount();
    QVERIFY(pages >= 2);
    QTemporaryDir dir;
    // A Thai file name checks that the PDF is written and read back under a non-ASCII path.
    const QString pdf = dir.filePath(u"รายงาน.pdf"_s);
    report.renderPdf(pdf);

    // pdfPages gives the text read back from each page of the file, in order.
    const QStringList texts = testpdf::pdfPages(pdf);
    QCOMPARE(texts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        // The page header, a label in bold 20 pt, is on every page.
        QVERIFY2(texts[i].contains(u"รายงานสรุปการเบิก-จ่าย วัสดุ/ครุภัณฑ์"_s), qPrintable(texts[i]));
        // The footer's page n of m is read back with the right numbers on each page.
        QVERIFY2(texts[i].contains(u"หน้า %1 จาก %2"_s.arg(i + 1).arg(pages)), qPrintable(texts[i]));
    }
    QVERIFY(texts[0].contains(u"ปากกาลูกลื่นสีน้ำเงิน"_s));
    QVERIFY(texts[0].contains(u"1,250.00"_s));
    QVERIFY(texts.last().contains(u"10,750.00"_s));  // the last row, 1000 + 39 x 250
}

// A face the layout names is drawn with itself where it is installed; its stand-in, at the stand-in's
// scale, only where it is missing. Kinnari (installed with the TLWG fonts) plays the installed face.
void TestReport::standInOnlyForMissingFaces_data() {
    // The face the layout names.
    QTest::addColumn<QString>("named");
    // The face QFontInfo must report and the PDF must list.
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<double>("size");
    QTest::newRow("installed") << u"Kinnari"_s << u"Kinnari"_s << 16.0;
    QTest::newRow("missing") << u"Varnel Missing Face"_s << u"Laksaman"_s << 8.0;
}

void TestReport::standInOnlyForMissingFaces() {
    QFETCH(QString, named);
    QFETCH(QString, drawn);
    QFETCH(double, size);
    const report::FontSubstitutes subs{{named.toLower(), report::FontSubstitute{u"Laksaman"_s, 0.5}}};
    const QFont font = report::makeFont(named, 16, false, false, false, subs);
    // QFontInfo reports the face actually chosen, not the one asked for.
    QCOMPARE(QFontInfo(font).family(), drawn);
    QCOMPARE(font.pointSizeF(), size);

    // The same through a layout file that names the face and its stand-in, read back from the PDF.
    MemoryData data({u"n"_s});
    data.addRow({u"1"_s});
    // The "fonts" member gives the same substitution as subs, keyed by the name the layout uses.
    Report report(layoutOf(R"({"page": {"width": 100, "height": 100, "margins": 10}, "font": {"family": ")" +
                           named.toUtf8() + R"(", "size": 16}, "fonts": {")" + named.toUtf8() +
                           R"(": {"family": "Laksaman", "scale": 0.5}}, "bands": {"detail": {"height": 10,
            "elements": [{"type": "label", "text": "ทดสอบ", "left": 0, "top": 0}]}}})"),
                  data);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"fonts.pdf"_s);
    report.renderPdf(pdf);
    // pdffonts lists the fonts that appear in the PDF; the drawn face must be listed and the other
    // one must not.
    QProcess fonts;
    fonts.start(u"pdffonts"_s, {pdf});
    // waitForFinished returns false if the tool cannot start or does not finish within its default
    // 30 seconds.
    QVERIFY(fonts.waitForFinished());
    const QString listed = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(listed.contains(drawn), qPrintable(listed));
    QVERIFY2(!listed.contains(drawn == u"Kinnari"_s ? u"Laksaman"_s : u"Kinnari"_s), qPrintable(listed));
}

// Defines main(), which makes the application object and runs each private slot of TestReport.
QTEST_MAIN(TestReport)
// A PDF that cannot be written whole (a full disk, a read-only folder) is refused with the file and
// the reason, in Thai; the file that was there stays as it was, with nothing left beside it.
void TestReport::failedSaveKeepsOldFile_data() {
    // A full disk is imitated by a limit on the size of files written.
    QTest::addColumn<bool>("full");     // a full disk, else a read-only folder
    QTest::addColumn<QString>("lock");  // the whole file's password; empty: not locked
    QTest::newRow("full disk") << true << QString();
    // The same refusal is checked when the whole file is locked with a password.
    QTest::newRow("full disk, locked") << true << u"secret-2569"_s;
    QTest::newRow("read-only folder") << false << QString();
}

void TestReport::failedSaveKeepsOldFile() {
    QFETCH(bool, full);
    QFETCH(QString, lock);
#if !defined(Q_OS_UNIX)
    QSKIP("a file size limit and folder permissions are Unix's");
#else
    // Forty rows of 8 mm bands, ten to a page, make a file of several pages.
    const MemoryData data = numbered(40);
    Report report(layoutOf(smallPage(R"("bands": {"detail": {"height": 8, "elements": [
        {"type": "field", "field": "n", "left": 0, "top": 0}]}})")),
                  data);
    Report::Protection protection;
    protection.whole = lock;
    // An empty whole password, as in the unlocked rows, leaves the file unlocked.
    report.setProtection(protection);
    QTemporaryDir dir;
    const QString name = u"รายงาน.pdf"_s;
    const QByteArray old("old contents");
    QString path = dir.filePath(name);
    // The reason expected when the size limit stops the write; the read-only case takes its reason
    // from Unwritable.
    QString reason = u"ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"_s;
    bool hasOld = true;
    std::unique_ptr<writefail::Unwritable> readOnly;
    // For a full disk the old file is written directly; for a read-only folder Unwritable prepares
    // the folder and tells the target path, the reason expected and whether an old file is there.
    if (full) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    } else {
        readOnly = std::make_unique<writefail::Unwritable>(dir.path(), name, old);
        path = readOnly->target();
        reason = readOnly->reason();
        hasOld = readOnly->hasOld();
    }
    const QString folder = QFileInfo(path).path();
    // Hidden entries are listed too, so a leftover temporary file beside the target would change
    // the listing.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QString said;
    try {
        // The limit lives only inside the try block, so it is lifted before the checks read the
        // folder; only the full-disk rows set one.
        std::optional<writefail::FileSizeLimit> limit;
        if (full) limit.emplace(4096);
        report.renderWholePdf(path);
    } catch (const report::ReportError &e) {
        said = e.message();
    }
    // The message carries the path with the platform's separators and the reason.
    QCOMPARE(said, u"บันทึกไฟล์ %1 ไม่ได้: %2"_s.arg(QDir::toNativeSeparators(path), reason));
    // Where an old file was there, its bytes are unchanged by the failed save.
    if (hasOld) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
    // The folder holds the same entries as before the save, so no partial or temporary file is
    // left.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
#endif
}

#include "tst_report.moc"
