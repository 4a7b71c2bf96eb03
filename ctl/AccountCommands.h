#pragma once
// Carrying an office over to one database account per person.
#include <QString>

#include "platform/db/Connection.h"

namespace ctl {

// Makes an account for every user who may log in and has none yet, each with a one-time password
// that has expired already (the person chooses their own at the first login) and their menu role,
// then writes the account sheets (one PDF) into `folder`. Users whose log-in name cannot name an
// account, or whose name an account of the server already has, are listed and get none. When the
// sheets cannot be written, the accounts just made are dropped again: nobody could learn their
// passwords. Runs as the database's maintenance account.
int makeAccounts(db::Connection &c, const QString &folder);

}  // namespace ctl
