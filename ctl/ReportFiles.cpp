#include "ctl/ReportFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace ctl {

QStringList writeReportFiles(report::Report &report, const QString &folder, QStringList *refused) {
    if (report.splitsIntoFiles()) return report.renderPdfFiles(folder, refused);
    const QString path = QDir(folder).filePath(report.fileTitle() + u".pdf"_s);
    report.renderWholePdf(path);
    return {path};
}

}  // namespace ctl
