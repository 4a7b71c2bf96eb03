#pragma once
// The look-up lists of a project's place and plan, shared by the registration and the check form.
// Each takes its higher level as a parameter (the code as text), bound when the list is opened.
#include <QString>

namespace projects {

QString provincesSql();     // provinces: district and sub-district "00"
QString districtsSql();     // :chw_id; the districts and the province's own row ("00")
QString subDistrictsSql();  // :chw_id, :amp_id; the sub-districts and the district's own row
QString mainProjectsSql();  // :numb_id; the main projects of a strategic issue

}  // namespace projects
