// Prints a requisition list of 5,000 fixed, generated lines to PDF through the report engine (the
// program), and the same texts at the same places through a plain QPdfWriter routine (the anchor),
// alternately for several rounds, and prints the time of each and their ratio beside its goal. Before
// timing, both PDFs are read back with pdftotext: the same pages and the same text, or the benchmark
// stops. Every measurement runs in a child process of its own so that its peak memory (VmHWM) is its
// own; a table of peaks at other sizes follows.
//
//   bench_report [ROUNDS]                     the whole benchmark (5 rounds)
//   bench_report run engine|plain|report1 N   one measurement of N lines, one line of figures; with
//                                             VARNEL_BENCH_REPORT_PDF set, the PDF is kept there
//   bench_report check N                      the output check alone
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "bench/common/BenchSupport.h"
#include "platform/core/Dates.h"
#include "platform/report/core/DataSource.h"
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

// --- fixed inputs ---

const QStringList kFields = {u"vstdate"_s, u"product_name"_s, u"qty"_s, u"product_units"_s,
                             u"user_fullname"_s};

QVector<QStringList> generateRows(int count) {
    static const QStringList items = {u"กระดาษถ่ายเอกสาร A4 80 แกรม"_s,
                                      u"ปากกาลูกลื่นสีน้ำเงิน"_s,
                                      u"แฟ้มเจาะข้างสันกว้าง"_s,
                                      u"น้ำยาลบคำผิด"_s,
                                      u"ซองจดหมายสีน้ำตาล"_s,
                                      u"ลวดเย็บกระดาษเบอร์ 10"_s,
                                      u"หมึกพิมพ์เลเซอร์สีดำ"_s,
                                      u"เทปใสขนาดเล็ก"_s,
                                      u"กรรไกรตัดกระดาษ"_s,
                                      u"ดินสอดำ 2B"_s,
                                      u"คลิปหนีบกระดาษ"_s,
                                      u"สมุดบัญชีปกแข็ง"_s};
    static const QStringList units = {u"รีม"_s,  u"ด้าม"_s, u"แฟ้ม"_s, u"ขวด"_s, u"ซอง"_s,  u"กล่อง"_s,
                                      u"ตลับ"_s, u"ม้วน"_s, u"อัน"_s,  u"แท่ง"_s, u"กล่อง"_s, u"เล่ม"_s};
    static const QStringList people = {u"นางสาวพิมพ์ใจ ใจดี"_s, u"นายสมชาย รักงาน"_s, u"นางมาลี ศรีสุข"_s,
                                       u"นายประเสริฐ มั่นคง"_s, u"นางสาวกาญจนา ทองดี"_s};
    QVector<QStringList> rows;
    rows.reserve(count);
    quint32 seed = 20221226;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const QDate start(2022, 10, 1);
    for (int i = 0; i < count; ++i) {
        const int item = int(next() % 12);
        rows << QStringList{start.addDays(int(next() % 365)).toString(u"yyyy-MM-dd"_s), items[item],
                            QString::number(double(next() % 100000) / 100.0, 'f', 2), units[item],
                            people[next() % 5]};
    }
    return rows;
}

// The requisition list: page header with a title and column captions, a detail line of six values
// (the running number and five fields), and "page n of m" in the page footer.
const char kLayout[] = R"({
  "title": "รายการเบิกวัสดุ",
  "page": {"size": "A4", "margins": 6.35},
  "font": {"family": "AngsanaUPC", "size": 16},
  "bands": {
    "pageHeader": {"height": 24, "elements": [
      {"type": "label", "text": "รายการเบิกวัสดุสำนักงาน", "left": 0, "top": 0, "width": 197, "align": "center", "font": {"size": 22, "bold": true}},
      {"type": "label", "text": "ลำดับ", "left": 0, "top": 14, "width": 12, "align": "right", "font": {"bold": true}},
      {"type": "label", "text": "วันที่", "left": 15, "top": 14, "font": {"bold": true}},
      {"type": "label", "text": "รายการ", "left": 37, "top": 14, "font": {"bold": true}},
      {"type": "label", "text": "จำนวน", "left": 110, "top": 14, "width": 25, "align": "right", "font": {"bold": true}},
      {"type": "label", "text": "หน่วยนับ", "left": 138, "top": 14, "font": {"bold": true}},
      {"type": "label", "text": "ผู้ขอเบิก", "left": 155, "top": 14, "font": {"bold": true}},
      {"type": "line", "left": 0, "top": 22, "width": 197}]},
    "detail": {"height": 7, "elements": [
      {"type": "count", "left": 0, "top": 0, "width": 12, "align": "right"},
      {"type": "field", "field": "vstdate", "format": "dd-mm-yyyy", "left": 15, "top": 0, "width": 20},
      {"type": "field", "field": "product_name", "left": 37, "top": 0, "width": 70},
      {"type": "field", "field": "qty", "format": "#,0.00;-#,0.00", "left": 110, "top": 0, "width": 25, "align": "right"},
      {"type": "field", "field": "product_units", "left": 138, "top": 0, "width": 15},
      {"type": "field", "field": "user_fullname", "left": 155, "top": 0, "width": 42}]},
    "pageFooter": {"height": 10, "elements": [
      {"type": "line", "left": 0, "top": 1, "width": 197},
      {"type": "system", "value": "pageNofM", "left": 147, "top": 2, "width": 50, "align": "right"}]}
  }
})";

struct Result {
    int pages = 0;
    double seconds = 0;
};

Result runEngine(const QVector<QStringList> &rows, const QString &pdf) {
    QElapsedTimer timer;
    timer.start();
    report::MemoryData data(kFields, rows);
    report::Report report(report::Layout::fromJson(QByteArray(kLayout), u"bench.rtm"_s), data);
    report.renderPdf(pdf);
    return {report.pageCount(), timer.nsecsElapsed() / 1e9};
}

// The work-group report's own layout file over the same rows (its extra columns filled in).
Result runReport1(const QVector<QStringList> &rows, const QString &pdf) {
    QElapsedTimer timer;
    timer.start();
    const QStringList fields = kFields + QStringList{u"org_sub_id"_s, u"org_sub_sort_name"_s,
                                                     u"org_sub_full_name"_s, u"date1"_s, u"date2"_s};
    QVector<QStringList> full;
    full.reserve(rows.size());
    for (const QStringList &r : rows)
        full << r + QStringList{u"1"_s, u"กบท."_s, u"กลุ่มงานบริหารทั่วไป"_s, u"01-10-2025"_s, u"30-09-2026"_s};
    report::MemoryData data(fields, full);
    report::Report report(report::Layout::load(QStringLiteral(VARNEL_SOURCE_DIR "/Report/Report-1.rtm")),
                          data);
    report.renderPdf(pdf);
    return {report.pageCount(), timer.nsecsElapsed() / 1e9};
}

// The same page by hand: same font, same places, same texts (years in the deployment's era, as the
// engine shows them).
Result runPlain(const QVector<QStringList> &rows, const QString &pdf) {
    QElapsedTimer timer;
    timer.start();
    constexpr double margin = 6.35, pageH = 297, headerH = 24, footerH = 10, rowH = 7;
    const int perPage = int((pageH - 2 * margin - headerH - footerH + 1e-6) / rowH);
    const int pages = int((rows.size() + perPage - 1) / perPage);

    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter, QMarginsF()));
    QPainter painter(&writer);
    const double k = writer.logicalDpiX() / 25.4;
    auto font = [](double size, bool bold) {
        QFont f(u"Kinnari"_s);
        f.setPointSizeF(size * 0.65);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const QFont title = font(22, true), caption = font(16, true), body = font(16, false);
    const double lineH = QFontMetricsF(body).height() / k;  // as tall as a line of the engine's body text
    auto text = [&](double x, double y, double w, Qt::Alignment align, const QString &s) {
        painter.drawText(QRectF(x * k, y * k, w * k, lineH * k),
                         int(align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, s);
    };
    auto line = [&](double x, double y, double w) {
        painter.drawLine(QPointF(x * k, y * k), QPointF((x + w) * k, y * k));
    };
    QLocale numbers(QLocale::C);
    numbers.setNumberOptions(QLocale::DefaultNumberOptions);
    painter.setPen(QPen(Qt::black, 0.75 / 72 * 25.4 * k));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        double y = margin;
        painter.setFont(title);
        text(margin, y, 197, Qt::AlignHCenter, u"รายการเบิกวัสดุสำนักงาน"_s);
        painter.setFont(caption);
        text(margin, y + 14, 12, Qt::AlignRight, u"ลำดับ"_s);
        text(margin + 15, y + 14, 20, Qt::AlignLeft, u"วันที่"_s);
        text(margin + 37, y + 14, 70, Qt::AlignLeft, u"รายการ"_s);
        text(margin + 110, y + 14, 25, Qt::AlignRight, u"จำนวน"_s);
        text(margin + 138, y + 14, 15, Qt::AlignLeft, u"หน่วยนับ"_s);
        text(margin + 155, y + 14, 42, Qt::AlignLeft, u"ผู้ขอเบิก"_s);
        line(margin, y + 22, 197);
        y += headerH;
        painter.setFont(body);
        for (int r = p * perPage; r < qMin(int(rows.size()), (p + 1) * perPage); ++r, y += rowH) {
            const QStringList &row = rows[r];
            text(margin, y, 12, Qt::AlignRight, QString::number(r + 1));
            const QDate date = QDate::fromString(row[0], u"yyyy-MM-dd"_s);
            text(margin + 15, y, 20, Qt::AlignLeft,
                 date.toString(u"dd-MM-"_s) + QString::number(dates::shownYear(date.year())));
            text(margin + 37, y, 70, Qt::AlignLeft, row[1]);
            text(margin + 110, y, 25, Qt::AlignRight, numbers.toString(row[2].toDouble(), 'f', 2));
            text(margin + 138, y, 15, Qt::AlignLeft, row[3]);
            text(margin + 155, y, 42, Qt::AlignLeft, row[4]);
        }
        const double footer = pageH - margin - footerH;
        line(margin, footer + 1, 197);
        text(margin + 147, footer + 2, 50, Qt::AlignRight, u"หน้า %1 จาก %2"_s.arg(p + 1).arg(pages));
    }
    painter.end();
    // With the same text layer as the engine's PDFs (the Thai marks read back as typed).
    mendTextLayer(pdf);
    return {pages, timer.nsecsElapsed() / 1e9};
}

int runOne(const QString &mode, int rows) {
    const QVector<QStringList> data = generateRows(rows);
    QTemporaryDir dir;
    const QString pdf = qEnvironmentVariableIsSet("VARNEL_BENCH_REPORT_PDF")
                            ? qEnvironmentVariable("VARNEL_BENCH_REPORT_PDF")
                            : dir.filePath(u"bench.pdf"_s);
    const long before = bench::peakKb();
    const Result r = mode == u"plain"_s     ? runPlain(data, pdf)
                     : mode == u"report1"_s ? runReport1(data, pdf)
                                            : runEngine(data, pdf);
    const long peak = bench::peakKb();
    QTextStream(stdout) << mode << ' ' << rows << ' ' << r.pages << ' ' << QString::number(r.seconds, 'f', 3)
                        << ' ' << QString::number(r.pages / r.seconds, 'f', 1) << ' ' << before << ' ' << peak
                        << ' ' << QFileInfo(pdf).size() / 1024 << Qt::endl;
    return 0;
}

// Fields of a child's line.
enum Field { Mode, Lines, Pages, Seconds, PagesPerSecond, Before, Peak, PdfKb, FieldCount };

// pdftotext's text of a PDF, each line's runs of white space made one space and empty lines dropped,
// so that where a routine breaks or spaces its texts does not count, only what it prints.
QStringList pdfText(const QString &pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::printf("pdftotext failed on %s (is poppler-utils installed?)\n", qPrintable(pdf));
        std::exit(1);
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QString s = line.simplified();
        if (!s.isEmpty()) lines << s;
    }
    return lines;
}

// What a PDF holds, as compared: its pages, its lines of text and a digest of them.
QString summary(const QString &pages, const QStringList &lines) {
    bench::Digest digest;
    for (const QString &line : lines) digest.add(line);
    return u"%1 pages, %2 lines of text, digest %3"_s.arg(pages).arg(lines.size()).arg(digest.hex());
}

// Runs both routines on the timed input, keeping their PDFs, and stops (exit 1) unless they hold the
// same pages and the same text.
int runCheck(int lines) {
    QTextStream out(stdout);
    QTemporaryDir dir;
    QHash<QString, QStringList> figures, text;
    for (const QString &mode : {u"plain"_s, u"engine"_s}) {
        const QString pdf = dir.filePath(mode + u".pdf"_s);
        qputenv("VARNEL_BENCH_REPORT_PDF", pdf.toLocal8Bit());
        figures[mode] = bench::runChild(mode, lines, FieldCount, out);
        out.flush();
        qunsetenv("VARNEL_BENCH_REPORT_PDF");
        if (figures[mode].isEmpty()) return 1;
        text[mode] = pdfText(pdf);
    }
    const QStringList &a = text[u"plain"_s], &p = text[u"engine"_s];
    for (qsizetype i = 0; i < std::max(a.size(), p.size()); ++i) {
        if (a.value(i) != p.value(i)) {
            std::printf("first different line of text, %lld:\n  anchor:  %s\n  program: %s\n",
                        static_cast<long long>(i + 1), qPrintable(a.value(i)), qPrintable(p.value(i)));
            break;
        }
    }
    bench::checkSameOutput("plain routine and engine: pages and pdftotext text",
                           summary(figures[u"plain"_s][Pages], a), summary(figures[u"engine"_s][Pages], p));
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runOne(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == u"check"_s) return runCheck(args[2].toInt());
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    constexpr int kLines = 5000;
    // The engine measures every band and cuts the pages, then paints what the plain routine paints
    // with its places worked out by hand; today both take about the same time (ratio near 1.0). The
    // engine may cost at most a fifth more, the goal the slips benchmark sets for the same engine.
    constexpr double kGoal = 1.20;

    QTextStream out(stdout);
    out << "Requisition list to PDF (A4, a page header, 6 values a line, page n of m), 5,000 fixed\n"
        << "generated lines. anchor: a plain QPdfWriter routine drawing the same texts at the same places;\n"
        << "program: the report engine. Time from the rows in memory to the PDF written; each run a process\n"
        << "of its own, peak is the child's VmHWM. \"report1\" prints the same rows through\n"
        << "Report/Report-1.rtm, the work-group report's own layout.\n\n";
    out.flush();

    const auto child = [&](const QString &mode, int lines) {
        const QStringList f = bench::runChild(mode, lines, FieldCount, out);
        out.flush();
        if (f.isEmpty()) std::exit(1);
        return f;
    };

    // The same pages and text from both routines, on the input that is timed.
    if (runCheck(kLines) != 0) return 1;
    std::printf("\n");

    QHash<QString, std::vector<double>> peaks;
    const auto timed = [&](const QString &mode) {
        return [&, mode] {
            const QStringList f = child(mode, kLines);
            peaks[mode].push_back(f[Peak].toDouble());
            return f[Seconds].toDouble() * 1000;
        };
    };
    const bench::Alternation a = bench::alternate(rounds, timed(u"plain"_s), timed(u"engine"_s));
    const bool met = bench::printComparison("5,000-line requisition list to PDF", "plain QPdfWriter routine",
                                            "report engine", a, kGoal);
    out << "median peak KB, 5,000 lines: plain " << bench::spreadOf(peaks[u"plain"_s]).median << ", engine "
        << bench::spreadOf(peaks[u"engine"_s]).median << "\n\n"
        << "Other sizes and layouts, one run each:\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(u"routine"_s, -8)
               .arg(u"lines"_s, 7)
               .arg(u"pages"_s, 6)
               .arg(u"seconds"_s, 8)
               .arg(u"pages/s"_s, 8)
               .arg(u"rss before KB"_s, 14)
               .arg(u"peak KB"_s, 9)
               .arg(u"PDF KB"_s, 8);
    const std::pair<QString, int> runs[] = {{u"engine"_s, 1000},
                                            {u"engine"_s, 20000},
                                            {u"plain"_s, 20000},
                                            {u"report1"_s, 5000},
                                            {u"report1"_s, 20000}};
    for (const auto &[mode, lines] : runs) {
        const QStringList f = child(mode, lines);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(f[Mode], -8)
                   .arg(f[Lines], 7)
                   .arg(f[Pages], 6)
                   .arg(f[Seconds], 8)
                   .arg(f[PagesPerSecond], 8)
                   .arg(f[Before], 14)
                   .arg(f[Peak], 9)
                   .arg(f[PdfKb], 8);
        out.flush();
    }
    return met ? 0 : 1;
}
