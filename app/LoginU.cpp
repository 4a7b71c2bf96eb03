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
#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Widgets.h"
#include "registry/core/Login.h"
#include "registry/core/MenuSet.h"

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
    cxButton4Click();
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

void TLoginFrm::cxButton4Click() {
    // The settings window's connect action on the settings file's values, without building the
    // window: it would only flash on the screen, and building it delayed the login window.
    IniFile store(settings::connectIniPath());
    setConnectCaption(TConnect2Frm::connectAction(settings::connectSettings(store), store).caption);
}

void TLoginFrm::cxButton1Click() {
    TConnect2Frm settings(this);
    connect(&settings, &TConnect2Frm::connectCaption, this, &TLoginFrm::setConnectCaption);
    settings.exec();
}

void TLoginFrm::cxButton2Click() {
    ending_ = true;
    TMainFrm::terminateProgram();
    QDialog::reject();
}

// Escape and the window's close box end up here: the window stays, since it may close only by a
// successful login or by "ปิดโปรแกรม".
void TLoginFrm::reject() {
    if (ending_) QDialog::reject();
}

void TLoginFrm::cxButton3Click() {
    cxButton4Click();
    db::Connection &connection = slip();
    if (!connection.isOpen()) {
        cxButton1Click();
        return;
    }

    const registry::LoginOutcome out =
        registry::checkLogin(connection, txtUsername->text(), txtPassword->text());
    if (out.result == registry::LoginResult::PasswordChanged) {
        ui::errorReport(u"รหัสผ่านของผู้ใช้นี้เพิ่งถูกเปลี่ยน กรุณาเข้าใช้งานอีกครั้ง"_s);
        return;
    }
    if (out.result != registry::LoginResult::Accepted) {
        ui::info(kFailure);
        return;
    }
    ui::CurrentUser::set(out.user.cid, out.user.fullName, out.user.role, out.user.orgSubId, out.user.mmId);
    accept();
    applyMenuSet(main_, out.rows);
}

void TLoginFrm::applyMenuSet(TMainFrm *main, int rows) {
    if (!main) return;
    ui::Ribbon *ribbon = main->dxRibbon1;
    QToolButton *dispensing = main->button(u"dxBarLargeButton11"_s);
    // The tabs of the login's menu set show, the rest hide; the first of them is current.
    const QStringList visible = registry::menuTabs(rows);
    for (const QString &name : ribbon->tabNames()) ribbon->setTabVisible(name, visible.contains(name));
    dispensing->setEnabled(rows != 3);
    ribbon->setCurrentTab(visible.first());
}
