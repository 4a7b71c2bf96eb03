#include "app/MainU.h"

#include <QApplication>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "agenda/ActivityU.h"
#include "agenda/DataU.h"
#include "agenda/MNRegisU.h"
#include "agenda/ReportActivityU.h"
#include "app/LoginU.h"
#include "documents/DocExpireU.h"
#include "documents/DocRegistU.h"
#include "documents/DocTypeU.h"
#include "platform/core/Dates.h"
#include "platform/core/Settings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/StatusBar.h"
#include "projects/ImportProjectU.h"
#include "projects/ProjExportU.h"
#include "projects/ProjectU.h"
#include "projects/SearchProjU.h"
#include "registry/DepartU.h"
#include "registry/OrganizeU.h"
#include "registry/RegistU.h"
#include "salary/CheckDataU.h"
#include "salary/ImportExcel2U.h"
#include "salary/ManagerU.h"
#include "salary/MemberU.h"
#include "salary/PrintU.h"
#include "supplies/DocReportU.h"
#include "supplies/PaidU.h"
#include "supplies/ProductDetialU.h"
#include "supplies/ProductGrU.h"
#include "supplies/ProductOrderU.h"
#include "supplies/ProductU.h"
#include "supplies/StoreU.h"

using namespace Qt::StringLiterals;

TMainFrm *MainFrm = nullptr;

namespace {

bool g_terminate = false;

// The fixed picture behind the forms, drawn for a widget of `size`: a 16:9 picture scaled to fit,
// centred, on the sky's dark colour. Drawn straight at the final size rather than drawn large and
// scaled down, which costs a second pass over every pixel.
QPixmap backgroundPicture(const QSize &size) {
    const QColor dark(0x1d, 0x3d, 0x6e);
    QPixmap pix(size);
    pix.fill(dark);
    const QSize design(1600, 900);
    const QSize fitted = design.scaled(size, Qt::KeepAspectRatio);
    if (fitted.isEmpty()) return pix;
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate((size.width() - fitted.width()) / 2.0, (size.height() - fitted.height()) / 2.0);
    p.scale(qreal(fitted.width()) / design.width(), qreal(fitted.height()) / design.height());
    QLinearGradient sky(0, 0, 0, 900);
    sky.setColorAt(0, dark);
    sky.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(QRect(QPoint(0, 0), design), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(1300 - i * 170, 760 - i * 40), 320 - i * 30, 320 - i * 30);
    p.setPen(QColor(255, 255, 255, 235));
    QFont title(u"Laksaman"_s, 64, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 250, 1600, 140), Qt::AlignCenter, u"VarnelAPP"_s);
    QFont sub(u"Laksaman"_s, 34);
    p.setFont(sub);
    p.drawText(QRect(0, 400, 1600, 80), Qt::AlignCenter, u"ระบบบริหารสำนักงาน ศาลากลางจังหวัด"_s);
    return pix;
}

class Background : public QWidget {
public:
    explicit Background(QWidget *parent) : QWidget(parent) {
        setObjectName(u"Image1"_s);
        setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    }

    // Until then the area is plain: drawing the picture (a full-screen gradient, translucent circles
    // and a font of its own) would otherwise delay the login window, which the user waits for.
    void showPicture() {
        if (pictureShown_) return;
        pictureShown_ = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        if (!pictureShown_) {
            p.fillRect(event->rect(), QColor(0x1d, 0x3d, 0x6e));
            return;
        }
        // Drawn once per size: most paints (a modal form moving over the window) keep the size.
        if (picture_.size() != size()) picture_ = backgroundPicture(size());
        p.drawPixmap(event->rect(), picture_, event->rect());
    }

private:
    QPixmap picture_;
    bool pictureShown_ = false;
};

// Paints the main window's contents (ribbon, status bar, background), whose updates were disabled
// before the window was shown, and then its picture once the login it watches has been painted the
// first time. Until then the main window is shown but not painted: a full-screen first paint costs
// as much as the login itself, and the login is what the user waits for. A login closed before
// that leaves both to its caller (show(), at once).
class ContentsAfterLoginPaint final : public QObject {
public:
    ContentsAfterLoginPaint(QWidget *login, QWidget *contents, Background *background)
        : QObject(login), contents_(contents), background_(background) {
        login->installEventFilter(this);
    }

    // Paints the contents with the picture; once is enough.
    static void show(QWidget *contents, Background *background) {
        if (contents) contents->setUpdatesEnabled(true);
        if (background) background->showPicture();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this paint has reached the screen, not before it.
            QTimer::singleShot(
                0, contents_,
                [c = contents_, b = background_, w = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                    if (w && w->isVisible()) show(c, b);
                });
        }
        return false;
    }

private:
    QPointer<QWidget> contents_;
    QPointer<Background> background_;
};

// A style's standard icon, read when first painted. The style reads every size of an icon from
// image files, which for thirty ribbon buttons, most of them on tabs not shown, was the largest
// part of building the main window.
class StandardIconEngine final : public QIconEngine {
public:
    explicit StandardIconEngine(QStyle::StandardPixmap which) : which_(which) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new StandardIconEngine(which_); }
    bool isNull() override { return false; }

private:
    const QIcon &icon() {
        if (icon_.isNull()) icon_ = QApplication::style()->standardIcon(which_);
        return icon_;
    }
    QStyle::StandardPixmap which_;
    QIcon icon_;
};

template <typename Form>
TMainFrm::FormFactory form() {
    return [](QWidget *owner) -> QDialog * { return new Form(owner); };
}

struct ButtonDef {
    const char16_t *name;
    const char16_t *caption;
    QStyle::StandardPixmap icon;
    TMainFrm::FormFactory form;  // empty: the button has no action yet
    bool enabled = true;
};

struct GroupDef {
    const char16_t *caption;
    std::vector<ButtonDef> buttons;
};

struct TabDef {
    const char16_t *name;
    const char16_t *caption;
    std::vector<GroupDef> groups;
};

std::vector<TabDef> ribbonLayout() {
    using S = QStyle;
    // The salary buttons stay disabled unless the deployment turns them on.
    const bool salary = settings::deployment().salaryButtons;
    return {
        {u"product_menu",
         u"ระบบวัสดุสำนักงาน",
         {{u"",
           {{u"dxBarLargeButton10", u"บันทึกเบิก วัสดุสำนักงาน", S::SP_FileDialogNewFolder,
             form<TProductOrderFrm>()}}},
          {u"Staff Only",
           {{u"dxBarLargeButton11", u"บันทึกจ่าย วัสดุสำนักงาน", S::SP_DialogApplyButton, form<TPaidFrm>()}}},
          {u"",
           {{u"dxBarLargeButton25", u"รายการวัสดุ คงคลัง", S::SP_FileDialogListView, form<TStoreFrm>()},
            {u"dxBarLargeButton23", u"สรุปรายงาน การเบิก-จ่าย", S::SP_FileDialogDetailedView,
             form<TDocReportFrm>()}}},
          {u"", {{u"dxBarLargeButton7", u"บันทึกประเภท วัสดุสำนักงาน", S::SP_DirIcon, form<TProductGrFrm>()}}},
          {u"", {{u"dxBarLargeButton9", u"บันทึกวัสดุ สำนักงาน", S::SP_FileIcon, form<TProductFrm>()}}},
          {u"",
           {{u"dxBarLargeButton14", u"บันทึก รายการวัสดุ", S::SP_FileDialogContentsView,
             form<TProductDetialFrm>()}}}}},
        {u"salary_menu",
         u"ระบบเงินเดือน",
         {{u"",
           {{u"dxBarLargeButton1", u"Import Excel File", S::SP_ArrowDown, form<TImportExcel2Frm>(), salary}}},
          {u"",
           {{u"dxBarLargeButton5", u"DATA CheckSlip", S::SP_DialogYesButton, form<TCheckDataFrm>(), salary}}},
          {u"",
           {{u"dxBarLargeButton3", u"Print Slip File", S::SP_FileDialogListView, form<TPrintFrm>(), salary}}},
          {u"",
           {{u"dxBarLargeButton2", u"Edit Member", S::SP_FileDialogInfoView, form<TMemberFrm>(), salary}}},
          {u"",
           {{u"dxBarLargeButton6", u"Add Signature", S::SP_DialogSaveButton, form<TManagerFrm>(), salary}}}}},
        {u"activity_menu",
         u"ระบบนัด/วาระงาน",
         {{u"",
           {{u"dxBarLargeButton17", u"บันทึก นัด/วาระงาน", S::SP_FileDialogNewFolder, form<TActivityFrm>()}}},
          {u"", {{u"dxBarLargeButton15", u"ทะเบียน ผู้บริหาร", S::SP_FileDialogInfoView, form<TMNRegisFrm>()}}},
          {u"",
           {{u"dxBarLargeButton18", u"วาระงาน ผู้บริหาร", S::SP_FileDialogDetailedView,
             form<TReportActivityFrm>()}}}}},
        {u"document_menu",
         u"ระบบจัดการเอกสาร",
         {{u"", {}},
          {u"", {{u"dxBarLargeButton19", u"ทะเบียน การจัดเก็บ", S::SP_DirOpenIcon, form<TDocRegistFrm>()}}},
          {u"", {{u"dxBarLargeButton20", u"ประเภท การจัดเก็บ", S::SP_DirIcon, form<TDocTypeFrm>()}}},
          {u"",
           {{u"dxBarLargeButton24", u"การจัดเก็บ รายงาน", S::SP_FileDialogDetailedView,
             form<TDocExpireFrm>()}}}}},
        {u"manager_menu",
         u"ทำเนียบหัวหน้าส่วน",
         {{u"", {{u"dxBarLargeButton21", u"ข้อมูล ผู้บริหาร", S::SP_FileDialogInfoView, form<TDataFrm>()}}}}},
        {u"regist_menu",
         u"ระบบงานทะเบียน",
         {{u"", {{u"dxBarLargeButton12", u"ลงทะเบียน หน่วยงาน", S::SP_ComputerIcon, form<TOrganizeFrm>()}}},
          {u"", {{u"dxBarLargeButton13", u"ลงทะเบียน กลุ่มงาน", S::SP_DirHomeIcon, form<TDepartFrm>()}}},
          {u"", {{u"dxBarLargeButton8", u"ลงทะเบียน สมาชิก", S::SP_FileDialogInfoView, form<TRegistFrm>()}}}}},
        {u"dxRibbon1Tab1",
         u"ระบบงานโครงการ",
         {{u"",
           {{u"dxBarLargeButton26", u"การลงทะเบียน โครงการฯ", S::SP_FileDialogNewFolder,
             form<TProjectFrm>()}}},
          {u"",
           {{u"dxBarLargeButton28", u"ตรวจสอบข้อมูล โครงการ", S::SP_FileDialogContentsView,
             form<TSearchProjFrm>()}}},
          {u"",
           {{u"dxBarLargeButton27", u"ระบบรายงาน ประจำปีงบฯ", S::SP_FileDialogDetailedView,
             form<TProjExportFrm>()}}},
          {u"",
           {{u"dxBarLargeButton29", u"การจัดการข้อมูล โครงการฯ 5 ปี", S::SP_FileDialogListView,
             form<TImportProjectFrm>()}}}}},
    };
}

}  // namespace

TMainFrm::TMainFrm(QWidget *parent) : QMainWindow(parent) {
    MainFrm = this;
    setObjectName(u"MainFrm"_s);
    setWindowTitle(u"VarnelAPP Version 65.12.23c"_s);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxRibbon1 = new ui::Ribbon(central);
    dxRibbon1->setObjectName(u"dxRibbon1"_s);
    layout->addWidget(dxRibbon1);
    background_ = new Background(central);
    layout->addWidget(background_, 1);
    dxRibbonStatusBar1 = new ui::StatusBar(central);
    dxRibbonStatusBar1->setObjectName(u"dxRibbonStatusBar1"_s);
    layout->addWidget(dxRibbonStatusBar1);
    setCentralWidget(central);

    buildRibbon();
    buildStatusBar();

    Timer1.setObjectName(u"Timer1"_s);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer1Timer(); }); });
    Timer1.start();
    qApp->installEventFilter(this);
}

TMainFrm::~TMainFrm() {
    if (MainFrm == this) MainFrm = nullptr;
}

void TMainFrm::buildRibbon() {
    for (const TabDef &t : ribbonLayout()) {
        ui::RibbonTab *tab = dxRibbon1->addTab(QString::fromUtf16(t.name), QString::fromUtf16(t.caption));
        for (const GroupDef &g : t.groups) {
            ui::RibbonGroup *group = tab->addGroup(QString::fromUtf16(g.caption));
            for (const ButtonDef &b : g.buttons) {
                QToolButton *button =
                    group->addButton(QString::fromUtf16(b.name), QString::fromUtf16(b.caption),
                                     QIcon(new StandardIconEngine(b.icon)));
                button->setEnabled(b.enabled);
                if (b.form) {
                    const FormFactory factory = b.form;
                    connect(button, &QToolButton::clicked, this, [this, factory] { openForm(factory); });
                }
            }
        }
    }
    dxRibbon1->setCurrentTab(u"product_menu"_s);
}

void TMainFrm::buildStatusBar() {
    dxRibbonStatusBar1->addPanel();          // 0 keyboard state
    dxRibbonStatusBar1->addPanel(450, 50);   // 1 credit line
    dxRibbonStatusBar1->addPanel(100, 100);  // 2 user_cid
    dxRibbonStatusBar1->addPanel(200, 100);  // 3 user_fullname
    dxRibbonStatusBar1->addPanel();          // 4 user_chk
    dxRibbonStatusBar1->addPanel();          // 5 org_sub_id
    dxRibbonStatusBar1->addPanel();          // 6 mm_id
    dxRibbonStatusBar1->addPanel();          // 7 clock
    dxRibbonStatusBar1->setPanelText(1, u"พัฒนาโดย : กลุ่มงานข้อมูลสารสนเทศและการสื่อสาร สำนักงานจังหวัด"_s);
    showKeyboardState();
    ui::CurrentUser::attach(dxRibbonStatusBar1);
}

void TMainFrm::showKeyboardState() {
    // The lock keys' states cannot be read on every desktop, so their captions stay dimmed rather
    // than look switched on; insert or overwrite is the program's own and shows plainly.
    dxRibbonStatusBar1->panel(0)->setTextFormat(Qt::RichText);
    dxRibbonStatusBar1->setPanelText(
        0, u"<span style=\"color:#9a9a9a\">CAPS&nbsp; NUM&nbsp; SCRL</span>&nbsp; %1"_s.arg(
               overwrite_ ? u"OVR"_s : u"INS"_s));
}

bool TMainFrm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        overwrite_ = !overwrite_;
        showKeyboardState();
    }
    return QMainWindow::eventFilter(watched, event);
}

QToolButton *TMainFrm::button(const QString &name) const {
    return dxRibbon1->findChild<QToolButton *>(name);
}

void TMainFrm::FormCreate() {
    // Also sized to the screen by hand: without a window manager nothing honours "maximized".
    if (const QScreen *s = screen()) setGeometry(s->availableGeometry());
    centralWidget()->setUpdatesEnabled(false);  // until the login has been painted
    showMaximized();
    TLoginFrm login(this);
    new ContentsAfterLoginPaint(&login, centralWidget(), static_cast<Background *>(background_));
    login.exec();
    // Also when the login was never painted.
    ContentsAfterLoginPaint::show(centralWidget(), static_cast<Background *>(background_));
}

void TMainFrm::openForm(const FormFactory &factory) {
    ui::guarded([&] {
        std::unique_ptr<QDialog> form(factory(this));
        form->setModal(true);
        form->exec();
    });
}

QString TMainFrm::clockText(const QDate &date, const QTime &time, const QLocale &locale) {
    QString text = u"DateTime : "_s;
    // The month's name as the regional settings give it, the year in the era the office reads.
    text += locale.toString(date, u"dd MMMM "_s) + QString::number(dates::shownYear(date.year()));
    text += u" "_s;
    text += u" "_s;
    text += time.toString(u"hh:mm:ss"_s);
    return text;
}

void TMainFrm::Timer1Timer() {
    dxRibbonStatusBar1->setPanelText(7, clockText(QDate::currentDate(), QTime::currentTime()));
}

void TMainFrm::terminateProgram() {
    g_terminate = true;
    QCoreApplication::exit(0);
}

bool TMainFrm::terminateRequested() {
    return g_terminate;
}
