/*
 * Lists the current database's base tables whose engine is not InnoDB or is unknown, skipping the
 * server's own schemas, and puts them in one Thai message for the administrator; an empty result
 * means none were found.
 */
#include "platform/db/SchemaCheck.h"

#include <QStringList>

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace db {

QString tablesWithoutTransactions(Connection &connection) {
    Query q(connection);
    q.setSql(
        u"SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES "
        u"WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' "
        // The server's own schemas are not the program's: their tables are not ours to judge.
        u"AND TABLE_SCHEMA NOT IN ('mysql', 'sys', 'information_schema', 'performance_schema') "
        u"AND (ENGINE IS NULL OR ENGINE <> 'InnoDB') ORDER BY TABLE_NAME"_s);
    q.open();
    if (q.isEmpty()) return {};
    QStringList names;
    // Each table appears as "name (engine)", in name order.
    for (q.first(); !q.eof(); q.next())
        names << u"%1 (%2)"_s.arg(q.asString(u"TABLE_NAME"_s), q.asString(u"ENGINE"_s));
    return u"ตารางต่อไปนี้ไม่ใช่ InnoDB จึงยกเลิกรายการที่บันทึกไม่สำเร็จไม่ได้ และข้อมูลอาจบันทึกไม่ครบ "
           u"กรุณาแจ้งผู้ดูแลระบบให้เปลี่ยนเป็น InnoDB: %1"_s.arg(names.join(u", "_s));
}

}  // namespace db
