/*
 * Builds the registry's two list statements as SqlText. Each one joins fixed SQL with values
 * passed through str(), and dates go in as yyyy-MM-dd text. Neither statement runs here: the
 * caller opens it on the connection it was built with.
 */
#include "documents/core/DocumentsSql.h"

using namespace Qt::StringLiterals;

namespace documents {

namespace {
const QString kIso = u"yyyy-MM-dd"_s;
}

db::SqlText registListSql(const db::Connection &connection, const QString &orgSubId, const QString &cid) {
    db::SqlText sql(connection);
    // The LEFT JOINs keep a registration whose user or type row is missing. Because MySQL's concat
    // gives NULL when any part is NULL, such a row's type_fullname is then NULL.
    sql.lit(
           u"SELECT d.* , r.user_fullname , concat(t.doc_type_name, '  (จัดเก็บ ' ,t.doc_type_limit ,' ปี) ') "
           u"as "
           u"type_fullname  FROM doc_regist d            LEFT JOIN user_regist r ON r.user_cid=d.cid        "
           u"LEFT "
           u"JOIN doc_type t ON t.doc_type_id=d.doc_type_id  WHERE d.org_sub_id = ")
        .str(orgSubId)
        .lit(u"          ")
        .lit(u" AND d.cid = ")
        .str(cid)
        .lit(u"        ")
        // The key keeps rows of one date in a stable order.
        .lit(u" ORDER BY d.doc_regist_date DESC, d.doc_regist_id DESC ");
    return sql;
}

// A row whose year_exp is NULL never passes the `<=` test, so registrations without a disposal
// date never appear. The same date is echoed in each row as until_date. The last two sort keys
// settle ties between rows of one disposal date.
db::SqlText disposalListSql(const db::Connection &connection, const QString &orgSubId, const QDate &date) {
    db::SqlText sql(connection);
    sql.lit(
           u"SELECT d.doc_regist_id, d.doc_regist_date, d.doc_regist_name, d.doc_regist_member, d.year_exp, "
           u"concat(t.doc_type_name, '  (จัดเก็บ ' ,t.doc_type_limit ,' ปี) ') AS type_fullname, "
           u"t.doc_type_name, t.doc_type_limit, m.doc_room_name, r.user_fullname, "
           u"concat(o.org_full_name, ' :: ', s.org_sub_full_name) AS org_sub_fullname, ")
        .str(date.toString(kIso))
        .lit(
            u" AS until_date "
            u"FROM doc_regist d "
            u"LEFT JOIN doc_type t ON t.doc_type_id = d.doc_type_id "
            u"LEFT JOIN doc_room m ON m.doc_room_id = d.doc_room_id "
            u"LEFT JOIN user_regist r ON r.user_cid = d.cid "
            u"LEFT JOIN organize_sub_list s ON s.org_sub_id = d.org_sub_id "
            u"LEFT JOIN organize_list o ON o.org_id = s.org_id "
            u"WHERE d.org_sub_id = ")
        .str(orgSubId)
        .lit(u" AND d.year_exp <= ")
        .str(date.toString(kIso))
        .lit(u" ORDER BY d.year_exp ASC, d.doc_regist_date ASC, d.doc_regist_id ASC");
    return sql;
}

}  // namespace documents
