/*
 * Chooses between the report's own per-part writer and one whole PDF, and returns the same
 * FilesWritten either way, so the caller lists results alike.
 */
#include "ctl/ReportFiles.h"

#include <QDir>

#include "ctl/Cli.h"
#include "ctl/Progress.h"
#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace ctl {

report::Report::FilesWritten writeReportFiles(report::Report &report, const QString &folder) {
    if (report.splitsIntoFiles()) {
        Progress progress(err(), u"กำลังบันทึกไฟล์ PDF"_s, stderrIsTerminal());
        return report.writePdfFiles(folder, [&](int done, int total) {
            progress(done, total);
            // Always true, so the writing is never cut short from here.
            return true;
        });
    }
    report::Report::FilesWritten files;
    const QString path = QDir(folder).filePath(report.fileTitle() + u".pdf"_s);
    try {
        report.renderWholePdf(path);
        files.written << path;
    } catch (const report::ReportError &e) {
        files.failed.append({path, {}, e.message()});
    }
    return files;
}

}  // namespace ctl
