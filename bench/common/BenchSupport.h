#pragma once
// What the benchmarks share: this process's peak memory, one measurement run in a child process of
// its own (so that its peak is its own), and the private server that bench/with-server.sh starts.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

#include "platform/db/Connection.h"

namespace bench {

// Peak resident memory of this process in kilobytes, -1 where unknown. On Linux it is the VmHWM of
// /proc/self/status: ru_maxrss would also count the process this one was forked from (Linux keeps
// its peak across exec), so a measurement child of a large parent would show the parent's size.
inline long peakKb() {
#if defined(Q_OS_LINUX)
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(status);
        if (kb >= 0) return kb;
    }
#endif
#if defined(Q_OS_UNIX)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return -1;
#endif
}

// Runs this program as "run MODE COUNT" and returns the fields of the one line it prints; empty
// (after saying so on out) when the child failed or printed fewer than minFields.
inline QStringList runChild(const QString &mode, int count, qsizetype minFields, QTextStream &out) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("run"), mode, QString::number(count)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        out << mode << " " << count << ": failed\n";
        return {};
    }
    QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < minFields) {
        out << mode << " " << count << ": unexpected output\n";
        return {};
    }
    fields.last() = fields.last().trimmed();
    return fields;
}

// LibreOffice's soffice (VARNEL_BENCH_SOFFICE, else from PATH); empty, after saying how to install
// it, when there is none.
inline QString soffice(QTextStream &out) {
    QString path = qEnvironmentVariable("VARNEL_BENCH_SOFFICE");
    if (path.isEmpty()) path = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (path.isEmpty()) out << "soffice not found: apt-get install libreoffice-calc-nogui\n";
    return path;
}

// Opens connection on the database that bench/with-server.sh loaded (VARNEL_BENCH_* variables).
inline void openBenchDatabase(db::Connection &connection) {
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(qEnvironmentVariable("VARNEL_BENCH_PORT").toInt());
    connection.setUser(qEnvironmentVariable("VARNEL_BENCH_USER"));
    connection.setPassword(qEnvironmentVariable("VARNEL_BENCH_PASSWORD"));
    connection.setDatabase(qEnvironmentVariable("VARNEL_BENCH_DB"));
    connection.open();
}

// Minimum, median and maximum of a set of figures.
struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// The figures of the anchor and of the program, one per round, and their ratio per round.
struct Alternation {
    std::vector<double> anchor, program, ratio;
};

// Runs the anchor and the program alternately, `rounds` times each (the anchor first in even rounds,
// the program first in odd ones, so that neither always runs on a warmer machine). Each function
// returns its own figure for one run (milliseconds, kilobytes...).
inline Alternation alternate(int rounds, const std::function<double()> &anchor,
                             const std::function<double()> &program) {
    Alternation a;
    for (int i = 0; i < rounds; ++i) {
        double x = 0, y = 0;
        if (i % 2 == 0) {
            x = anchor();
            y = program();
        } else {
            y = program();
            x = anchor();
        }
        a.anchor.push_back(x);
        a.program.push_back(y);
        a.ratio.push_back(x > 0 ? y / x : 0);
    }
    return a;
}

// Prints one comparison: the anchor's and the program's figures, then the ratio program/anchor as
// minimum, median and maximum over the rounds beside its goal, and whether the median meets it.
// Returns whether it does.
inline bool printComparison(const char *what, const char *anchorName, const char *programName,
                            const Alternation &a, double goal, const char *unit = "ms") {
    const Spread x = spreadOf(a.anchor), y = spreadOf(a.program), r = spreadOf(a.ratio);
    std::printf("%s (%zu rounds, alternating)\n", what, a.ratio.size());
    std::printf("  %-44s %10s %10s %10s\n", "", "min", "median", "max");
    std::printf("  anchor:  %-35s %10.1f %10.1f %10.1f %s\n", anchorName, x.min, x.median, x.max, unit);
    std::printf("  program: %-35s %10.1f %10.1f %10.1f %s\n", programName, y.min, y.median, y.max, unit);
    const bool met = r.median <= goal;
    std::printf("  ratio program / anchor %22s %10.2f %10.2f %10.2f   goal <= %.2f: %s\n", "", r.min,
                r.median, r.max, goal, met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met;
}

// Stops the benchmark when the two sides did not produce the same output: a faster program that
// computes something else proves nothing.
inline void checkSameOutput(const char *what, const QString &anchor, const QString &program) {
    if (anchor != program) {
        std::printf("output check FAILED: %s\n  anchor:  %s\n  program: %s\n", what, qPrintable(anchor),
                    qPrintable(program));
        std::fflush(stdout);
        std::exit(1);
    }
    std::printf("output check: %s identical (%s)\n", what, qPrintable(anchor.left(60)));
}

// A digest of a sequence of texts, each length-prefixed so that ("ab","c") and ("a","bc") differ.
class Digest {
public:
    void add(QStringView text) {
        const qsizetype n = text.size();
        hash_.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
        hash_.addData(QByteArrayView(reinterpret_cast<const char *>(text.data()), n * 2));
    }
    void addNull() { add(u"\x01NULL\x01"); }
    QString hex() { return QString::fromLatin1(hash_.result().toHex()); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

}  // namespace bench
