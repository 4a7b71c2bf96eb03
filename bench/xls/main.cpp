// The workbook writer on a sheet of 60,000 fixed rows (Thai texts with quotes and commas, empty
// cells, whole numbers, negative and positive amounts shown "#,##0.00"): the writer (the program)
// beside the same cells written as the CSV a spreadsheet shows for them (the anchor: the cost of the
// cells as plain text, with no records and no string table), alternately for several rounds, each run
// a child process of its own timed from the first row to the file closed. Before timing, LibreOffice
// headless converts the writer's workbook to CSV with cells as shown: it must be the anchor's CSV,
// byte for byte, or the benchmark stops.
//
//   bench_xls_write [ROUNDS]                 the whole benchmark (5 rounds); needs soffice
//   bench_xls_write run writer|csv N         one measurement of N rows, written to VARNEL_BENCH_XLS_OUT
//                                            (else a temporary file); one line: mode N ms peakKB bytes
//   bench_xls_write OUT.xls ROWS EXPECTED.csv  both files at once (scripts/xls-roundtrip.sh)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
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

constexpr int kRows = 60000;  // near the sheet's limit of 65,535 data rows
// Today the writer takes about 1.2 times as long as the plain CSV (median of the rounds): it encodes
// every text to UTF-16, shares the texts through its string table and writes its records to two
// temporary files before assembling the workbook. The goal keeps that overhead under half the plain
// text's time, with room for the machine's noise.
constexpr double kGoal = 1.50;

// LibreOffice quotes every text cell and a number only when its shown text holds a comma.
QString csvText(const QString &s) {
    if (s.isEmpty()) return s;
    QString q = s;
    q.replace(u"\""_s, u"\"\""_s);
    return u'"' + q + u'"';
}

QString csvNumber(const QString &shown) {
    return shown.contains(u',') ? csvText(shown) : shown;
}

const QList<WorkbookWriter::Column> kColumns{
    {u"ลำดับ"_s, WorkbookWriter::Format::Integer},           {u"ชื่อโครงการ"_s, WorkbookWriter::Format::General},
    {u"อำเภอ"_s, WorkbookWriter::Format::General},          {u"หมายเหตุ"_s, WorkbookWriter::Format::General},
    {u"งบประมาณ 2566"_s, WorkbookWriter::Format::Currency}, {u"รวมทั้งสิ้น"_s, WorkbookWriter::Format::Currency}};
const QStringList kDistricts{u"เมืองกระบี่"_s, u"อ่าวลึก"_s, u"คลองท่อม"_s, u"เกาะลันตา"_s};

struct Row {
    qint64 number;
    QString name, district, note;
    double amount, total;
};

Row row(qint64 i) {
    return {i + 1,
            u"โครงการก่อสร้างถนน ค.ส.ล. บ้าน \"หนองบัว\", หมู่ที่ %1"_s.arg(i % 20 + 1),
            kDistricts[int(i % 4)],
            i % 3 == 0 ? QString() : u"ตำบลที่ %1"_s.arg(i),
            (i % 7 == 0 ? -1 : 1) * (i * 1234.5 + 0.25),
            i * 98765.75};
}

void writeWorkbook(const QString &path, qint64 rows) {
    WorkbookWriter w(path, kColumns, rows);
    for (qint64 i = 0; i < rows; ++i) {
        const Row r = row(i);
        w.addRow({r.number, r.name, r.district, r.note.isEmpty() ? QVariant() : r.note, r.amount, r.total});
    }
    w.finish();
}

bool writeCsv(const QString &path, qint64 rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream csv(&f);
    const QLocale en(QLocale::English);
    QStringList header;
    for (const auto &c : kColumns) header.append(csvText(c.header));
    csv << header.join(u',') << '\n';
    for (qint64 i = 0; i < rows; ++i) {
        const Row r = row(i);
        csv << r.number << ',' << csvText(r.name) << ',' << csvText(r.district) << ',' << csvText(r.note)
            << ',' << csvNumber(en.toString(r.amount, 'f', 2)) << ','
            << csvNumber(en.toString(r.total, 'f', 2)) << '\n';
    }
    csv.flush();
    return f.error() == QFile::NoError;
}

int runOne(const QString &mode, qint64 rows) {
    QTemporaryDir dir;
    const QString out = qEnvironmentVariableIsSet("VARNEL_BENCH_XLS_OUT")
                            ? qEnvironmentVariable("VARNEL_BENCH_XLS_OUT")
                            : dir.filePath(u"out"_s);
    QElapsedTimer timer;
    timer.start();
    if (mode == u"csv"_s) {
        if (!writeCsv(out, rows)) return 1;
    } else {
        try {
            writeWorkbook(out, rows);
        } catch (const xls::WriteError &e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 1;
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    QTextStream(stdout) << mode << ' ' << rows << ' ' << QString::number(ms, 'f', 1) << ' ' << bench::peakKb()
                        << ' ' << QFileInfo(out).size() << Qt::endl;
    return 0;
}

// Fields of a child's line.
enum Field { Mode, Rows, Ms, Peak, Bytes, FieldCount };

// LibreOffice's CSV of a workbook, cells as shown, CR LF or LF as its version ends lines made LF.
QByteArray officeCsv(const QString &soffice, const QString &workbook, const QString &work) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own, so that a running LibreOffice of the user is neither used nor disturbed.
    p.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(work + u"/profile"_s).toString(),
                      u"--headless"_s, u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76,1"_s,
                      u"--outdir"_s, work + u"/csv"_s, workbook});
    const bool done = p.waitForFinished(-1);
    QFile f(work + u"/csv/"_s + QFileInfo(workbook).completeBaseName() + u".csv"_s);
    if (!done || p.exitCode() != 0 || !f.open(QIODevice::ReadOnly)) {
        std::printf("LibreOffice could not convert the workbook:\n%s\n", p.readAll().constData());
        std::exit(1);
    }
    return f.readAll().replace("\r\n", "\n");
}

QString summary(const QByteArray &csv) {
    bench::Digest digest;
    digest.add(QString::fromUtf8(csv));
    return u"%1 lines, digest %2"_s.arg(csv.count('\n')).arg(digest.hex());
}

int benchmark(int rounds) {
    QTextStream out(stdout);
    out << "Workbook writer, 60,000 rows x 6 columns (Thai texts with quotes and commas, empty cells,\n"
        << "numbers, amounts \"#,##0.00\"). anchor: the same cells written as the CSV a spreadsheet shows\n"
        << "for them; program: the workbook writer (.xls). Time from the first row to the file closed,\n"
        << "each run a process of its own; peak is its VmHWM.\n\n";
    out.flush();
    const QString soffice = bench::soffice(out);
    if (soffice.isEmpty()) return 1;
    const auto child = [&](const QString &mode) {
        const QStringList f = bench::runChild(mode, kRows, FieldCount, out);
        out.flush();
        if (f.isEmpty()) std::exit(1);
        return f;
    };

    // The cells as LibreOffice shows the writer's workbook: the anchor's CSV exactly.
    {
        QTemporaryDir dir;
        QHash<QString, QByteArray> written;
        for (const QString &mode : {u"csv"_s, u"writer"_s}) {
            const QString file = dir.filePath(mode == u"csv"_s ? u"expected.csv"_s : u"rows.xls"_s);
            qputenv("VARNEL_BENCH_XLS_OUT", file.toLocal8Bit());
            child(mode);
            qunsetenv("VARNEL_BENCH_XLS_OUT");
            QFile f(file);
            if (mode == u"csv"_s && f.open(QIODevice::ReadOnly)) written[mode] = f.readAll();
            if (mode == u"writer"_s) written[mode] = officeCsv(soffice, file, dir.path());
        }
        const QList<QByteArray> a = written[u"csv"_s].split('\n'), p = written[u"writer"_s].split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), p.size()); ++i) {
            if (a.value(i) != p.value(i)) {
                std::printf("first different line, %lld:\n  anchor:  %s\n  program: %s\n",
                            static_cast<long long>(i + 1), a.value(i).constData(), p.value(i).constData());
                break;
            }
        }
        bench::checkSameOutput("the anchor's CSV and LibreOffice's CSV of the workbook",
                               summary(written[u"csv"_s]), summary(written[u"writer"_s]));
        std::printf("\n");
    }

    QHash<QString, std::vector<double>> peaks, bytes;
    const auto timed = [&](const QString &mode) {
        return [&, mode] {
            const QStringList f = child(mode);
            peaks[mode].push_back(f[Peak].toDouble());
            bytes[mode].push_back(f[Bytes].toDouble());
            return f[Ms].toDouble();
        };
    };
    const bench::Alternation a = bench::alternate(rounds, timed(u"csv"_s), timed(u"writer"_s));
    const bool met = bench::printComparison("60,000 rows x 6 columns", "the same cells as CSV text",
                                            "workbook writer (.xls)", a, kGoal);
    for (const QString &mode : {u"csv"_s, u"writer"_s})
        out << "  " << mode << ": median peak "
            << QString::number(bench::spreadOf(peaks[mode]).median, 'f', 0) << " KB, file "
            << QString::number(bench::spreadOf(bytes[mode]).median, 'f', 0) << " bytes\n";
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runOne(args[2], args[3].toLongLong());
    if (args.size() == 4) {
        try {
            writeWorkbook(args[1], args[2].toLongLong());
        } catch (const xls::WriteError &e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 1;
        }
        if (!writeCsv(args[3], args[2].toLongLong())) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (args.size() > 2) {
        std::fprintf(stderr, "usage: bench_xls_write [ROUNDS] | OUT.xls ROWS EXPECTED.csv\n");
        return 2;
    }
    return benchmark(args.size() > 1 ? std::max(1, args[1].toInt()) : 5);
}
