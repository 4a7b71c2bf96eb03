#include "salary/core/Publication.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "salary/SalarySql.h"
#include "salary/core/SlipImport.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// The first value waiting for publication that its published column cannot hold: in the current
// signature (`signature`, open), else in the rows in "Y" in key order.
bool findTooWide(db::Connection &connection, const db::Query &signature, PublishOutcome &out) {
    const QHash<QString, int> widths = publishedWidths(connection);
    const auto tooWide = [&](const QString &column, const QString &value) {
        const int width = widths.value(column, -1);
        if (width < 0 || value.size() <= width) return false;
        out.result = PublishResult::TooWide;
        out.column = column;
        out.value = value;
        out.width = width;
        return true;
    };
    if (!signature.isEmpty() && (tooWide(u"h_name"_s, signature.asString(u"full_name"_s)) ||
                                 tooWide(u"h_position"_s, signature.asString(u"position_name"_s))))
        return true;
    QStringList texts;
    for (const QString &c : columns())
        if (widths.contains(c)) texts << c;
    db::SqlText sql(connection);
    sql.lit(u"SELECT ").identList(texts).lit(u" FROM slip_data WHERE chk_score='Y' AND (");
    for (int i = 0; i < texts.size(); ++i) {
        sql.lit(i == 0, u"CHAR_LENGTH(", u" OR CHAR_LENGTH(")
            .ident(texts.at(i))
            .lit(u")>")
            .num(qlonglong(widths.value(texts.at(i))));
    }
    sql.lit(u") ORDER BY slip_id LIMIT 1");
    db::Query row(connection);
    row.setSql(sql);
    row.open();
    if (row.isEmpty()) return false;
    for (const QString &c : texts)
        if (tooWide(c, row.asString(c))) {
            out.year = row.asString(u"pay_year"_s);
            out.month = row.asString(u"pay_month"_s);
            out.cid = row.asString(u"cid"_s);
            return true;
        }
    return false;
}
}  // namespace

PublishOutcome publishPending(db::Connection &connection, Unsigned whenUnsigned,
                              const db::RetryPolicy &policy, const std::function<void()> &beforeCommit) {
    return db::inTransaction(
        connection,
        [&] {
            PublishOutcome out;
            // Locked in key order from the table's first row, the same way on every workstation: a
            // second publication waits at that first row, holding nothing the status update needs,
            // and then reads every row already "A". Locked through the status index instead, it
            // would wait in the very range this update moves rows into, and one of the two would end
            // in a deadlock. On a cluster the status update itself is the written guard: the later
            // commit conflicts and runs again, finding nothing left.
            db::Query lock(connection);
            lock.setSql(
                u"SELECT slip_id FROM slip_data FORCE INDEX (PRIMARY) WHERE chk_score='Y' ORDER BY slip_id FOR UPDATE"_s);
            lock.open();
            const auto rows = quint64(lock.recordCount());
            if (rows > 0) {
                // Held until the commit, so the signature found is the one the copy takes.
                db::Query signature(connection);
                signature.setSql(currentSignatureStatement() + u" LOCK IN SHARE MODE"_s);
                signature.open();
                if (signature.isEmpty() && whenUnsigned == Unsigned::Refuse) {
                    out.result = PublishResult::NoSignature;
                    return out;
                }
                // The strict server refuses the whole copy for one value too long, naming none.
                if (findTooWide(connection, signature, out)) return out;
            }
            if (rows > 0) {
                const quint64 copied = connection.execute(publicationStatement());
                const quint64 marked = connection.execute(markPublishedStatement());
                // What was copied is exactly what is marked, or nothing is kept.
                if (copied != rows || marked != rows)
                    throw db::DbError(
                        u"ข้อมูลเงินเดือนเปลี่ยนแปลงระหว่างการนำขึ้นออนไลน์ (คัดลอก %1 รายการ ปรับสถานะ %2 "
                        "รายการ จาก %3 รายการ) ไม่มีการบันทึกใด ๆ กรุณาลองใหม่อีกครั้ง"_s.arg(copied)
                            .arg(marked)
                            .arg(rows));
            }
            if (beforeCommit) beforeCommit();
            out.rows = rows;
            return out;
        },
        policy);
}

quint64 deletePending(db::Connection &connection, const QString &year, const QString &month) {
    return db::inTransaction(connection, [&] {
        db::SqlText sql(connection);
        sql.lit(u"DELETE FROM slip_data  WHERE pay_year=")
            .str(year)
            .lit(u"  ")
            .lit(u" AND pay_month=")
            .str(month)
            .lit(u"  ")
            .lit(u" AND chk_score='Y' ");
        return connection.execute(sql.text());
    });
}

}  // namespace salary
