#pragma once
// The schema's version as the database records it, and carrying an older database forward.
// db/upgrades/NNN-name.sql carries a database from version NNN-1 to NNN. A new database is made by
// db/schema.sql at the version it records and carried forward by the same files, so that what an
// upgrade makes (the roles of version 3 and their grants) is written in one place. A database without the
// version table but with the program's tables is version 1, the schema before versions were recorded.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Connection.h"

namespace db {

inline constexpr int kSchemaVersion = 5;

// The server's code for an upgrade file's own refusal (SIGNAL SQLSTATE '45000').
inline constexpr unsigned int kUpgradeCheckRefused = 1644;

// 0: an empty database; otherwise the highest version recorded (1 when none is).
int schemaVersion(Connection &connection);

// What the program says at start-up: empty when the database is at kSchemaVersion. `refuse` is set
// when the program must not go on (a database newer than it knows).
QString schemaVersionMessage(int version, bool *refuse);

struct Upgrade {
    int version;
    QString name;
    QString path;
};
// The upgrade files of `folder`, in order; throws DbError when a number is missing or repeated.
QList<Upgrade> upgradesIn(const QString &folder);

// Applies every upgrade above the database's version, each recorded when it completes. A failure
// stops at once with a Thai message that names the file and the version the database is left at,
// and says to restore the backup taken before. Returns the versions applied.
// A file may first check that the database can take it and refuse with SIGNAL SQLSTATE '45000' and a
// Thai MESSAGE_TEXT before its first change: the message then says why and that nothing changed.
QList<int> upgradeSchema(Connection &connection, const QString &folder,
                         const std::function<void(const Upgrade &)> &starting = {});

// The statements of an SQL file (';' at the end of a statement, outside quotes and comments).
QStringList splitStatements(const QString &text);

}  // namespace db
