#pragma once
#include <QStringList>
// The banded report engine: a layout over rows of data, cut into pages.
//
// Two passes. The first walks the data once and keeps, for each page, only where it starts (the row,
// the band, how much of a divided band is already printed, the running counts and sums): that gives
// the page count for "page n of m". A page is then laid out again from its start whenever it is
// wanted, painted and dropped, so memory holds the data and a few numbers per page, never the pages.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/report/core/DataSource.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/Page.h"

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace report {

class Report {
public:
    // Checks that every field and parameter the layout names is there; throws ReportError if not.
    // `data` must outlive the report.
    Report(std::shared_ptr<const Layout> layout, const DataSource &data, Params params = {});
    // The same with the layout read from its file (Layout::load); throws LayoutError.
    Report(const QString &layoutFileName, const DataSource &data, Params params = {});
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const Layout &layout() const { return *layout_; }
    const DataSource &data() const { return *data_; }

    // The moment printed by the date and time system values; by default when the report was made.
    void setPrintTime(const QDateTime &time) { printTime_ = time; }
    QDateTime printTime() const { return printTime_; }

    int pageCount();       // first pass, done once; 0 when there are no rows
    Page page(int index);  // 0-based; laid out on demand
    QSizeF pageSizeMm() const { return layout_->page.sizeMm(); }

    // Paints pages first..last (0-based; -1: to the end) onto the device, one page at a time.
    // Throws ReportError when the device cannot be painted on (a PDF file that cannot be written).
    void render(QPagedPaintDevice *device, int first = 0, int last = -1);
    // The same pages as one PDF file, written whole or not at all: when it cannot be (a full disk, a
    // read-only folder) the file that was there stays as it was and ReportError names it and why.
    void renderPdf(const QString &fileName, int first = 0, int last = -1);

    // The report cut into files at the groups that start a new file ("newFile"): each part's pages
    // and its name from the group's "fileName" (empty when the group gives none). One part for the
    // whole report when no group asks for files.
    struct FilePart {
        int firstPage = 0;  // 0-based
        int lastPage = 0;
        int row = 0;  // the part's first data row
        QString name;
    };
    bool splitsIntoFiles() const { return fileLevel_ >= 0; }
    QVector<FilePart> fileParts();
    // The file name a save uses for the whole report: its title, made safe for every system.
    QString fileTitle() const;
    // One PDF per part in `folder`, named by the part (else "<title>_<n>"), made safe for every
    // system, a name met again numbered _2, _3 ... Returns the paths written. Under a protection
    // that locks parts, each file is locked with its part's password; a part refused a password
    // gets no file and its refusal goes to `refused` (thrown as ReportError when that is null,
    // after the other files are written). Files that cannot be written are thrown as one
    // ReportError naming them all, after the others are written.
    QStringList renderPdfFiles(const QString &folder, QStringList *refused = nullptr);

    // What writePdfFiles did, part by part.
    struct FilesWritten {
        struct Failure {
            QString path;
            QString owner;    // whom the file was for (Protection::owner); empty when not said
            QString message;  // Thai: the file and why it was not written
        };
        int parts = 0;            // the report's parts, each a file when all goes well
        QStringList written;      // whole files, in the parts' order
        QStringList refused;      // the refusals of parts refused a password: no file
        QVector<Failure> failed;  // files that could not be written
        bool cancelled = false;   // stopped by `progress`: the parts not started have no file
    };
    // The files of renderPdfFiles, each written or not on its own: a file that cannot be written
    // does not stop the others. `progress` hears (parts started, parts) before each part and
    // (parts, parts) when all are written; when it returns false no further part is started, and
    // the files already started are finished, so that each file there is whole.
    FilesWritten writePdfFiles(const QString &folder,
                               const std::function<bool(int done, int total)> &progress = {});

    // The password a part's file is locked with, from the part's first data row; when empty, the
    // part gets no file and `refusal` says why (naming the member, never the password).
    struct FileLock {
        QString password;
        QString refusal;
    };
    // How the files a save writes are locked. By default nothing is locked and the files are
    // exactly those renderPdf writes.
    struct Protection {
        std::function<FileLock(const DataSource &data, int row)> part;  // empty: parts are not locked
        QString whole;  // the whole report's file (renderWholePdf); empty: not locked
        QString rule;   // how a reader finds a part's password, told beside the files
        // Whom a part's file is for (a member by name), said beside a file that could not be
        // written; empty: the file's name alone says it.
        std::function<QString(const DataSource &data, int row)> owner;
    };
    void setProtection(Protection protection) { protection_ = std::move(protection); }
    const Protection &protection() const { return protection_; }
    // The whole report as a save writes it: renderPdf, locked with the protection's whole-file
    // password when there is one.
    void renderWholePdf(const QString &fileName);

    // One page onto a painter whose unit is the device pixel, at dotsPerMm.
    static void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

private:
    struct Cursor {
        int row = 0;
        int step = 0;       // band within the row (see stepAt)
        double offset = 0;  // mm of a divided band already printed
    };
    struct PageStart {
        Cursor cursor;
        QVector<double> acc;  // counts and sums, one per count/sum element
    };
    struct Step {
        BandKind kind = BandKind::Detail;
        int level = -1;
        bool valid = false;
    };
    struct Context {
        int row = 0;
        const QVector<double> *acc = nullptr;
        int page = 0;
        int pages = 0;
    };
    struct Measured {
        double height = 0;
        QVector<PlacedItem> items;  // in band coordinates: x from the left margin, y from the band top
    };

    void validate() const;
    int column(const QString &field) const;
    int column(const Element &e) const { return elementColumns_.value(&e, -1); }
    int breakLevel(int row) const;  // outermost group starting at row; groups().size() when none
    int stepCount(int row) const;
    Step stepAt(const Cursor &c) const;
    void advance(Cursor &c) const;
    const Band *bandOf(const Step &s) const;
    void applyEffect(const Step &s, int row, QVector<double> &acc) const;
    bool groupInProgress(const Cursor &c, int level) const;
    int firstDetailRow(const Cursor &c) const;

    QString textOf(const Element &e, const Context &ctx) const;
    Measured measure(const Band &band, BandKind kind, int level, const Context &ctx, bool items) const;
    Measured measureBand(const Band &band, BandKind kind, int level, const Context &ctx, bool items) const;
    double heightFrom(Cursor c, QVector<double> acc, int pageNo, bool untilDetail, int level) const;
    static double findCut(const Measured &m, double from, double limit);
    static void emitBand(const Measured &m, double from, double to, bool last, double x, double y,
                         Page &page);

    PageStart layoutPage(const PageStart &start, int pageNo, Page *out) const;
    void paginate();

    std::shared_ptr<const Layout> layout_;
    const DataSource *data_;
    Params params_;
    QDateTime printTime_;
    QHash<QString, int> columns_;  // lower-case field name -> column
    QVector<int> groupColumns_;
    QHash<const Element *, int> elementColumns_;  // the column of each element that names a field
    struct Running {
        int accumulator;
        int resetLevel;
        int column;  // -1 for a count
    };
    QVector<Running> running_;  // every count and sum of the layout
    // The width of each label as wide as its text: its text and font never change, so it is
    // measured once, not on every page that shows it.
    QHash<const Element *, double> labelWidths_;
    // What a band's measurement depends on besides its row.
    struct BandUses {
        bool pages = false;  // page numbers
        bool acc = false;    // counts and sums
        bool time = false;   // the print time
    };
    QHash<const Band *, BandUses> bandUses_;
    // The last band measured with its items. A band divided between pages is measured for its cut
    // and again for each page it reaches, with the same row and values: measured once for them all.
    struct LastMeasured {
        const Band *band = nullptr;
        BandKind kind = BandKind::Detail;
        int level = -1;
        int row = -1;
        int page = 0;
        int pages = 0;
        QVector<double> acc;
        QDateTime time;
        Measured measured;
    };
    mutable LastMeasured last_;
    mutable QVector<int> breaks_;  // breakLevel per row, filled by paginate
    QVector<PageStart> starts_;
    bool paginated_ = false;
    int fileLevel_ = -1;  // the innermost group that starts a new file; -1: none
    Protection protection_;
    // Pictures from the data decoded once each: a signature repeated on every page is one picture,
    // which the PDF then holds once.
    QImage decoded(const QByteArray &bytes) const;
    mutable QHash<QByteArray, QImage> images_;
};

}  // namespace report
