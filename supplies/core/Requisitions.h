#pragma once
// Requisition lines: what a user takes from a lot of the work group's store, how a line is deleted
// or corrected, and how a staff member dispenses a batch. Every write keeps a lot's lines within
// its quantity: the lot's row is locked (and written) while its balance is checked.
#include <QDate>
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "supplies/core/SuppliesSql.h"

namespace supplies {

// A new line of the batch `vn`, drawing `qty` from lot `lotId` (an opitems.id).
struct NewLine {
    QString vn;
    QDate date;
    qlonglong lotId = 0;
    qlonglong qty = 0;
};
enum class SaveResult {
    Saved,
    NotEnough,
    UnknownLot,
    NoLot,
    BadQuantity,
    NotStored,    // the connection was lost before the line was stored: nothing was written
    Unreachable,  // the line's COMMIT went unanswered and the server cannot be asked yet
};
struct LineOutcome {
    SaveResult result = SaveResult::Saved;
    qlonglong left = 0;  // the lot's balance when it was checked (NotEnough)
    qlonglong id = 0;    // the new line (Saved); the key the server gave it (Unreachable)
};
// Refuses no lot chosen, a quantity below 1, a lot that is not the work group's, and a quantity
// above the lot's balance; otherwise inserts the line. When the answer to its COMMIT is lost, the
// server is asked whether the line is there before anything else is sent (see settleLostLine).
LineOutcome addLine(db::Connection &connection, const Requester &who, const NewLine &line);

// A new line whose COMMIT went unanswered: the key the server gave it and what was sent.
struct LostLine {
    qlonglong id = 0;
    Requester who;
    NewLine line;
};
// Whether the server kept it: Saved (with its id), NotStored, or Unreachable when it cannot be asked.
// Sends nothing but that question.
LineOutcome settleLostLine(db::Connection &connection, const LostLine &lost);

// The same with the requester inside the line.
struct RequisitionLine {
    QString vn;
    QDate date;
    QString orgSubId;
    QString cid;
    qlonglong lotId = 0;
    qlonglong qty = 0;
};
SaveResult saveRequisitionLine(db::Connection &connection, const RequisitionLine &line);

// Only the requester's own, undispensed line of the work group goes.
enum class DeleteResult { Deleted, Gone, OtherWorkGroup, OtherRequester, Dispensed };
DeleteResult deleteLine(db::Connection &connection, const Requester &who, qlonglong lineId);

// A staff member's correction of a line's date and quantity before dispensing. Only what differs
// from what the desk read is written, and only while the line still holds it (EditedElsewhere). A
// raised quantity must fit in what its lot has left; as for a new line, nothing below 1 (BadQuantity).
struct LineCorrection {
    qlonglong id = 0;
    QDate date;  // invalid: none
    qlonglong qty = 0;
    QDate readDate;  // the line as the desk read it
    qlonglong readQty = 0;
};
enum class CorrectionResult { Saved, NotEnough, UnknownLine, BadQuantity, EditedElsewhere };
struct CorrectionOutcome {
    CorrectionResult result = CorrectionResult::Saved;
    qlonglong left = 0;  // the lot's balance when it was checked (NotEnough)
};
CorrectionOutcome correctLine(db::Connection &connection, const Requester &who, const LineCorrection &line);

// Stamps every undispensed line of batch `vn` in the approver's work group with the approver and
// the dispensing date. Returns how many lines it stamped: 0 when nothing of the batch was waiting.
struct ApprovalOutcome {
    qlonglong approved = 0;
};
ApprovalOutcome approveBatch(db::Connection &connection, const Requester &approver, const QString &vn,
                             const QDate &paidOn);

// Everything requisitioned from the lot so far (0 when nothing).
qlonglong requisitionedFromLot(db::Connection &connection, qlonglong lotId);

// The lot's quantity less everything requisitioned from it (no lines count as 0).
qlonglong lotBalance(db::Connection &connection, qlonglong lotId);

// The requisition form's lists: the work group's lots with a balance above 0, the lines of a batch,
// and the chosen lot's row and its requisitioned sum (SumQty).
db::SqlText lotListSql(db::Connection &connection, const QString &workGroup);
db::SqlText batchLinesSql(db::Connection &connection, const QString &vn);
db::SqlText lotSql(db::Connection &connection, const QString &lotId);
db::SqlText lotUsedSql(db::Connection &connection, const QString &lotId);

// The dispensing form's lists: the work group's batches waiting for dispensing (by date: oldest
// first), every batch of the work group whose requester's name holds `text`, and the lines of one
// batch of the work group (parameters :vn and :sub).
db::SqlText openRequisitionsSql(db::Connection &connection, const QString &workGroup, bool byDate);
db::SqlText requisitionSearchSql(db::Connection &connection, const QString &workGroup, const QString &text);
QString requisitionLinesSql();

}  // namespace supplies
