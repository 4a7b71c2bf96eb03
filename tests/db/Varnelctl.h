#pragma once
// varnelctl run as a process against the test server, as an administrator runs it: the program's
// settings file names the server and the database and holds no account, the deployment file is
// `deploy`, and both passwords come from the environment: the test account's as the maintenance
// account's (--db-user), `password` as the person's (--login).
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/TestDb.h"
#include "tests/support/WriteFailures.h"

namespace varnelctl {

struct Run {
    int exitCode = -1;  // -1: did not finish; -2: crashed
    QString out, err;
};

// fileSizeLimit >= 0: the command writes no file past that many bytes, as on a full disk.
inline Run run(const QTemporaryDir &tmp, const QString &database, const QString &deploy,
               const QStringList &args, const QString &password, qint64 fileSizeLimit = -1) {
    using namespace Qt::StringLiterals;
    const testdb::Server s = testdb::server();
    const QString ini = tmp.filePath(u"connect_p.ini"_s);
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(u"[setting2]\r\nServer=%1\r\nDatabase=%2\r\nPort=%3\r\n"_s
                .arg(s.host, database, QString::number(s.port))
                .toUtf8());
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"XDG_RUNTIME_DIR"_s);  // as from cron, without a login session
    env.insert(u"VARNELAPP_SETTINGS"_s, ini);
    env.insert(u"VARNELAPP_DEPLOY"_s, deploy);
    env.insert(u"VARNELAPP_REPORT_DIR"_s, testdb::sourcePath(u"Report"_s));
    env.insert(u"VARNELCTL_DB_PASSWORD"_s, s.password);
    env.insert(u"VARNELCTL_PASSWORD"_s, password);
    // In the sanitizer build the leak checker's own tracer now and then crashes as a short-lived
    // process exits (a known fault of the tool, not a leak), failing a command that did its work. The
    // commands run here without it; the suites leak-check the same code where they call it in-process.
    env.insert(u"LSAN_OPTIONS"_s, u"detect_leaks=0"_s);
    QProcess p;
    p.setProcessEnvironment(env);
#if defined(Q_OS_UNIX)
    if (fileSizeLimit >= 0) writefail::limitFileSize(p, fileSizeLimit);
#endif
    p.start(QStringLiteral(VARNELCTL_PATH), args);
    Run r;
    if (!p.waitForFinished(120000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace varnelctl
