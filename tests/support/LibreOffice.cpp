/*
 * Runs LibreOffice's soffice in headless mode to convert one file, then reports the path of the
 * file made, or empty with soffice's merged output (or the reason it was not found) in log.
 */
#include "tests/support/LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace testdb {

QString convertWithLibreOffice(const QString &source, const QString &format, const QString &outDir,
                               const QString &profileDir, QString *log, const QString &inFilter) {
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty()) {
        *log = u"soffice not found (apt-get install libreoffice-calc-nogui)"_s;
        return {};
    }
    QStringList args{u"-env:UserInstallation="_s + QUrl::fromLocalFile(profileDir).toString(),
                     u"--headless"_s, u"--norestore"_s};
    if (!inFilter.isEmpty()) args << u"--infilter="_s + inFilter;
    args << u"--convert-to"_s << format << u"--outdir"_s << outDir << source;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, args);
    // Waits at most 300000 ms (five minutes); a hung soffice is killed, and whatever it printed so
    // far still goes to log.
    if (!p.waitForFinished(300000)) p.kill();
    *log = QString::fromUtf8(p.readAll());
    const QString extension = format.section(u':', 0, 0);
    // For example, format "xlsx:Calc MS Excel 2007 XML" with source /tmp/a.b.csv gives
    // outDir/a.b.xlsx; success is judged only by whether that file exists afterwards.
    const QString made = QDir(outDir).filePath(QFileInfo(source).completeBaseName() + u"."_s + extension);
    return QFileInfo::exists(made) ? made : QString();
}

}  // namespace testdb
