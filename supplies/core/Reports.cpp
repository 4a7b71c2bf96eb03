/*
 * Builds the statements for the dispensed-goods lists, the two printed reports and the stock list.
 * Each dispensed statement joins opitems_order lines to their lot, item, work group and requester.
 * It keeps only lines whose paid_pid is set and limits vstdate through between, which replaces an
 * open end of a DateRange with 1000-01-01 or 9999-12-31. Ids and dates go in through SqlText's str
 * as text.
 */
#include "supplies/core/Reports.h"

using namespace Qt::StringLiterals;

namespace supplies {

namespace {

// Line breaks placed between the clauses of organizationReportSql; SQL treats them as whitespace.
constexpr char16_t kCrlf[] = u"\r\n";

// The lines of the work group; the batch or range condition comes right after this.
constexpr char16_t kLinesSelect[] =
    u"select o.*,i.at_monney,l.product_name,l.product_units,u.user_fullname    from opitems_order o          "
    u"    LEFT JOIN opitems i ON i.id=o.p_id    LEFT JOIN product_main_list l ON l.product_id=i.product_id   "
    u"LEFT JOIN organize_sub_list s ON s.org_sub_id=o.org_sub_id   LEFT JOIN user_regist u ON "
    u"u.user_cid=o.cid     WHERE o.paid_pid is not null   ";

// An open end of the range: the whole history up to the other end.
QString fromDate(const DateRange &range) {
    // Example: an invalid from and a valid to give BETWEEN 1000-01-01 AND that date, with both
    // ends included.
    return range.from.isValid() ? range.from.toString(u"yyyy-MM-dd"_s) : u"1000-01-01"_s;
}
QString toDate(const DateRange &range) {
    return range.to.isValid() ? range.to.toString(u"yyyy-MM-dd"_s) : u"9999-12-31"_s;
}

// " o.vstdate BETWEEN 'from'  AND 'to' "
void between(db::SqlText &sql, const DateRange &range) {
    // The leading and trailing spaces let the condition follow an AND literal directly and be
    // followed by the next one.
    sql.lit(u" o.vstdate BETWEEN ").str(fromDate(range)).lit(u"   AND ").str(toDate(range)).lit(u" ");
}

}  // namespace

db::SqlText dispensedBatchesSql(db::Connection &connection, const QString &workGroup,
                                const DateRange &range) {
    db::SqlText sql(connection);
    // GROUP BY o.vn makes one row per batch. chk is always 'Y' here, because only lines with
    // paid_pid set pass the WHERE.
    sql.lit(
        u"select o.*,i.at_monney,l.product_name,l.product_units ,u.user_fullname ,DATE(NOW()) as svt_date  "
        u",if(o.paid_pid is null,'N','Y') chk     from opitems_order o      LEFT JOIN opitems i ON "
        u"i.id=o.p_id       LEFT JOIN product_main_list l ON l.product_id=i.product_id     LEFT JOIN "
        u"organize_sub_list s ON s.org_sub_id=o.org_sub_id      LEFT JOIN user_regist u ON "
        u"u.user_cid=o.cid     WHERE o.paid_pid is not null    AND");
    between(sql, range);
    // The work group is matched on the joined organize_sub_list row, so a line whose work group
    // has no row there is left out.
    sql.lit(u" AND s.org_sub_id= ").str(workGroup).lit(u"    GROUP BY o.vn   ORDER BY o.vn ASC ");
    return sql;
}

db::SqlText dispensedLinesSql(db::Connection &connection, const QString &workGroup, const DateRange &range) {
    db::SqlText sql(connection);
    // The shared select ends in spaces after its WHERE, so AND can follow it directly.
    sql.lit(kLinesSelect).lit(u"AND");
    between(sql, range);
    sql.lit(u" AND s.org_sub_id = ").str(workGroup).lit(u"  ORDER BY o.vn ASC ");
    return sql;
}

db::SqlText dispensedBatchLinesSql(db::Connection &connection, const QString &workGroup,
                                   const DateRange &range, const QString &vn) {
    db::SqlText sql(connection);
    // The batch key comes before the range, so lines of the batch that fall outside the range are
    // still left out.
    sql.lit(kLinesSelect).lit(u"AND o.vn= ").str(vn).lit(u"    AND");
    between(sql, range);
    sql.lit(u" AND s.org_sub_id = ").str(workGroup).lit(u" ");
    return sql;
}

db::SqlText organizationTotalsSql(db::Connection &connection, const QString &orgId, const DateRange &range) {
    db::SqlText sql(connection);
    // total sums qty per organization and item across all its work groups. For example, 3 and 4
    // units of one item in two groups give one row with 7.
    sql.lit(
        u"select o.*,   a.org_full_name,a.org_sort_name,s.org_sub_id,s.org_id,SUM(o.qty) total,     "
        u"i.at_monney,l.product_name,l.product_units ,u.user_fullname,       DATE(NOW()) as "
        u"svt_date,if(o.paid_pid is null,'N','Y') chk     from opitems_order o       LEFT JOIN opitems i "
        u"ON i.id=o.p_id        LEFT JOIN product_main_list l ON l.product_id=i.product_id       LEFT JOIN "
        u"organize_sub_list s ON s.org_sub_id=o.org_sub_id      LEFT JOIN organize_list a ON "
        u"a.org_id=s.org_id       LEFT JOIN user_regist u ON u.user_cid=o.cid     WHERE o.paid_pid is not "
        u"null       AND");
    between(sql, range);
    sql.lit(u" AND s.org_id = ")
        .str(orgId)
        .lit(u"     GROUP BY  s.org_id , l.product_id  ORDER BY o.vn ASC ");
    return sql;
}

db::SqlText workGroupReportSql(db::Connection &connection, const QString &workGroup, const DateRange &range,
                               const QString &date1, const QString &date2) {
    db::SqlText sql(connection);
    // date1 and date2 are only repeated as text columns for the printout; the range alone filters
    // the lines.
    sql.lit(
           u"select o.*,i.at_monney,l.product_name,l.product_units ,u.user_fullname,   DATE(NOW()) as "
           u"svt_date,if(o.paid_pid is null,'N','Y') chk,s.org_sub_full_name,s.org_sub_sort_name,   ")
        .str(date1)
        .lit(u" as date1,    ")
        .str(date2)
        .lit(
            u" as date2    from opitems_order o              LEFT JOIN opitems i ON i.id=o.p_id    LEFT JOIN "
            u"product_main_list l ON l.product_id=i.product_id   LEFT JOIN organize_sub_list s ON "
            u"s.org_sub_id=o.org_sub_id   LEFT JOIN user_regist u ON u.user_cid=o.cid     WHERE o.paid_pid "
            u"is not null   AND");
    between(sql, range);
    sql.lit(u" AND s.org_sub_id = ").str(workGroup).lit(u"  ORDER BY o.vn ASC ");
    return sql;
}

db::SqlText organizationReportSql(db::Connection &connection, const QString &orgId, const DateRange &range,
                                  const QString &date1, const QString &date2) {
    db::SqlText sql(connection);
    // Unlike the work group report, this one selects l.product_id and orders by it.
    sql.lit(u"select o.*,")
        .lit(kCrlf)
        .lit(u"a.org_full_name,a.org_sort_name,s.org_sub_id,s.org_id,")
        .lit(kCrlf)
        .lit(u"i.at_monney,l.product_id,l.product_name,l.product_units ,u.user_fullname,")
        .lit(kCrlf)
        .lit(
            u"DATE(NOW()) as svt_date,if(o.paid_pid is null,'N','Y') "
            u"chk,s.org_sub_full_name,s.org_sub_sort_name,")
        .lit(kCrlf)
        .lit(u" ")
        .str(date1)
        .lit(u" as date1,    ")
        .str(date2)
        .lit(u" as date2   ")
        .lit(u"from opitems_order o")
        .lit(kCrlf)
        .lit(u"LEFT JOIN opitems i ON i.id=o.p_id")
        .lit(kCrlf)
        .lit(u"LEFT JOIN product_main_list l ON l.product_id=i.product_id")
        .lit(kCrlf)
        .lit(u"LEFT JOIN organize_sub_list s ON s.org_sub_id=o.org_sub_id")
        .lit(kCrlf)
        .lit(u"LEFT JOIN organize_list a ON a.org_id=s.org_id")
        .lit(kCrlf)
        .lit(u"LEFT JOIN user_regist u ON u.user_cid=o.cid")
        .lit(kCrlf)
        .lit(u"WHERE o.paid_pid is not null")
        .lit(kCrlf)
        .lit(u"AND");
    between(sql, range);
    // between ends with a space, so this AND needs none of its own.
    sql.lit(u"AND s.org_id = ").str(orgId).lit(u"    ORDER BY l.product_id ");
    return sql;
}

db::SqlText storeListSql(db::Connection &connection, const QString &workGroup, const QString &search) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT * FROM store_total_all   WHERE org_sub_id=").str(workGroup).lit(u"  ");
    // An empty search lists every row, also one whose item has left the catalogue. Typed text is
    // matched literally.
    if (!search.isEmpty()) sql.lit(u" AND product_name like ").like(search).lit(u" ");
    return sql;
}

}  // namespace supplies
