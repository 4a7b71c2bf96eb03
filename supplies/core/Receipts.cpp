/*
 * Records a work group's stock lots (opitems rows) and builds the statements of the receipt form's
 * lists. saveLot sends a stored lot (id > 0) to updateLot and a new one to insertLot, each inside
 * db::inTransaction. When the answer to a new lot's COMMIT is lost, settleLostLot asks the server
 * about the key that insertLot received before the commit. lotAsRead makes `read` from lotColumns
 * of the values as fetched, and updateLot compares the form's lotColumns against it so that only
 * changed columns are written.
 */
#include "supplies/core/Receipts.h"

#include <algorithm>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "supplies/core/Requisitions.h"

using namespace Qt::StringLiterals;

namespace supplies {

namespace {

// A null text becomes SQL NULL, while an empty but non-null text is stored as an empty string.
void textOrNull(db::SqlText &sql, const QString &value) {
    if (value.isNull())
        sql.lit(u"NULL");
    else
        sql.str(value);
}

void numberOrNull(db::SqlText &sql, const std::optional<qlonglong> &value) {
    if (value)
        sql.num(*value);
    else
        sql.lit(u"NULL");
}

// An invalid date is written as NULL, and a valid one as yyyy-MM-dd text.
void dateOrNull(db::SqlText &sql, const QDate &date) {
    if (date.isValid())
        sql.str(date.toString(u"yyyy-MM-dd"_s));
    else
        sql.lit(u"NULL");
}

// Throws DbError carrying the affected row count when a write touched any number of rows other
// than one, so the caller never reaches its Saved outcome.
void expectOneRow(quint64 rows) {
    if (rows != 1)
        throw db::DbError(u"บันทึกไม่สำเร็จ: ปรับปรุงข้อมูล %1 แถว แทนที่จะเป็น 1 แถว รายการนี้ยังไม่ได้บันทึก"_s.arg(rows));
}

// `sent`: the key of the row inserted, known before the COMMIT is sent.
LotOutcome insertLot(db::Connection &connection, const Requester &who, const LotInput &lot, qlonglong *sent) {
    db::SqlText find(connection);
    find.lit(u"SELECT product_id FROM product_main_list WHERE product_id = ").str(lot.productId);
    db::Query item(connection);
    item.setSql(find);
    // An empty product id skips the query, which leaves item inactive, so the next check reports
    // NoItem without asking the server.
    if (!lot.productId.isEmpty()) item.open();
    if (!item.isActive() || item.isEmpty()) return {LotResult::NoItem};
    // The quantity is checked after the item, so an unknown item with zero units reports NoItem.
    if (!lot.qty || *lot.qty < 1) return {LotResult::QtyBelowOne};

    db::SqlText insert(connection);
    // product_id is written from the row found, not from the typed text. The work group goes in as
    // a number and the citizen number as text.
    insert
        .lit(
            u"INSERT INTO opitems (org_sub_id, cid, product_id, vstdate, sn_year, qty, at_monney, member) "
            u"VALUES (")
        .num(who.workGroup)
        .lit(u", ")
        .str(who.cid)
        .lit(u", ")
        .num(item.asInt(u"product_id"_s))
        .lit(u", ");
    dateOrNull(insert, lot.vstdate);
    insert.lit(u", ");
    numberOrNull(insert, lot.snYear);
    insert.lit(u", ").num(*lot.qty).lit(u", ");
    textOrNull(insert, lot.atMonney);
    insert.lit(u", ");
    textOrNull(insert, lot.member);
    insert.lit(u")");
    // The key is read right after the insert, so saveLot still holds it if the COMMIT's answer is
    // lost.
    expectOneRow(connection.execute(insert.text()));
    *sent = qlonglong(connection.lastInsertId());
    return {LotResult::Saved, *sent};
}

LotOutcome updateLot(db::Connection &connection, const Requester &who, const LotInput &lot) {
    db::SqlText ownLot(connection);
    ownLot.lit(u"org_sub_id = ").str(who.workGroup);
    // With no columns in `written`, the first writeEdit writes nothing and only compares the
    // stored row with `read` under the work group condition.
    db::RowEdit edit{u"opitems"_s, u"id"_s, lot.id, lot.read, {}};
    // The check locks the row until commit, so no requisition draws on the lot between the stock
    // rules and the write.
    switch (db::writeEdit(connection, edit, nullptr, &ownLot)) {
        case db::EditResult::Gone:
            return {LotResult::UnknownLot};
        case db::EditResult::EditedElsewhere:
            return {LotResult::EditedElsewhere, lot.id};
        case db::EditResult::Saved:
            break;
    }
    // Example: a read qty of 5 and a form qty of 8, with the other columns equal, leaves only qty
    // in written.
    edit.written = db::changedColumns(lot.read, lotColumns(lot));
    const bool qtyChanged = std::any_of(edit.written.cbegin(), edit.written.cend(),
                                        [](const auto &c) { return c.first == u"qty"_s; });
    // The quantity rules apply only when qty is among the changed columns. Example: lowering qty
    // to 8 while 10 were requisitioned returns BelowRequisitioned carrying 10.
    if (qtyChanged) {
        if (!lot.qty || *lot.qty < 1) return {LotResult::QtyBelowOne};
        const qlonglong used = requisitionedFromLot(connection, lot.id);
        if (*lot.qty < used) return {LotResult::BelowRequisitioned, lot.id, used};
    }
    // When nothing changed, the check alone counts as the save.
    if (edit.written.isEmpty()) return {LotResult::Saved, lot.id};
    // The second call uses the same `read`, and any result other than Saved throws instead of
    // becoming an outcome.
    if (db::writeEdit(connection, edit, nullptr, &ownLot) != db::EditResult::Saved)
        throw db::DbError(u"บันทึกไม่สำเร็จ: รายการรับเข้าเปลี่ยนไประหว่างบันทึก รายการนี้ยังไม่ได้บันทึก"_s);
    return {LotResult::Saved, lot.id};
}

}  // namespace

// Absent values map to a null QVariant, so a column read as NULL and left empty on the form
// compares as equal.
db::ColumnValues lotColumns(const LotInput &lot) {
    const auto text = [](const QString &t) { return t.isNull() ? QVariant() : QVariant(t); };
    const auto number = [](const std::optional<qlonglong> &n) { return n ? QVariant(*n) : QVariant(); };
    return {{u"vstdate"_s, lot.vstdate.isValid() ? QVariant(lot.vstdate) : QVariant()},
            {u"sn_year"_s, number(lot.snYear)},
            {u"qty"_s, number(lot.qty)},
            {u"at_monney"_s, text(lot.atMonney)},
            {u"member"_s, text(lot.member)}};
}

LotInput lotAsRead(const db::Query &rows, int row) {
    const auto stored = [&](const QString &name) {
        const int column = rows.fieldIndex(name);
        return db::Dataset::typed(rows.fields().at(column), rows.value(row, column));
    };
    const auto number = [](const QVariant &v) {
        return v.isNull() ? std::nullopt : std::optional(v.toLongLong());
    };
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    LotInput lot;
    lot.id = stored(u"id"_s).toLongLong();
    lot.productId = text(stored(u"product_id"_s));
    lot.vstdate = stored(u"vstdate"_s).toDate();
    lot.snYear = number(stored(u"sn_year"_s));
    lot.qty = number(stored(u"qty"_s));
    lot.atMonney = text(stored(u"at_monney"_s));
    lot.member = text(stored(u"member"_s));
    // `read` is built from the same values, so a lot that was just read has no changed columns.
    lot.read = lotColumns(lot);
    return lot;
}

LotOutcome settleLostLot(db::Connection &connection, const LostLot &lost) {
    bool stored = false;
    try {
        // The work group and the item are trimmed and turned into numbers, matching the numeric
        // form in which insertLot wrote them.
        stored = db::insertStored(connection, u"opitems"_s, u"id"_s, lost.id,
                                  {{u"org_sub_id"_s, lost.who.workGroup.trimmed().toLongLong()},
                                   {u"cid"_s, lost.who.cid},
                                   {u"product_id"_s, lost.lot.productId.trimmed().toLongLong()},
                                   {u"qty"_s, lost.lot.qty ? QVariant(*lost.lot.qty) : QVariant()}});
    } catch (const db::DbError &) {
        // When the server cannot be asked, the outcome keeps the key so the question can be asked
        // again.
        return {LotResult::Unreachable, lost.id};
    }
    if (!stored) return {LotResult::NotStored};
    return {LotResult::Saved, lost.id};
}

LotOutcome saveLot(db::Connection &connection, const Requester &who, const LotInput &lot) {
    if (lot.id > 0) return db::inTransaction(connection, [&] { return updateLot(connection, who, lot); });
    qlonglong sent = 0;
    try {
        return db::inTransaction(connection, [&] {
            // Each run of the work starts at 0, so only a key from this run's insert can be used
            // to settle.
            sent = 0;
            return insertLot(connection, who, lot, &sent);
        });
    } catch (const db::DbError &e) {
        // The COMMIT went unanswered: ask before anything is sent again.
        if (!e.outcomeUnknown() || sent == 0) throw;
        // Reached only when the outcome is unknown and a key was received; every other error has
        // been rethrown.
        return settleLostLot(connection, {sent, who, lot});
    }
}

db::SqlText workGroupSql(db::Connection &connection, const QString &workGroup) {
    db::SqlText sql(connection);
    sql.lit(u"select * from organize_sub_list where org_sub_id=").str(workGroup).lit(u"  ");
    return sql;
}

// The work group and citizen number are repeated as sub_id and cid in every row, and date_key is
// the server's date. Without searching, every item is listed.
db::SqlText itemsSql(db::Connection &connection, const Requester &who, const QString &search,
                     bool searching) {
    db::SqlText sql(connection);
    sql.lit(u"  select *,concat(product_name,' : ',product_units) fullname, DATE(NOW()) as date_key ,   ")
        .str(who.workGroup)
        .lit(u" as sub_id ,")
        .str(who.cid)
        .lit(u" as cid  from product_main_list ");
    // The typed text is matched literally: % and _ in it are not wildcards.
    if (searching) sql.lit(u" where product_name like ").like(search).lit(u" ");
    sql.lit(u" order by product_id ASC ");
    return sql;
}

db::SqlText lotHistorySql(db::Connection &connection, const QString &workGroup, const QString &item) {
    db::SqlText sql(connection);
    // Ordering by id after vstdate puts the later-keyed of two same-day lots first.
    sql.lit(u"   SELECT * FROM opitems     WHERE org_sub_id=")
        .str(workGroup)
        .lit(u"   AND product_id=")
        .str(item)
        .lit(u"   ORDER BY vstdate DESC,id DESC ");
    return sql;
}

// The received side is an aggregate without grouping, so it always answers; the requisitioned
// side joins to it.
db::SqlText itemStockSql(db::Connection &connection, const QString &workGroup, const QString &item) {
    db::SqlText sql(connection);
    // Example: 12 received and 5 requisitioned give total 12, p_total 5 and a_total 7. With
    // nothing received, all three are 0.
    sql.lit(
           u"SELECT r.org_sub_id, r.product_id, r.total, COALESCE(q.p_total,0) AS p_total, "
           u"r.total-COALESCE(q.p_total,0) AS a_total  FROM (SELECT ")
        .str(workGroup)
        .lit(u" AS org_sub_id, ")
        .str(item)
        .lit(u" AS product_id, COALESCE(SUM(qty),0) AS total FROM opitems  WHERE org_sub_id=")
        .str(workGroup)
        .lit(u" AND product_id=")
        .str(item)
        .lit(
            u") r  LEFT JOIN (SELECT i.org_sub_id, i.product_id, SUM(o.qty) AS p_total  FROM opitems_order o "
            u"JOIN opitems i ON i.id=o.p_id  WHERE i.org_sub_id=")
        .str(workGroup)
        .lit(u" AND i.product_id=")
        .str(item)
        .lit(
            u" GROUP BY i.org_sub_id, i.product_id) q ON q.org_sub_id=r.org_sub_id AND "
            u"q.product_id=r.product_id ");
    return sql;
}

}  // namespace supplies
