#include "supplies/core/Receipts.h"

#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "supplies/core/Requisitions.h"

using namespace Qt::StringLiterals;

namespace supplies {

namespace {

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

void dateOrNull(db::SqlText &sql, const QDate &date) {
    if (date.isValid())
        sql.str(date.toString(u"yyyy-MM-dd"_s));
    else
        sql.lit(u"NULL");
}

void expectOneRow(quint64 rows) {
    if (rows != 1)
        throw db::DbError(u"บันทึกไม่สำเร็จ: ปรับปรุงข้อมูล %1 แถว แทนที่จะเป็น 1 แถว รายการนี้ยังไม่ได้บันทึก"_s.arg(rows));
}

LotOutcome insertLot(db::Connection &connection, const Requester &who, const LotInput &lot) {
    db::SqlText find(connection);
    find.lit(u"SELECT product_id FROM product_main_list WHERE product_id = ").str(lot.productId);
    db::Query item(connection);
    item.setSql(find);
    if (!lot.productId.isEmpty()) item.open();
    if (!item.isActive() || item.isEmpty()) return {LotResult::NoItem};
    if (!lot.qty || *lot.qty < 1) return {LotResult::QtyBelowOne};

    db::SqlText insert(connection);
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
    expectOneRow(connection.execute(insert.text()));
    return {LotResult::Saved, qlonglong(connection.lastInsertId())};
}

LotOutcome updateLot(db::Connection &connection, const Requester &who, const LotInput &lot) {
    // The row stays locked until commit, so no requisition draws on the lot between check and write.
    db::SqlText lock(connection);
    lock.lit(u"SELECT qty FROM opitems WHERE id = ")
        .num(lot.id)
        .lit(u" AND org_sub_id = ")
        .str(who.workGroup)
        .lit(u" FOR UPDATE");
    db::Query stored(connection);
    stored.setSql(lock);
    stored.open();
    if (stored.isEmpty()) return {LotResult::UnknownLot};
    if (!lot.qty || *lot.qty < 1) return {LotResult::QtyBelowOne};
    const qlonglong used = requisitionedFromLot(connection, lot.id);
    if (*lot.qty < used) return {LotResult::BelowRequisitioned, lot.id, used};

    db::SqlText update(connection);
    update.lit(u"UPDATE opitems SET vstdate = ");
    dateOrNull(update, lot.vstdate);
    update.lit(u", sn_year = ");
    numberOrNull(update, lot.snYear);
    update.lit(u", qty = ").num(*lot.qty).lit(u", at_monney = ");
    textOrNull(update, lot.atMonney);
    update.lit(u", member = ");
    textOrNull(update, lot.member);
    update.lit(u" WHERE id = ").num(lot.id);
    expectOneRow(connection.execute(update.text()));
    return {LotResult::Saved, lot.id};
}

}  // namespace

LotOutcome saveLot(db::Connection &connection, const Requester &who, const LotInput &lot) {
    return db::inTransaction(connection, [&] {
        return lot.id > 0 ? updateLot(connection, who, lot) : insertLot(connection, who, lot);
    });
}

db::SqlText workGroupSql(db::Connection &connection, const QString &workGroup) {
    db::SqlText sql(connection);
    sql.lit(u"select * from organize_sub_list where org_sub_id=").str(workGroup).lit(u"  ");
    return sql;
}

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
