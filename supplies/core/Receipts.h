#pragma once
// Stock receipts: the lots a work group records into its store, and the statements of the receipt
// form's lists.
#include <QDate>
#include <QString>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowEdit.h"
#include "platform/db/SqlText.h"
#include "supplies/core/SuppliesSql.h"

namespace supplies {

// A lot as the receipt form holds it. A null text is stored as NULL.
struct LotInput {
    qlonglong id = 0;   // 0: a new lot
    QString productId;  // a new lot's item
    QDate vstdate;      // invalid: none
    std::optional<qlonglong> snYear;
    std::optional<qlonglong> qty;  // nullopt: not a whole number
    QString atMonney;
    QString member;
    // A stored lot: its columns as this desk read them (lotColumns of the lot as read).
    db::ColumnValues read;
};
// The columns a person edits of a lot (vstdate, sn_year, qty, at_monney, member) with its values.
db::ColumnValues lotColumns(const LotInput &lot);
// The lot in row `row` of a list of opitems rows as it was read, without a pending change.
LotInput lotAsRead(const db::Query &rows, int row);

enum class LotResult {
    Saved,
    NoItem,
    QtyBelowOne,
    BelowRequisitioned,
    UnknownLot,
    EditedElsewhere,  // another desk changed the lot since `read`: nothing was written
    NotStored,        // the connection was lost before the new lot was stored: nothing was written
    Unreachable,      // a new lot's COMMIT went unanswered and the server cannot be asked yet
};
struct LotOutcome {
    LotResult result = LotResult::Saved;
    qlonglong id = 0;             // the lot written (Saved); the key the server gave it (Unreachable)
    qlonglong requisitioned = 0;  // already taken from the lot (BelowRequisitioned)
};
// A new lot needs an item of the catalogue and at least one unit; it is recorded for the
// requester's work group and citizen number. A stored lot of the work group is written only in the
// columns that differ from `read`, and only while it still holds `read`; it keeps at least one unit
// and never fewer than were requisitioned from it, checked while its row is locked.
// When the answer to a new lot's COMMIT is lost, the server is asked whether the lot is there before
// anything else is sent: Saved, NotStored, or Unreachable (see settleLostLot).
LotOutcome saveLot(db::Connection &connection, const Requester &who, const LotInput &lot);

// A new lot whose COMMIT went unanswered: the key the server gave it and what was sent.
struct LostLot {
    qlonglong id = 0;
    Requester who;
    LotInput lot;
};
// Whether the server kept it: Saved (with its id), NotStored, or Unreachable when it cannot be asked.
// Sends nothing but that question.
LotOutcome settleLostLot(db::Connection &connection, const LostLot &lost);

// The work group's names.
db::SqlText workGroupSql(db::Connection &connection, const QString &workGroup);
// The catalogue's items, every one or (searching) those whose name holds `search`.
db::SqlText itemsSql(db::Connection &connection, const Requester &who, const QString &search, bool searching);
// The work group's lots of an item, newest first.
db::SqlText lotHistorySql(db::Connection &connection, const QString &workGroup, const QString &item);
// One row for the work group and the item: received (total), requisitioned (p_total) and what
// remains (a_total), also when nothing was received.
db::SqlText itemStockSql(db::Connection &connection, const QString &workGroup, const QString &item);

}  // namespace supplies
