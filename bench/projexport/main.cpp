// The annual project export, 10,000 rows x 24 columns of codes, Thai texts (one project text per row,
// as in the register) and amounts: our workbook writer (the program) beside LibreOffice headless
// converting the same rows from CSV to .xls (the anchor, what a user would otherwise do), alternately
// for several rounds, each side timed as a whole process, start to end. Before timing, LibreOffice
// reads both workbooks back to CSV: the cells must be the same, or the benchmark stops. Then the
// writer's peak memory (VmHWM) at 10,000 and 60,000 rows, with unique and with repeated texts.
//
//   bench_projexport [ROUNDS]               the whole benchmark (5 rounds); needs soffice
//   bench_projexport run write|repeat N     writes N rows through the writer (repeat: the texts of
//                                           100 rows repeated, which tells the shared string table's
//                                           part of the memory) to VARNEL_BENCH_XLS_OUT, else to a
//                                           temporary file; one line: mode N ms peakKB bytes
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

#include "bench/common/BenchSupport.h"
#include "platform/xls/WorkbookWriter.h"

using namespace Qt::StringLiterals;
using xls::WorkbookWriter;

namespace {

constexpr int kRows = 10000;
constexpr int kBigRows = 60000;
// The target this benchmark has always held: the writer's whole process at least ten times as fast as
// LibreOffice converting the same rows.
constexpr double kGoal = 0.10;

const QStringList kIssues{u"ประเด็นที่ 1 เกษตรปลอดภัยและมูลค่าสูง"_s, u"ประเด็นที่ 2 การท่องเที่ยวเชิงสร้างสรรค์"_s,
                          u"ประเด็นที่ 3 คุณภาพชีวิตและสังคม"_s, u"ประเด็นที่ 4 ทรัพยากรธรรมชาติและสิ่งแวดล้อม"_s};
const QStringList kMainProjects{u"พัฒนาแหล่งน้ำเพื่อการเกษตร"_s, u"ส่งเสริมเกษตรอินทรีย์"_s, u"พัฒนาแหล่งท่องเที่ยวชุมชน"_s,
                                u"ถนนเชื่อมโยงการค้า"_s, u"ป้องกันภัยพิบัติ"_s};
const QStringList kDistricts{u"เมืองแพร่"_s, u"ร้องกวาง"_s, u"ลอง"_s,  u"สูงเม่น"_s,
                             u"เด่นชัย"_s,   u"สอง"_s,     u"วังชิ้น"_s, u"หนองม่วงไข่"_s};
const QStringList kSources{u"งบจังหวัด"_s, u"งบกระทรวง/กรม"_s, u"งบองค์กรปกครองส่วนท้องถิ่น"_s};

QList<WorkbookWriter::Column> columns() {
    using F = WorkbookWriter::Format;
    QList<WorkbookWriter::Column> c{
        {u"รหัสโครงการ"_s, F::Integer},   {u"โครงการปีงบฯ"_s, F::General}, {u"ประเด็นการพัฒนา"_s, F::General},
        {u"โครงการหลัก"_s, F::General},   {u"บ้าน"_s, F::General},         {u"หมู่"_s, F::General},
        {u"ตำบล"_s, F::General},         {u"อำเภอ"_s, F::General},       {u"จังหวัด"_s, F::General},
        {u"full_address"_s, F::General}, {u"โครงการ"_s, F::General},     {u"ยถทธศาสตร์ชาติ"_s, F::General},
        {u"แหล่งงบประมาณ"_s, F::General}, {u"หน่วยดำเนินการ"_s, F::General}};
    for (int y = 2566; y <= 2570; ++y) c.append({QString::number(y), F::Currency});
    c.append({u"รวมงบประมาณ"_s, F::Currency});
    c.append({u"โครงการเดิม"_s, F::General});
    c.append({u"main_id"_s, F::General});
    c.append({u"รายละเอียด"_s, F::General});
    c.append({u"หมายเหตุ"_s, F::General});
    return c;  // 24
}

QVariantList row(qint64 i) {
    const QString district = kDistricts[int(i % kDistricts.size())];
    const QString village = u"บ้านหนองบัว %1"_s.arg(i % 97 + 1);
    const QString moo = QString::number(i % 15 + 1);
    const QString address = u"ต.ในเวียง อ.%1 จ.แพร่"_s.arg(district);
    const QString name = u"โครงการก่อสร้างถนนคอนกรีตเสริมเหล็ก สายที่ %1"_s.arg(i + 1);
    QVariantList r{i + 1,
                   u"2567"_s,
                   kIssues[int(i % kIssues.size())],
                   kMainProjects[int(i % kMainProjects.size())],
                   village,
                   moo,
                   u"%1"_s.arg(i % 12 + 1, 2, 10, QChar(u'0')),
                   u"%1"_s.arg(i % 8 + 1, 2, 10, QChar(u'0')),
                   u"54"_s,
                   address,
                   name + village + moo + address,
                   u"ด้านการสร้างความสามารถในการแข่งขัน"_s,
                   kSources[int(i % kSources.size())],
                   u"องค์การบริหารส่วนตำบล %1"_s.arg(i % 40 + 1)};
    double total = 0;
    for (int y = 0; y < 5; ++y) {
        const double amount = double((i * 7919 + y * 104729) % 5000000) + (y == 4 ? 0.5 : 0.0);
        total += amount;
        r.append(amount);
    }
    r.append(total);
    r.append(i % 3 == 0 ? u"YES"_s : u"NO"_s);
    r.append(i % 3 == 0 ? QVariant(u"M-%1"_s.arg(i % 500)) : QVariant());
    r.append(i % 5 == 0 ? QVariant(u"ตรวจสอบแล้ว"_s) : QVariant());
    r.append(QVariant());
    return r;
}

// A CSV cell as LibreOffice reads the anchor's input: texts quoted (and kept as text, so "01" stays
// "01"), numbers bare.
QString csvCell(const QVariant &v) {
    if (v.isNull()) return {};
    if (v.typeId() != QMetaType::QString) return v.toString();
    QString q = v.toString();
    q.replace(u"\""_s, u"\"\""_s);
    return u'"' + q + u'"';
}

bool writeCsv(const QString &path, qint64 rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream csv(&f);
    QStringList header;
    for (const auto &c : columns()) header << csvCell(c.header);
    csv << header.join(u',') << '\n';
    for (qint64 i = 0; i < rows; ++i) {
        QStringList cells;
        for (const QVariant &v : row(i)) cells << csvCell(v);
        csv << cells.join(u',') << '\n';
    }
    return true;
}

int runWriter(const QString &mode, qint64 rows) {
    QTemporaryDir dir;
    const QString out = qEnvironmentVariableIsSet("VARNEL_BENCH_XLS_OUT")
                            ? qEnvironmentVariable("VARNEL_BENCH_XLS_OUT")
                            : dir.filePath(u"export.xls"_s);
    try {
        QElapsedTimer timer;
        timer.start();
        WorkbookWriter w(out, columns(), rows);
        const bool repeat = mode == u"repeat"_s;
        for (qint64 i = 0; i < rows; ++i) {
            QVariantList r = row(repeat ? i % 100 : i);
            r[0] = i + 1;
            w.addRow(r);
        }
        w.finish();
        const qint64 ms = timer.elapsed();
        QTextStream(stdout) << mode << ' ' << rows << ' ' << ms << ' ' << bench::peakKb() << ' '
                            << QFileInfo(out).size() << Qt::endl;
    } catch (const xls::WriteError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}

// Fields of a writer child's line.
enum Field { Mode, Rows, Ms, Peak, Bytes, FieldCount };

// LibreOffice headless with a profile of its own (so that a user's running LibreOffice is neither
// used nor disturbed); stops the benchmark when it fails.
class Office {
public:
    Office(QString program, const QString &profile)
        : program_(std::move(program)), profile_(QUrl::fromLocalFile(profile).toString()) {}

    void convert(const QString &to, const QStringList &inputs, const QString &outDir,
                 const QStringList &extra = {}) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program_, QStringList{u"-env:UserInstallation="_s + profile_, u"--headless"_s} + extra +
                              QStringList{u"--convert-to"_s, to, u"--outdir"_s, outDir} + inputs);
        const bool done = p.waitForFinished(-1);
        const QByteArray said = p.readAll();
        for (const QString &input : inputs) {
            const QString written =
                QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + to.section(u':', 0, 0));
            if (!done || p.exitCode() != 0 || !QFileInfo(written).size()) {
                std::printf("LibreOffice failed to convert %s:\n%s\n", qPrintable(input), said.constData());
                std::exit(1);
            }
        }
    }

private:
    QString program_, profile_;
};

// The CSV LibreOffice was asked to import the anchor's rows with: comma, double quotes, UTF-8, from
// the first line, quoted fields as text.
const QString kImport = u"CSV:44,34,76,1,,0,true"_s;
// The CSV it writes a workbook's cells back as: every text cell quoted (so that text and number
// differ), numbers as stored rather than as shown (the anchor's cells carry no display format).
const QString kExport = u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false"_s;

// What a CSV file holds, as compared: its lines (kept in `lines` to show a first difference) and their
// digest.
QString csvSummary(const QString &path, QStringList *lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return u"unreadable"_s;
    bench::Digest digest;
    qint64 count = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromUtf8(line);
        digest.add(text);
        *lines << text;
        ++count;
    }
    return u"%1 lines, digest %2"_s.arg(count).arg(digest.hex());
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runWriter(args[2], args[3].toLongLong());
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    QTextStream out(stdout);
    out << "Annual project export, 10,000 rows x 24 columns (codes, Thai texts, amounts) to .xls.\n"
        << "anchor: LibreOffice headless converting the same rows from CSV (soffice --convert-to xls);\n"
        << "program: our workbook writer. Each side a whole process, start to end (wall clock). Peak is\n"
        << "the writer process's VmHWM.\n\n";
    out.flush();
    const QString soffice = bench::soffice(out);
    if (soffice.isEmpty()) return 1;

    QTemporaryDir dir;
    const Office office(soffice, dir.filePath(u"profile"_s));
    const QString csv = dir.filePath(u"rows.csv"_s), warm = dir.filePath(u"warm.csv"_s);
    if (!writeCsv(csv, kRows) || !writeCsv(warm, 10)) return 1;
    // The first run of LibreOffice creates its profile; it is not counted.
    office.convert(u"xls"_s, {warm}, dir.filePath(u"warm"_s), {u"--infilter="_s + kImport});

    const auto writer = [&](const QString &mode, int rows) {
        const QStringList f = bench::runChild(mode, rows, FieldCount, out);
        out.flush();
        if (f.isEmpty()) std::exit(1);
        return f;
    };

    // The same cells in both workbooks, as LibreOffice reads them back.
    {
        const QString ours = dir.filePath(u"ours/rows.xls"_s);
        QDir(dir.path()).mkpath(u"ours"_s);
        qputenv("VARNEL_BENCH_XLS_OUT", ours.toLocal8Bit());
        writer(u"write"_s, kRows);
        qunsetenv("VARNEL_BENCH_XLS_OUT");
        office.convert(u"xls"_s, {csv}, dir.filePath(u"lo"_s), {u"--infilter="_s + kImport});
        office.convert(kExport, {ours}, dir.filePath(u"ours-csv"_s));
        office.convert(kExport, {dir.filePath(u"lo/rows.xls"_s)}, dir.filePath(u"lo-csv"_s));
        QStringList a, p;
        const QString anchor = csvSummary(dir.filePath(u"lo-csv/rows.csv"_s), &a);
        const QString program = csvSummary(dir.filePath(u"ours-csv/rows.csv"_s), &p);
        for (qsizetype i = 0; i < std::max(a.size(), p.size()); ++i) {
            if (a.value(i) != p.value(i)) {
                std::printf("first different line, %lld:\n  anchor:  %s\n  program: %s\n",
                            static_cast<long long>(i + 1), qPrintable(a.value(i)), qPrintable(p.value(i)));
                break;
            }
        }
        bench::checkSameOutput("LibreOffice's workbook and ours, read back as CSV", anchor, program);
        std::printf("\n");
    }

    std::vector<double> peaks;
    const bench::Alternation a = bench::alternate(
        rounds,
        [&] {
            QElapsedTimer t;
            t.start();
            office.convert(u"xls"_s, {csv}, dir.filePath(u"lo"_s), {u"--infilter="_s + kImport});
            return t.nsecsElapsed() / 1e6;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            const QStringList f = writer(u"write"_s, kRows);
            const double ms = t.nsecsElapsed() / 1e6;
            peaks.push_back(f[Peak].toDouble());
            return ms;
        });
    const bool met = bench::printComparison("10,000 project rows x 24 columns to .xls",
                                            "LibreOffice, CSV -> xls", "workbook writer", a, kGoal);

    out << "\nworkbook writer, one process each      rows  export ms  peak KB   bytes\n"
        << QStringLiteral("%1 %2 %3 %4\n")
               .arg(u"  write (median peak of the rounds)"_s, -38)
               .arg(kRows, 5)
               .arg(u"-"_s, 10)
               .arg(bench::spreadOf(peaks).median, 8, 'f', 0);
    const std::pair<QString, int> runs[] = {
        {u"write"_s, kBigRows}, {u"repeat"_s, kRows}, {u"repeat"_s, kBigRows}};
    for (const auto &[mode, rows] : runs) {
        const QStringList f = writer(mode, rows);
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(u"  "_s + mode + (mode == u"repeat"_s ? u" (texts of 100 rows)"_s : u""_s), -38)
                   .arg(f[Rows], 5)
                   .arg(f[Ms], 10)
                   .arg(f[Peak], 8)
                   .arg(f[Bytes], 9);
    }
    return met ? 0 : 1;
}
