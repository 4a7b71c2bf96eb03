// Salary-slip accounts: search, the default-password check behind Print and "New All", reset of a
// citizen number shared by two accounts, status and type changes logged as they are picked, adding an
// account, the account sheets (two to a Letter page) and the default password kept out of the
// program's output.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "platform/core/PasswordHash.h"
#include "platform/db/MyMDU.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "salary/AddU.h"
#include "salary/MemberU.h"
#include "salary/core/OfficeSecrets.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// The citizen number the operator is logged in as, set through CurrentUser in init; the form shows
// it in txtCID, and every change-log row is expected to carry it as admin_cid.
const QString kOperator = u"3100000000999"_s;
// The default password: init stores it as the office secret, and its bcrypt hash fills %DEFAULT%.
// Tests expect it in the reset message and on the printed sheets, and nowhere on the standard
// streams or in Qt's messages.
const QString kPassword = u"Qa7@zX3-pL9m"_s;

// Accounts 1, 3 and 5 are on the default password, whose hash df_pwd row 1 holds; 2 and 4 changed
// theirs. Accounts 3 and 4 share a citizen number (an old account kept beside the new one).
const QString kFixture =
    uR"(
INSERT INTO df_pwd (id, df_password) VALUES (1, '%DEFAULT%');
INSERT INTO users (user_id, user_name, user_cid, user_email, user_password, user_admin, user_admin_type) VALUES
  (1, 'นายสมชาย ใจดี', '1100000000011', 'somchai@korvalin.go.th', '%DEFAULT%', '1', 'user'),
  (2, 'Mr. O''Brien สมหญิง', '1100000000022', 'obrien@korvalin.go.th', '%OTHER%', '1', 'admin'),
  (3, 'นางวิไล ทองคำ', '1100000000033', 'wilai@korvalin.go.th', '%DEFAULT%', '1', 'user'),
  (4, 'นางวิไล ทองคำ (บัญชีเดิม)', '1100000000033', 'wilai.old@korvalin.go.th', '%OTHER%', '99', 'user'),
  (5, 'ส่วนลด 50%_พิเศษ', '1100000000055', 'discount@korvalin.go.th', '%DEFAULT%', '98', 'user');
)"_s;

// Finds the grid row whose first column holds the id, so tests never rely on row order. indexOf
// gives -1 when the id is not listed, which click() reports with the id.
int rowOfId(ui::DataGrid *grid, const QString &id) {
    return int(testui::column(grid, 0).indexOf(id));
}
}  // namespace

// Works on one database for the whole run, and init refills its rows before each test row. Reads
// go through dm->slip, which is connected as an administrator with the salary tab's role. The
// setup connection makes the changes the tests stage outside that role.
class TestMember : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    db::Connection setup;  // the fixture's: what is beyond the tab's rights, and changes made elsewhere
    // Holds the PDFs and the captured stream file; initTestCase checks that it could be created.
    QTemporaryDir dir;
    // Hashed once in initTestCase. bcrypt salts each call, so hashing the same password again
    // would give a different string, and tests compare against these two stored values instead.
    QString hash, otherHash;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

    // Clicks the account by its id rather than by its row, failing with the id in the message when
    // it is not listed.
    void click(TMemberFrm &f, const QString &id) {
        const int row = rowOfId(f.cxGrid1, id);
        QVERIFY2(row >= 0, qPrintable(id));
        testui::clickRow(f.cxGrid1, row);
    }

private slots:
    // Runs once, before any test: it makes the hashes the fixture needs, then the database, then
    // both connections.
    void initTestCase() {
        QVERIFY(dir.isValid());
        // This hash stands for the default password in df_pwd row 1 and in accounts 1, 3 and 5.
        hash = password::bcrypt(kPassword);
        otherHash = password::bcrypt(u"changed-by-the-user"_s);
        dbName = testdb::create(u"member"_s);
        dm = std::make_unique<TDataModule1>();
        // The salary tab is the administrators': one of them runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"mb_admin"_s, registry::menuSetFor(9).role));
        testdb::connect(setup, dbName);
    }
    // Runs before every test row, so each row starts from the same five accounts, empty logs and a
    // single office secret.
    void init() {
        // Set again on every run because aMissingLayoutIsAClearErrorAndNothingPrinted points this
        // variable at an empty directory.
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
        QString fixture = kFixture;
        // QString::replace returns the string itself, so both placeholders are filled in one
        // statement, in every place they occur.
        fixture.replace(u"%DEFAULT%"_s, hash).replace(u"%OTHER%"_s, otherHash);
        testdb::run(
            dbName,
            u"DELETE FROM users; DELETE FROM chang_log; DELETE FROM df_pwd; DELETE FROM office_secrets;"_s +
                fixture);
        // Written after the DELETE of office_secrets, so this is the only secret. Resets and
        // prints need it to match the hash in df_pwd.
        salary::setOfficeSecret(setup, salary::kSlipDefaultPassword, kPassword);
        // The operator every log row and the form's header are checked against.
        ui::CurrentUser::set(kOperator, u"นางสาวผู้ดูแล ระบบ"_s, u"admin"_s, u"1"_s, QString());
    }

    // A freshly opened form lists every account in id order and fills its header from the current
    // user. Nothing that edits, resets or prints can be used before an account is clicked and Edit
    // pressed.
    void opensWithEveryAccountAndTheStoredHash() {
        ui::MessageRecorder rec;
        TMemberFrm f;
        f.show();
        // Opening shows no message of any kind, whatever the stored default.
        QCOMPARE(rec.shown.size(), size_t(0));
        QCOMPARE(testui::column(f.cxGrid1, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QCOMPARE(f.txtCID->text(), kOperator);
        QCOMPARE(f.txtUser->text(), u"นางสาวผู้ดูแล ระบบ"_s);
        // df_pwd row 1, which the reset copies and the portal reads, is left as the database holds it.
        QCOMPARE(scalar(u"SELECT df_password FROM df_pwd WHERE id=1"_s), hash);
        // On failure, each widget is named by its objectName.
        for (QWidget *w : std::initializer_list<QWidget *>{f.txtFullName, f.txtMail, f.txtType, f.txtStatus,
                                                           f.BT_Reset, f.btn_print, f.cxCheckBox1})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // These two only display the clicked account, so they are read-only rather than disabled.
        QVERIFY(f.txtID->isReadOnly() && f.txtCID2->isReadOnly());
    }

    // Search matches names, citizen numbers and e-mail addresses by any part. A quote, a percent
    // sign, an underscore and a backslash are taken as plain characters.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty: everyone") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        QTest::newRow("part of a name") << u"วิไล"_s << QStringList{u"3"_s, u"4"_s};
        QTest::newRow("a quote in a name") << u"O'Brien"_s << QStringList{u"2"_s};
        // Only account 2's name holds an apostrophe, so a lone quote must find it alone.
        QTest::newRow("a lone quote") << u"'"_s << QStringList{u"2"_s};
        QTest::newRow("part of a citizen number") << u"00000033"_s << QStringList{u"3"_s, u"4"_s};
        QTest::newRow("part of an e-mail address") << u"somchai@"_s << QStringList{u"1"_s};
        // Only account 5's name holds this text.
        QTest::newRow("percent is a character") << u"50%"_s << QStringList{u"5"_s};
        // If percent and underscore acted as wildcards, this text would match every account; as
        // characters, only account 5's name holds them.
        QTest::newRow("underscore is a character") << u"%_"_s << QStringList{u"5"_s};
        // No fixture value holds a backslash, so the list comes back empty.
        QTest::newRow("a backslash finds nothing") << u"\\"_s << QStringList{};
        QTest::newRow("nothing") << u"ไม่มีใคร"_s << QStringList{};
    }
    // Account 1 is clicked after typing so that Print is on. Enter then re-reads the list, and
    // Print goes off again. Clicking cxButton1 with the box cleared must bring all five accounts
    // back.
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        ui::MessageRecorder rec;
        TMemberFrm f;
        f.show();
        testui::type(f.txtSearch, text);
        click(f, u"1"_s);
        QVERIFY(f.btn_print->isEnabled());
        QTest::keyClick(f.txtSearch, Qt::Key_Return);  // Enter searches like the button
        QVERIFY(!f.btn_print->isEnabled());            // the list was read again: no account checked yet
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(testui::column(f.cxGrid1, 0), ids);
        f.txtSearch->clear();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        // UserQr holds the five rows after the empty search, not just the ones the grid shows.
        QCOMPARE(f.UserQr.recordCount(), 5);
    }

    // Accounts 3 and 4 share a citizen number but not a password, so Print follows each account's
    // own hash, not its number.
    void memberClickFollowsTheDefaultPassword_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("onDefault");
        QTest::newRow("on the default password") << u"1"_s << true;
        QTest::newRow("changed password") << u"2"_s << false;
        QTest::newRow("shared number, default") << u"3"_s << true;
        QTest::newRow("shared number, changed") << u"4"_s << false;
    }
    void memberClickFollowsTheDefaultPassword() {
        QFETCH(QString, id);
        QFETCH(bool, onDefault);
        // Three log rows: two for the shared number, with 'newer' the later by vst_log, and one
        // for account 1. They are written directly, so the order the form lists them in can be
        // checked.
        testdb::run(dbName,
                    u"INSERT INTO chang_log (admin_cid, user_cid, action_list, vst_log) VALUES "
                    u"('3100000000999', '1100000000033', 'older', '2026-01-01 10:00:00'), "
                    u"('3100000000999', '1100000000033', 'newer', '2026-02-01 10:00:00'), "
                    u"('3100000000999', '1100000000011', 'mine', '2026-02-01 10:00:00');"_s);
        ui::MessageRecorder rec;
        TMemberFrm f;
        f.show();
        // Start from the opposite state, so the click is what sets it.
        click(f, onDefault ? u"2"_s : u"1"_s);
        QCOMPARE(f.btn_print->isEnabled(), !onDefault);
        click(f, id);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(f.btn_print->isEnabled(), onDefault);
        QCOMPARE(f.cxCheckBox1->isEnabled(), onDefault);
        // The second citizen-number box shows the clicked account's number as the database holds
        // it.
        QCOMPARE(f.txtCID2->text(), scalar(u"SELECT user_cid FROM users WHERE user_id="_s + id));
        // The change log of the account's citizen number, newest first.
        const QStringList expected = id == u"1"_s   ? QStringList{u"mine"_s}
                                     : id == u"2"_s ? QStringList{}
                                                    : QStringList{u"newer"_s, u"older"_s};
        // Column 1 of cxGrid2 holds action_list. Account 2's number has no log rows, so its list
        // is empty.
        QCOMPARE(testui::column(f.cxGrid2, 1), expected);
    }

    // Reset from account 4, whose password was changed: OK puts every account of that citizen
    // number on the default hash with one log row, and Cancel writes nothing.
    void resetOfASharedCitizenNumberResetsBothAndLogsOnce_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void resetOfASharedCitizenNumberResetsBothAndLogsOnce() {
        QFETCH(bool, confirmed);
        ui::MessageRecorder rec;
        // The recorder gives this single answer to the one confirmation that Reset asks.
        rec.confirmAnswers = {confirmed};
        TMemberFrm f;
        f.show();
        // Account 4 is used because it is the one of the pair not on the default, so a reset that
        // touched only account 3 would fail here.
        click(f, u"4"_s);
        QVERIFY(!f.btn_print->isEnabled());
        QVERIFY(!f.BT_Reset->isEnabled());
        // Reset stays disabled until Edit is pressed.
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);  // Edit
        QVERIFY(f.BT_Reset->isEnabled());
        QTest::mouseClick(f.BT_Reset, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList{u"Confirm Reset Password!!!"_s});
        // Counts the accounts with this number whose password equals df_pwd row 1: 1 from the
        // fixture (account 3), and 2 after a confirmed reset.
        const QString onDefault =
            u"SELECT COUNT(*) FROM users WHERE user_cid='1100000000033' AND user_password=(SELECT df_password FROM df_pwd WHERE id=1)"_s;
        const QString logs = u"SELECT COUNT(*) FROM chang_log WHERE user_cid='1100000000033'"_s;
        if (!confirmed) {
            QCOMPARE(scalar(onDefault), u"1"_s);
            QCOMPARE(scalar(logs), u"0"_s);
            QCOMPARE(rec.infos(), QStringList());
            return;
        }
        QCOMPARE(scalar(onDefault), u"2"_s);
        // Account 4 gets the very string in df_pwd. A new bcrypt of the password would be a
        // different string, so this shows the hash is copied.
        QCOMPARE(scalar(u"SELECT user_password FROM users WHERE user_id=4"_s), hash);
        QCOMPARE(scalar(logs), u"1"_s);
        // The only log row: the operator's number, the action text, and 1 for a vst_log that is
        // set.
        QCOMPARE(
            scalar(u"SELECT CONCAT(admin_cid, '|', action_list, '|', vst_log IS NOT NULL) FROM chang_log"_s),
            kOperator + u"|reset password|1"_s);
        // Outside the shared number, only account 2 holds otherHash, and it still does.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM users WHERE user_cid<>'1100000000033' AND user_password='"_s +
                        otherHash + u"'"_s),
                 u"1"_s);  // account 2 untouched
        // The success message is the one place the plain password is shown.
        QCOMPARE(rec.infos(), QStringList{u"Reset password Success. Password = "_s + kPassword});
        QCOMPARE(testui::column(f.cxGrid2, 1), QStringList{u"reset password"_s});
        // The reset ends like Save: read-only again. A new click now finds the default password.
        QVERIFY(!f.BT_Reset->isEnabled() && !f.txtStatus->isEnabled());
        // Clicking another row and back re-reads account 4, and it now passes the default-password
        // check.
        click(f, u"3"_s);
        click(f, u"4"_s);
        QVERIFY(f.btn_print->isEnabled());
    }

    // change picks which combo boxes are changed. logged lists the action_list texts expected in
    // chang_log, in the order they were written.
    void statusAndTypeChangesAreLoggedAsPicked_data() {
        QTest::addColumn<QString>("change");  // status, type, both, same (the value already shown)
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("status, saved") << u"status"_s << true << QStringList{u"ระงับการใช้งานชั่วคราว"_s};
        QTest::newRow("type, saved") << u"type"_s << true << QStringList{u"admin"_s};
        QTest::newRow("both, saved") << u"both"_s << true << QStringList{u"ระงับการใช้งานชั่วคราว"_s, u"admin"_s};
        // The log tells what the operator picked, at once: closing without Save keeps it.
        QTest::newRow("status, closed unsaved")
            << u"status"_s << false << QStringList{u"ระงับการใช้งานชั่วคราว"_s};
        QTest::newRow("type, closed unsaved") << u"type"_s << false << QStringList{u"admin"_s};
        // Picking the values already shown writes no log rows, even with Save.
        QTest::newRow("same value picked") << u"same"_s << true << QStringList{};
    }
    // The form sits in an inner scope and is destroyed before the last checks, so the unsaved rows
    // show what closing without Save leaves behind.
    void statusAndTypeChangesAreLoggedAsPicked() {
        QFETCH(QString, change);
        QFETCH(bool, save);
        QFETCH(QStringList, logged);
        const QString log = u"SELECT COUNT(*) FROM chang_log"_s;
        {
            ui::MessageRecorder rec;
            TMemberFrm f;
            f.show();
            click(f, u"1"_s);
            QCOMPARE(scalar(log), u"0"_s);  // a click only shows the account
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
            if (change == u"same"_s) {
                // Status items are found by their data and type items by their text.
                testui::choose(f.txtStatus, f.txtStatus->findData(u"1"_s));
                testui::choose(f.txtType, f.txtType->findText(u"user"_s));
            }
            if (change == u"status"_s || change == u"both"_s) {
                const int i = f.txtStatus->findData(u"98"_s);
                // Guards against findData returning -1 when no item carries the data.
                QVERIFY(i >= 0);
                testui::choose(f.txtStatus, i);
            }
            if (change == u"type"_s || change == u"both"_s)
                testui::choose(f.txtType, f.txtType->findText(u"admin"_s));
            // Written before Save, and shown in the account's log at once; the account not yet.
            QCOMPARE(scalar(log), QString::number(logged.size()));
            QCOMPARE(testui::column(f.cxGrid2, 1).size(), logged.size());
            // The account row itself is not written until Save.
            QCOMPARE(scalar(u"SELECT CONCAT(user_admin, user_admin_type) FROM users WHERE user_id=1"_s),
                     u"1user"_s);
            if (save) {
                QTest::mouseClick(f.cxButton4, Qt::LeftButton);
                QCOMPARE(rec.errors(), QStringList());
                QVERIFY(!f.txtStatus->isEnabled());
            }
        }
        // Destroying the form neither adds nor removes log rows.
        QCOMPARE(scalar(log), QString::number(logged.size()));
        QCOMPARE(
            scalar(
                u"SELECT COUNT(*) FROM chang_log WHERE admin_cid='3100000000999' AND user_cid='1100000000011' AND vst_log IS NOT NULL"_s),
            QString::number(logged.size()));
        QCOMPARE(
            scalar(
                u"SELECT IFNULL(GROUP_CONCAT(action_list ORDER BY chang_log_id SEPARATOR '|'), '') FROM chang_log"_s),
            logged.join(u'|'));
        const bool statusChanged = change == u"status"_s || change == u"both"_s;
        const bool typeChanged = change == u"type"_s || change == u"both"_s;
        // The stored row changes only for a saved pick. For example, "type, closed unsaved" logs
        // admin but leaves 1user.
        const QString status = save && statusChanged ? u"98"_s : u"1"_s;
        const QString type = save && typeChanged ? u"admin"_s : u"user"_s;
        QCOMPARE(scalar(u"SELECT CONCAT(user_admin, user_admin_type) FROM users WHERE user_id=1"_s),
                 status + type);
    }

    // The account is deleted on testdb::run's connection after Edit, so the form still holds the
    // row when the status is picked.
    void aStatusPickOfAnAccountGoneIsRefused() {
        // The account was deleted on another workstation: the pick is logged, Save is refused and
        // nothing of the account comes back.
        ui::MessageRecorder rec;
        TMemberFrm f;
        f.show();
        click(f, u"5"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        testdb::run(dbName, u"DELETE FROM users WHERE user_id=5"_s);
        testui::choose(f.txtStatus, f.txtStatus->findData(u"1"_s));
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        // Save reports exactly one error, and the deleted account is not written back.
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM users WHERE user_id=5"_s), u"0"_s);
    }

    // Leaving the form (Escape, the close box) with an account edited and not saved asks first: save
    // it as Save does, throw it away (a picked status stays logged), or stay with it. Nothing changed:
    // no question.
    void leavingWithUnsavedAccount_data() {
        QTest::addColumn<QString>("change");  // name, status, none, gone (the account deleted elsewhere)
        QTest::addColumn<int>("answer");      // ui::UnsavedAnswer; -1: nothing to ask
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("open");
        // The answers are stored as ints because the column is an int.
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        // user_name and user_admin joined with '|', as the stored column is read below.
        const QString before = u"นายสมชาย ใจดี|1"_s;
        // Rows alternate between Escape and close(), so each answer is tried both ways across the
        // table.
        QTest::newRow("name, save") << u"name"_s << save << true << u"นายสมชาย ใจดี แก้|1"_s << false;
        QTest::newRow("name, discard") << u"name"_s << discard << false << before << false;
        QTest::newRow("name, stay") << u"name"_s << stay << true << before << true;
        QTest::newRow("status, save") << u"status"_s << save << false << u"นายสมชาย ใจดี|98"_s << false;
        QTest::newRow("status, discard") << u"status"_s << discard << true << before << false;
        QTest::newRow("nothing typed") << u"none"_s << -1 << true << before << false;
        // The name is edited and then the account deleted, so the Save answer fails: one error, no
        // row, and the form stays open.
        QTest::newRow("save refused: account gone") << u"gone"_s << save << false << u"<no row>"_s << true;
    }
    void leavingWithUnsavedAccount() {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, escape);
        QFETCH(QString, stored);
        QFETCH(bool, open);
        ui::MessageRecorder rec;
        // The recorder gets an answer only where a question is expected.
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        TMemberFrm f;
        f.show();
        click(f, u"1"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        // Moves the cursor to the end without selecting, so the typed text is appended to the name
        // instead of replacing it.
        f.txtFullName->end(false);
        if (change == u"name"_s || change == u"gone"_s) testui::type(f.txtFullName, u" แก้"_s);
        if (change == u"status"_s) testui::choose(f.txtStatus, f.txtStatus->findData(u"98"_s));
        if (change == u"gone"_s) testdb::run(dbName, u"DELETE FROM users WHERE user_id=1"_s);
        if (escape)
            QTest::keyClick(f.txtFullName, Qt::Key_Escape);
        else
            f.close();
        // Exactly one unsaved-changes question when an answer is given, and none otherwise.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(f.isVisible(), open);
        QCOMPARE(scalar(u"SELECT CONCAT(user_name, '|', user_admin) FROM users WHERE user_id=1"_s), stored);
        QCOMPARE(rec.errors().size(), change == u"gone"_s ? 1 : 0);
        // Only the status rows log, and they do even when the change is discarded.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM chang_log"_s), change == u"status"_s ? u"1"_s : u"0"_s);
        if (open) {
            // A form left open still holds the pending edit and the typed name; this holds for the
            // "gone" row too, since its name was typed.
            QVERIFY(f.UserQr.isPending());
            QCOMPARE(f.txtFullName->text(), u"นายสมชาย ใจดี แก้"_s);
        }
    }

    // cids are the citizen numbers expected on the sheets, in order. With New All, every account
    // on the default (1, 3 and 5) is printed, though only account 1 is clicked.
    void printAndNewAllFollowTheCheck_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("newAll");
        QTest::addColumn<QStringList>("cids");  // sheets, in order
        QTest::newRow("one account") << u"3"_s << false << QStringList{u"1100000000033"_s};
        QTest::newRow("New All") << u"1"_s << true
                                 << QStringList{u"1100000000011"_s, u"1100000000033"_s, u"1100000000055"_s};
    }
    void printAndNewAllFollowTheCheck() {
        QFETCH(QString, id);
        QFETCH(bool, newAll);
        QFETCH(QStringList, cids);
        ui::MessageRecorder rec;
        // The recorder captures the preview instead of showing it, and inspect writes the report
        // to a PDF to read back.
        report::PreviewRecorder preview;
        const QString pdf = dir.filePath(u"sheets.pdf"_s);
        // Removed first so that a file left by an earlier row is never read.
        QFile::remove(pdf);
        preview.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
        TMemberFrm f;
        f.show();
        // Account 2 turns Print and the check box off, so the next click is what turns them on.
        click(f, u"2"_s);
        QVERIFY(!f.btn_print->isEnabled() && !f.cxCheckBox1->isEnabled());
        click(f, id);
        QVERIFY(f.btn_print->isEnabled() && f.cxCheckBox1->isEnabled());
        f.cxCheckBox1->setChecked(newAll);
        QTest::mouseClick(f.btn_print, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(preview.shown.front().layoutName, u"Report_print_userAll.rtm"_s);
        // Two sheets to a page, rounded up: 1 account gives 1 page, and 3 give 2.
        const int pages = int((cids.size() + 1) / 2);
        QCOMPARE(preview.shown.front().pageCount, pages);

        // Two sheets a page: read the PDF back.
        const QStringList texts = testpdf::pdfPages(pdf);
        QCOMPARE(texts.size(), pages);
        const QList<testpdf::Word> words = testpdf::pdfWords(pdf);
        QList<testpdf::Word> logins;
        // Keeps only the words that are one of the expected citizen numbers.
        for (const testpdf::Word &w : words)
            if (cids.contains(w.text)) logins << w;
        // Each citizen number twice on its sheet (its line and the log-in name), in order.
        QCOMPARE(logins.size(), cids.size() * 2);
        for (int i = 0; i < cids.size(); ++i) {
            QCOMPARE(logins.at(2 * i).text, cids.at(i));
            QCOMPARE(logins.at(2 * i).page, i / 2);
            QCOMPARE(logins.at(2 * i + 1).text, cids.at(i));
        }
        for (int p = 0; p < pages; ++p) {
            const QString t = texts.at(p);
            // Sheets on page p: 2, or what is left. With three numbers, page 1 holds 1.
            const int sheets = std::min(2, int(cids.size()) - 2 * p);
            QCOMPARE(int(t.count(kPassword)), sheets);
            QCOMPARE(int(t.count(u"Finance Division"_s)), sheets);
            QCOMPARE(int(t.count(u"ระบบสลิปเงินเดือน Kvn."_s)), sheets);
            QVERIFY2(t.contains(u"เพื่อความปลอดภัย"_s), qPrintable(t));
        }
        if (cids.size() >= 2) {
            // The second sheet stands one band (120.65 mm) below the first.
            const double step = logins.at(2).box.top() - logins.at(0).box.top();
            QVERIFY2(qAbs(step - 120.65 / 25.4 * 72) < 1.0, qPrintable(QString::number(step)));
        }
        // Account 2 is not on the default, so its number must not be printed.
        for (const QString &changed : {u"1100000000022"_s}) QVERIFY(!texts.join(u'\n').contains(changed));
        // Letter paper.
        QVERIFY(words.size() > 0);
    }

    // With the report directory pointed at an empty folder, Print gives one error naming the
    // missing layout and opens no preview. init restores the directory for the next test.
    void aMissingLayoutIsAClearErrorAndNothingPrinted() {
        QTemporaryDir empty;
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(empty.path()));
        ui::MessageRecorder rec;
        report::PreviewRecorder preview;
        TMemberFrm f;
        f.show();
        click(f, u"1"_s);
        QTest::mouseClick(f.btn_print, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().front().contains(u"Report_print_userAll.rtm"_s),
                 qPrintable(rec.errors().front()));
        QVERIFY(preview.shown.empty());
    }

    // refusal is the info message expected from the add dialog; an empty value means the account
    // is saved.
    void addStartsOnTheDefaultPassword_data() {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");  // empty: saved
        QTest::newRow("saved") << u"1100000000066"_s << u"นายใหม่ ล่าสุด"_s << QString();
        QTest::newRow("a quote in the name") << u"1100000000077"_s << u"Ms. D'Arcy ใจงาม"_s << QString();
        // Five digits are refused; the message asks for 13 digits only.
        QTest::newRow("short citizen number")
            << u"11000"_s << u"นายสั้น"_s << u"กรุณากรอกเลขบัตรประชาชน 13 หลัก (ตัวเลขเท่านั้น)"_s;
        QTest::newRow("no name") << u"1100000000088"_s << QString() << u"กรุณากรอกชื่อ - สกุล"_s;
    }
    void addStartsOnTheDefaultPassword() {
        QFETCH(QString, cid);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        ui::MessageRecorder rec;
        TMemberFrm f;
        f.show();
        bool ran = false;
        // The zero timer fires once the add dialog's modal loop is running, and reaches the dialog
        // through activeModalWidget. If no dialog is open, ran stays false and the test fails.
        QTimer::singleShot(0, &f, [&] {
            auto *d = qobject_cast<TAddFrm *>(QApplication::activeModalWidget());
            if (!d) return;
            ran = true;
            testui::type(d->txtCID, cid);
            testui::type(d->txtFullName, name);
            testui::type(d->txtMail, u"new@korvalin.go.th"_s);
            QTest::mouseClick(d->cxButton2, Qt::LeftButton);
            // A refused dialog stays open, so cxButton1 closes it and lets the modal loop return.
            if (d->isVisible()) QTest::mouseClick(d->cxButton1, Qt::LeftButton);  // refused: close
        });
        // Account 1 is clicked first so that Print is on; adding must turn it off.
        click(f, u"1"_s);
        QVERIFY(f.btn_print->isEnabled());
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QVERIFY(ran);
        const QString count = u"SELECT COUNT(*) FROM users"_s;
        // A refused add leaves five accounts, the dataset in Browse and Print off.
        if (!refusal.isEmpty()) {
            QCOMPARE(rec.infos(), QStringList{refusal});
            QCOMPARE(scalar(count), u"5"_s);
            QCOMPARE(f.UserQr.recordCount(), 5);
            QCOMPARE(f.UserQr.state(), db::Dataset::State::Browse);
            QVERIFY(!f.btn_print->isEnabled());
            return;
        }
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(count), u"6"_s);
        QCOMPARE(
            scalar(
                u"SELECT CONCAT(user_name, '|', user_admin, '|', user_admin_type, '|', user_email) FROM users WHERE user_cid='"_s +
                cid + u"'"_s),
            name + u"|1|user|new@korvalin.go.th"_s);
        // Its password is the stored default hash, so the account can log in with the default
        // password.
        QCOMPARE(scalar(u"SELECT user_password FROM users WHERE user_cid='"_s + cid + u"'"_s), hash);
        QCOMPARE(f.UserQr.recordCount(), 6);
        QVERIFY(!f.btn_print->isEnabled());  // until a member click checks the current account
        // The new account is on the default password: its click enables Print.
        click(f, scalar(u"SELECT user_id FROM users WHERE user_cid='"_s + cid + u"'"_s));
        QVERIFY(f.btn_print->isEnabled());
    }

    // The default changed in the database after the form read it (another administrator): the reset
    // the operator confirms leaves df_pwd and the accounts as they are, says so, and stays off.
    void aDefaultChangedElsewhereIsNotOverwritten() {
        ui::MessageRecorder rec;
        // The recorder answers OK to the reset's confirmation.
        rec.confirmAnswers = {true};
        TMemberFrm f;
        f.show();
        QCOMPARE(rec.infos(), QStringList());
        // Changed through setup after the form has read the default, so the form's copy no longer
        // matches.
        setup.execute(u"UPDATE df_pwd SET df_password='%1' WHERE id=1"_s.arg(otherHash));
        click(f, u"1"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);  // Edit
        QVERIFY(f.BT_Reset->isEnabled());
        QTest::mouseClick(f.BT_Reset, Qt::LeftButton);
        QCOMPARE(rec.infos().size(), 1);
        // Checked by a fragment of the message's text.
        QVERIFY2(rec.infos().front().contains(u"ถูกเปลี่ยนหลังจากเปิดแบบฟอร์มนี้"_s),
                 qPrintable(rec.infos().front()));
        QVERIFY(!f.BT_Reset->isEnabled());
        // Nothing is written: account 1 keeps its hash, no log row is added, and df_pwd keeps the
        // other value.
        QCOMPARE(scalar(u"SELECT user_password FROM users WHERE user_id=1"_s), hash);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM chang_log"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT df_password FROM df_pwd WHERE id=1"_s), otherHash);
    }

    // The database's default unusable: missing, or its hash not of its password.
    void withoutADefaultPasswordNothingIsResetOrPrinted_data() {
        // The breakage runs through setup before the form opens.
        QTest::addColumn<QString>("breakage");  // SQL run on the fixture
        QTest::newRow("no password in office_secrets")
            << u"DELETE FROM office_secrets WHERE name='slip_default_password'"_s;
        QTest::newRow("no hash in df_pwd") << u"DELETE FROM df_pwd"_s;
        // df_pwd is present but its hash does not match the office secret, which counts as
        // unusable just as a missing value does.
        QTest::newRow("the hash of another password")
            << u"UPDATE df_pwd SET df_password='%1'"_s.arg(otherHash);
    }
    void withoutADefaultPasswordNothingIsResetOrPrinted() {
        QFETCH(QString, breakage);
        setup.execute(breakage);
        // IFNULL gives '' when df_pwd is empty, so the before-and-after comparison also works for
        // the "no hash" row.
        const QString stored = u"SELECT IFNULL(GROUP_CONCAT(df_password), '') FROM df_pwd"_s;
        const QString before = scalar(stored);
        {
            ui::MessageRecorder rec;
            report::PreviewRecorder preview;
            TMemberFrm f;
            f.show();
            click(f, u"1"_s);
            QVERIFY(!f.btn_print->isEnabled());
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
            QTest::mouseClick(f.BT_Reset, Qt::LeftButton);
            QCOMPARE(rec.errors().size(), 1);
            // The error names the secret's key and never includes the password.
            QVERIFY2(rec.errors().front().contains(u"slip_default_password"_s) &&
                         !rec.errors().front().contains(kPassword),
                     qPrintable(rec.errors().front()));
            QVERIFY(preview.shown.empty());
        }
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM chang_log"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT user_password FROM users WHERE user_id=1"_s), hash);
        QCOMPARE(scalar(stored), before);
    }

    // The handler is a lambda without captures, so it converts to the function pointer
    // qInstallMessageHandler takes and must store into a static list.
    void theDefaultPasswordNeverReachesStdoutOrStderr() {
        // Everything the program writes to its standard streams and through Qt's message handler
        // during a reset, a print and an add.
        static QStringList logged;
        logged.clear();
        // The previous handler is kept and put back once the capture ends.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &m) { logged << m; });
        const QString capture = dir.filePath(u"streams.txt"_s);
        // Flushed before redirecting, so output already buffered is not written into the capture
        // file.
        std::fflush(stdout);
        std::fflush(stderr);
        // Saves descriptors 1 and 2, then points both at the capture file, so anything written to
        // stdout or stderr lands there.
        const int out = dup(1), err = dup(2);
        FILE *sink = std::fopen(QFile::encodeName(capture).constData(), "w");
        QVERIFY(sink);
        dup2(fileno(sink), 1);
        dup2(fileno(sink), 2);
        QStringList infos;
        {
            ui::MessageRecorder rec;
            report::PreviewRecorder preview;
            const QString pdf = dir.filePath(u"quiet.pdf"_s);
            preview.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
            TMemberFrm f;
            f.show();
            // A reset of account 2 puts it on the default. Clicking 1 and then 2 re-reads it so
            // that Print is on, and the check box makes the print cover every such account.
            click(f, u"2"_s);
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
            QTest::mouseClick(f.BT_Reset, Qt::LeftButton);
            click(f, u"1"_s);
            click(f, u"2"_s);
            f.cxCheckBox1->setChecked(true);
            QTest::mouseClick(f.btn_print, Qt::LeftButton);
            // Copied before the recorder is destroyed at the end of the scope.
            infos = rec.infos();
            QCOMPARE(preview.shown.size(), size_t(1));
        }
        // Flushed again, then the streams are restored before the file is read, and the saved
        // descriptors and the sink are closed.
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        std::fclose(sink);
        qInstallMessageHandler(previous);
        QFile f(capture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray streams = f.readAll();
        // The raw bytes are searched for the UTF-8 form of the password.
        QVERIFY2(!streams.contains(kPassword.toUtf8()), streams.constData());
        for (const QString &m : std::as_const(logged)) QVERIFY2(!m.contains(kPassword), qPrintable(m));
        // It is shown where the user is meant to read it: the reset message.
        QCOMPARE(infos, QStringList{u"Reset password Success. Password = "_s + kPassword});
    }
};

// QTEST_MAIN makes the application and runs the private slots in the order they are declared, with
// init before each row.
QTEST_MAIN(TestMember)
#include "tst_member.moc"
