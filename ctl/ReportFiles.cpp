#include "ctl/ReportFiles.h"

#include <QDir>
#include <QHash>

#include "platform/core/FileNames.h"

using namespace Qt::StringLiterals;

namespace ctl {

QStringList writeReportFiles(report::Report &report, const QString &folder) {
    const report::Layout &l = report.layout();
    const QString title = files::safeName(l.documentTitle.isEmpty() ? l.name : l.documentTitle);
    const QDir dir(folder);
    if (!report.splitsIntoFiles()) {
        const QString path = dir.filePath(title + u".pdf"_s);
        report.renderPdf(path);
        return {path};
    }
    const QVector<report::Report::FilePart> parts = report.fileParts();
    QHash<QString, int> used;  // lower case: names that differ only in case are one file on Windows
    QStringList written;
    for (int i = 0; i < parts.size(); ++i) {
        const report::Report::FilePart &part = parts.at(i);
        const QString base =
            files::safeName(part.name.isEmpty() ? u"%1_%2"_s.arg(title).arg(i + 1) : part.name);
        const int seen = ++used[base.toLower()];
        const QString path = dir.filePath((seen > 1 ? u"%1_%2"_s.arg(base).arg(seen) : base) + u".pdf"_s);
        report.renderPdf(path, part.firstPage, part.lastPage);
        written << path;
    }
    return written;
}

}  // namespace ctl
