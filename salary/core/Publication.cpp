#include "salary/core/Publication.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipImport.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// Keys as the list of an IN (...).
db::SqlText &keyList(db::SqlText &sql, const QList<qlonglong> &keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) sql.lit(i == 0, u"", u",").num(keys.at(i));
    return sql;
}

// The first value waiting for publication that its published column cannot hold: in the current
// signature (`signature`, open), else in the rows of `keys` (slip_id IN list) in key order.
bool findTooWide(db::Connection &connection, const db::Query &signature, const QList<qlonglong> &keys,
                 PublishOutcome &out) {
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
    sql.lit(u"SELECT ").identList(texts).lit(u" FROM slip_data FORCE INDEX (PRIMARY) WHERE slip_id IN (");
    keyList(sql, keys).lit(u") AND (");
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
            // The rows waiting are read without a lock, then locked by their keys alone, in key
            // order, the same way on every workstation: a second publication waits at the first of
            // them, holding nothing the status update needs, and then finds them "A". Every other
            // row stays free for imports, deletions and the normalisation. Locked through the status
            // index instead, a publication would wait in the very range the other's update moves rows
            // into, and one of the two would end in a deadlock. On a cluster the status update itself
            // is the written guard: the later commit conflicts and runs again, finding nothing left.
            QList<qlonglong> keys;
            {
                db::Query waiting(connection);
                waiting.setSql(u"SELECT slip_id FROM slip_data WHERE chk_score='Y' ORDER BY slip_id"_s);
                waiting.open();
                for (waiting.first(); !waiting.eof(); waiting.next()) keys << waiting.asInt(u"slip_id"_s);
            }
            if (!keys.isEmpty()) {
                db::SqlText sql(connection);
                sql.lit(u"SELECT slip_id FROM slip_data FORCE INDEX (PRIMARY) WHERE slip_id IN (");
                keyList(sql, keys).lit(u") AND chk_score='Y' ORDER BY slip_id FOR UPDATE");
                db::Query lock(connection);
                lock.setSql(sql);
                lock.open();
                // What is still waiting once locked: another desk may have published some meanwhile.
                keys.clear();
                for (lock.first(); !lock.eof(); lock.next()) keys << lock.asInt(u"slip_id"_s);
            }
            const auto rows = quint64(keys.size());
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
                if (findTooWide(connection, signature, keys, out)) return out;
            }
            if (rows > 0) {
                const quint64 copied = connection.execute(publicationStatement(keys));
                const quint64 marked = connection.execute(markPublishedStatement(keys));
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
