/*
 * Builds the SQL that the agenda forms run against mn_items and mn_activity_detail. The executive
 * and agenda queries take their values through a db::SqlText made for the connection. The
 * appointment and period queries are plain text with named parameters for the caller to bind.
 */
#include "agenda/AgendaSql.h"

using namespace Qt::StringLiterals;

namespace agenda {

db::SqlText executiveSql(const db::Connection &connection, const QString &userFullName, const QString &mmId) {
    db::SqlText sql(connection);
    // The user's full name comes back as admin_key. Rows are limited to the given m_id with
    // m_status 'Y'.
    sql.lit(u" SELECT *,"_s)
        .str(userFullName)
        .lit(u" as admin_key FROM mn_items "_s)
        .lit(u" WHERE m_id="_s)
        .str(mmId)
        .lit(u"   "_s)
        .lit(u" AND m_status='Y'   "_s);
    return sql;
}

QString appointmentSql() {
    return u" select * from mn_activity_detail    WHERE vstdate = :vstdate    "
           u" AND m_id = :m_id  "
           u" order by id DESC   "_s;
}

QString periodSql() {
    return u"SELECT * FROM mn_activity_detail WHERE m_id = :m_id AND vstdate BETWEEN :date1 AND :date2 "
           u"ORDER BY vstdate ASC, vsttime ASC, id ASC"_s;
}

db::SqlText agendaSql(const db::Connection &connection, const QDate &date, bool allExecutives,
                      const QString &executiveName, bool directorsOnly) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT d.*,i.m_fullname,i.m_position_full,i.m_position,i.m_numb FROM mn_activity_detail d LEFT "
           u"JOIN "
           u"mn_items i ON i.m_id=d.m_id  WHERE DATE_FORMAT(d.vstdate,'%Y-%m-%d') =  "_s)
        .str(date.toString(u"yyyy-MM-dd"_s))
        .lit(u"  "_s);
    if (!allExecutives) sql.lit(u"AND i.m_fullname = "_s).str(executiveName).lit(u"  "_s);
    // Exactly one report group is always applied: Report2 when directorsOnly is set, otherwise
    // Report1.
    sql.lit(directorsOnly ? u"AND i.m_position_sub='Report2'  "_s : u"AND i.m_position_sub='Report1'  "_s)
        .lit(u"ORDER BY i.m_numb ASC,d.vstdate ASC,d.vsttime ASC  "_s);
    return sql;
}

}  // namespace agenda
