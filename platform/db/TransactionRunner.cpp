/*
 * Runs a unit of work in a transaction. Only the outermost call runs it again after a server
 * conflict, with a random wait that grows each time.
 */
#include "platform/db/TransactionRunner.h"

#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace db {

bool isConflict(const DbError &error) {
    return error.code() == 1213 || error.code() == 1205;
}

DbError busyError(const DbError &last) {
    return DbError(u"ข้อมูลนี้มีผู้ใช้อื่นกำลังบันทึกอยู่ ลองใหม่อีกครั้ง รายการนี้ยังไม่ได้บันทึก"_s, last.code());
}

void runInTransaction(Connection &connection, const std::function<void()> &work, const RetryPolicy &policy) {
    if (connection.inTransaction()) {
        // Part of a larger unit: the outermost runner decides about running again.
        auto savepoint = connection.transaction();
        // A conflict here is not caught, so it leaves through the outermost runner's loop.
        work();
        savepoint.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            auto tx = connection.transaction();
            work();
            tx.commit();
            return;
        } catch (const DbError &e) {
            // Any other error leaves at once. A conflict on the last permitted run becomes
            // busyError, so attempts of 1 or less never run again.
            if (!isConflict(e)) throw;
            if (attempt >= policy.attempts) throw busyError(e);
        }
        // Both sides waiting the same time would meet again.
        const int span = std::max(0, policy.maxWaitMs - policy.minWaitMs);
        const int wait = policy.minWaitMs + int(QRandomGenerator::global()->bounded(span + 1));
        // With the defaults the wait is 20–200 ms after the first run and 40–400 ms after the
        // second.
        QThread::msleep(static_cast<unsigned long>(wait * attempt));
    }
}

}  // namespace db
