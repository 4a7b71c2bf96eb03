#pragma once
// A report layout as read from its file in Report/: page, bands, groups and the elements on them.
// All lengths are millimetres, font sizes and line weights points. Report/README.md is the file
// format as the office sees it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVector>
#include <memory>

namespace report {

enum class ElementType { Label, Field, Param, System, Count, Sum, Image, Line, Rect };
enum class SystemValue { Date, Time, DateTime, Page, Pages, PageNofM };
enum class LineStyle { Solid, Dot, Dash };
enum class ImageFit { Stretch, Keep, None };

struct Element {
    ElementType type = ElementType::Label;
    QString path;  // where it stands in the file, for messages ("bands.detail.elements[2]")

    double left = 0, top = 0, width = 0, height = 0;  // width 0: as wide as the text (labels, fields)

    // Text elements (label, field, param, system, count, sum).
    QString text;   // a label's text; for pageNofM the wording with {page} and {pages}
    QString field;  // field, sum, image from a field
    QString param;  // param
    SystemValue system = SystemValue::Date;
    QString format;
    bool buddhistYear = false;
    QFont font;
    double lineHeight = 0;  // mm, of font
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment valign = Qt::AlignTop;
    bool wrap = false;  // breaks into lines at word boundaries within width
    bool grow = false;  // the element, and its band, grow to hold every line
    bool clip = false;  // text wider than the element is cut at its edges

    // Counts and sums.
    int resetLevel = -1;   // -1: through the whole report; otherwise the group whose start resets it
    int accumulator = -1;  // slot in the running values

    // Pictures.
    QImage image;  // held in the layout (decoded once)
    ImageFit fit = ImageFit::Stretch;

    // Lines and rectangles.
    double weight = 0.75;  // pt; 0 draws no outline
    LineStyle style = LineStyle::Solid;
    bool doubleLine = false;
    double gap = 0.6;      // mm between the two strokes of a double line
    double radius = 0;     // mm, rounded corners
    QColor fill;           // invalid: not filled
    bool stretch = false;  // follows the band's bottom when the band grows

    bool isText() const { return type <= ElementType::Sum; }
    bool isVerticalLine() const { return type == ElementType::Line && height > 0; }
};

struct Band {
    bool present = false;
    double height = 0;
    bool split = false;  // may be divided between pages (a band taller than a page always is)
    QVector<Element> elements;
    bool grows = false;  // some element grows with its text
};

struct Group {
    QString name;   // what counts and sums name in "reset"; the field unless given
    QString field;  // a new group starts whenever its text changes
    bool newPage = false;
    // Every group starts on a new page and, when the report is saved as one file per group, in a
    // new file named by fileName ("{field}" parts filled from the group's first row).
    bool newFile = false;
    QString fileName;
    bool keepTogether = false;
    bool repeatHeader = false;  // header printed again at the top of a page the group runs onto
    double minSpace = 0;        // mm that must remain on the page for the group to start there
    Band header, footer;
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    QSizeF sizeMm() const;           // as oriented
    QPageLayout pageLayout() const;  // for the paint device: no margins, the engine places everything
};

class Layout {
public:
    // Reads a layout by the name the system gives it ("Report-1.rtm") from reportDir(), or from an
    // absolute path. Throws LayoutError with Thai text when the file is missing, unreadable or wrong.
    static std::shared_ptr<const Layout> load(const QString &fileName);
    // The same from text; `name` is used in messages, baseDir to find picture files.
    static std::shared_ptr<const Layout> fromJson(const QByteArray &json, const QString &name,
                                                  const QString &baseDir = {});

    QString name;           // file name as given
    QString documentTitle;  // PDF title
    PageSetup page;
    Band title, pageHeader, pageFooter, detail, summary;
    QVector<Group> groups;  // outermost first
    int accumulatorCount = 0;
    bool openPdfAfterSave = false;

    // Every band with the elements it holds, for checks over the whole layout.
    QVector<const Band *> bands() const;
};

// The folder of layout files: $VARNELAPP_REPORT_DIR, else "Report" beside the program.
QString reportDir();
QString layoutPath(const QString &fileName);

// A picture in the form a PDF takes as it is (32-bit, with alpha only when it has any): a PDF writer
// converts any other form again for every document, which costs each file of a report saved one
// file per group. Looks the same; two-colour pictures stay as they are (they print as masks).
QImage printableImage(const QImage &image);

}  // namespace report
