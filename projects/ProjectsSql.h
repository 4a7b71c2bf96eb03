#pragma once
// Statements of the provincial projects, in one place: the project text, the selection of new
// projects waiting for the five-year list, the append and the flag update, and the addition that
// runs them together. The consolidation form and the check form use the same texts.
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace projects {

// The project text of one project: its name, village name, village number, place and details
// run together, each of the last four one space when NULL, through GROUP_CONCAT over the rows of
// alias `tmp` (several rows of one project are joined with commas). No alias follows it.
QString projectTextExpression();

// The new projects waiting for the five-year list (check status 'NO', no main_id, import flag
// 'Y'), one row per project, in the columns and order of tmp_project_2565; the project text is
// `proj_full`. With `ids` only those projects are selected.
QString selectionSql(const QList<qlonglong> &ids = {});
// Appends one five-year entry per waiting project (by position, no column list).
QString appendSql(const QList<qlonglong> &ids = {});
// Marks the waiting projects 'OK'.
QString flagUpdateSql(const QList<qlonglong> &ids = {});

// The waiting projects' ids, locked until the end of the transaction it runs in.
QString lockWaitingSql();

// The addition: appends one entry for every waiting project and flags exactly those projects 'OK',
// in one transaction. The waiting projects are locked first, so a project saved as new on another
// workstation meanwhile waits for the next addition, and a second workstation adding at the same
// time finds nothing left. A waiting project that already has its entry (appended earlier) is
// flagged without a second entry. Returns how many entries were appended. `betweenStatements` runs
// inside the transaction after the append, before the flag update (tests act there as another
// workstation).
int addNewProjects(db::Connection &connection, const std::function<void()> &betweenStatements = {});

}  // namespace projects
