/*
 * Builds the agenda module's SQL. Functions that return db::SqlText chain literal pieces (lit) and
 * values (str, num, likeAny) on a builder bound to the connection. Functions that return a plain
 * QString carry named parameters that the caller binds before opening.
 */
#include "agenda/core/AgendaSql.h"

using namespace Qt::StringLiterals;

namespace agenda {

db::SqlText executiveSql(const db::Connection &connection, const QString &userFullName, const QString &mmId) {
    db::SqlText sql(connection);
    // Every row carries the user's name as the constant column admin_key; mmId is added with str
    // here, not with num.
    sql.lit(u" SELECT *,")
        .str(userFullName)
        .lit(u" as admin_key FROM mn_items ")
        .lit(u" WHERE m_id=")
        .str(mmId)
        .lit(u"   ")
        .lit(u" AND m_status='Y'   ");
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

db::SqlText directorySearchSql(const db::Connection &connection, const QString &typed) {
    db::SqlText sql(connection);
    sql.lit(u"select * from mn_group_province  where ")
        .likeAny({u"m_office", u"m_fullname", u"m_position"}, typed)
        .lit(u"  ");
    return sql;
}

db::SqlText agendaSql(const db::Connection &connection, const QDate &date, bool allExecutives,
                      const QString &executiveName, bool directorsOnly) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT d.*,i.m_fullname,i.m_position_full,i.m_position,i.m_numb FROM mn_activity_detail d LEFT "
           u"JOIN mn_items i ON i.m_id=d.m_id  WHERE d.vstdate =  ")
        .str(date.toString(u"yyyy-MM-dd"_s))
        .lit(u"  ");
    // The executive is matched by exact full name, the key the report's lookup supplies.
    if (!allExecutives) sql.lit(u"AND i.m_fullname = ").str(executiveName).lit(u"  ");
    // lit with a flag adds the first text when it is true and the second when it is false, so
    // exactly one report group is always selected.
    sql.lit(directorsOnly, u"AND i.m_position_sub='Report2'  ", u"AND i.m_position_sub='Report1'  ")
        .lit(u"ORDER BY i.m_numb ASC,d.vstdate ASC,d.vsttime ASC  ");
    return sql;
}

}  // namespace agenda
