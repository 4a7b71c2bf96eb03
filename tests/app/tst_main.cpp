// The main window: the ribbon, the status bar, the clock and the way ribbon buttons open forms.
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

#include "app/MainU.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/StatusBar.h"

using namespace Qt::StringLiterals;

// Each slot builds its own TMainFrm, so no window state carries from one test to the next. Every
// data-driven slot has a *_data partner, which QtTest runs first to fill the rows that QFETCH
// reads.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    // The title, the ribbon's internal tab names and the captions shown on the tab bar are checked
    // in one fixed order, so reordering tabs changes both expected lists together.
    void captionsAndTabs() {
        TMainFrm main;
        QCOMPARE(main.windowTitle(), u"VarnelAPP Version 65.12.23c"_s);
        QCOMPARE(main.dxRibbon1->tabNames(),
                 (QStringList{u"product_menu"_s, u"salary_menu"_s, u"activity_menu"_s, u"document_menu"_s,
                              u"manager_menu"_s, u"regist_menu"_s, u"dxRibbon1Tab1"_s}));
        QStringList captions;
        // Captions are read from the tab bar itself rather than from the ribbon's name list, so
        // what is compared is the text the user actually sees.
        for (int i = 0; i < main.dxRibbon1->tabBar()->count(); ++i)
            captions << main.dxRibbon1->tabBar()->tabText(i);
        QCOMPARE(captions, (QStringList{u"ระบบวัสดุสำนักงาน"_s, u"ระบบเงินเดือน"_s, u"ระบบนัด/วาระงาน"_s,
                                        u"ระบบจัดการเอกสาร"_s, u"ทำเนียบหัวหน้าส่วน"_s, u"ระบบงานทะเบียน"_s,
                                        u"ระบบงานโครงการ"_s}));
        // The first tab in order must be the one selected when the window opens.
        QCOMPARE(main.dxRibbon1->currentTabName(), u"product_menu"_s);
    }

    // One row per ribbon tab, each giving the tab's object name, its buttons' object names and
    // their captions. Both lists are in the order findChildren yields the buttons.
    void buttons_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("supplies") << u"product_menu"_s
                                  << QStringList{u"dxBarLargeButton10"_s, u"dxBarLargeButton11"_s,
                                                 u"dxBarLargeButton25"_s, u"dxBarLargeButton23"_s,
                                                 u"dxBarLargeButton7"_s,  u"dxBarLargeButton9"_s,
                                                 u"dxBarLargeButton14"_s}
                                  << QStringList{u"บันทึกเบิก วัสดุสำนักงาน"_s,    u"บันทึกจ่าย วัสดุสำนักงาน"_s,
                                                 u"รายการวัสดุ คงคลัง"_s,       u"สรุปรายงาน การเบิก-จ่าย"_s,
                                                 u"บันทึกประเภท วัสดุสำนักงาน"_s, u"บันทึกวัสดุ สำนักงาน"_s,
                                                 u"บันทึก รายการวัสดุ"_s};
        QTest::newRow("salary") << u"salary_menu"_s
                                << QStringList{u"dxBarLargeButton1"_s, u"dxBarLargeButton5"_s,
                                               u"dxBarLargeButton3"_s, u"dxBarLargeButton2"_s,
                                               u"dxBarLargeButton6"_s}
                                << QStringList{u"Import Excel File"_s, u"DATA CheckSlip"_s,
                                               u"Print Slip File"_s, u"Edit Member"_s, u"Add Signature"_s};
        QTest::newRow("appointments")
            << u"activity_menu"_s
            << QStringList{u"dxBarLargeButton17"_s, u"dxBarLargeButton15"_s, u"dxBarLargeButton18"_s}
            << QStringList{u"บันทึก นัด/วาระงาน"_s, u"ทะเบียน ผู้บริหาร"_s, u"วาระงาน ผู้บริหาร"_s};
        QTest::newRow("documents") << u"document_menu"_s
                                   << QStringList{u"dxBarLargeButton19"_s, u"dxBarLargeButton20"_s,
                                                  u"dxBarLargeButton24"_s}
                                   << QStringList{u"ทะเบียน การจัดเก็บ"_s, u"ประเภท การจัดเก็บ"_s,
                                                  u"การจัดเก็บ รายงาน"_s};
        QTest::newRow("section heads")
            << u"manager_menu"_s << QStringList{u"dxBarLargeButton21"_s} << QStringList{u"ข้อมูล ผู้บริหาร"_s};
        QTest::newRow("registration")
            << u"regist_menu"_s
            << QStringList{u"dxBarLargeButton12"_s, u"dxBarLargeButton13"_s, u"dxBarLargeButton8"_s}
            << QStringList{u"ลงทะเบียน หน่วยงาน"_s, u"ลงทะเบียน กลุ่มงาน"_s, u"ลงทะเบียน สมาชิก"_s};
        QTest::newRow("projects") << u"dxRibbon1Tab1"_s
                                  << QStringList{u"dxBarLargeButton26"_s, u"dxBarLargeButton28"_s,
                                                 u"dxBarLargeButton27"_s, u"dxBarLargeButton29"_s}
                                  << QStringList{u"การลงทะเบียน โครงการฯ"_s, u"ตรวจสอบข้อมูล โครงการ"_s,
                                                 u"ระบบรายงาน ประจำปีงบฯ"_s, u"การจัดการข้อมูล โครงการฯ 5 ปี"_s};
    }
    void buttons() {
        QFETCH(QString, tab);
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        TMainFrm main;
        // findChildren searches recursively and lists children in the order they were added under
        // the tab. The name and caption comparisons below therefore also check the order in which
        // the buttons are built.
        const QList<QToolButton *> found = main.dxRibbon1->tab(tab)->findChildren<QToolButton *>();
        QStringList foundNames, foundCaptions;
        for (QToolButton *b : found) {
            foundNames << b->objectName();
            foundCaptions << b->text();
            // Each button must show its caption again as its tooltip and must carry an icon.
            QCOMPARE(b->toolTip(), b->text());
            QVERIFY(!b->icon().isNull());
            // This slot points at no deployment file, so the salary tab's buttons are expected off
            // and every other tab's on. This matches the "no file" row further down.
            QCOMPARE(b->isEnabled(), tab != u"salary_menu"_s);
        }
        QCOMPARE(foundNames, names);
        QCOMPARE(foundCaptions, captions);
    }

    // The salary tab's buttons are off unless the deployment file turns them on; all five follow it.
    void salaryButtonsFollowTheDeployment_data() {
        QTest::addColumn<QString>("file");  // the deployment file's text; empty: no file
        QTest::addColumn<bool>("enabled");
        // "no file" writes nothing, so the variable names a path that does not exist inside the
        // temporary directory.
        QTest::newRow("no file") << QString() << false;
        // A file without a salary section keeps the buttons off, even though it has other content.
        QTest::newRow("no salary section") << u"[builtin]\nServer=127.0.0.1\n"_s << false;
        QTest::newRow("off") << u"[salary]\nButtons=off\n"_s << false;
        // Buttons=on under the salary section turns them on, even when another section comes
        // first.
        QTest::newRow("on") << u"[builtin]\nServer=127.0.0.1\n[salary]\nButtons=on\n"_s << true;
    }
    void salaryButtonsFollowTheDeployment() {
        QFETCH(QString, file);
        QFETCH(bool, enabled);
        // The QTemporaryDir and the file written into it are removed when the slot returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"varnelapp-deploy.ini"_s);
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.toUtf8());
        }
        // The variable is set before the window is built, because the button states are checked
        // right after construction.
        qputenv("VARNELAPP_DEPLOY", path.toUtf8());
        // The guard unsets the variable on every exit, including the early return of a failed
        // QCOMPARE, so later slots see no deployment setting.
        const auto restore = qScopeGuard([] { qunsetenv("VARNELAPP_DEPLOY"); });
        TMainFrm main;
        const QList<QToolButton *> found =
            main.dxRibbon1->tab(u"salary_menu"_s)->findChildren<QToolButton *>();
        // All five salary buttons follow the one switch.
        QCOMPARE(found.size(), 5);
        for (QToolButton *b : found) QCOMPARE(b->isEnabled(), enabled);
        // The other tabs do not depend on it.
        QVERIFY(main.button(u"dxBarLargeButton17"_s)->isEnabled());
        if (!enabled) return;
        // The import opens from its button.
        ui::MessageRecorder rec;
        // A data module is alive before the click, as in ribbonButtonsOpenTheirForms, and the
        // recorder above catches what the opened form reports.
        TDataModule1 dm;
        main.show();
        QString opened;
        // A zero-delay timer only fires once an event loop runs. Here that loop is the modal
        // form's own, started by the click below. The timer records the active modal widget's
        // object name and closes the form so that mouseClick can return; if nothing modal opens,
        // opened stays empty and the comparison fails.
        QTimer::singleShot(0, &main, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        QTest::mouseClick(main.button(u"dxBarLargeButton1"_s), Qt::LeftButton);
        QCOMPARE(opened, u"ImportExcel2Frm"_s);
    }

    void statusBarPanels() {
        TMainFrm main;
        ui::StatusBar *bar = main.dxRibbonStatusBar1;
        // There are eight panels. Panel 0 holds the key states (it contains CAPS), panel 1 holds
        // the credit line, and panels 2 to 7 start empty. The widths are only lower bounds, so the
        // layout may grow them.
        QCOMPARE(bar->panelCount(), 8);
        QVERIFY(bar->panelText(1).startsWith(u"พัฒนาโดย : "_s));
        QVERIFY(bar->panelText(0).contains(u"CAPS"_s));
        for (int i = 2; i <= 7; ++i) QCOMPARE(bar->panelText(i), QString());
        QVERIFY(bar->panel(1)->minimumWidth() >= 450);
        QVERIFY(bar->panel(2)->minimumWidth() >= 100);
        QVERIFY(bar->panel(3)->minimumWidth() >= 200);
    }

    // Both locales expect the same year, 2569, for 2026: the clock adds 543 to the year whichever
    // locale it is given. Only the month name follows the locale.
    void clockText_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("thai") << QLocale(QLocale::Thai, QLocale::Thailand)
                              << u"DateTime : 05 ธันวาคม 2569  09:04:03"_s;
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << u"DateTime : 05 December 2569  09:04:03"_s;
    }
    void clockText() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // Day, hour, minute and second are padded to two digits, as in 05 and 09:04:03, and two
        // spaces separate the date from the time.
        QCOMPARE(TMainFrm::clockText(QDate(2026, 12, 5), QTime(9, 4, 3), locale), text);
        // For this second date only the last ten characters are compared (two spaces plus eight
        // for the time). This pins the late-evening time without depending on the month name.
        QCOMPARE(TMainFrm::clockText(QDate(2026, 1, 31), QTime(23, 59, 59), locale).right(10),
                 u"  23:59:59"_s);
    }

    // Panel 7 is still empty straight after construction, so the clock writes nothing at start.
    // QTRY then polls for up to 3000 ms until the first tick shows.
    void clockStartsAfterOneSecond() {
        TMainFrm main;
        QCOMPARE(main.dxRibbonStatusBar1->panelText(7), QString());
        QTRY_VERIFY_WITH_TIMEOUT(main.dxRibbonStatusBar1->panelText(7).startsWith(u"DateTime : "_s), 3000);
        // Only the current hour is matched, so a tick written a few seconds earlier still passes.
        QVERIFY(main.dxRibbonStatusBar1->panelText(7).contains(QTime::currentTime().toString(u"hh:"_s)));
    }

    // The main window's contents and the picture below the ribbon wait until the login window has
    // been painted, so that the login is not delayed by them; once the login has closed they are
    // there, however the login ended.
    void backgroundPictureAfterTheLogin() {
        ui::MessageRecorder rec;  // no server here: the automatic connection says so
        TMainFrm main;
        // Image1 is the picture below the ribbon that the test samples.
        auto *background = main.findChild<QWidget *>(u"Image1"_s);
        QVERIFY(background);
        // Counts the distinct colours on a 7-pixel grid of a grab of the picture. A count of 1
        // means a plain fill; more than 20 means the picture is drawn.
        const auto colours = [background] {
            const QImage image = background->grab().toImage();
            QSet<QRgb> seen;
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 7) seen.insert(image.pixel(x, y));
            return seen.size();
        };
        int whileLoginShows = -1;
        bool contentsPaintedBeforeLogin = true;
        // The timer fires inside the login dialog's modal loop started by FormCreate. It samples
        // the picture and the contents' painting state while the login shows, then rejects the
        // login so that FormCreate returns.
        QTimer::singleShot(0, this, [&] {
            auto *login = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(login);
            whileLoginShows = colours();
            // updatesEnabled being false at this point is how the test sees that painting of the
            // contents is held back until the login has been painted.
            contentsPaintedBeforeLogin = main.centralWidget()->updatesEnabled();
            login->done(QDialog::Rejected);
        });
        // FormCreate only returns once the login has closed.
        main.FormCreate();
        QCOMPARE(whileLoginShows, 1);  // plain until the login has been painted
        QVERIFY(!contentsPaintedBeforeLogin);
        // After a rejected login, updates are back on for both the central widget and the ribbon,
        // and the picture is drawn.
        QVERIFY(main.centralWidget()->updatesEnabled());
        QVERIFY(main.dxRibbon1->updatesEnabled());
        QVERIFY2(colours() > 20, "the picture is shown after the login");
    }

    // Each press opens a fresh instance owned by the main window, modally, destroyed after it closes.
    void openFormIsModalFreshAndDestroyed() {
        TMainFrm main;
        // A QPointer turns null when its dialog is deleted, so this list shows whether each
        // instance was destroyed.
        QList<QPointer<QDialog>> opened;
        // openForm passes the owner in. The factory creates a new dialog on every call and queues
        // a check that runs inside that dialog's modal loop: the dialog must be the active modal
        // widget and have the main window as its parent. The check then rejects it.
        const auto factory = [&](QWidget *owner) {
            auto *d = new QDialog(owner);
            opened << d;
            QTimer::singleShot(0, d, [d, &main] {
                QCOMPARE(QApplication::activeModalWidget(), d);
                QCOMPARE(d->parentWidget(), &main);
                d->reject();
            });
            return d;
        };
        // The second call gets its own dialog, because the factory appends a new one each time;
        // opened therefore ends with two entries.
        main.openForm(factory);
        main.openForm(factory);
        QCOMPARE(opened.size(), 2);
        // Both pointers are null once the calls have returned, so each dialog has been destroyed
        // by then rather than left alive under the main window.
        QVERIFY(opened[0].isNull());
        QVERIFY(opened[1].isNull());
    }

    // A factory that throws does not escape openForm. The exception's what() text reaches the
    // error messages, where the recorder collects it.
    void openFormErrorIsReported() {
        ui::MessageRecorder rec;
        TMainFrm main;
        main.openForm([](QWidget *) -> QDialog * { throw std::runtime_error("เปิดฟอร์มไม่ได้"); });
        QCOMPARE(rec.errors(), QStringList{u"เปิดฟอร์มไม่ได้"_s});
    }

    // The appointment and document buttons open their forms, modally, as every ribbon button does.
    void ribbonButtonsOpenTheirForms_data() {
        // Each row pairs a button's object name with the object name of the modal form its click
        // must open.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("form");
        QTest::newRow("appointments") << u"dxBarLargeButton17"_s << u"ActivityFrm"_s;
        QTest::newRow("agenda") << u"dxBarLargeButton18"_s << u"ReportActivityFrm"_s;
        QTest::newRow("registration") << u"dxBarLargeButton19"_s << u"DocRegistFrm"_s;
        QTest::newRow("types") << u"dxBarLargeButton20"_s << u"DocTypeFrm"_s;
        QTest::newRow("disposal list") << u"dxBarLargeButton24"_s << u"DocExpireFrm"_s;
    }
    void ribbonButtonsOpenTheirForms() {
        QFETCH(QString, button);
        QFETCH(QString, form);
        ui::MessageRecorder rec;  // the forms find no server here; what they report is not the point
        TDataModule1 dm;
        TMainFrm main;
        // The window is shown so that the simulated click lands on a visible button.
        main.show();
        QToolButton *b = main.button(button);
        // The button must exist and be enabled before the click; otherwise the click would do
        // nothing and opened would stay empty.
        QVERIFY(b && b->isEnabled());
        QString opened;
        // The same zero-delay trick as in the salary test: the form's name is read inside its
        // modal loop, then the form is closed.
        QTimer::singleShot(0, &main, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(opened, form);
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc include is
// required because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
