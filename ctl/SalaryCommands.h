#pragma once
// The salary system's monthly work: importing a month's workbook and publishing it for the portal.
#include <QString>

#include "platform/db/Connection.h"

namespace ctl {

// Imports the rows of the workbook's "data" sheet; a period already in the database is refused
// unless `again`. Returns an Exit code.
int importSalary(db::Connection &c, const QString &file, bool again);

// Publishes every row waiting for the portal. Returns an Exit code.
int publishSalary(db::Connection &c);

}  // namespace ctl
