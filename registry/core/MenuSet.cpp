#include "registry/core/MenuSet.h"

using namespace Qt::StringLiterals;

namespace registry {

QStringList menuTabs(int loginRows) {
    switch (loginRows) {
        case 3:
            return {u"document_menu"_s};
        case 5:
            return {u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s};
        case 9:
            return {u"product_menu"_s,  u"salary_menu"_s,  u"activity_menu"_s,
                    u"document_menu"_s, u"manager_menu"_s, u"regist_menu"_s};
        default:
            // What the window's opening left: three tabs hidden, the rest as designed.
            return {u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s, u"dxRibbon1Tab1"_s};
    }
}

}  // namespace registry
