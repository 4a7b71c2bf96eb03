#pragma once
// The statements of slip printing: the division list of a period, the member list and the slip rows
// of Process, and the one member of a click in the list. Every value a control holds goes in escaped.
#include <QString>

#include "platform/db/SqlText.h"

namespace salary {

// What the controls of the slip form hold when a statement is built.
struct SlipFilter {
    QString year;
    QString month;  // month name, as stored in pay_month_name
    QString department;
    QString search;  // part of a full name or of a citizen number
};

// The divisions with published rows in the year and month (none while the month is empty).
db::SqlText divisionsSql(const db::Connection &c, const QString &year, const QString &month);

// The head of the member-list statement, up to "WHERE pay_year = " and the year's value.
db::SqlText memberListHead(const db::Connection &c);
// The head of the slip statement (the published row with its printed lines b2, b3, b4 and the two
// further deduction captions), up to "WHERE pay_year = " and the year's value.
db::SqlText slipHead(const db::Connection &c);

// Process: one line per citizen number, ordered by first name.
db::SqlText memberListSql(const db::Connection &c, const SlipFilter &f);
// Process: every published row found, for the right grid and the print.
db::SqlText slipSql(const db::Connection &c, const SlipFilter &f);
// A click in the member list: the rows of one citizen number, after `head` (memberListHead() for
// the grid, slipHead() for the print).
db::SqlText memberSql(const db::Connection &c, const db::SqlText &head, const SlipFilter &f,
                      const QString &cid);

}  // namespace salary
