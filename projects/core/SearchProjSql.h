#pragma once
// Statements of the project check form: the year list, the project search, the word search of the
// five-year list, and the two saves (with a check status, and corrections only). Every typed text
// goes in escaped, so a quote in a village name is stored as typed.
#include <QString>

#include "platform/db/RowEdit.h"
#include "platform/db/SqlText.h"

namespace db {
class Query;
}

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
    // The project as this desk read it (projectAsRead): only the boxes that differ from it are
    // written, and only while the project still holds it. Empty: every box is written.
    db::ColumnValues read;
};

// The project's columns that the check form shows, by their names in regist_project, from row `row`
// of a query on show_project_data (whose h_name and m_name are house_name and moo). Not the import
// flag: the addition sets it after a save, and a save writes it from what is stored.
db::ColumnValues projectAsRead(const db::Query &view, int row);

// The unchecked projects of a year.
db::SqlText yearListSql(const db::Connection &c, const QString &year);
// Projects whose code, name, place, details, budget source or unit holds the text (literally).
db::SqlText projectSearchSql(const db::Connection &c, const QString &text);
// One project as the check form shows it, by its proj_id (checked to be a number).
db::SqlText projectRowSql(const db::Connection &c, const QString &projId);
// Entries of the five-year list whose project text holds all three words.
db::SqlText wordSearchSql(const db::Connection &c, const QString &w1, const QString &w2, const QString &w3);

// The columns a save writes from the boxes: name, place and texts, and with a status the status and
// main_id (none for a new project, `newProject`).
db::ColumnValues checkColumns(const CheckBoxes &b, bool withStatus, bool newProject);
// The import flag that a save with status sets: 'Y' for a new project (to add to the list), 'N'
// otherwise. A project already added (flag 'OK') keeps 'OK', so it is never added twice.
db::SqlText importFlagSql(const db::Connection &c, bool newProject);

}  // namespace projects
