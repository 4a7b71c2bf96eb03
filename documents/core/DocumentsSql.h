#pragma once
// Statements of the document storage registry.
#include <QDate>

#include "platform/db/SqlText.h"

namespace documents {

// The registrations of one user in one work group, newest registration date first, with the
// owner's name and the type labelled with its retention period (type_fullname).
db::SqlText registListSql(const db::Connection &connection, const QString &orgSubId, const QString &cid);

// The work group's registrations whose disposal date has come by `date`, oldest disposal first,
// with type, room and owner.
db::SqlText disposalListSql(const db::Connection &connection, const QString &orgSubId, const QDate &date);

}  // namespace documents
