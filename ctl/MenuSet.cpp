/*
 * Maps the row count of a login query to the ribbon tabs shown, then tests one tab against them.
 */
#include "ctl/MenuSet.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ctl {

bool menuShows(int loginRows, const QString &tab) {
    QStringList tabs;
    // Only 3, 5 and 9 rows have their own sets; any other count, 0 included, gets the default, the
    // only set with dxRibbon1Tab1; e.g. 4 rows shows activity, document, manager and
    // dxRibbon1Tab1.
    switch (loginRows) {
        case 3:
            tabs = {u"document_menu"_s};
            break;
        case 5:
            tabs = {u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s};
            break;
        case 9:
            tabs = {u"product_menu"_s,  u"salary_menu"_s,  u"activity_menu"_s,
                    u"document_menu"_s, u"manager_menu"_s, u"regist_menu"_s};
            break;
        default:
            tabs = {u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s, u"dxRibbon1Tab1"_s};
            break;
    }
    return tabs.contains(tab);
}

}  // namespace ctl
