/*
 * Keeps the user's values in one file-level store and mirrors them onto the attached status bar's
 * panels. Both set and attach rewrite all five panels, so the bar shows the latest values
 * whichever of the two is called first.
 */
#include "platform/ui/CurrentUser.h"

#include <QLabel>
#include <QPointer>

#include "platform/ui/StatusBar.h"

namespace ui {

namespace {
UserValues g_values;
// A QPointer becomes null when the bar is destroyed, so show() then skips the panels.
QPointer<StatusBar> g_bar;

void show() {
    if (!g_bar) return;
    g_bar->setPanelText(CurrentUser::Cid, g_values.cid);
    g_bar->setPanelText(CurrentUser::FullName, g_values.fullName);
    g_bar->setPanelText(CurrentUser::Role, g_values.role);
    g_bar->setPanelText(CurrentUser::OrgSubId, g_values.orgSubId);
    g_bar->setPanelText(CurrentUser::MmId, g_values.mmId);
}
}  // namespace

void CurrentUser::attach(StatusBar *bar) {
    g_bar = bar;
    show();
}

StatusBar *CurrentUser::bar() {
    return g_bar;
}

const UserValues &CurrentUser::values() {
    return g_values;
}

// Reads the stored values through the accessors, not the status bar's panels.
void CurrentUser::copyTo(QLabel *orgSubId, QLabel *role, QLabel *cid) {
    orgSubId->setText(CurrentUser::orgSubId());
    role->setText(CurrentUser::role());
    cid->setText(CurrentUser::cid());
}

void CurrentUser::set(const UserValues &values) {
    g_values = values;
    show();
}

}  // namespace ui
