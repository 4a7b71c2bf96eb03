#pragma once
// Statements and values that the supplies forms share.
#include <QDate>
#include <QDateTime>

#include "platform/db/SqlText.h"

namespace supplies {

// Who acts: the logged-in user's citizen number and work group (org_sub_id), as the form has them.
struct Requester {
    QString cid;
    QString workGroup;
};

// The fiscal year of the server's today: October to December count to the next year.
QString fiscalYearSql();

// The one row describing the user's work group: its organization (org_id, names), full_text
// ("organization :: work group") and vn, the server's current date and time.
db::SqlText workGroupHeaderSql(db::Connection &connection, const QString &orgSubId);

// The batch key of a requisition: "yyyymmdd-hhmmss".
QString batchKey(const QDateTime &moment);

}  // namespace supplies
