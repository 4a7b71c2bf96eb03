#pragma once
// Stock receipts: the lots a work group records into its store, and the statements of the receipt
// form's lists.
#include <QDate>
#include <QString>
#include <optional>

#include "platform/db/Connection.h"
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
};
enum class LotResult { Saved, NoItem, QtyBelowOne, BelowRequisitioned, UnknownLot };
struct LotOutcome {
    LotResult result = LotResult::Saved;
    qlonglong id = 0;             // the lot written (Saved)
    qlonglong requisitioned = 0;  // already taken from the lot (BelowRequisitioned)
};
// A new lot needs an item of the catalogue and at least one unit; it is recorded for the
// requester's work group and citizen number. A stored lot of the work group keeps at least one
// unit and never fewer than were requisitioned from it; its row stays locked while that is checked.
LotOutcome saveLot(db::Connection &connection, const Requester &who, const LotInput &lot);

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
