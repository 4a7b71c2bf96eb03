#pragma once
// The check of a registered project against the five-year list, and the deletion of a project.
#include <QString>

#include "projects/core/SearchProjSql.h"

namespace db {
class Connection;
}

namespace projects {

enum class CheckResult {
    Saved,             // "YES" or "NO": the check and the corrections written
    CorrectionsSaved,  // no status: the corrections written, the status still to be given
    NoProject,         // no project code (nothing chosen): nothing written
    NoProvince,        // no province: nothing written
    WrongPlace,        // a district not of the province, or a sub-district not of the district
    NoMainId,          // "YES" without the entry's main_id: nothing written
    UnknownStatus,     // any other status text: nothing written
    Gone,              // the project is no longer there (deleted on another workstation)
    EditedElsewhere,   // another workstation changed the project since this one read it: nothing written
};

// Saves the check of project `b.id` by its status: "NO" records a new project (no main_id, to be
// added to the five-year list), "YES" a known one (its main_id required), no status only the
// corrections of name, place and texts. A district or sub-district without a code is "00" (none);
// one with a code must be a unit of the province (and district) saved with it.
// Only the boxes that differ from `b.read`, and only while the project still holds it (see
// CheckBoxes). Exactly one project is written or nothing.
CheckResult saveCheck(db::Connection &connection, CheckBoxes b);

enum class DeleteResult { Deleted, Gone };
// Deletes one registered project; its entry in the five-year list, if any, stays.
DeleteResult deleteProject(db::Connection &connection, const QString &projId);

}  // namespace projects
