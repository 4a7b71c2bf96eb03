#include "app/LoginU.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Connect2U.h"
#include "app/MainU.h"
#include "app/Startup.h"
#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Widgets.h"
#include "registry/core/Accounts.h"
#include "registry/core/Login.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace {

// The picture at the left of the window: a key on a shield.
QPixmap loginPicture() {
    QPixmap pix(96, 96);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x3d, 0x6e));
    QPainterPath shield;
    shield.moveTo(48, 4);
    shield.lineTo(88, 18);
    shield.cubicTo(88, 58, 70, 80, 48, 92);
    shield.cubicTo(26, 80, 8, 58, 8, 18);
    shield.closeSubpath();
    p.drawPath(shield);
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawEllipse(QPointF(48, 36), 13, 13);
    p.drawRect(QRectF(44, 44, 8, 32));
    p.drawRect(QRectF(52, 62, 10, 6));
    p.setBrush(QColor(0x1d, 0x3d, 0x6e));
    p.drawEllipse(QPointF(48, 34), 5, 5);
    return pix;
}

const QString kFailure = u"Username หรือ Password ไม่ถูกต้อง !!!  กรุณาติดต่อ  ผู้พัฒนาระบบ โทร. 099 555 0100"_s;

}  // namespace

TLoginFrm::TLoginFrm(TMainFrm *owner) : QDialog(owner), main_(owner) {
    setObjectName(u"LoginFrm"_s);
    setWindowTitle(u"เข้าสู่ระบบ บริหารสำนักงาน"_s);
    // No close, minimize or maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"บริหารสำนักงาน"_s, this));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    auto *picture = new QLabel(this);
    picture->setObjectName(u"Image1"_s);
    picture->setPixmap(loginPicture());
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(new QLabel(u"Username"_s, this), 0, 1);
    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(u"txtUsername"_s);
    txtUsername->setMinimumWidth(220);
    grid->addWidget(txtUsername, 0, 2);
    grid->addWidget(new QLabel(u"Password"_s, this), 1, 1);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(u"txtPassword"_s);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);  // '*'
    grid->addWidget(txtPassword, 1, 2);
    layout->addLayout(grid);

    auto *bar = new ui::FooterBar(this);
    const auto button = [&](const QString &name, const QString &caption) {
        return bar->add(ui::button(this, name, caption));
    };
    cxButton1 = button(u"cxButton1"_s, u"Not connect!!"_s);
    cxButton1->setStyleSheet(u"QPushButton { color: red; font-weight: bold; }"_s);
    cxButton4 = button(u"cxButton4"_s, u"AutoConn"_s);
    cxButton4->setVisible(false);
    bar->row()->addStretch();
    cxButton3 = button(u"cxButton3"_s, u"เข้าใช้งาน"_s);
    cxButton2 = button(u"cxButton2"_s, u"ปิดโปรแกรม"_s);
    layout->addWidget(bar);

    ui::onClick(cxButton1, this, &TLoginFrm::cxButton1Click);
    ui::onClick(cxButton4, this, &TLoginFrm::cxButton4Click);
    ui::onClick(cxButton3, this, &TLoginFrm::cxButton3Click);
    ui::onClick(cxButton2, this, &TLoginFrm::cxButton2Click);
    txtUsername->installEventFilter(this);
    txtPassword->installEventFilter(this);
}

void TLoginFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (const QScreen *screen = this->screen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    ui::guarded([this] { FormShow(); });
}

void TLoginFrm::FormShow() {
    // Nothing connects before the person has typed who they are: a desk holds no account of its own.
    if (main_) {
        main_->dxRibbon1->setTabVisible(u"product_menu"_s, false);
        main_->dxRibbon1->setTabVisible(u"salary_menu"_s, false);
        main_->dxRibbon1->setTabVisible(u"regist_menu"_s, false);
    }
}

bool TLoginFrm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtUsername) {
                txtPassword->setFocus();
                return true;
            }
            if (watched == txtPassword) {
                ui::guarded([this] { cxButton3Click(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginFrm::setConnectCaption(const QString &caption) {
    cxButton1->setText(caption);
}

TConnect2Frm::Credentials TLoginFrm::typed() const {
    return {txtUsername->text(), txtPassword->text()};
}

// The settings window's connect action on the settings file's values, as the typed person, without
// building the window: it would only flash on the screen.
TConnect2Frm::ConnectOutcome TLoginFrm::connectAs(const QString &password) {
    IniFile store(settings::connectIniPath());
    const TConnect2Frm::ConnectOutcome out =
        TConnect2Frm::connectAction(settings::connectSettings(store), {txtUsername->text(), password}, store);
    setConnectCaption(out.caption);
    return out;
}

void TLoginFrm::cxButton4Click() {
    const TConnect2Frm::ConnectOutcome out = connectAs(txtPassword->text());
    if (out.result == TConnect2Frm::Result::Unreachable) ui::info(out.error);
}

// No server answered at the saved settings: why, in Thai, and the settings window if the person
// wants it; once it has connected and saved, the next press of "เข้าใช้งาน" logs in.
void TLoginFrm::offerSettings(const QString &why) {
    if (ui::confirm(why + u"\n\nต้องการเปิดหน้าตั้งค่าการเชื่อมต่อฐานข้อมูล เพื่อแก้ไขชื่อเซิร์ฟเวอร์หรือพอร์ตหรือไม่"_s))
        cxButton1Click();
}

void TLoginFrm::cxButton1Click() {
    TConnect2Frm settings(this, typed());
    connect(&settings, &TConnect2Frm::connectCaption, this, &TLoginFrm::setConnectCaption);
    settings.exec();
}

void TLoginFrm::cxButton2Click() {
    endProgram();
}

void TLoginFrm::endProgram() {
    ending_ = true;
    TMainFrm::terminateProgram();
    QDialog::reject();
}

// Escape and the window's close box end up here: the window stays, since it may close only by a
// successful login or by "ปิดโปรแกรม".
void TLoginFrm::reject() {
    if (ending_) QDialog::reject();
}

// The account's password was made for one use: the person sets their own (typed twice) before
// anything else, and the login goes on with it. False when they cancel.
bool TLoginFrm::replaceExpiredPassword() {
    const QString name = txtUsername->text();
    QString said = u"รหัสผ่านของ %1 เป็นรหัสผ่านสำหรับเข้าใช้งานครั้งแรก กรุณาตั้งรหัสผ่านใหม่ของท่านเอง"_s.arg(name);
    for (;;) {
        const QString fresh = ui::newPassword(said);
        if (fresh.isEmpty()) return false;
        said = registry::passwordProblem(name, fresh);
        if (said.isEmpty() && fresh == txtPassword->text())
            said = u"รหัสผ่านใหม่ต้องไม่ซ้ำกับรหัสผ่านสำหรับเข้าใช้งานครั้งแรก"_s;
        if (!said.isEmpty()) continue;
        slip().renewExpiredPassword(fresh);
        txtPassword->setText(fresh);
        return true;
    }
}

void TLoginFrm::cxButton3Click() {
    TConnect2Frm::ConnectOutcome out = connectAs(txtPassword->text());
    if (out.result == TConnect2Frm::Result::PasswordExpired) {
        if (!replaceExpiredPassword()) return;
        out = connectAs(txtPassword->text());
    }
    switch (out.result) {
        case TConnect2Frm::Result::Unreachable:
            offerSettings(out.error);
            return;
        case TConnect2Frm::Result::NoRole:
            ui::errorReport(out.error);
            return;
        case TConnect2Frm::Result::Refused:
        case TConnect2Frm::Result::PasswordExpired:
            ui::info(kFailure);
            return;
        case TConnect2Frm::Result::Connected:
            break;
    }
    db::Connection &connection = slip();
    // The start-up checks, as the person: a database newer than this program is not touched.
    const startup::DatabaseChecks checks = startup::checkDatabase(connection);
    for (const QString &error : checks.errors) ui::errorReport(error);
    if (checks.refuse) {
        connection.close();
        endProgram();
        return;
    }
    if (!checks.versionInfo.isEmpty()) ui::info(checks.versionInfo);

    const registry::LoginOutcome login = registry::checkLogin(connection);
    if (login.result != registry::LoginResult::Accepted) {
        // An account whose row is not allowed to log in, or has no role value.
        connection.close();
        ui::info(kFailure);
        return;
    }
    ui::CurrentUser::set(login.user.cid, login.user.fullName, login.user.role, login.user.orgSubId,
                         login.user.mmId);
    accept();
    applyMenuSet(main_, login.tabs, login.menuRole);
}

void TLoginFrm::applyMenuSet(TMainFrm *main, const QStringList &tabs, const QString &menuRole) {
    if (!main) return;
    ui::Ribbon *ribbon = main->dxRibbon1;
    QToolButton *dispensing = main->button(u"dxBarLargeButton11"_s);
    // The tabs that the session's role opens show, the rest hide; the first of them is current.
    for (const QString &name : ribbon->tabNames()) ribbon->setTabVisible(name, tabs.contains(name));
    dispensing->setEnabled(menuRole != registry::menuSetFor(3).role);
    if (!tabs.isEmpty()) ribbon->setCurrentTab(tabs.first());
}
