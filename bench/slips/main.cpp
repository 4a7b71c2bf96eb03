// Prints N published salary rows (fixed, generated; one payer's signature on every row) through
// Report/Report_print_one.rtm to one PDF, and the same texts, lines and pictures at the same places
// through a plain QPdfWriter routine (the anchor); then the engine's slips as one file per slip
// against one file. Every measurement runs in a child process of its own, so that its peak memory
// is its own, the two sides of a comparison alternating for several rounds.
// Before timing, each routine's output for a sample of slips is read back (pdftotext): the pages
// and their text must be the same on both sides.
//
//   bench_slips [ROUNDS]                  all comparisons (5 rounds)
//   bench_slips run engine|plain|files N  one measurement of N slips, one line of figures; with
//                                         VARNEL_BENCH_SLIPS_TEXT set, also a digest of the output's text
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/common/BenchSupport.h"
#include "bench/slips/SlipData.h"
#include "platform/report/core/DataSource.h"
#include "platform/report/core/Format.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/PdfTextLayer.h"
#include "platform/report/core/Report.h"

using namespace Qt::StringLiterals;

namespace {

// The PDF file's text layer mended as the report engine mends its own.
void mendTextLayer(const QString &pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadWrite)) return;
    const QByteArray mended = report::withThaiTextLayer(file.readAll());
    file.resize(0);
    file.seek(0);
    file.write(mended);
}

// Another layout may be timed instead (VARNEL_BENCH_LAYOUT), e.g. one without pictures.
const QString kLayoutFile = qEnvironmentVariableIsSet("VARNEL_BENCH_LAYOUT")
                                ? qEnvironmentVariable("VARNEL_BENCH_LAYOUT")
                                : QStringLiteral(VARNEL_SOURCE_DIR "/Report/Report_print_one.rtm");

struct Result {
    int pages = 0;
    int files = 0;
    double seconds = 0;
    qint64 bytes = 0;
    int images = 0;    // image objects in the (first) PDF
    QStringList pdfs;  // the files written, in order
};

// pdftotext's text of the files, one after another (each page ends with a form feed), as a digest.
QString textDigest(const QStringList &pdfs) {
    QString text;
    for (const QString &pdf : pdfs) {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) return u"pdftotext-failed"_s;
        text += QString::fromUtf8(p.readAllStandardOutput());
    }
    bench::Digest digest;
    digest.add(text);
    return digest.hex();
}

int imageObjects(const QString &pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(f.readAll().count("/Subtype /Image"));
}

Result runEngine(int n, const QString &dir) {
    const report::MemoryData data = slipbench::slips(n);
    QElapsedTimer timer;
    timer.start();
    report::Report report(report::Layout::load(kLayoutFile), data);
    const QString pdf = dir + u"/slips.pdf"_s;
    report.renderPdf(pdf);
    return {report.pageCount(), 1,    timer.nsecsElapsed() / 1e9, QFileInfo(pdf).size(),
            imageObjects(pdf),  {pdf}};
}

Result runFiles(int n, const QString &dir) {
    const report::MemoryData data = slipbench::slips(n);
    QElapsedTimer timer;
    timer.start();
    report::Report report(report::Layout::load(kLayoutFile), data);
    // As a save of one file per slip writes them.
    Result r;
    r.pdfs = report.renderPdfFiles(dir);
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.pages = report.pageCount();
    r.files = int(r.pdfs.size());
    for (const QString &pdf : std::as_const(r.pdfs)) r.bytes += QFileInfo(pdf).size();
    r.images = r.pdfs.isEmpty() ? 0 : imageObjects(r.pdfs.first());
    return r;
}

// The same slips by hand: every element of the layout drawn where it stands, the detail cut once at
// the foot of the first page, values in their display formats; no measuring, no pagination.
Result runPlain(int n, const QString &dir) {
    const report::MemoryData data = slipbench::slips(n);
    QElapsedTimer timer;
    timer.start();
    const auto layout = report::Layout::load(kLayoutFile);
    const double margin = 6.35, body = 297 - 2 * margin;
    const QString pdf = dir + u"/plain.pdf"_s;
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter, QMarginsF()));
    QPainter painter(&writer);
    const double k = writer.logicalDpiX() / 25.4;
    QHash<QString, int> columns;
    const QStringList names = data.fieldNames();
    for (int i = 0; i < names.size(); ++i) columns.insert(names[i], i);
    const int sigColumn = columns.value(u"h_signature"_s);
    QImage signature;  // one picture object for every page
    int pages = 0;
    for (int r = 0; r < n; ++r) {
        for (int part = 0; part < 2; ++part) {
            if (pages++ > 0) writer.newPage();
            const double from = part * body, to = part == 0 ? body : 1e9;
            for (const report::Element &e : layout->detail.elements) {
                if (e.top < from || e.top >= to) continue;
                const double x = (margin + e.left) * k, y = (margin + e.top - from) * k;
                switch (e.type) {
                    case report::ElementType::Line:
                        painter.setPen(QPen(Qt::black, e.weight / 72 * 25.4 * k));
                        painter.drawLine(QPointF(x, y), QPointF(x + e.width * k, y));
                        break;
                    case report::ElementType::Image: {
                        const QRectF target(x, y, e.width * k, e.height * k);
                        if (e.field.isEmpty()) {
                            painter.drawImage(target, e.image);
                        } else {
                            if (signature.isNull()) signature.loadFromData(*data.bytes(r, sigColumn));
                            painter.drawImage(target, signature);
                        }
                        break;
                    }
                    default: {
                        QString s = e.type == report::ElementType::Label
                                        ? e.text
                                        : data.text(r, columns.value(e.field));
                        if (!e.format.isEmpty()) s = report::formatValue(s, e.format, e.buddhistYear);
                        painter.setFont(e.font);
                        painter.setPen(Qt::black);
                        const double w = e.width > 0 ? e.width * k : 1;
                        painter.drawText(QRectF(x, y, w, e.lineHeight * k),
                                         int(e.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                                         s);
                    }
                }
            }
        }
    }
    painter.end();
    // With the same text layer as the engine's PDFs (the Thai marks read back as typed).
    mendTextLayer(pdf);
    return {pages, 1, timer.nsecsElapsed() / 1e9, QFileInfo(pdf).size(), imageObjects(pdf), {pdf}};
}

int runOne(const QString &mode, int n, bool text) {
    QTemporaryDir dir;
    const long before = bench::peakKb();
    const Result r = mode == u"plain"_s   ? runPlain(n, dir.path())
                     : mode == u"files"_s ? runFiles(n, dir.path())
                                          : runEngine(n, dir.path());
    const long peak = bench::peakKb();
    QTextStream(stdout) << mode << ' ' << n << ' ' << r.pages << ' ' << r.files << ' '
                        << QString::number(r.seconds, 'f', 3) << ' ' << before << ' ' << peak << ' '
                        << QString::number(r.bytes / 1024.0 / n, 'f', 1) << ' ' << r.images << ' '
                        << (text ? textDigest(r.pdfs) : u"-"_s) << Qt::endl;
    return 0;
}

// Fields of a child's line.
enum Field { Mode, Slips, Pages, Files, Seconds, Before, Peak, KbPerSlip, Images, Text, FieldCount };

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s)
        return runOne(args[2], args[3].toInt(), qEnvironmentVariableIsSet("VARNEL_BENCH_SLIPS_TEXT"));
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    constexpr int kSlips = 1000, kSample = 20;

    QTextStream out(stdout);
    out << "Salary slips through Report/Report_print_one.rtm (A4, a slip and its legend page per row,\n"
        << "one payer's signature and the emblem on every slip), fixed generated rows, each run a process\n"
        << "of its own. plain: the same elements drawn by hand with QPdfWriter; engine: the report engine\n"
        << "to one file; files: the engine's slips saved one PDF per slip. Peak is the process's own peak\n"
        << "resident memory (bench::peakKb).\n\n";
    out.flush();

    // One run in a child process: its line of figures (with the text's digest when asked).
    const auto child = [&](const QString &mode, int n, bool text) {
        if (text) qputenv("VARNEL_BENCH_SLIPS_TEXT", "1");
        const QStringList f = bench::runChild(mode, n, FieldCount, out);
        qunsetenv("VARNEL_BENCH_SLIPS_TEXT");
        out.flush();
        if (f.isEmpty()) std::exit(1);
        return f;
    };

    // The same pages and text from every routine, for a sample of slips.
    QHash<QString, QStringList> sample;
    for (const QString &mode : {u"plain"_s, u"engine"_s, u"files"_s})
        sample[mode] = child(mode, kSample, true);
    const auto output = [&](const QString &mode) {
        const QStringList &f = sample[mode];
        return u"%1 pages, text %2"_s.arg(f[Pages], f[Text]);
    };
    bench::checkSameOutput("plain and engine: pages and pdftotext text", output(u"plain"_s),
                           output(u"engine"_s));
    // One file per slip holds the same pages, file after file.
    bench::checkSameOutput(
        "one file and one file per slip: pages and text", output(u"engine"_s),
        sample[u"files"_s][Files] == QString::number(kSample) ? output(u"files"_s) : u"files: wrong count"_s);
    std::printf("\n");

    QHash<QString, std::vector<double>> peaks;
    QHash<QString, QStringList> last;
    const auto timed = [&](const QString &mode, int n) {
        return [&, mode, n] {
            const QStringList f = child(mode, n, false);
            peaks[mode + QString::number(n)].push_back(f[Peak].toDouble());
            if (n == kSlips) last[mode] = f;
            return f[Seconds].toDouble() * 1000;
        };
    };
    const bench::Alternation a =
        bench::alternate(rounds, timed(u"plain"_s, kSlips), timed(u"engine"_s, kSlips));
    const bool engineMet =
        bench::printComparison("1,000 slips, one file", "plain QPdfWriter routine", "report engine", a, 1.20);
    const bench::Alternation b =
        bench::alternate(rounds, timed(u"engine"_s, kSlips), timed(u"files"_s, kSlips));
    const bool filesMet = bench::printComparison("1,000 slips, one file per slip against one file",
                                                 "engine, one file", "engine, one file per slip", b, 2.00);
    bench::alternate(1, timed(u"engine"_s, 100), timed(u"plain"_s, 100));

    out << "\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(u"routine"_s, -8)
               .arg(u"pages"_s, 6)
               .arg(u"files"_s, 6)
               .arg(u"KB/slip"_s, 8)
               .arg(u"images"_s, 7)
               .arg(u"median peak KB, 1000 / 100 slips"_s, 34);
    for (const QString &mode : {u"plain"_s, u"engine"_s, u"files"_s}) {
        const QStringList &f = last[mode];
        const auto peak = [&](int n) {
            const auto it = peaks.constFind(mode + QString::number(n));
            return it == peaks.constEnd() ? u"-"_s : QString::number(bench::spreadOf(*it).median, 'f', 0);
        };
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(mode, -8)
                   .arg(f[Pages], 6)
                   .arg(f[Files], 6)
                   .arg(f[KbPerSlip], 8)
                   .arg(f[Images], 7)
                   .arg(peak(1000) + u" / "_s + peak(100), 34);
    }
    const double flat =
        bench::spreadOf(peaks[u"engine1000"_s]).median / bench::spreadOf(peaks[u"engine100"_s]).median;
    out << "engine peak 1000 / 100 slips: " << QString::number(flat, 'f', 2) << " (nearly flat)\n";
    return engineMet && filesMet ? 0 : 1;
}
