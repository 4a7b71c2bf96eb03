#pragma once
// Statements of the provincial projects, in one place: the project text, the selection of new
// projects waiting for the five-year list, and the addition that appends them and flags them.
// The consolidation form and the check form use the same texts.
#include <QString>
#include <functional>

#include "platform/db/TransactionRunner.h"

namespace projects {

// The project text of one project: its name, village name, village number, place and details
// run together, each of the last four one space when NULL, through GROUP_CONCAT over the rows of
// alias `tmp` (several rows of one project are joined with commas). No alias follows it.
QString projectTextExpression();

// The new projects waiting for the five-year list (check status 'NO', no main_id, import flag
// 'Y'), one row per project, in the columns and order of tmp_project_2565; the project text is
// `proj_full`.
QString selectionSql();

// The addition: appends one entry for every waiting project and flags exactly those projects 'OK',
// in one transaction. Returns how many entries were appended.
//
// The waiting projects are locked by their key, in key order, before anything is written; a second
// workstation adding at the same time waits on the first of them and then finds them flagged, so
// nothing is appended twice and neither side is refused. A project saved as new on another
// workstation meanwhile waits for the next addition. A waiting project that already has its entry
// (appended earlier) is flagged without a second entry. `betweenStatements` runs inside the
// transaction after the append, before the flag update (tests act there as another workstation).
int addNewProjects(db::Connection &connection, const std::function<void()> &betweenStatements = {},
                   const db::RetryPolicy &policy = {});

}  // namespace projects
