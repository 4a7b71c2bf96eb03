#pragma once
// Statements of the project check form: the year list, the project search, the word search of the
// five-year list, and the two saves (with a check status, and corrections only). Every typed text
// goes in escaped, so a quote in a village name is stored as typed.
#include <QString>

#include "platform/db/SqlText.h"

namespace projects {

// The boxes of the check form as they stand when saving; codes are the look-ups' keys.
struct CheckBoxes {
    QString id;       // txtID
    QString status;   // the status box: "YES", "NO", empty or anything typed
    QString project;  // txtProject
    QString detail;   // txtDetail (site)
    QString detail2;  // txtDetail2 (chk_detail)
    QString mainId;   // txtMainID
    QString home;     // txtHome (house_name)
    QString moo;      // txtMoo
    QString chw, amp, tmb;
};

// The unchecked projects of a year.
db::SqlText yearListSql(const db::Connection &c, const QString &year);
// Projects whose code, name, place, details, budget source or unit holds the text (literally).
db::SqlText projectSearchSql(const db::Connection &c, const QString &text);
// Entries of the five-year list whose project text holds all three words.
db::SqlText wordSearchSql(const db::Connection &c, const QString &w1, const QString &w2, const QString &w3);

// The check with its status, for the project `b.id` (a number). `newProject`: import flag 'Y' (a
// new project to add to the list) and no main_id, otherwise 'N'. A project already added (flag
// 'OK') keeps 'OK', so it is never added twice.
db::SqlText checkStatementSql(const db::Connection &c, const CheckBoxes &b, bool newProject);
// Corrections of name, place and texts without a status.
db::SqlText correctionStatementSql(const db::Connection &c, const CheckBoxes &b);

}  // namespace projects
