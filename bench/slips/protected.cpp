// One file per slip for N published salary rows (fixed, generated) through Report_print_one.rtm,
// unlocked as the engine writes them (the anchor) and locked with each member's password under a
// [slip-protection] rule of {cid:-6} (AES-256, qpdf R6). Each measurement runs in a child process of
// its own, the two sides alternating; before timing, both sides' files are read back (the locked
// ones with their passwords) and must give the same pages and text.
//
//   bench_slips_protected [N [ROUNDS]]      N slips (1000), ROUNDS rounds (5)
//   bench_slips_protected run plain|locked N   one measurement: "mode n files ms cpu-ms"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

#include "bench/common/BenchSupport.h"
#include "bench/slips/SlipData.h"
#include "platform/core/Settings.h"
#include "platform/report/core/DataSource.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/Report.h"
#include "salary/core/SlipProtection.h"

using namespace Qt::StringLiterals;

namespace {

const QString kLayoutFile = QStringLiteral(VARNEL_SOURCE_DIR "/Report/Report_print_one.rtm");
const QString kPattern = u"{cid:-6}"_s;

// The deployment's protection as the slip form and varnelctl take it; none for the anchor. The
// members' files alone are locked (Combined off): no office password.
report::Report::Protection protection(bool locked) {
    if (!locked) return {};
    settings::Deployment d;
    d.slipProtection = true;
    d.slipPasswordPattern = kPattern;
    return salary::slipProtection(d, QString());
}

// Writes one file per slip into `dir`; returns the files.
QStringList writeFiles(const report::MemoryData &data, bool locked, const QString &dir) {
    report::Report report(report::Layout::load(kLayoutFile), data);
    report.setProtection(protection(locked));
    QStringList refused;
    const QStringList written = report.renderPdfFiles(dir, &refused);
    if (!refused.isEmpty()) {
        std::printf("refused: %s\n", qPrintable(refused.first()));
        std::exit(1);
    }
    return written;
}

int runOne(const QString &mode, int n) {
    const report::MemoryData data = slipbench::slips(n);
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();  // this process's processor time, all threads
    const QStringList written = writeFiles(data, mode == u"locked"_s, dir.path());
    const double ms = timer.nsecsElapsed() / 1e6;
    const double cpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    QTextStream(stdout) << mode << ' ' << n << ' ' << written.size() << ' ' << QString::number(ms, 'f', 1)
                        << ' ' << QString::number(cpuMs, 'f', 1) << Qt::endl;
    return 0;
}

// pdftotext's text of a file, opened with `password` when given; each page ends with a form feed.
QString textOf(const QString &pdf, const QString &password) {
    QProcess p;
    QStringList args{u"-layout"_s};
    if (!password.isEmpty()) args << u"-upw"_s << password;
    p.start(u"pdftotext"_s, args << pdf << u"-"_s);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return u"(pdftotext failed)"_s;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Files, pages and a digest of every file's text for a sample of slips written by one side.
QString readBack(bool locked, int n) {
    const report::MemoryData data = slipbench::slips(n);
    QTemporaryDir dir;
    const QStringList written = writeFiles(data, locked, dir.path());
    const int cid = data.fieldIndex(u"cid"_s);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qsizetype pages = 0;
    // A locked file that opens without its password, or with another's, is no locked file.
    if (locked && written.size() > 1 &&
        (!textOf(written.at(0), QString()).startsWith(u"(pdftotext"_s) ||
         !textOf(written.at(0), data.text(1, cid).right(6)).startsWith(u"(pdftotext"_s))) {
        std::printf("output check FAILED: a locked file opens without its own password\n");
        std::exit(1);
    }
    for (int i = 0; i < written.size(); ++i) {
        // Part i is row i: one slip per member in these rows.
        const QString text = textOf(written.at(i), locked ? data.text(i, cid).right(6) : QString());
        pages += text.count(u'\f');
        hash.addData(text.toUtf8());
    }
    return u"files=%1 pages=%2 text=%3"_s.arg(written.size())
        .arg(pages)
        .arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runOne(args[2], args[3].toInt());
    const int n = args.size() > 1 ? args[1].toInt() : 1000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 5;

    QTextStream out(stdout);
    out << "One PDF per slip, " << n
        << " slips through Report/Report_print_one.rtm: unlocked (anchor) against\n"
        << "locked with each member's password, rule " << kPattern << " (AES-256, qpdf R6). Each run is a\n"
        << "child process; ms is the files' writing, the rows already in memory.\n\n";
    out.flush();
    bench::checkSameOutput("40 slips read back (locked ones with their passwords)", readBack(false, 40),
                           readBack(true, 40));
    // The processor time of each run too: the locking runs beside the painting, on other threads, so
    // the time the user waits and the work done differ.
    bench::Alternation cpu;
    const auto side = [&](const QString &mode, std::vector<double> &cpuOf) {
        return [&out, &cpuOf, mode, n]() -> double {
            const QStringList f = bench::runChild(mode, n, 5, out);
            if (f.isEmpty() || f[2].toInt() != n) std::exit(1);
            cpuOf.push_back(f[4].toDouble());
            return f[3].toDouble();
        };
    };
    const bench::Alternation a =
        bench::alternate(rounds, side(u"plain"_s, cpu.anchor), side(u"locked"_s, cpu.program));
    for (size_t i = 0; i < cpu.anchor.size(); ++i) cpu.ratio.push_back(cpu.program[i] / cpu.anchor[i]);
    const QByteArray what = u"%1 slips, one file each, elapsed time"_s.arg(n).toUtf8();
    const bool met =
        bench::printComparison(what.constData(), "unlocked files", "locked files ({cid:-6})", a, 1.3);
    const bench::Spread c = bench::spreadOf(cpu.ratio);
    std::printf(
        "processor time (all threads), ratio locked / unlocked: min %.2f  median %.2f  max %.2f "
        "(for information; the goal is on elapsed time)\n",
        c.min, c.median, c.max);
    return met ? 0 : 1;
}
