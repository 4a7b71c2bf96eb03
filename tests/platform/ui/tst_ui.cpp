// The ui platform: the message seam, guarded handlers, the ribbon and the status bar.
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

#include "platform/core/Modules.h"
#include "platform/ui/Charts.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/StatusBar.h"

using namespace Qt::StringLiterals;
using ui::MessageRecorder;

namespace {

// A form-like receiver whose handler fails the way a database call does.
class FailingForm : public QObject {
public:
    // Counts how many times save ran, so the test can show that the connection still fires after
    // an exception.
    int calls = 0;
    void save() {
        ++calls;
        // Throws on every call, and the recorded error must equal this text.
        throw std::runtime_error("บันทึกไม่ได้: รหัสวัสดุซ้ำ");
    }
};

}  // namespace

// The slots are declared here and defined below. QtTest runs them in the order they are declared.
class TestUi : public QObject {
    Q_OBJECT

private slots:
    void recorderAnswersFromQueues();
    void recorderRestoresPreviousSink();
    void guardedReportsOnce_data();
    void guardedReportsOnce();
    void clickHandlerThrowsAndProgramGoesOn();
    void chartsFromTheirModule();
    void missingModuleIsSaid_data();
    void missingModuleIsSaid();
    void ribbonVisibility_data();
    void ribbonVisibility();
    void ribbonSelectsByName();
    void statusBarPanels();
    void currentUserIsHeldNotReadFromTheBar();
};

// The recorder stands in for the dialogs. Confirm answers are taken from confirmAnswers in order,
// and once that queue is empty confirm answers true. File dialogs return the queued names, and
// return empty (cancelled) when no name is left.
void TestUi::recorderAnswersFromQueues() {
    MessageRecorder recorder;
    recorder.confirmAnswers = {false, true};
    recorder.fileAnswers = {u"/tmp/รายงาน.xls"_s};

    QCOMPARE(ui::confirm(u"ลบ?"_s), false);
    QCOMPARE(ui::confirm(u"ลบ?"_s), true);
    QCOMPARE(ui::confirm(u"ลบ?"_s), true);  // queue empty -> OK
    QCOMPARE(ui::openFileName(u"เปิด"_s), u"/tmp/รายงาน.xls"_s);
    QCOMPARE(ui::saveFileName(u"บันทึก"_s), QString());  // queue empty -> cancelled
    ui::info(u"เสร็จแล้ว"_s);

    // Six entries were recorded: three confirms, then the open dialog at index 3, the save dialog
    // at index 4, and the info.
    QCOMPARE(recorder.shown.size(), size_t(6));
    QCOMPARE(recorder.shown[3].kind, MessageRecorder::Kind::OpenFile);
    QCOMPARE(recorder.shown[4].kind, MessageRecorder::Kind::SaveFile);
    QCOMPARE(recorder.texts(MessageRecorder::Kind::Confirm), QStringList(3, u"ลบ?"_s));
    QCOMPARE(recorder.infos(), QStringList{u"เสร็จแล้ว"_s});
}

// Recorders nest. While inner exists it receives the messages; destroying it makes outer the sink
// again, so the error raised after the block reaches outer, and the inner info never does.
void TestUi::recorderRestoresPreviousSink() {
    MessageRecorder outer;
    {
        MessageRecorder inner;
        ui::info(u"ใน"_s);
        QCOMPARE(inner.infos(), QStringList{u"ใน"_s});
    }
    ui::errorReport(u"นอก"_s);
    QCOMPARE(outer.infos(), QStringList());
    QCOMPARE(outer.errors(), QStringList{u"นอก"_s});
}

// Chooses what the guarded body throws. It is stored in the data table as an int.
enum class Throw { Nothing, RuntimeError, NonStandard };

void TestUi::guardedReportsOnce_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("report");  // empty: any non-empty text

    QTest::newRow("no exception") << int(Throw::Nothing) << true << QString();
    QTest::newRow("runtime_error, Thai") << int(Throw::RuntimeError) << false << u"เชื่อมต่อฐานข้อมูลไม่ได้"_s;
    // An int is thrown rather than a std::exception. One error is still reported, and only its
    // non-emptiness is checked.
    QTest::newRow("not a std::exception") << int(Throw::NonStandard) << false << QString();
}

void TestUi::guardedReportsOnce() {
    QFETCH(int, kind);
    QFETCH(bool, result);
    QFETCH(QString, report);
    MessageRecorder recorder;
    bool ran = false;

    // guarded runs the body and returns true when nothing was thrown. When something was thrown it
    // returns false and records exactly one Error.
    const bool ok = ui::guarded([&] {
        ran = true;
        if (Throw(kind) == Throw::RuntimeError) throw std::runtime_error("เชื่อมต่อฐานข้อมูลไม่ได้");
        if (Throw(kind) == Throw::NonStandard) throw 42;
    });

    // Proves the body actually ran before any throw.
    QVERIFY(ran);
    QCOMPARE(ok, result);
    QCOMPARE(recorder.shown.size(), size_t(result ? 0 : 1));
    if (!result) {
        QCOMPARE(recorder.shown[0].kind, MessageRecorder::Kind::Error);
        if (report.isEmpty())
            QVERIFY(!recorder.shown[0].text.isEmpty());
        else
            QCOMPARE(recorder.shown[0].text, report);
    }
}

void TestUi::clickHandlerThrowsAndProgramGoesOn() {
    MessageRecorder recorder;
    FailingForm form;
    QPushButton button;
    // Connects the button to the member function. An exception thrown by save is reported through
    // the message seam and does not escape click().
    ui::onClick(&button, &form, &FailingForm::save);

    button.click();
    QCOMPARE(form.calls, 1);
    // The report text is the exception's what() text, with the Thai intact.
    QCOMPARE(recorder.errors(), QStringList{u"บันทึกไม่ได้: รหัสวัสดุซ้ำ"_s});
    QCOMPARE(recorder.shown.size(), size_t(1));

    button.click();  // the connection survived the first failure
    QCOMPARE(form.calls, 2);
    QCOMPARE(recorder.errors().size(), 2);
}

// Each row gives the current tab, the names to hide and then to show, and the expected current tab
// and visible list. For example, in "hide current middle", hiding the current tab b moves the
// current tab to the first visible one, a.
void TestUi::ribbonVisibility_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("hide");
    QTest::addColumn<QStringList>("show");
    QTest::addColumn<QString>("expectedCurrent");
    QTest::addColumn<QStringList>("expectedVisible");

    const QString a = u"tabA"_s, b = u"tabB"_s, c = u"tabC"_s;
    QTest::newRow("hide another tab") << b << QStringList{c} << QStringList() << b << QStringList{a, b};
    QTest::newRow("hide current first") << a << QStringList{a} << QStringList() << b << QStringList{b, c};
    QTest::newRow("hide current middle -> first visible")
        << b << QStringList{b} << QStringList() << a << QStringList{a, c};
    QTest::newRow("hide first and current") << c << QStringList{a, c} << QStringList() << b << QStringList{b};
    QTest::newRow("hide all") << a << QStringList{a, b, c} << QStringList() << QString() << QStringList();
    QTest::newRow("hide all, show last")
        << a << QStringList{a, b, c} << QStringList{c} << c << QStringList{c};
    // A tab shown again returns to its place from addTab, not to the end of the list.
    QTest::newRow("hide, show again keeps order")
        << a << QStringList{b} << QStringList{b} << a << QStringList{a, b, c};
}

void TestUi::ribbonVisibility() {
    QFETCH(QString, current);
    QFETCH(QStringList, hide);
    QFETCH(QStringList, show);
    QFETCH(QString, expectedCurrent);
    QFETCH(QStringList, expectedVisible);

    ui::Ribbon ribbon;
    ribbon.addTab(u"tabA"_s, u"ทะเบียน"_s);
    ribbon.addTab(u"tabB"_s, u"พัสดุ"_s);
    ribbon.addTab(u"tabC"_s, u"เงินเดือน"_s);
    ribbon.setCurrentTab(current);
    QCOMPARE(ribbon.currentTabName(), current);

    // All hides are applied before any shows. So in "hide all, show last" nothing is visible, and
    // showing c makes it current.
    for (const QString &name : hide) ribbon.setTabVisible(name, false);
    for (const QString &name : show) ribbon.setTabVisible(name, true);

    QCOMPARE(ribbon.currentTabName(), expectedCurrent);
    QCOMPARE(ribbon.visibleTabNames(), expectedVisible);
    // tabNames lists every tab whatever its visibility.
    QCOMPARE(ribbon.tabNames(), (QStringList{u"tabA"_s, u"tabB"_s, u"tabC"_s}));
    // The page on show is the current tab's, never a hidden tab's.
    auto *pages = ribbon.findChild<QStackedWidget *>();
    QVERIFY(pages);
    if (expectedCurrent.isEmpty())
        QVERIFY(!qobject_cast<ui::RibbonTab *>(pages->currentWidget()));
    else
        QCOMPARE(pages->currentWidget(), ribbon.tab(expectedCurrent));
}

void TestUi::ribbonSelectsByName() {
    ui::Ribbon ribbon;
    ribbon.addTab(u"tabA"_s, u"ทะเบียน"_s);
    ui::RibbonTab *b = ribbon.addTab(u"tabB"_s, u"พัสดุ"_s);
    // The button is found by the name "cmdIssue", and its text is also given as its tooltip.
    QToolButton *button = b->addGroup(u"เบิกจ่าย"_s)->addButton(u"cmdIssue"_s, u"บันทึกเบิก วัสดุสำนักงาน"_s, {});
    auto *pages = ribbon.findChild<QStackedWidget *>();

    ribbon.setCurrentTab(u"tabB"_s);
    QCOMPARE(ribbon.currentTabName(), u"tabB"_s);
    QCOMPARE(pages->currentWidget(), b);
    QCOMPARE(b->findChild<QToolButton *>(u"cmdIssue"_s), button);
    QCOMPARE(button->toolTip(), u"บันทึกเบิก วัสดุสำนักงาน"_s);

    // Changing the tab bar's index directly, as a click would, updates both the current tab name
    // and the page shown.
    ribbon.tabBar()->setCurrentIndex(0);  // the user clicks the first tab
    QCOMPARE(ribbon.currentTabName(), u"tabA"_s);
    QCOMPARE(pages->currentWidget(), ribbon.tab(u"tabA"_s));

    ribbon.setTabVisible(u"tabB"_s, false);
    ribbon.setCurrentTab(u"tabB"_s);  // a hidden tab cannot be selected
    QCOMPARE(ribbon.currentTabName(), u"tabA"_s);
    // An unknown name also leaves the current tab unchanged.
    ribbon.setCurrentTab(u"nosuchtab"_s);
    QCOMPARE(ribbon.currentTabName(), u"tabA"_s);
}

void TestUi::statusBarPanels() {
    ui::StatusBar bar;
    // addPanel returns the new panel's index, counting from 0. The 200 given in the next call is
    // checked later as that panel's minimum width.
    QCOMPARE(bar.addPanel(120), 0);
    QCOMPARE(bar.addPanel(50, 200), 1);
    QCOMPARE(bar.addPanel(), 2);
    QCOMPARE(bar.panelCount(), 3);

    bar.setPanelText(0, u"ผู้ใช้: สมชาย"_s);
    bar.setPanelText(2, u"พร้อม"_s);
    // Indices outside 0..2 are ignored: panelText returns empty for them and panel returns
    // nullptr.
    bar.setPanelText(3, u"ไม่มีช่องนี้"_s);  // ignored
    bar.setPanelText(-1, u"ไม่มีช่องนี้"_s);

    QCOMPARE(bar.panelText(0), u"ผู้ใช้: สมชาย"_s);
    QCOMPARE(bar.panelText(1), QString());
    QCOMPARE(bar.panelText(2), u"พร้อม"_s);
    QCOMPARE(bar.panelText(3), QString());
    QCOMPARE(bar.panel(3), nullptr);
    QCOMPARE(bar.panel(1)->minimumWidth(), 200);
}

// The values are set once and only shown by the bar: a bar attached later shows them, and text put
// into a panel by anything else does not change who the user is.
void TestUi::currentUserIsHeldNotReadFromTheBar() {
    // The fields, in order, are cid, fullName, role, orgSubId and mmId, as the comparison below
    // lists them.
    const ui::UserValues user{u"3100100123456"_s, u"นางสาวสมใจ ใจดี"_s, u"staff"_s, u"4"_s, u"2"_s};
    ui::CurrentUser::set(user);
    QCOMPARE(ui::CurrentUser::values(), user);
    QCOMPARE(ui::CurrentUser::orgSubId(), u"4"_s);

    ui::StatusBar bar;
    // Eight panels are made so that the indices up to 6 exist; attach writes the five values into
    // panels 2 to 6.
    for (int i = 0; i < 8; ++i) bar.addPanel();
    ui::CurrentUser::attach(&bar);
    QCOMPARE((QStringList{bar.panelText(2), bar.panelText(3), bar.panelText(4), bar.panelText(5),
                          bar.panelText(6)}),
             (QStringList{user.cid, user.fullName, user.role, user.orgSubId, user.mmId}));

    // CurrentUser::Cid is used as the panel index that shows the cid. Writing that panel changes
    // only the bar, never the held values.
    bar.setPanelText(ui::CurrentUser::Cid, u"9999999999999"_s);
    QCOMPARE(ui::CurrentUser::cid(), user.cid);

    // Setting empty values also clears the panel on the attached bar.
    ui::CurrentUser::set({});
    QCOMPARE(bar.panelText(ui::CurrentUser::Cid), QString());
    QCOMPARE(ui::CurrentUser::values(), ui::UserValues{});
}

// main only needs the class declared above, so the definitions that follow still take part.
QTEST_MAIN(TestUi)
// The charts live in a module loaded on first use; what goes in comes back, in order.
void TestUi::chartsFromTheirModule() {
    QWidget owner;
    QWidget *chart = charts::pieChart(&owner);
    // The chart widget is created as a child of the given owner.
    QCOMPARE(chart->parent(), &owner);
    const charts::Slices slices{{u"กระดาษ A4"_s, 12.5}, {u"ปากกา"_s, 3}, {u"อื่น ๆ"_s, 1}};
    charts::setSlices(chart, slices);
    QCOMPARE(charts::slices(chart), slices);
    // Setting an empty list clears the slices.
    charts::setSlices(chart, {});
    QVERIFY(charts::slices(chart).isEmpty());
}

void TestUi::missingModuleIsSaid_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<QString>("said");
    // Each row gives a module, a symbol, and the text that the thrown message must contain.
    QTest::newRow("no such module") << u"varnel-nothing"_s << QByteArray("f")
                                    << u"ไม่พบส่วนประกอบ varnel-nothing"_s;
    QTest::newRow("no such function")
        << u"varnel-charts"_s << QByteArray("varnel_nothing") << u"ไม่ตรงรุ่นกับโปรแกรม (varnel_nothing)"_s;
}

void TestUi::missingModuleIsSaid() {
    QFETCH(QString, module);
    QFETCH(QByteArray, symbol);
    QFETCH(QString, said);
    try {
        modules::resolve(module, symbol.constData());
        // Reached only when resolve returns without throwing.
        QFAIL("resolved");
    } catch (const std::runtime_error &e) {
        // what() is decoded as UTF-8 so the Thai text can be matched; the raw message is shown if
        // the check fails.
        QVERIFY2(QString::fromUtf8(e.what()).contains(said), e.what());
    }
}

#include "tst_ui.moc"
