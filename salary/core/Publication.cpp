#include "salary/core/Publication.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "salary/SalarySql.h"

using namespace Qt::StringLiterals;

namespace salary {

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
            if (rows > 0 && whenUnsigned == Unsigned::Refuse) {
                // Held until the commit, so the signature found is the one the copy takes.
                db::Query signature(connection);
                signature.setSql(currentSignatureStatement() + u" LOCK IN SHARE MODE"_s);
                signature.open();
                if (signature.isEmpty()) {
                    out.result = PublishResult::NoSignature;
                    return out;
                }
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
