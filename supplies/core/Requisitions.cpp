/*
 * Adds, corrects, deletes and approves requisition lines (opitems_order rows that draw on an
 * opitems lot) and builds the requisition form's statements. A lot's balance is its quantity less
 * the sum of its lines. addLine and correctLine check that balance inside db::inTransaction only
 * after lockLot has locked and rewritten the lot row, so concurrent draws on one lot take turns.
 * approveBatch stamps paid_pid, which marks a line as dispensed so that deleteLine refuses it.
 * addLine captures the new key before the commit, so settleLostLine can ask whether an unanswered
 * COMMIT stored the line.
 */
#include "supplies/core/Requisitions.h"

#include <QStringList>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/RowEdit.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace supplies {

namespace {

// Ends before any WHERE so that callers append their own. chk shows 'N' for a line still waiting
// and 'Y' for a dispensed one.
constexpr char16_t kRequisitionSelect[] =
    u"select o.*,i.at_monney,l.product_name,l.product_units ,u.user_fullname ,DATE(NOW()) as svt_date  "
    u",if(o.paid_pid is null,'N','Y') chk     from opitems_order o      LEFT JOIN opitems i ON i.id=o.p_id  "
    u"     LEFT JOIN product_main_list l ON l.product_id=i.product_id     LEFT JOIN organize_sub_list s ON "
    u"s.org_sub_id=o.org_sub_id      LEFT JOIN user_regist u ON u.user_cid=o.cid     ";

QString isoDate(const QDate &date) {
    return date.toString(u"yyyy-MM-dd"_s);
}

// A write by key that did not touch exactly the rows it meant: nothing of the unit is kept.
[[noreturn]] void notWritten(quint64 rows, quint64 meant) {
    // The message carries both counts: the rows touched and the rows meant.
    throw db::DbError(
        u"บันทึกไม่สำเร็จ: ปรับปรุงข้อมูล %1 แถว แทนที่จะเป็น %2 แถว รายการนี้ยังไม่ได้บันทึก"_s.arg(rows).arg(meant));
}

void expectRows(quint64 rows, quint64 meant) {
    if (rows != meant) notWritten(rows, meant);
}

// Locks the work group's lot and returns its quantity; nullopt when the group has no such lot.
// The lot's row is written too (its quantity up and back, d_update kept as it was): on a cluster a
// lock holds on one node only, while two writes of one row conflict at commit on any node.
std::optional<qlonglong> lockLot(db::Connection &connection, qlonglong lotId, const QString &workGroup) {
    // Both the id and the work group are in the condition, so another group's lot reads as
    // missing.
    db::SqlText lock(connection);
    lock.lit(u"select qty from opitems where id=")
        .num(lotId)
        .lit(u" and org_sub_id=")
        .str(workGroup)
        .lit(u" FOR UPDATE");
    db::Query lot(connection);
    lot.setSql(lock);
    lot.open();
    if (lot.isEmpty()) return std::nullopt;
    const qlonglong qty = lot.asInt(u"qty"_s);
    // The two writes leave qty unchanged: a lot of 10 goes to 11 and back to 10, and each write
    // must touch exactly one row.
    for (const bool up : {true, false}) {
        db::SqlText touch(connection);
        touch
            .lit(up, u"UPDATE opitems SET qty=qty+1, d_update=d_update WHERE id=",
                 u"UPDATE opitems SET qty=qty-1, d_update=d_update WHERE id=")
            .num(lotId);
        expectRows(connection.execute(touch.text()), 1);
    }
    // The quantity returned is the one read under the lock, before the two writes.
    return qty;
}

}  // namespace

// The aggregate has no GROUP BY, so there is always one row, and SumQty is 0 for a lot without
// lines.
qlonglong requisitionedFromLot(db::Connection &connection, qlonglong lotId) {
    db::Query used(connection);
    used.setSql(lotUsedSql(connection, QString::number(lotId)));
    used.open();
    return used.asInt(u"SumQty"_s);
}

qlonglong lotBalance(db::Connection &connection, qlonglong lotId) {
    db::Query lot(connection);
    lot.setSql(lotSql(connection, QString::number(lotId)));
    lot.open();
    if (lot.isEmpty()) return 0;
    return lot.asInt(u"qty"_s) - requisitionedFromLot(connection, lotId);
}

LineOutcome addLine(db::Connection &connection, const Requester &who, const NewLine &line) {
    // These checks run before any transaction and send nothing to the server.
    if (line.lotId <= 0) return {SaveResult::NoLot};
    if (line.qty < 1) return {SaveResult::BadQuantity};
    qlonglong sent = 0;  // the new line's key, known before the COMMIT is sent
    const auto work = [&]() -> LineOutcome {
        // Reset on each run of the work, so only this run's insert can supply a key to settle.
        sent = 0;
        // Another save from the same lot waits at the lock and then sees this line in its sum.
        const std::optional<qlonglong> lotQty = lockLot(connection, line.lotId, who.workGroup);
        if (!lotQty) return {SaveResult::UnknownLot};
        // Example: a lot of 10 with lines summing to 6 leaves 4. A line of 5 returns NotEnough
        // with 4, and a line of 3 is saved.
        const qlonglong left = *lotQty - requisitionedFromLot(connection, line.lotId);
        if (line.qty > left) return {SaveResult::NotEnough, left};

        db::SqlText insert(connection);
        insert.lit(u"INSERT INTO opitems_order(vn,vstdate,org_sub_id,cid,p_id,qty)   VALUES (")
            .str(line.vn)
            .lit(u",   ")
            .str(isoDate(line.date))
            .lit(u",  ")
            .num(who.workGroup)
            .lit(u",")
            .str(who.cid)
            .lit(u",")
            .num(line.lotId)
            .lit(u",")
            .num(line.qty)
            .lit(u")");
        expectRows(connection.execute(insert.text()), 1);
        sent = qlonglong(connection.lastInsertId());
        // The outcome carries what is left after this line (4 - 3 = 1 when 4 were left) and the
        // new key.
        return {SaveResult::Saved, left - line.qty, sent};
    };
    try {
        return db::inTransaction(connection, work);
    } catch (const db::DbError &e) {
        // The COMMIT went unanswered: ask before anything is sent again.
        if (!e.outcomeUnknown() || sent == 0) throw;
        // Only an unknown outcome with a received key gets here; every other error has been
        // rethrown.
        return settleLostLine(connection, {sent, who, line});
    }
}

LineOutcome settleLostLine(db::Connection &connection, const LostLine &lost) {
    bool stored = false;
    try {
        // The date is not among the compared values. The work group is trimmed and numbered to
        // match how addLine inserted it.
        stored = db::insertStored(connection, u"opitems_order"_s, u"id"_s, lost.id,
                                  {{u"vn"_s, lost.line.vn},
                                   {u"org_sub_id"_s, lost.who.workGroup.trimmed().toLongLong()},
                                   {u"cid"_s, lost.who.cid},
                                   {u"p_id"_s, lost.line.lotId},
                                   {u"qty"_s, lost.line.qty}});
    } catch (const db::DbError &) {
        return {SaveResult::Unreachable, 0, lost.id};
    }
    if (!stored) return {SaveResult::NotStored};
    return {SaveResult::Saved, 0, lost.id};
}

SaveResult saveRequisitionLine(db::Connection &connection, const RequisitionLine &line) {
    // The Requester is built as cid and then work group. The remaining balance and the key are
    // dropped, so callers see only the result.
    return addLine(connection, {line.cid, line.orgSubId}, {line.vn, line.date, line.lotId, line.qty}).result;
}

DeleteResult deleteLine(db::Connection &connection, const Requester &who, qlonglong lineId) {
    // The checks run in order, so a dispensed line of another work group reports OtherWorkGroup,
    // and a dispensed line of another requester reports Dispensed. The stored work group is
    // compared with the requester's trimmed value.
    return db::inTransaction(connection, [&] {
        db::SqlText read(connection);
        read.lit(u"select org_sub_id, cid, paid_pid from opitems_order where id=")
            .num(lineId)
            .lit(u" FOR UPDATE");
        db::Query line(connection);
        line.setSql(read);
        line.open();
        if (line.isEmpty()) return DeleteResult::Gone;
        if (line.asString(u"org_sub_id"_s) != who.workGroup.trimmed()) return DeleteResult::OtherWorkGroup;
        if (!line.isNull(u"paid_pid"_s)) return DeleteResult::Dispensed;
        if (line.asString(u"cid"_s) != who.cid) return DeleteResult::OtherRequester;
        db::SqlText remove(connection);
        // The row is already locked, yet the DELETE repeats paid_pid IS NULL and must remove
        // exactly one row.
        remove.lit(u"DELETE FROM opitems_order WHERE id=").num(lineId).lit(u" AND paid_pid IS NULL");
        expectRows(connection.execute(remove.text()), 1);
        return DeleteResult::Deleted;
    });
}

CorrectionOutcome correctLine(db::Connection &connection, const Requester &who, const LineCorrection &line) {
    // Checked before the transaction, so a quantity below one sends nothing to the server.
    if (line.qty < 1) return {CorrectionResult::BadQuantity};
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    // The baseline is what the form read, with an invalid date standing for NULL on both sides.
    // written holds only the columns whose values differ from it.
    const db::ColumnValues read{{u"vstdate"_s, date(line.readDate)}, {u"qty"_s, line.readQty}};
    db::RowEdit edit{u"opitems_order"_s, u"id"_s, line.id, read,
                     db::changedColumns(read, {{u"vstdate"_s, date(line.date)}, {u"qty"_s, line.qty}})};
    return db::inTransaction(connection, [&]() -> CorrectionOutcome {
        db::SqlText ownGroup(connection);
        ownGroup.lit(u"org_sub_id = ").str(who.workGroup);
        // Checked and locked first; nothing is written while the line differs from what was read.
        const db::RowEdit check{edit.table, edit.keyColumn, edit.key, edit.read, {}};
        switch (db::writeEdit(connection, check, nullptr, &ownGroup)) {
            case db::EditResult::Gone:
                return {CorrectionResult::UnknownLine};
            case db::EditResult::EditedElsewhere:
                return {CorrectionResult::EditedElsewhere};
            case db::EditResult::Saved:
                break;
        }
        // A lowered or unchanged quantity needs no lot check. Example: stored 4, new 6 and 1 left
        // in the lot; the extra 2 exceed 1, so the result is NotEnough with 1.
        if (line.qty > line.readQty) {
            // Only what the line takes beyond its stored quantity must still be in the lot.
            db::SqlText lotOf(connection);
            // The lot is taken from the stored line, which is now locked, not from the form.
            lotOf.lit(u"select p_id from opitems_order where id=").num(line.id);
            db::Query stored(connection);
            stored.setSql(lotOf);
            stored.open();
            const qlonglong lotId = stored.asInt(u"p_id"_s);
            const std::optional<qlonglong> lotQty = lockLot(connection, lotId, who.workGroup);
            // A lot missing for this work group counts as 0 left and always returns NotEnough.
            const qlonglong left = lotQty ? *lotQty - requisitionedFromLot(connection, lotId) : 0;
            if (!lotQty || line.qty - line.readQty > left) return {CorrectionResult::NotEnough, left};
        }
        // With no changed column the write is skipped. A failed write throws through notWritten,
        // reporting 0 rows of 1.
        if (!edit.written.isEmpty() &&
            db::writeEdit(connection, edit, nullptr, &ownGroup) != db::EditResult::Saved)
            notWritten(0, 1);
        return {CorrectionResult::Saved};
    });
}

ApprovalOutcome approveBatch(db::Connection &connection, const Requester &approver, const QString &vn,
                             const QDate &paidOn) {
    return db::inTransaction(connection, [&]() -> ApprovalOutcome {
        // The lines are read and locked first, so the stamp is checked to reach each of them.
        db::SqlText waiting(connection);
        // Only lines still waiting, in this batch and the approver's work group, are locked and
        // counted.
        waiting.lit(u"SELECT id FROM opitems_order WHERE paid_pid is null AND vn=")
            .str(vn)
            .lit(u" AND org_sub_id=")
            .str(approver.workGroup)
            .lit(u" FOR UPDATE");
        db::Query lines(connection);
        lines.setSql(waiting);
        lines.open();
        QStringList ids;
        for (lines.first(); !lines.eof(); lines.next()) ids << lines.asString(u"id"_s);
        // With no waiting line, the count is 0 and nothing is written.
        if (ids.isEmpty()) return {0};

        db::SqlText stamp(connection);
        // The stamp repeats paid_pid is null and names the locked ids. It must touch exactly as
        // many rows, so 3 locked lines need 3 updated.
        stamp.lit(u"UPDATE opitems_order    SET paid_pid=")
            .str(approver.cid)
            .lit(u",paid_vstdate= ")
            .str(isoDate(paidOn))
            .lit(u"       WHERE paid_pid is null     AND id IN (")
            .numList(ids)
            .lit(u")");
        expectRows(connection.execute(stamp.text()), quint64(ids.size()));
        return {qlonglong(ids.size())};
    });
}

db::SqlText lotListSql(db::Connection &connection, const QString &workGroup) {
    db::SqlText sql(connection);
    // use_product is the lot's line sum, or 0 when there are no lines or the sum is below 1. total
    // is qty minus that, and a lot whose total is 0 or less is hidden, such as qty 10 with 10
    // requisitioned.
    sql.lit(
           u"SELECT a.*      FROM (SELECT tmp.*,         IF(SUM(o.qty)< 1 OR SUM(o.qty) IS "
           u"NULL,0,SUM(o.qty))  as use_product,    (tmp.qty - IF(SUM(o.qty)< 1 OR SUM(o.qty) IS "
           u"NULL,0,SUM(o.qty)))  as total       FROM (SELECT "
           u"o.id,o.sn_year,g.product_group_name,o.at_monney,m.product_name,    o.qty,m.product_units  "
           u",o.member,          CONCAT(m.product_name,' (',m.product_units,') ',o.at_monney) as "
           u"product_list       FROM opitems o     LEFT JOIN product_main_list m ON "
           u"m.product_id=o.product_id      LEFT JOIN product_group g ON "
           u"g.product_group_id=m.product_group_id        WHERE o.org_sub_id=")
        .str(workGroup)
        .lit(
            u"        GROUP BY o.id        ORDER BY o.product_id ASC) tmp       LEFT JOIN opitems_order o "
            u"ON o.p_id=tmp.id       GROUP BY tmp.id ) a     WHERE a.total > 0  ");
    return sql;
}

db::SqlText batchLinesSql(db::Connection &connection, const QString &vn) {
    db::SqlText sql(connection);
    // Lists the batch's lines of every work group, since only vn filters.
    sql.lit(
           u"select o.*,i.at_monney,l.product_name,l.product_units    from opitems_order o              "
           u"LEFT JOIN opitems i ON i.id=o.p_id    LEFT JOIN product_main_list l ON "
           u"l.product_id=i.product_id   WHERE vn=")
        .str(vn)
        .lit(u"  ");
    return sql;
}

db::SqlText lotSql(db::Connection &connection, const QString &lotId) {
    db::SqlText sql(connection);
    sql.lit(u"select * from opitems where id=").str(lotId).lit(u"  ");
    return sql;
}

db::SqlText lotUsedSql(db::Connection &connection, const QString &lotId) {
    db::SqlText sql(connection);
    sql.lit(u"select p_id,if(SUM(qty) is null ,0,SUM(qty)) as SumQty from opitems_order    WHERE p_id=")
        .str(lotId)
        .lit(u"  ");
    return sql;
}

db::SqlText openRequisitionsSql(db::Connection &connection, const QString &workGroup, bool byDate) {
    db::SqlText sql(connection);
    // One row per waiting batch. Without byDate, the order is left to the server.
    sql.lit(kRequisitionSelect)
        .lit(u"WHERE o.paid_pid is null    AND s.org_sub_id= ")
        .str(workGroup)
        .lit(u"    GROUP BY o.vn  ");
    if (byDate) sql.lit(u" ORDER BY o.vstdate ASC   ");
    return sql;
}

db::SqlText requisitionSearchSql(db::Connection &connection, const QString &workGroup, const QString &text) {
    // There is no paid_pid condition, so both waiting and dispensed batches are found by requester
    // name.
    db::SqlText sql(connection);
    // The typed text is matched literally: % and _ in it are not wildcards.
    sql.lit(kRequisitionSelect)
        .lit(u"WHERE s.org_sub_id= ")
        .str(workGroup)
        .lit(u"    AND u.user_fullname like ")
        .like(text)
        .lit(u"   GROUP BY o.vn  ");
    return sql;
}

QString requisitionLinesSql() {
    // Uses the named parameters :vn and :sub, which the caller binds, unlike the statements built
    // with SqlText.
    return u"select o.*,i.at_monney,l.product_name,l.product_units    from opitems_order o              "
           u"LEFT JOIN opitems i ON i.id=o.p_id    LEFT JOIN product_main_list l ON "
           u"l.product_id=i.product_id   LEFT JOIN organize_sub_list s ON s.org_sub_id=o.org_sub_id   "
           u"WHERE vn= :vn    AND s.org_sub_id = :sub "_s;
}

}  // namespace supplies
