#pragma once
// The statements of the read-only supplies screens: what was dispensed over a range of
// requisition dates (lists and the two printed reports), and the stock on hand.
#include <QDate>
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace supplies {

// Requisition dates, both ends included; an invalid date leaves its end open.
struct DateRange {
    QDate from;
    QDate to;
};

// One row per batch of the work group with a dispensed line in the range, in batch-key order.
db::SqlText dispensedBatchesSql(db::Connection &connection, const QString &workGroup, const DateRange &range);
// The work group's dispensed lines in the range, in batch-key order.
db::SqlText dispensedLinesSql(db::Connection &connection, const QString &workGroup, const DateRange &range);
// The same lines of one batch.
db::SqlText dispensedBatchLinesSql(db::Connection &connection, const QString &workGroup,
                                   const DateRange &range, const QString &vn);
// Per item, the quantity dispensed to all work groups of the organization in the range (total).
db::SqlText organizationTotalsSql(db::Connection &connection, const QString &orgId, const DateRange &range);
// The printed reports' rows; the range is printed as the texts date1 and date2.
db::SqlText workGroupReportSql(db::Connection &connection, const QString &workGroup, const DateRange &range,
                               const QString &date1, const QString &date2);
db::SqlText organizationReportSql(db::Connection &connection, const QString &orgId, const DateRange &range,
                                  const QString &date1, const QString &date2);

// The work group's stock on hand; a non-empty search keeps the items whose name holds it.
db::SqlText storeListSql(db::Connection &connection, const QString &workGroup, const QString &search);

}  // namespace supplies
