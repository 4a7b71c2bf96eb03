/*
 * Holds the fixed tables that link ribbon tabs to database roles and log_chk row counts to menu
 * sets. Each table is built once as a function-local static. menuSetFor picks a set by row count,
 * tabsOf maps a session's enabled roles back to tabs, and programRoles lists every role the
 * program uses.
 */
#include "registry/core/Rights.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace registry {

const QVector<TabRight> &tabRights() {
    static const QVector<TabRight> rights{
        {u"product_menu"_s, u"varnel_supplies"_s},  {u"salary_menu"_s, u"varnel_salary"_s},
        {u"activity_menu"_s, u"varnel_agenda"_s},   {u"document_menu"_s, u"varnel_documents"_s},
        {u"manager_menu"_s, u"varnel_directory"_s}, {u"regist_menu"_s, u"varnel_registration"_s},
        {u"dxRibbon1Tab1"_s, u"varnel_projects"_s},
    };
    return rights;
}

const QVector<MenuSet> &menuSets() {
    static const QVector<MenuSet> sets{
        {9,
         u"varnel_menu_admin"_s,
         {u"product_menu"_s, u"salary_menu"_s, u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s,
          u"regist_menu"_s}},
        {5, u"varnel_menu_supplies"_s, {u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}},
        {3, u"varnel_menu_documents"_s, {u"document_menu"_s}},
        // What the login window's opening left: three tabs hidden, the rest as designed.
        {0,
         u"varnel_menu_general"_s,
         {u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s, u"dxRibbon1Tab1"_s}},
    };
    return sets;
}

QStringList menuRoles() {
    QStringList roles;
    for (const MenuSet &s : menuSets()) roles << s.role;
    return roles;
}

const MenuSet &menuSetFor(int logChkRows) {
    const auto &sets = menuSets();
    const auto it = std::find_if(sets.cbegin(), sets.cend(),
                                 [&](const MenuSet &s) { return s.logChkRows == logChkRows; });
    // A count no set names, such as 7 rows, falls back to the last entry, varnel_menu_general; its
    // 0 stands for any other count.
    return it != sets.cend() ? *it : sets.last();
}

const MenuSet &adminMenuSet() {
    // This depends on the administrators' set staying first in menuSets().
    return menuSets().first();
}

QStringList tabsOf(const QStringList &enabledRoles) {
    QStringList tabs;
    for (const TabRight &r : tabRights())
        if (enabledRoles.contains(r.role)) tabs << r.tab;
    return tabs;
}

QStringList programRoles() {
    QStringList roles{u"varnel_login"_s};
    for (const TabRight &r : tabRights()) roles << r.role;
    // varnel_login, then the seven tab roles, then the four menu roles: twelve in all.
    return roles + menuRoles();
}

}  // namespace registry
