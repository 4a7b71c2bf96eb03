#pragma once
// What the program's guarantees need of the database itself, checked at start-up.
#include <QString>

#include "platform/db/Connection.h"

namespace db {

// Empty when every table of the current database is InnoDB; otherwise the message for the
// administrator naming the tables that are not (a rollback would not undo their rows).
QString tablesWithoutTransactions(Connection &connection);

}  // namespace db
