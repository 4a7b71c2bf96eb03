#pragma once
// The logged-in user's five values. The login sets them once; forms read them through the calls
// below. The main window's status bar only shows them, so nothing a label holds can change who the
// user is.
#include <QString>

class QLabel;

namespace ui {

class StatusBar;

struct UserValues {
    QString cid;
    QString fullName;
    QString role;
    QString orgSubId;
    QString mmId;
    bool operator==(const UserValues &) const = default;
};

class CurrentUser {
public:
    // The status-bar panels that show each value.
    enum Panel { Cid = 2, FullName = 3, Role = 4, OrgSubId = 5, MmId = 6 };

    // The bar that shows the values from now on (the main window's); it shows the current ones at once.
    static void attach(StatusBar *bar);
    static StatusBar *bar();

    static const UserValues &values();
    static QString cid() { return values().cid; }
    static QString fullName() { return values().fullName; }
    static QString role() { return values().role; }
    static QString orgSubId() { return values().orgSubId; }
    static QString mmId() { return values().mmId; }

    // Copies the work group, the role and the citizen ID into a form's labels.
    static void copyTo(QLabel *orgSubId, QLabel *role, QLabel *cid);

    // Written by the login alone (and by tests that stand in for it).
    static void set(const UserValues &values);
    static void set(const QString &cid, const QString &fullName, const QString &role, const QString &orgSubId,
                    const QString &mmId) {
        set(UserValues{cid, fullName, role, orgSubId, mmId});
    }
};

}  // namespace ui
