#pragma once
// Backups of a running database and their restore, through the server's own client programs
// (mariadb-dump, mariadb). The account's password goes to them in an owner-only option file that
// is removed afterwards, never on a command line.
#include <QString>

#include "platform/db/Connection.h"

namespace db {

struct ServerAccount {
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    TlsOptions tls;
};

// A consistent dump of `database` while the office goes on working (one transaction; the tis620
// character set kept; binary columns as hex). The file is readable by its owner alone. Throws
// DbError with the tool's own words when it fails; a half-written file is removed.
void backupDatabase(const ServerAccount &account, const QString &file);

// Loads a backup into `database`, which must exist and hold no table. Throws DbError.
void restoreDatabase(Connection &connection, const ServerAccount &account, const QString &file);

}  // namespace db
