// Prints a requisition list of fixed, generated rows to PDF through the report engine, and the same
// texts at the same places through a plain QPdfWriter routine, and reports pages per second and peak
// memory of each. Every measurement runs in a child process of its own so that its peak memory
// (getrusage ru_maxrss) is its own.
//
//   bench_report                      all measurements, a table of figures
//   bench_report run engine|plain N   one measurement of N rows, one line of figures
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "bench/common/BenchSupport.h"
#include "platform/report/core/DataSource.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/Report.h"

using namespace Qt::StringLiterals;

namespace {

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

// The same page by hand: same font, same places, same texts.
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
            text(margin + 15, y, 20, Qt::AlignLeft,
                 QDate::fromString(row[0], u"yyyy-MM-dd"_s).toString(u"dd-MM-yyyy"_s));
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
    return {pages, timer.nsecsElapsed() / 1e9};
}

int runOne(const QString &mode, int rows) {
    const QVector<QStringList> data = generateRows(rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"bench.pdf"_s);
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

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runOne(args[2], args[3].toInt());

    QTextStream out(stdout);
    out << "Requisition list to PDF (A4, 6 values a line, page n of m), fixed generated rows.\n"
        << "Each line is a separate process; peak is getrusage ru_maxrss. \"report1\" prints the same rows\n"
        << "through Report/Report-1.rtm, the work-group report's own layout.\n\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(u"routine"_s, -8)
               .arg(u"lines"_s, 7)
               .arg(u"pages"_s, 6)
               .arg(u"seconds"_s, 8)
               .arg(u"pages/s"_s, 8)
               .arg(u"rss before KB"_s, 14)
               .arg(u"peak KB"_s, 9)
               .arg(u"PDF KB"_s, 8);
    const std::pair<QString, int> runs[] = {{u"plain"_s, 5000},   {u"engine"_s, 5000}, {u"engine"_s, 1000},
                                            {u"engine"_s, 20000}, {u"plain"_s, 20000}, {u"report1"_s, 5000},
                                            {u"report1"_s, 20000}};
    for (const auto &[mode, rows] : runs) {
        const QStringList f = bench::runChild(mode, rows, 8, out);
        if (f.isEmpty()) return 1;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(f[0], -8)
                   .arg(f[1], 7)
                   .arg(f[2], 6)
                   .arg(f[3], 8)
                   .arg(f[4], 8)
                   .arg(f[5], 14)
                   .arg(f[6], 9)
                   .arg(f[7], 8);
        out.flush();
    }
    return 0;
}
