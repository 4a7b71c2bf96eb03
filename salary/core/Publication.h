#pragma once
// Publication of the normalised salary rows for the salary-slip portal, and the deletion of a
// period's rows that are still waiting for it.
#include <QString>
#include <functional>

#include "platform/db/TransactionRunner.h"

namespace salary {

// Whether rows may be published while no payer signature is in use (they then carry none). With
// Refuse and rows waiting, publication stops there and writes nothing.
enum class Unsigned { Refuse, Allow };

enum class PublishResult {
    Published,
    NoSignature,
    TooWide,  // a value longer than its published column holds; nothing written
};
struct PublishOutcome {
    PublishResult result = PublishResult::Published;
    quint64 rows = 0;  // rows copied to apr_horizontal and marked "A"
    // TooWide: the first such value, with its row's period and citizen number (all three empty
    // for the signature), the published column (h_name, h_position for the signature) and its width.
    QString year, month, cid, column, value;
    int width = 0;
};

// Copies every row in status "Y", of every period, into apr_horizontal with the current signature
// and marks them "A", all in one transaction. Two workstations publishing at once publish each row
// once: the second waits for the first and then finds nothing left. `beforeCommit` runs inside the
// transaction after the writes (a test holds it open there). A row or a signature with a text longer
// than the published table holds is refused by name before anything is written.
PublishOutcome publishPending(db::Connection &connection, Unsigned whenUnsigned,
                              const db::RetryPolicy &policy = {},
                              const std::function<void()> &beforeCommit = {});

// Deletes the rows of period (year, month) that are normalised but not yet published ("Y").
// Returns how many went.
quint64 deletePending(db::Connection &connection, const QString &year, const QString &month);

}  // namespace salary
