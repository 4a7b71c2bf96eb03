#pragma once
// Statements and values that the supplies forms share.
#include <QDate>
#include <QDateTime>

#include "platform/db/SqlText.h"

namespace supplies {

// The fiscal year of the server's today: October to December count to the next year.
QString fiscalYearSql();

// The one row describing the user's work group: its organization (org_id, names), full_text
// ("organization :: work group") and vn, the server's current date and time.
db::SqlText workGroupHeaderSql(db::Connection &connection, const QString &orgSubId);

// The batch key of a requisition: "yyyymmdd-hhmmss".
QString batchKey(const QDateTime &moment);

// One requisition line. The lot's balance is checked again on the server while the lot's row is
// locked, so two workstations can never together take more than a lot holds.
struct RequisitionLine {
    QString vn;
    QDate date;
    QString orgSubId;
    QString cid;
    qlonglong lotId = 0;
    qlonglong qty = 0;
};
enum class SaveResult { Saved, NotEnough, UnknownLot };
SaveResult saveRequisitionLine(db::Connection &connection, const RequisitionLine &line);

// Everything requisitioned from the lot so far (0 when nothing).
qlonglong requisitionedFromLot(db::Connection &connection, qlonglong lotId);

// The lot's quantity less everything requisitioned from it (no lines count as 0).
qlonglong lotBalance(db::Connection &connection, qlonglong lotId);

}  // namespace supplies
