#pragma once
// Statements of the document storage registry.
#include <QDate>

#include "platform/db/SqlText.h"

namespace documents {

// The registrations of one user in one work group, newest registration date first, with the
// owner's name and the type labelled with its retention period (type_fullname).
db::SqlText registListSql(const db::Connection &connection, const QString &orgSubId, const QString &cid);

// One row, one column `year_exp`: the registration date plus the type's retention period in whole
// years (29 February plus one year is 28 February); no row when the type does not exist.
db::SqlText disposalDateSql(const db::Connection &connection, const QDate &registDate, qlonglong typeId);

// The work group's registrations whose disposal date has come by `date`, oldest disposal first,
// with type, room and owner.
db::SqlText disposalListSql(const db::Connection &connection, const QString &orgSubId, const QDate &date);

}  // namespace documents
