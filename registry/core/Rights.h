#pragma once
// Who may do what: the one table that the ribbon, varnelctl and the server's roles all follow.
// Each ribbon tab's work is granted to one database role (db/upgrades/003-accounts.sql grants it);
// each menu set is a role that holds the roles of its tabs. A session enables its person's menu
// role, and the tabs it shows are those whose roles the session then holds: what the window offers
// is what the server allows, and a test compares the server's roles with this table.
#include <QString>
#include <QStringList>
#include <QVector>

namespace registry {

struct TabRight {
    QString tab;   // the ribbon tab's object name
    QString role;  // the database role holding what its forms and commands run
};
// In the order in which the first visible tab is chosen as the current one.
const QVector<TabRight> &tabRights();

struct MenuSet {
    int logChkRows;  // the number of log_chk rows of a user's role value that chooses it; 0: any other
    QString role;    // its database role
    QStringList tabs;
};
// The administrators' set first: a session enables the first of these roles that it was granted.
const QVector<MenuSet> &menuSets();
QStringList menuRoles();

// The menu set of a user whose role value has `logChkRows` rows in log_chk.
const MenuSet &menuSetFor(int logChkRows);
// The administrators' menu set: it may make accounts and give every menu role.
const MenuSet &adminMenuSet();

// The tabs whose roles are among `enabledRoles`, in tabRights() order.
QStringList tabsOf(const QStringList &enabledRoles);

// Every database role of the program.
QStringList programRoles();

}  // namespace registry
