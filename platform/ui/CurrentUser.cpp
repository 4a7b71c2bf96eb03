#include "platform/ui/CurrentUser.h"

#include "platform/ui/StatusBar.h"

#include <QLabel>
#include <QPointer>

namespace ui {

namespace {
QPointer<StatusBar> g_bar;
}

void CurrentUser::attach(StatusBar *bar) { g_bar = bar; }
StatusBar *CurrentUser::bar() { return g_bar; }

QString CurrentUser::value(Panel panel) {
    if (!g_bar || g_bar->panelCount() <= panel) return {};
    return g_bar->panelText(panel);
}

void CurrentUser::copyTo(QLabel *orgSubId, QLabel *role, QLabel *cid) {
    orgSubId->setText(CurrentUser::orgSubId());
    role->setText(CurrentUser::role());
    cid->setText(CurrentUser::cid());
}

void CurrentUser::set(const QString &cid, const QString &fullName, const QString &role, const QString &orgSubId,
                      const QString &mmId) {
    if (!g_bar) return;
    g_bar->setPanelText(Cid, cid);
    g_bar->setPanelText(FullName, fullName);
    g_bar->setPanelText(Role, role);
    g_bar->setPanelText(OrgSubId, orgSubId);
    g_bar->setPanelText(MmId, mmId);
}

}  // namespace ui
