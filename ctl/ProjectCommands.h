#pragma once
// The projects exports: the five-year list, and a fiscal year's projects or budget summary.
#include <QString>

#include "platform/db/Connection.h"

namespace ctl {

// Returns an Exit code.
int exportFiveYear(db::Connection &c, const QString &file);
int exportProjects(db::Connection &c, const QString &year, const QString &file, bool summary);

}  // namespace ctl
