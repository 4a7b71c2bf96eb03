#pragma once
// The logged-in user's values live as text in panels 2..6 of the main window's status bar;
// forms read them from there when they need them. There is no other copy.
#include <QString>

class QLabel;

namespace ui {

class StatusBar;

class CurrentUser {
public:
    enum Panel { Cid = 2, FullName = 3, Role = 4, OrgSubId = 5, MmId = 6 };

    // The main window hands over its status bar once it has built it.
    static void attach(StatusBar *bar);
    static StatusBar *bar();

    static QString value(Panel panel);
    static QString cid() { return value(Cid); }
    static QString fullName() { return value(FullName); }
    static QString role() { return value(Role); }
    static QString orgSubId() { return value(OrgSubId); }
    static QString mmId() { return value(MmId); }

    // Copies the work group, the role and the citizen ID into a form's labels.
    static void copyTo(QLabel *orgSubId, QLabel *role, QLabel *cid);

    // Written by the login alone (and by tests that stand in for it).
    static void set(const QString &cid, const QString &fullName, const QString &role, const QString &orgSubId,
                     const QString &mmId);
};

}  // namespace ui
