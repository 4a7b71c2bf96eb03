#pragma once
// The one way a unit of work is written: begin, run the work, commit. A conflict that the server
// reports (a deadlock or a cluster's write-set conflict, 1213; a lock wait timeout, 1205) rolls the
// work back and runs it again, a few times with a short random wait, so the work must be safe to run
// again: it reads what it needs inside, and shows no dialog and touches no widget. Called inside
// another transaction it is a savepoint of it, and a conflict goes up to the outermost runner.
#include <functional>
#include <optional>
#include <type_traits>

#include "platform/db/Connection.h"

namespace db {

struct RetryPolicy {
    int attempts = 5;    // runs in all, the first included
    int minWaitMs = 20;  // before the second run; each later wait may be longer
    int maxWaitMs = 200;
};

// Whether the server refused the transaction as a whole and running it again may succeed.
bool isConflict(const DbError &error);

// The refusal after the last run: the data is busy and nothing was saved (code kept: 1213 or 1205).
DbError busyError(const DbError &last);

void runInTransaction(Connection &connection, const std::function<void()> &work,
                      const RetryPolicy &policy = {});

// inTransaction(c, [&] { ...; return outcome; }) returns what the work returns.
template <class Work>
auto inTransaction(Connection &connection, Work &&work, const RetryPolicy &policy = {}) {
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        runInTransaction(
            connection, [&] { work(); }, policy);
    } else {
        std::optional<Result> result;
        runInTransaction(
            connection, [&] { result.emplace(work()); }, policy);
        return std::move(*result);
    }
}

}  // namespace db
