#pragma once
// Statements and values that the supplies forms share.
#include "platform/db/SqlText.h"

#include <QDateTime>

namespace supplies {

// The fiscal year of the server's today: October to December count to the next year.
QString fiscalYearSql();

// The one row describing the user's work group: its organization (org_id, names), full_text
// ("organization :: work group") and vn, the server's current date and time.
db::SqlText workGroupHeaderSql(db::Connection &connection, const QString &orgSubId);

// The batch key of a requisition: "yyyymmdd-hhmmss".
QString batchKey(const QDateTime &moment);

}  // namespace supplies
