#pragma once
// What the benchmarks share: this process's peak memory, one measurement run in a child process of
// its own (so that its peak is its own), and the private server that bench/with-server.sh starts.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

#include "platform/db/Connection.h"

namespace bench {

// Peak resident memory of this process in kilobytes (Linux's ru_maxrss), -1 where unknown.
inline long peakKb() {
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

// Opens connection on the database that bench/with-server.sh loaded (VARNEL_BENCH_* variables).
inline void openBenchDatabase(db::Connection &connection) {
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(qEnvironmentVariable("VARNEL_BENCH_PORT").toInt());
    connection.setUser(qEnvironmentVariable("VARNEL_BENCH_USER"));
    connection.setPassword(qEnvironmentVariable("VARNEL_BENCH_PASSWORD"));
    connection.setDatabase(qEnvironmentVariable("VARNEL_BENCH_DB"));
    connection.open();
}

}  // namespace bench
