#include "ctl/ReportFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace ctl {

QStringList writeReportFiles(report::Report &report, const QString &folder) {
    if (report.splitsIntoFiles()) return report.renderPdfFiles(folder);
    const QString path = QDir(folder).filePath(report.fileTitle() + u".pdf"_s);
    report.renderPdf(path);
    return {path};
}

}  // namespace ctl
