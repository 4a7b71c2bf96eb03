// The login window: each person connects with their own account, the server checks the password
// and enables their menu role, and the ribbon shows what that role opens.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/Connect2U.h"
#include "app/LoginU.h"
#include "app/MainU.h"
#include "platform/core/IniFile.h"
#include "platform/db/MyMDU.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// The one message expected, compared as a whole string, for every refused login in refusedLogins
// and for nothing else.
const QString kFailure = u"Username หรือ Password ไม่ถูกต้อง !!!  กรุณาติดต่อ  ผู้พัฒนาระบบ โทร. 099 555 0100"_s;
// The password that accounts made by testdb::person without a third argument log in with.
const QString kPassword = u"Passw0rd1"_s;

// The server role name of the menu set for the given log_chk row count; role(9), for example, is
// the administrators' role.
QString role(int logChkRows) {
    return registry::menuSetFor(logChkRows).role;
}
}  // namespace

// Tests of TLoginFrm over one shared TMainFrm. Before each test, init rewrites the settings with
// the real port, shows every ribbon tab, clears CurrentUser and closes slip; button enable states
// are not reset.
class TestLogin : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The settings file lies directly in the temporary directory.
    QString iniPath;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    // The main window whose ribbon tabs and buttons the login changes; it is shared, so anything
    // init does not reset carries over between tests.
    std::unique_ptr<TMainFrm> main;
    db::Connection admin;  // fixtures, as the server's administrator

    // Inserts a user_regist row through the administrator's connection with bound parameters.
    // org_sub_id 7 and mm_id 3 are the same for every row and are read back in menuSets.
    void addUser(const QString &username, const QString &userChk, const QString &status, const QString &cid) {
        db::Query q(admin);
        q.setSql(
            u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username, org_sub_id, "
            "mm_id) VALUES (:cid, :name, :role, :status, :user, 7, 3)"_s);
        q.setParam(u"cid"_s, cid);
        q.setParam(u"name"_s, u"ทดสอบ "_s + username);
        // A null userChk binds SQL NULL, the "no role value" row; an empty but non-null string
        // would bind '' instead.
        q.setParam(u"role"_s, userChk.isNull() ? QVariant() : QVariant(userChk));
        q.setParam(u"status"_s, status);
        q.setParam(u"user"_s, username);
        q.exec();
    }
    void writeSettings(int port) {
        // Removed first, so the file holds only these four keys.
        QFile::remove(iniPath);
        const testdb::Server s = testdb::server();
        IniFile ini(iniPath);
        ini.writeString(u"setting2"_s, u"Server"_s, s.host);
        ini.writeString(u"setting2"_s, u"Database"_s, dbName);
        // Takes the port as a parameter so unreachableServerOffersSettings can point the settings
        // at port 1.
        ini.writeString(u"setting2"_s, u"Port"_s, QString::number(port));
        ini.writeString(u"setting2"_s, u"HIS"_s, u"VPN"_s);
        ini.save();
    }
    void logIn(TLoginFrm &login, const QString &user, const QString &pass) {
        login.txtUsername->setText(user);
        login.txtPassword->setText(pass);
        // cxButton3 is the login button; the callers check the outcome right after the click.
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);
    }
    // Logs in in a fresh window and says whether it was accepted.
    bool logsIn(const QString &user, const QString &pass) {
        // Collects the messages of a failed attempt, so none is shown.
        ui::MessageRecorder rec;
        // A fresh window each call; callers run init between calls to undo the previous login.
        TLoginFrm login(main.get());
        login.show();
        logIn(login, user, pass);
        // Only Accepted counts as logged in.
        return login.result() == QDialog::Accepted;
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"login"_s);
        iniPath = dir.filePath(u"connect_p.ini"_s);
        qputenv("VARNELAPP_SETTINGS", iniPath.toUtf8());
        // Points the deployment file at a name that is never created, so the window gets no
        // defaults from one.
        qputenv("VARNELAPP_DEPLOY", dir.filePath(u"none.ini"_s).toUtf8());
        dm = std::make_unique<TDataModule1>();
        testdb::connect(admin, dbName);
        // Role values by their log_chk rows (seed): admin 9, staff 5, user 3, anything else none.
        addUser(u"lg_admin"_s, u"admin"_s, u"Y"_s, u"1000000000001"_s);
        addUser(u"lg_staff"_s, u"staff"_s, u"Y"_s, u"1000000000002"_s);
        addUser(u"lg_user"_s, u"user"_s, u"Y"_s, u"1000000000003"_s);
        addUser(u"lg_exec"_s, u"exec"_s, u"Y"_s, u"1000000000004"_s);
        addUser(u"lg_inactive"_s, u"admin"_s, u"N"_s, u"1000000000005"_s);
        addUser(u"lg_norole"_s, QString(), u"Y"_s, u"1000000000006"_s);
        addUser(u"lg_locked"_s, u"user"_s, u"Y"_s, u"1000000000007"_s);
        addUser(u"lg_noaccount"_s, u"user"_s, u"Y"_s, u"1000000000008"_s);
        addUser(u"lg_nogrant"_s, u"user"_s, u"Y"_s, u"1000000000009"_s);
        // Server accounts with the role of each row's menu set (admin 9, staff 5, user 3, exec 0).
        // lg_inactive and lg_norole still get a role, so only their row keeps them out;
        // lg_noaccount gets no account, and lg_nogrant gets one without a role.
        testdb::person(u"lg_admin"_s, role(9));
        testdb::person(u"lg_staff"_s, role(5));
        testdb::person(u"lg_user"_s, role(3));
        testdb::person(u"lg_exec"_s, role(0));
        testdb::person(u"lg_inactive"_s, role(9));
        testdb::person(u"lg_norole"_s, role(3));
        testdb::person(u"lg_locked"_s, role(3));
        testdb::person(u"lg_nogrant"_s, QString());
        // The lock is set after the account exists; the server then refuses lg_locked.
        testdb::run(dbName, u"ALTER USER 'lg_locked'@'%' ACCOUNT LOCK;"_s);
        // Created last, after the environment variables, the data module and the fixtures.
        main = std::make_unique<TMainFrm>();
    }
    void init() {
        // Also undoes the port 1 that unreachableServerOffersSettings saved.
        writeSettings(testdb::server().port);
        // Every tab is made visible, so visibleTabNames shows only what the login window itself
        // hid or showed.
        for (const QString &tab : main->dxRibbon1->tabNames()) main->dxRibbon1->setTabVisible(tab, true);
        // Empty current user, so an empty cid means nobody is logged in.
        ui::CurrentUser::set({}, {}, {}, {}, {});
        dm->slip.close();
    }

    // Nothing connects before the person has said who they are.
    void showingHidesThreeTabsAndConnectsNothing() {
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        // Before any connect the caption reads "Not connect!!".
        QCOMPARE(login.cxButton1->text(), u"Not connect!!"_s);
        QVERIFY(!login.cxButton4->isVisible());
        login.show();
        QVERIFY(!dm->slip.isOpen());
        // After showing, the four tabs left are exactly those the general menu set shows in
        // menuSets.
        QCOMPARE(main->dxRibbon1->visibleTabNames(), (QStringList{u"activity_menu"_s, u"document_menu"_s,
                                                                  u"manager_menu"_s, u"dxRibbon1Tab1"_s}));
        // The password field is masked.
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(rec.shown.empty());
    }

    void menuSets_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("selected");
        // The expected enabled state of dxBarLargeButton11 after login; the test first sets the
        // opposite, so the login itself must set it.
        QTest::addColumn<bool>("dispensing");
        QTest::addColumn<QString>("cid");
        // The user role row opens only the document tab and disables the button.
        QTest::newRow("documents") << u"lg_user"_s << QStringList{u"document_menu"_s} << u"document_menu"_s
                                   << false << u"1000000000003"_s;
        QTest::newRow("supplies") << u"lg_staff"_s
                                  << QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}
                                  << u"product_menu"_s << true << u"1000000000002"_s;
        QTest::newRow("administrators")
            << u"lg_admin"_s << QStringList{u"product_menu"_s,  u"salary_menu"_s,  u"activity_menu"_s,
                                            u"document_menu"_s, u"manager_menu"_s, u"regist_menu"_s}
            << u"product_menu"_s << true << u"1000000000001"_s;
        // lg_exec's "exec" value maps to menu set 0, which leaves the same four tabs as before
        // login.
        QTest::newRow("general") << u"lg_exec"_s
                                 << QStringList{u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s,
                                                u"dxRibbon1Tab1"_s}
                                 << u"activity_menu"_s << true << u"1000000000004"_s;
    }
    void menuSets() {
        QFETCH(QString, user);
        QFETCH(QStringList, tabs);
        QFETCH(QString, selected);
        QFETCH(bool, dispensing);
        QFETCH(QString, cid);
        ui::MessageRecorder rec;
        // Set to the opposite of what is expected.
        main->button(u"dxBarLargeButton11"_s)->setEnabled(!dispensing);
        TLoginFrm login(main.get());
        login.show();
        logIn(login, user, kPassword);

        // On failure prints the text of the first unexpected message.
        QVERIFY2(rec.shown.empty(), rec.shown.empty() ? "" : qPrintable(rec.shown.front().text));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // slip is connected as the person's own account.
        QCOMPARE(dm->slip.user(), user);
        QCOMPARE(main->dxRibbon1->visibleTabNames(), tabs);
        // In every row the selected tab is the first visible one.
        QCOMPARE(main->dxRibbon1->currentTabName(), selected);
        QCOMPARE(main->button(u"dxBarLargeButton11"_s)->isEnabled(), dispensing);
        QCOMPARE(ui::CurrentUser::cid(), cid);
        QCOMPARE(ui::CurrentUser::fullName(), u"ทดสอบ "_s + user);
        // Read back from the addUser row, as strings.
        QCOMPARE(ui::CurrentUser::orgSubId(), u"7"_s);
        QCOMPARE(ui::CurrentUser::mmId(), u"3"_s);
        // After the connect the caption becomes HIS followed by ".connect".
        QCOMPARE(login.cxButton1->text(), u"VPN.connect"_s);
        // These five buttons are disabled after every login, whatever the menu set.
        for (const char *b : {"dxBarLargeButton1", "dxBarLargeButton2", "dxBarLargeButton3",
                              "dxBarLargeButton5", "dxBarLargeButton6"})
            QVERIFY(!main->button(QString::fromLatin1(b))->isEnabled());
    }

    // The server refuses, or the row does not let the person in: one message for every case, and
    // nobody is logged in.
    void refusedLogins_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::newRow("wrong password") << u"lg_admin"_s << u"Passw0rd2"_s;
        // Only the case differs, so the password is compared case-sensitively.
        QTest::newRow("password case") << u"lg_admin"_s << u"PASSW0RD1"_s;
        QTest::newRow("empty password") << u"lg_admin"_s << QString();
        // The server account is valid; only the row's status N keeps the person out.
        QTest::newRow("status N") << u"lg_inactive"_s << kPassword;
        QTest::newRow("no role value") << u"lg_norole"_s << kPassword;
        QTest::newRow("locked account") << u"lg_locked"_s << kPassword;
        // A row exists but no server account.
        QTest::newRow("no account") << u"lg_noaccount"_s << kPassword;
        QTest::newRow("unknown user") << u"nobody"_s << kPassword;
        // A name or password made of quotes and SQL text is refused with the same message as any
        // other wrong login.
        QTest::newRow("injection in name") << u"' OR '1'='1"_s << kPassword;
        QTest::newRow("injection in password") << u"lg_admin"_s << u"' OR '1'='1"_s;
    }
    void refusedLogins() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        logIn(login, user, pass);

        // Exactly the one failure message; the same text in every row, so the message does not
        // reveal which check failed.
        QCOMPARE(rec.infos(), QStringList{kFailure});
        QVERIFY(rec.errors().isEmpty());
        QVERIFY(login.isVisible());
        // The typed name stays in the field.
        QCOMPARE(login.txtUsername->text(), user);
        QCOMPARE(ui::CurrentUser::cid(), QString());
        // init made every tab visible; showing the window hid product_menu again, and no login
        // showed it.
        QVERIFY(!main->dxRibbon1->isTabVisible(u"product_menu"_s));
        // slip stays closed even for rows the server accepted, such as lg_inactive and lg_norole.
        QVERIFY(!dm->slip.isOpen());
    }

    // An account without a role of the program opens nothing, and says why.
    void accountWithoutRole() {
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        logIn(login, u"lg_nogrant"_s, kPassword);
        // Reported as one error, not as the failure message of refusedLogins.
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"ยังไม่ได้รับสิทธิ์"_s), qPrintable(rec.errors().first()));
        QVERIFY(login.isVisible());
        QCOMPARE(ui::CurrentUser::cid(), QString());
    }

    // A one-time password lets the person in only to choose their own, typed twice; the new one
    // works from then on and the one-time one no more.
    void expiredPasswordIsReplacedFirst() {
        // The third argument sets the password to OneTime12 instead of kPassword.
        testdb::person(u"lg_first"_s, role(3), u"OneTime12"_s);
        // The expiry forces a new password at the first login; the row uses the user role value.
        testdb::run(dbName,
                    u"ALTER USER 'lg_first'@'%' PASSWORD EXPIRE;"
                    "INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username) "
                    "VALUES ('1000000000010', 'ครั้งแรก', 'user', 'Y', 'lg_first');"_s);
        ui::MessageRecorder rec;
        // Cancelled: nothing changes, the window stays.
        {
            TLoginFrm login(main.get());
            login.show();
            logIn(login, u"lg_first"_s, u"OneTime12"_s);
            // With no passwordAnswers queued, the single new-password prompt gets no choice, which
            // the window takes as cancelling.
            QCOMPARE(rec.texts(ui::MessageRecorder::Kind::NewPassword).size(), 1);
            QVERIFY(login.isVisible());
            QCOMPARE(ui::CurrentUser::cid(), QString());
        }
        // Drops the first block's messages, so the counts below cover only the second login.
        rec.clear();
        // A weak choice and the one-time password itself are refused with the reason; then a good one.
        rec.passwordAnswers = {u"short1"_s, u"OneTime12"_s, u"MyOwn2026x"_s};
        TLoginFrm login(main.get());
        login.show();
        logIn(login, u"lg_first"_s, u"OneTime12"_s);
        const QStringList asked = rec.texts(ui::MessageRecorder::Kind::NewPassword);
        // Three prompts for three answers: the first plain, the second with the reason "short1"
        // failed, the third with the reason for reusing OneTime12.
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked.at(1).contains(u"อย่างน้อย 8 ตัว"_s), qPrintable(asked.at(1)));
        QVERIFY2(asked.at(2).contains(u"ไม่ซ้ำ"_s), qPrintable(asked.at(2)));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(ui::CurrentUser::cid(), u"1000000000010"_s);
        // The user role opens only the document tab.
        QCOMPARE(main->dxRibbon1->visibleTabNames(), QStringList{u"document_menu"_s});

        // Called directly to close slip and clear the current user between logins.
        init();
        // The one-time password no longer works.
        QVERIFY(!logsIn(u"lg_first"_s, u"OneTime12"_s));
        init();
        QVERIFY(logsIn(u"lg_first"_s, u"MyOwn2026x"_s));
    }

    // A role changed by an administrator counts from the person's next login; a dropped account
    // logs in no more.
    void roleChangeAndDroppedAccount() {
        // Starts on the user role; the row's user_chk stays 'user' throughout.
        testdb::person(u"lg_moves"_s, role(3));
        testdb::run(dbName,
                    u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username) "
                    "VALUES ('1000000000011', 'ย้ายงาน', 'user', 'Y', 'lg_moves');"_s);
        QVERIFY(logsIn(u"lg_moves"_s, kPassword));
        QCOMPARE(main->dxRibbon1->visibleTabNames(), QStringList{u"document_menu"_s});
        // Swaps role 3 for role 5 on the server only; the next login shows the staff tabs although
        // the row still says 'user', so the menu set follows the server role.
        testdb::run(dbName,
                    u"REVOKE %1 FROM 'lg_moves'@'%'; GRANT %2 TO 'lg_moves'@'%';"_s.arg(role(3), role(5)));
        init();
        QVERIFY(logsIn(u"lg_moves"_s, kPassword));
        QCOMPARE(main->dxRibbon1->visibleTabNames(),
                 (QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}));
        // With the server account dropped, the remaining row alone does not let the person in.
        testdb::run(dbName, u"DROP USER 'lg_moves'@'%';"_s);
        init();
        QVERIFY(!logsIn(u"lg_moves"_s, kPassword));
    }

    // Only a login or "ปิดโปรแกรม" ends the window; the modal loop goes on until then.
    void escapeAndCloseBoxKeepTheWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("close box") << u"close"_s;
    }
    void escapeAndCloseBoxKeepTheWindow() {
        QFETCH(QString, how);
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        // Set inside the timer callback and checked once exec has returned.
        bool openAfter = false, loggedOutAfter = false;
        // A zero timer fires once exec below has started its loop, so Escape and close are tried
        // against a running modal dialog.
        QTimer::singleShot(0, this, [&] {
            if (how == u"escape"_s)
                QTest::keyClick(&login, Qt::Key_Escape);
            else
                login.close();
            openAfter = login.isVisible();
            loggedOutAfter =
                ui::CurrentUser::cid().isEmpty() && !main->dxRibbon1->isTabVisible(u"product_menu"_s);
            logIn(login, u"lg_staff"_s, kPassword);
            // done(-1) makes exec return -1, so a failed login fails the comparison below instead
            // of leaving the test waiting.
            if (login.isVisible()) login.done(-1);  // a failed login must not leave the loop waiting
        });
        QCOMPARE(login.exec(), int(QDialog::Accepted));
        QVERIFY(openAfter);
        QVERIFY(loggedOutAfter);
        QCOMPARE(ui::CurrentUser::cid(), u"1000000000002"_s);
        // Neither Escape nor the close box asks the program to end.
        QVERIFY(!TMainFrm::terminateRequested());
    }

    // No server answers at the saved settings: the reason in Thai (not the client's English socket
    // text) and the question whether to open the settings window. Accepted: there the person mends
    // the port, and the next press logs in with what it saved, without a restart. Neither the window
    // nor the file holds a user or a password. Declined: the login window stays as it was.
    void unreachableServerOffersSettings_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("settings opened") << true;
        QTest::newRow("declined") << false;
    }
    void unreachableServerOffersSettings() {
        QFETCH(bool, open);
        ui::MessageRecorder rec;
        // One queued answer for the one question.
        rec.confirmAnswers = {open};
        // Port 1, where nobody listens.
        writeSettings(1);  // nobody listens there
        TLoginFrm login(main.get());
        login.show();
        bool sawSettings = false, holdsNoPassword = false;
        // Runs in the settings window's modal loop; nothing waits for it when the person declines.
        QTimer::singleShot(0, &login, [&] {
            auto *settings = qobject_cast<TConnect2Frm *>(QApplication::activeModalWidget());
            sawSettings = settings != nullptr;
            if (!settings) return;
            // No widget named user1 or pass1, and no masked line edit.
            holdsNoPassword =
                !settings->findChild<QWidget *>(u"user1"_s) && !settings->findChild<QWidget *>(u"pass1"_s);
            for (QLineEdit *e : settings->findChildren<QLineEdit *>())
                holdsNoPassword = holdsNoPassword && e->echoMode() == QLineEdit::Normal;
            // The window loaded the port 1 the login found unreachable.
            QCOMPARE(settings->port1->text(), u"1"_s);
            settings->port1->setText(QString::number(testdb::server().port));
            // The successful connect there ends the settings window and hands control back to the
            // login's handler.
            QTest::mouseClick(settings->cxButton1, Qt::LeftButton);
        });
        // Returns only after the question and, when accepted, the settings window's loop.
        logIn(login, u"lg_admin"_s, kPassword);
        const QStringList asked = rec.texts(ui::MessageRecorder::Kind::Confirm);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูล %1 พอร์ต 1 ไม่ได้"_s.arg(testdb::server().host)),
                 qPrintable(asked.first()));
        QVERIFY2(asked.first().contains(u"เปิดหน้าตั้งค่าการเชื่อมต่อฐานข้อมูล"_s), qPrintable(asked.first()));
        // Copied first, because remove() changes the string it is called on.
        QVERIFY2(
            !QString(asked.first()).remove(testdb::server().host).contains(QRegularExpression(u"[A-Za-z]"_s)),
            qPrintable(asked.first()));
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(rec.errors(), QStringList());
        // The first press does not log in, even when the settings window mended the port.
        QVERIFY(login.isVisible());
        QCOMPARE(ui::CurrentUser::cid(), QString());
        QCOMPARE(sawSettings, open);
        if (!open) {
            QCoreApplication::processEvents();  // nothing was waiting for the person
            QVERIFY(!sawSettings);
            // The caption and the file are as before: declining changes nothing.
            QCOMPARE(login.cxButton1->text(), u"Not connect!!"_s);
            QVERIFY(!dm->slip.isOpen());
            QCOMPARE(IniFile(iniPath).readString(u"setting2"_s, u"Port"_s), u"1"_s);
            return;
        }
        QVERIFY(holdsNoPassword);
        // Changed by the settings window's successful connect.
        QCOMPARE(login.cxButton1->text(), u"VPN.connect"_s);

        // The second press uses what the settings window saved, without a restart.
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(ui::CurrentUser::cid(), u"1000000000001"_s);
        // Still one question: the second press asked nothing.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm).size(), 1);
        QFile saved(iniPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY(text.contains("Port=" + QByteArray::number(testdb::server().port)));
        QVERIFY2(!text.contains("Password") && !text.contains("Username") && !text.contains("Passw0rd1"),
                 text.constData());
    }

    void enterMovesThenLogsIn() {
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        // Waits until the window is active, so the key events reach the focused field.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.txtUsername->setFocus();
        QTest::keyClicks(login.txtUsername, u"lg_staff"_s);
        // Return in the name field moves focus and does not log in.
        QTest::keyClick(login.txtUsername, Qt::Key_Return);
        QVERIFY(login.txtPassword->hasFocus());
        // The result is still the default Rejected.
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QTest::keyClicks(login.txtPassword, kPassword);
        QTest::keyClick(login.txtPassword, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // The role is the row's user_chk value.
        QCOMPARE(ui::CurrentUser::role(), u"staff"_s);
    }

    void endButtonEndsTheProgram() {
        TLoginFrm login(main.get());
        login.show();
        QVERIFY(!TMainFrm::terminateRequested());
        // cxButton2 asks the program to end and hides the window.
        QTest::mouseClick(login.cxButton2, Qt::LeftButton);
        QVERIFY(TMainFrm::terminateRequested());
        QVERIFY(!login.isVisible());
    }
    // The start-up checks run as the person, right after the login: a database newer than the
    // program ends it; the person is not logged in. (Last: the program is then ending.)
    void newerDatabaseEndsTheProgram() {
        // A schema version above what the program knows.
        testdb::run(dbName, u"INSERT INTO schema_version (version, name) VALUES (99, 'future');"_s);
        // Deletes the row even when a check fails and the test returns early.
        const auto back =
            qScopeGuard([&] { testdb::run(dbName, u"DELETE FROM schema_version WHERE version = 99;"_s); });
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        // The server accepts lg_user; the version check fails after that.
        logIn(login, u"lg_user"_s, kPassword);
        QCOMPARE(rec.errors().size(), 1);
        // The error names the version found.
        QVERIFY2(rec.errors().first().contains(u"99"_s), qPrintable(rec.errors().first()));
        QVERIFY(TMainFrm::terminateRequested());
        QVERIFY(!login.isVisible());
        QCOMPARE(ui::CurrentUser::cid(), QString());
        // The connection opened for the checks is closed again.
        QVERIFY(!dm->slip.isOpen());
    }
};

// Creates the application and runs every private slot in declaration order, with init before each
// test.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
