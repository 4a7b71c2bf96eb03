#pragma once
// Writing password hashes into user_regist.password. A hash that the column cannot hold whole
// would never verify again, so it is refused before anything is written.
#include <QString>

#include "platform/db/Connection.h"

namespace password {

// The characters that user_regist.password holds on this database (0 when the column is missing).
qlonglong storedWidth(db::Connection &connection);

// Empty when user_regist.password can hold a hash whole; otherwise the message for the user (said at
// start-up, so that no password change fails later without warning).
QString columnTooNarrow(db::Connection &connection);

// The hash of plain, checked to fit user_regist.password; throws DbError with a message for the
// user when the column is too narrow.
QString hashForStore(db::Connection &connection, const QString &plain);

}  // namespace password
