#pragma once
// The salary system's printing: a period's slips, one PDF each, and the account sheets.
#include <QString>

#include "platform/db/Connection.h"

namespace ctl {

// The published slips of YEAR and MONTH (1 to 12, or the month's Thai name), of one division when
// `division` is given, as PDFs in `folder`. Returns an Exit code.
int printSlips(db::Connection &c, const QString &year, const QString &month, const QString &division,
               const QString &folder);

// The account sheets of every account still on the default password, in `folder`. Returns an Exit
// code.
int printAccounts(db::Connection &c, const QString &folder);

}  // namespace ctl
