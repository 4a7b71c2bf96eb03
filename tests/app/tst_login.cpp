// The login window: reconnecting from the settings file, the look-up, CurrentUser and the menu sets.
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
#include "platform/core/PasswordHash.h"
#include "platform/db/MyMDU.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const QString kFailure = u"Username หรือ Password ไม่ถูกต้อง !!!  กรุณาติดต่อ  ผู้พัฒนาระบบ โทร. 099 555 0100"_s;
}

class TestLogin : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString iniPath;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TMainFrm> main;

    void addUser(const QString &username, const QString &pass, const QString &role, const QString &status,
                 const QString &cid, bool hashed = true) {
        db::Query q(dm->slip);
        q.setSql(
            u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username, password, "
            "org_sub_id, mm_id) VALUES (:cid, :name, :role, :status, :user, :pass, 7, 3)"_s);
        q.setParam(u"cid"_s, cid);
        q.setParam(u"name"_s, u"ทดสอบ "_s + username);
        q.setParam(u"role"_s, role.isNull() ? QVariant() : QVariant(role));
        q.setParam(u"status"_s, status);
        q.setParam(u"user"_s, username);
        q.setParam(u"pass"_s, hashed ? password::hash(pass) : pass);
        q.exec();
    }
    void writeSettings(const QString &password) {
        QFile::remove(iniPath);
        const testdb::Server s = testdb::server();
        IniFile ini(iniPath);
        ini.writeString(u"setting2"_s, u"Server"_s, s.host);
        ini.writeString(u"setting2"_s, u"Username"_s, s.user);
        ini.writeString(u"setting2"_s, u"Password"_s, password);
        ini.writeString(u"setting2"_s, u"Database"_s, dbName);
        ini.writeString(u"setting2"_s, u"Port"_s, QString::number(s.port));
        ini.writeString(u"setting2"_s, u"HIS"_s, u"VPN"_s);
        ini.save();
    }
    QString storedPassword(const QString &username) {
        db::Query q(dm->slip);
        q.setSql(u"SELECT password FROM user_regist WHERE username = :u"_s);
        q.setParam(u"u"_s, username);
        q.open();
        return q.asString(u"password"_s);
    }
    static void typeLogin(TLoginFrm &login, const QString &user, const QString &pass) {
        login.txtUsername->setText(user);
        login.txtPassword->setText(pass);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"login"_s);
        iniPath = dir.filePath(u"connect_p.ini"_s);
        qputenv("VARNELAPP_SETTINGS", iniPath.toUtf8());
        qputenv("VARNELAPP_DEPLOY", dir.filePath(u"none.ini"_s).toUtf8());
        dm = std::make_unique<TDataModule1>();
        testdb::connect(dm->slip, dbName);
        addUser(u"admin"_s, u"a-pass"_s, u"admin"_s, u"Y"_s, u"1000000000001"_s);
        addUser(u"staff"_s, u"s-pass"_s, u"staff"_s, u"Y"_s, u"1000000000002"_s);
        addUser(u"user"_s, u"u-pass"_s, u"user"_s, u"Y"_s, u"1000000000003"_s);
        addUser(u"exec"_s, u"e-pass"_s, u"exec"_s, u"Y"_s, u"1000000000004"_s);
        addUser(u"inactive"_s, u"i-pass"_s, u"admin"_s, u"N"_s, u"1000000000005"_s);
        addUser(u"norole"_s, u"n-pass"_s, QString(), u"Y"_s, u"1000000000006"_s);
        addUser(u"o'brien"_s, u"q-pass"_s, u"user"_s, u"Y"_s, u"1000000000007"_s);
        addUser(u"legacy"_s, u"old-pass"_s, u"staff"_s, u"Y"_s, u"1000000000008"_s, false);
        addUser(u"twin"_s, u"t-pass"_s, u"user"_s, u"Y"_s, u"1000000000009"_s);
        addUser(u"twin"_s, u"t-pass"_s, u"user"_s, u"Y"_s, u"1000000000010"_s);
        addUser(u"emptypass"_s, {}, u"admin"_s, u"Y"_s, u"1000000000011"_s, false);
        addUser(u"nullpass"_s, {}, u"admin"_s, u"Y"_s, u"1000000000012"_s, false);
        testdb::run(dbName,
                    u"UPDATE user_regist SET password = '' WHERE username = 'emptypass';"
                    "UPDATE user_regist SET password = NULL WHERE username = 'nullpass';"_s);
        main = std::make_unique<TMainFrm>();
    }
    void init() {
        writeSettings(testdb::server().password);
        for (const QString &tab : main->dxRibbon1->tabNames()) main->dxRibbon1->setTabVisible(tab, true);
        ui::CurrentUser::set({}, {}, {}, {}, {});
    }

    void showingConnectsAndHidesThreeTabs() {
        ui::MessageRecorder rec;
        dm->slip.close();
        TLoginFrm login(main.get());
        QCOMPARE(login.cxButton1->text(), u"Not connect!!"_s);
        QVERIFY(!login.cxButton4->isVisible());
        login.show();
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(login.cxButton1->text(), u"VPN.connect"_s);
        QCOMPARE(main->dxRibbon1->visibleTabNames(), (QStringList{u"activity_menu"_s, u"document_menu"_s,
                                                                  u"manager_menu"_s, u"dxRibbon1Tab1"_s}));
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(rec.shown.empty());
    }

    void menuSets_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("dispensing");
        QTest::addColumn<QString>("cid");
        const QStringList other{u"activity_menu"_s, u"document_menu"_s, u"manager_menu"_s,
                                u"dxRibbon1Tab1"_s};
        QTest::newRow("3 rows") << u"user"_s << u"u-pass"_s << QStringList{u"document_menu"_s}
                                << u"document_menu"_s << false << u"1000000000003"_s;
        QTest::newRow("5 rows") << u"staff"_s << u"s-pass"_s
                                << QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}
                                << u"product_menu"_s << true << u"1000000000002"_s;
        QTest::newRow("9 rows") << u"admin"_s << u"a-pass"_s
                                << QStringList{u"product_menu"_s,  u"salary_menu"_s,  u"activity_menu"_s,
                                               u"document_menu"_s, u"manager_menu"_s, u"regist_menu"_s}
                                << u"product_menu"_s << true << u"1000000000001"_s;
        QTest::newRow("no rows") << u"exec"_s << u"e-pass"_s << other << u"activity_menu"_s << true
                                 << u"1000000000004"_s;
        QTest::newRow("twice 3 rows")
            << u"twin"_s << u"t-pass"_s << other << u"activity_menu"_s << true << u"1000000000009"_s;
        QTest::newRow("quote in name") << u"o'brien"_s << u"q-pass"_s << QStringList{u"document_menu"_s}
                                       << u"document_menu"_s << false << u"1000000000007"_s;
    }
    void menuSets() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QStringList, tabs);
        QFETCH(QString, selected);
        QFETCH(bool, dispensing);
        QFETCH(QString, cid);
        ui::MessageRecorder rec;
        main->button(u"dxBarLargeButton11"_s)->setEnabled(!dispensing);
        TLoginFrm login(main.get());
        login.show();
        typeLogin(login, user, pass);
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);

        QVERIFY2(rec.shown.empty(), rec.shown.empty() ? "" : qPrintable(rec.shown.front().text));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!login.isVisible());
        QCOMPARE(main->dxRibbon1->visibleTabNames(), tabs);
        QCOMPARE(main->dxRibbon1->currentTabName(), selected);
        QCOMPARE(main->button(u"dxBarLargeButton11"_s)->isEnabled(), dispensing);
        QCOMPARE(ui::CurrentUser::cid(), cid);
        QCOMPARE(ui::CurrentUser::fullName(), u"ทดสอบ "_s + user);
        QCOMPARE(ui::CurrentUser::orgSubId(), u"7"_s);
        QCOMPARE(ui::CurrentUser::mmId(), u"3"_s);
        for (const char *b : {"dxBarLargeButton1", "dxBarLargeButton2", "dxBarLargeButton3",
                              "dxBarLargeButton5", "dxBarLargeButton6"})
            QVERIFY(!main->button(QString::fromLatin1(b))->isEnabled());
    }

    void refusedLogins_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::newRow("wrong password") << u"admin"_s << u"a-pas"_s;
        QTest::newRow("password case") << u"admin"_s << u"A-PASS"_s;
        QTest::newRow("status N") << u"inactive"_s << u"i-pass"_s;
        QTest::newRow("null role") << u"norole"_s << u"n-pass"_s;
        QTest::newRow("unknown user") << u"nobody"_s << u"x"_s;
        QTest::newRow("injection in name") << u"' OR '1'='1"_s << u"x"_s;
        QTest::newRow("injection with comment") << u"admin'-- "_s << u"x"_s;
        QTest::newRow("backslash injection") << u"\\' OR 1=1 -- "_s << u"x"_s;
        QTest::newRow("injection in password") << u"admin"_s << u"' OR '1'='1"_s;
        QTest::newRow("stored hash as password") << u"admin"_s << QString();
        QTest::newRow("empty stored password") << u"emptypass"_s << QString();
        QTest::newRow("NULL stored password") << u"nullpass"_s << QString();
    }
    void refusedLogins() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        if (QByteArray(QTest::currentDataTag()) == "stored hash as password")
            pass = storedPassword(u"admin"_s);
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        typeLogin(login, user, pass);
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);

        QCOMPARE(rec.infos(), QStringList{kFailure});
        QVERIFY(rec.errors().isEmpty());
        QVERIFY(login.isVisible());
        QCOMPARE(login.txtUsername->text(), user);
        QCOMPARE(ui::CurrentUser::cid(), QString());
        QVERIFY(!main->dxRibbon1->isTabVisible(u"product_menu"_s));
    }

    void plainPasswordIsReplacedByHash() {
        ui::MessageRecorder rec;
        QCOMPARE(storedPassword(u"legacy"_s), u"old-pass"_s);
        {
            TLoginFrm login(main.get());
            login.show();
            typeLogin(login, u"legacy"_s, u"old-pass"_s);
            QTest::mouseClick(login.cxButton3, Qt::LeftButton);
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        const QString stored = storedPassword(u"legacy"_s);
        QVERIFY2(stored.startsWith(u"$y$"_s), qPrintable(stored));
        init();
        TLoginFrm again(main.get());
        again.show();
        typeLogin(again, u"legacy"_s, u"old-pass"_s);
        QTest::mouseClick(again.cxButton3, Qt::LeftButton);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QVERIFY(rec.shown.empty());
    }

    // A plain-text password whose hash the column cannot hold: the login stops with a message and
    // changes nothing, neither the stored password nor who is logged in.
    void hashTooLongForTheColumn() {
        ui::MessageRecorder rec;
        const QString wide = dbName;
        dbName =
            testdb::create(u"login_narrow"_s, true,
                           u"ALTER TABLE user_regist MODIFY password VARCHAR(40);"
                           "INSERT INTO user_regist (user_cid, user_chk, user_status, username, password) "
                           "VALUES ('1000000000013', 'admin', 'Y', 'narrow', 'narrow-pass');"_s);
        const auto back = qScopeGuard([&] {
            dbName = wide;
            testdb::connect(dm->slip, dbName);
        });
        writeSettings(testdb::server().password);
        TLoginFrm login(main.get());
        login.show();
        typeLogin(login, u"narrow"_s, u"narrow-pass"_s);
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);

        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"user_regist"_s), qPrintable(rec.errors().first()));
        QCOMPARE(storedPassword(u"narrow"_s), u"narrow-pass"_s);
        QCOMPARE(ui::CurrentUser::cid(), QString());
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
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
        bool openAfter = false, loggedOutAfter = false;
        QTimer::singleShot(0, this, [&] {
            if (how == u"escape"_s)
                QTest::keyClick(&login, Qt::Key_Escape);
            else
                login.close();
            openAfter = login.isVisible();
            loggedOutAfter =
                ui::CurrentUser::cid().isEmpty() && !main->dxRibbon1->isTabVisible(u"product_menu"_s);
            typeLogin(login, u"staff"_s, u"s-pass"_s);
            QTest::mouseClick(login.cxButton3, Qt::LeftButton);
            if (login.isVisible()) login.done(-1);  // a failed login must not leave the loop waiting
        });
        QCOMPARE(login.exec(), int(QDialog::Accepted));
        QVERIFY(openAfter);
        QVERIFY(loggedOutAfter);
        QCOMPARE(ui::CurrentUser::cid(), u"1000000000002"_s);
        QVERIFY(!TMainFrm::terminateRequested());
    }

    void firstPressWithoutConnectionOnlyOpensSettings() {
        ui::MessageRecorder rec;
        writeSettings(u"wrong password"_s);
        dm->slip.close();
        TLoginFrm login(main.get());
        login.show();
        QCOMPARE(login.cxButton1->text(), u"Not connect!!"_s);
        QCOMPARE(rec.infos(), QStringList{u"Connect False"_s});
        typeLogin(login, u"admin"_s, u"a-pass"_s);

        // The settings window comes up modally; the user fixes the password there and connects.
        bool sawSettings = false;
        QTimer::singleShot(0, this, [&] {
            auto *settings = qobject_cast<TConnect2Frm *>(QApplication::activeModalWidget());
            sawSettings = settings != nullptr;
            if (!settings) return;
            settings->pass1->setText(testdb::server().password);
            QTest::mouseClick(settings->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);
        QVERIFY(sawSettings);
        QCOMPARE(rec.infos(), (QStringList{u"Connect False"_s, u"Connect False"_s}));
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(login.cxButton1->text(), u"VPN.connect"_s);
        QVERIFY(login.isVisible());
        QCOMPARE(ui::CurrentUser::cid(), QString());

        // The second press logs in, with what the settings window saved.
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(ui::CurrentUser::cid(), u"1000000000001"_s);
    }

    void enterMovesThenLogsIn() {
        ui::MessageRecorder rec;
        TLoginFrm login(main.get());
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.txtUsername->setFocus();
        QTest::keyClicks(login.txtUsername, u"staff"_s);
        QTest::keyClick(login.txtUsername, Qt::Key_Return);
        QVERIFY(login.txtPassword->hasFocus());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QTest::keyClicks(login.txtPassword, u"s-pass"_s);
        QTest::keyClick(login.txtPassword, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(ui::CurrentUser::role(), u"staff"_s);
    }

    void endButtonEndsTheProgram() {
        TLoginFrm login(main.get());
        login.show();
        QVERIFY(!TMainFrm::terminateRequested());
        QTest::mouseClick(login.cxButton2, Qt::LeftButton);
        QVERIFY(TMainFrm::terminateRequested());
        QVERIFY(!login.isVisible());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
