#pragma once
// Backups of a running database and their restore, through the server's own client programs
// (mariadb-dump, mariadb). The account's password goes to them in an owner-only option file that
// is removed afterwards, never on a command line.
#include <QString>
#include <functional>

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

// How far a backup or a restore has come, (done, total) in the unit each names; for showing only.
using Progress = std::function<void(qint64 done, qint64 total)>;

// A consistent dump of `database` while the office goes on working (one transaction; the tis620
// character set kept; binary columns as hex). The file is readable by its owner alone and written
// whole or not at all: when the dump or the file fails (a full disk), DbError says why (the tool's
// own words, or the file and the reason) and a file of that name stays as it was. `progress`, when
// given, hears the tables and views dumped so far of all of them.
void backupDatabase(const ServerAccount &account, const QString &file, const Progress &progress = {});

// Loads a backup into `database`, which must exist and hold no table. Only a file that
// backupDatabase wrote is taken, and only its SQL runs (the client's sandbox mode); the accounts
// named as the definers of its views are left out. Any failure removes what the file had made, so
// that the database is empty again, and throws DbError naming the file's line. `progress`, when
// given, hears the bytes of the file loaded so far of its size.
void restoreDatabase(Connection &connection, const ServerAccount &account, const QString &file,
                     const Progress &progress = {});

}  // namespace db
