/*
 * Builds the SQL statements and the batch key that the supplies forms share, reading the fiscal
 * year and the current time from the server.
 */
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace supplies {

QString fiscalYearSql() {
    // October to December count to the next year: November 2026 gives 2027, September 2026 gives
    // 2026.
    return u"SELECT IF( MONTH(NOW()) IN (10,11,12),YEAR(NOW())+1,YEAR(NOW())) as year_chk FROM tmp_sql"_s;
}

db::SqlText workGroupHeaderSql(db::Connection &connection, const QString &orgSubId) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT o.*,l.org_sub_sort_name,l.org_sub_full_name ,   concat(org_full_name,' :: "
           u"',org_sub_full_name) full_text  ,NOW() as vn  FROM organize_list o      LEFT JOIN "
           u"organize_sub_list l ON l.org_id=o.org_id   WHERE l.org_sub_id=")
        .str(orgSubId)
        .lit(u"   ");
    return sql;
}

QString batchKey(const QDateTime &moment) {
    // 24 December 2026 at 13:05:09 gives "20261224-130509".
    return moment.toString(u"yyyyMMdd-hhmmss"_s);
}

}  // namespace supplies
