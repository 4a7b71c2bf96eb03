/*
 * Builds the shared supplies statements and keeps a requisition line within its lot's balance. A
 * lot's balance is its opitems quantity less the sum of its opitems_order lines.
 * saveRequisitionLine locks the lot row, works out that balance in the same transaction, and only
 * then inserts the line and commits.
 */
#include "supplies/SuppliesSql.h"

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace supplies {

// A month of October, November or December gives YEAR(NOW())+1, so a November day counts to the
// next year and a September day counts to its own.
QString fiscalYearSql() {
    return u"SELECT IF( MONTH(NOW()) IN (10,11,12),YEAR(NOW())+1,YEAR(NOW())) as year_chk FROM tmp_sql"_s;
}

db::SqlText workGroupHeaderSql(db::Connection &connection, const QString &orgSubId) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT o.*,l.org_sub_sort_name,l.org_sub_full_name ,   concat(org_full_name,' :: "
           u"',org_sub_full_name) "
           u"full_text  ,NOW() as vn  FROM organize_list o      LEFT JOIN organize_sub_list l ON "
           u"l.org_id=o.org_id   "
           u"WHERE l.org_sub_id="_s)
        .str(orgSubId)
        .lit(u"   "_s);
    return sql;
}

// The 24-hour hh keeps the keys of one day in time order; a moment at 14:07:09 ends in -140709.
QString batchKey(const QDateTime &moment) {
    return moment.toString(u"yyyyMMdd-hhmmss"_s);
}

// SUM without GROUP BY always answers one row, and the IF turns its NULL for a lot without lines
// into 0.
qlonglong requisitionedFromLot(db::Connection &connection, qlonglong lotId) {
    db::Query used(connection);
    used.setSql(
        u"select p_id,if(SUM(qty) is null ,0,SUM(qty)) as SumQty from opitems_order    WHERE p_id=:id"_s);
    used.setParam(u"id"_s, lotId);
    used.open();
    return used.asInt(u"SumQty"_s);
}

qlonglong lotBalance(db::Connection &connection, qlonglong lotId) {
    db::Query lot(connection);
    lot.setSql(u"select qty from opitems where id=:id"_s);
    lot.setParam(u"id"_s, lotId);
    lot.open();
    // An unknown lot reads as a balance of 0, not as a failure.
    if (lot.isEmpty()) return 0;
    return lot.asInt(u"qty"_s) - requisitionedFromLot(connection, lotId);
}

SaveResult saveRequisitionLine(db::Connection &connection, const RequisitionLine &line) {
    auto tx = connection.transaction();
    // The lot's row stays locked until commit: another save of the same lot waits here and then
    // sees this one's line in its sum.
    db::Query lot(connection);
    lot.setSql(u"select qty from opitems where id=:id and org_sub_id=:sub FOR UPDATE"_s);
    lot.setParam(u"id"_s, line.lotId);
    lot.setParam(u"sub"_s, line.orgSubId);
    lot.open();
    if (lot.isEmpty()) return SaveResult::UnknownLot;
    // Example: a lot of 10 with 7 requisitioned has 3 left, so a line of 4 returns NotEnough and a
    // line of 3 is inserted.
    if (line.qty > lot.asInt(u"qty"_s) - requisitionedFromLot(connection, line.lotId))
        return SaveResult::NotEnough;

    db::SqlText insert(connection);
    insert.lit(u"INSERT INTO opitems_order(vn,vstdate,org_sub_id,cid,p_id,qty)   VALUES ("_s)
        .str(line.vn)
        .lit(u",  "_s)
        .lit(u" "_s)
        .str(line.date.toString(u"yyyy-MM-dd"_s))
        .lit(u", "_s)
        .lit(u" "_s)
        .num(line.orgSubId)
        .lit(u","_s)
        .str(line.cid)
        .lit(u","_s)
        .num(line.lotId)
        .lit(u","_s)
        .num(line.qty)
        .lit(u")"_s);
    connection.execute(insert.text());
    tx.commit();
    return SaveResult::Saved;
}

}  // namespace supplies
