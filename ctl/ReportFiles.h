#pragma once
// Reports written to a folder without a window, under the names the preview's "save as files"
// gives them.
#include <QString>
#include <QStringList>

#include "platform/report/core/Report.h"

namespace ctl {

// One PDF per part of a report that splits into files (named by its layout's group, made safe for every
// system, a repeated name numbered _2, _3 ...), else one PDF named by the layout's title. Each file
// is readable by its owner alone and locked as the report's protection says; the parts refused a
// password get no file, and a file that cannot be written does not stop the others: both are in
// what is returned. The parts' progress goes to standard error while it is a terminal.
report::Report::FilesWritten writeReportFiles(report::Report &report, const QString &folder);

}  // namespace ctl
