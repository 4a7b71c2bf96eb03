/*
 * Hands out the place and plan look-up statements as fixed text; each named parameter is bound by
 * whoever opens the list, and no statement sets an order.
 */
#include "projects/core/AddressSql.h"

using namespace Qt::StringLiterals;

namespace projects {

QString provincesSql() {
    return u"SELECT * FROM show_address\nWHERE amppart='00'  \nand tmbpart='00'"_s;
}

QString districtsSql() {
    return u"SELECT * FROM thaiaddress\nwhere chwpart=:chw_id\nAND tmbpart=00"_s;
}

QString subDistrictsSql() {
    return u"SELECT * FROM thaiaddress\nWHERE chwpart=:chw_id\nAND amppart=:amp_id"_s;
}

QString mainProjectsSql() {
    return u"SELECT * FROM proj_numb_sub\nWHERE proj_numb_id=:numb_id"_s;
}

}  // namespace projects
