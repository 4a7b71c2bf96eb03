#pragma once
// Reports written to a folder without a window, under the names the preview's "save as files"
// gives them.
#include <QString>
#include <QStringList>

#include "platform/report/core/Report.h"

namespace ctl {

// One PDF per part of a report that splits into files (named by its layout's group, made safe for
// every system, a repeated name numbered _2, _3 ...), else one PDF named by the layout's title.
// Returns the paths written; each is readable by its owner alone. Files are locked as the report's
// protection says; the parts refused a password get no file and are listed in `refused`.
QStringList writeReportFiles(report::Report &report, const QString &folder, QStringList *refused = nullptr);

}  // namespace ctl
