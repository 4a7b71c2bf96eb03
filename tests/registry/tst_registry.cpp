// Organizations, work groups and users: the shared editor behaviour, look-ups, search, pictures and
// a user registered here logging in.
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/LoginU.h"
#include "app/MainU.h"
#include "platform/core/IniFile.h"
#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ribbon.h"
#include "registry/DepartU.h"
#include "registry/OrganizeU.h"
#include "registry/RegistU.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
using testui::clickRow;
using testui::column;
// Fixed ids let tests refer to rows directly, such as organization 3 or user 2, and the insert
// order sets the grid row indexes that clickRow uses. Organization 3 has no work groups, one
// executive is out of service ('N'), and user 2 is inactive ('N') under organization 2 and group
// 3. The doubled quotes store real apostrophes in organization 2's name and in user 2's name,
// position and e-mail, so the forms' look-ups and searches meet quoted text.
const QString kFixture =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES
      (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่'), (2, 'ห้างหุ้นส่วน ''เอ'' จำกัด', 'หจก.เอ'), (3, 'องค์กรว่าง', 'ว่าง');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์'), (3, 2, 'ขาย', 'ฝ่ายขาย เอ');
    INSERT INTO mn_items (m_id, m_fullname, m_position, m_numb, m_status) VALUES
      (1, 'นายสมชาย ศรีสุวรรณ', 'ผวจ.แพร่', 1, 'Y'), (2, 'นางเกษียณ แล้ว', 'อดีตรอง', 2, 'N');
    INSERT INTO user_regist (user_id, user_cid, user_fullname, position_name, email, user_chk, user_status,
                             username, org_id, org_sub_id) VALUES
      (1, '3540100234561', 'นายประเสริฐ วงศ์ใหญ่', 'นักวิชาการคอมพิวเตอร์', 'prasert@phrae.go.th', 'admin', 'Y',
       'rg_admin', 1, 1),
      (2, '1100200300400', 'นางสาวแอน โอ''ไบรอัน', 'เจ้าหน้าที่ ''พิเศษ''', 'o''brien@example.com', 'user', 'N',
       'rg_ann', 2, 3);
)"_s;

// Desk A connects as rg_admin with this, and editedElsewhere expects rg_ann to log in with it. At
// nine characters of letters and digits, it passes the password rule that the "weak password" row
// of refusedNewUser breaks.
const QString kPassword = u"Passw0rd1"_s;
}  // namespace

// One database is created for the whole run, and init reloads the same rows before every test
// function and every data row, so no case sees another's changes. An exception is the ALTER TABLE
// in the too-long scenario, which that scenario must undo itself.
class TestRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Name returned by testdb::create, used by every direct SQL run and login check.
    QString dbName;
    // The data module the forms work through. editedElsewhere points the global DataModule1 back
    // at it after a second module has lived and died.
    std::unique_ptr<TDataModule1> dm;

    // Runs on the test's own connection as rg_admin, so it reads what the forms have actually
    // written, not what they still hold.
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

private slots:
    // The settings path points into the temporary directory, so the ini that registeredUserLogsIn
    // writes lands there and is removed with it. The deploy path names a file that is never
    // created.
    void initTestCase() {
        dbName = testdb::create(u"registry"_s);
        qputenv("VARNELAPP_SETTINGS", dir.filePath(u"connect_p.ini"_s).toUtf8());
        qputenv("VARNELAPP_DEPLOY", dir.filePath(u"none.ini"_s).toUtf8());
        dm = std::make_unique<TDataModule1>();
        // The register is the administrators' form: it runs as one of them.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"rg_admin"_s, registry::adminMenuSet().role));
    }
    // Rows are deleted from users, then work groups, then organizations, before the fixture is
    // inserted again. The accounts that tests may create are dropped with IF EXISTS, so a test
    // that made none still resets cleanly.
    void init() {
        testdb::run(
            dbName,
            u"DELETE FROM user_regist; DELETE FROM organize_sub_list; DELETE FROM organize_list; "
            "DELETE FROM mn_items;"_s +
                kFixture +
                u"DROP USER IF EXISTS 'rg_nopass'@'%', 'rg_newbie'@'%', 'rg_another'@'%', 'rg_ann'@'%';"_s);
    }
    // Tries a separate login with these credentials. The tests use it to learn whether a database
    // account exists with that password, since the user rows keep no password.
    bool logsIn(const QString &name, const QString &password) {
        return testdb::logsIn(dbName, {name, password});
    }

    // The shared editor behaviour, on the reference member.
    void editorBehaviour_data() {
        // Picks the branch of editorBehaviour that drives the form.
        QTest::addColumn<QString>("scenario");
        // Expected COUNT(*) of organize_list once the scenario is done.
        QTest::addColumn<int>("rowsAfter");
        // Number of error messages the recorder must hold at the end.
        QTest::addColumn<int>("errors");
        // Whether the edit box is still enabled at the end; it stays enabled only when a save was
        // refused.
        QTest::addColumn<bool>("boxEnabled");
        QTest::addColumn<QString>("check");  // SQL whose answer is `expected`
        QTest::addColumn<QString>("expected");
        // Organization ids above 3 can only be new rows. COALESCE turns a NULL name into the text
        // 'null', so "1:null" means exactly one new row was stored and its name is NULL.
        QTest::newRow("add then save, nothing typed")
            << u"add-save"_s << 4 << 0 << false
            << u"SELECT CONCAT(COUNT(*), ':', COALESCE(MAX(org_full_name), 'null')) FROM organize_list WHERE org_id > 3"_s
            << u"1:null"_s;
        // The scenario deletes every organization before the form opens, so Save on an empty list
        // creates one row with nothing in it.
        QTest::newRow("save on an empty list")
            << u"empty-save"_s << 1 << 0 << false
            << u"SELECT COUNT(*) FROM organize_list WHERE org_full_name IS NULL"_s << u"1"_s;
        // Edit on an empty list has no row to edit, so the typed name must arrive through a new
        // row.
        QTest::newRow("edit and type on an empty list")
            << u"empty-edit-type"_s << 1 << 0 << false
            << u"SELECT GROUP_CONCAT(org_full_name) FROM organize_list"_s << u"องค์กรแรก"_s;
        // Save with no change must leave all three sort names as they were, in id order.
        QTest::newRow("save on an unchanged row")
            << u"save"_s << 3 << 0 << false
            << u"SELECT GROUP_CONCAT(org_sort_name ORDER BY org_id) FROM organize_list"_s
            << u"สนจ.แพร่,หจก.เอ,ว่าง"_s;
        // Moving to another row writes the pending edit of organization 1 without Save.
        QTest::newRow("edit, change, click another row")
            << u"edit-click"_s << 3 << 0 << false
            << u"SELECT org_full_name FROM organize_list WHERE org_id = 1"_s << u"สำนักงานจังหวัดแพร่ (แก้ไข)"_s;
        // A second Add while the first new row is pending must not start another, so there are 4
        // rows, not 5.
        QTest::newRow("add twice") << u"add-add-save"_s << 4 << 0 << false
                                   << u"SELECT org_sort_name FROM organize_list WHERE org_id > 3"_s
                                   << u"ใหม่"_s;
        // The failed post leaves the count at 3, records one error and keeps the box open.
        QTest::newRow("database error on post")
            << u"too-long"_s << 3 << 1 << true << u"SELECT COUNT(*) FROM organize_list"_s << u"3"_s;
    }
    void editorBehaviour() {
        QFETCH(QString, scenario);
        QFETCH(int, rowsAfter);
        QFETCH(int, errors);
        QFETCH(bool, boxEnabled);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        // This runs before the form is built, so the form loads an empty list.
        if (scenario.startsWith(u"empty-"_s)) testdb::run(dbName, u"DELETE FROM organize_list"_s);
        // Built before the form and destroyed after it, so it records every message the form
        // raises in its life, including on close.
        ui::MessageRecorder rec;
        TOrganizeFrm f;
        f.show();
        // Editing starts only through Add, Edit or typing, so the box is closed when the form
        // opens.
        QVERIFY(!f.cxGroupBox1->isEnabled());
        if (scenario == u"add-save"_s) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            QVERIFY(f.cxGroupBox1->isEnabled());
            // Add alone enters Insert; Save then posts the row with nothing typed.
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
        } else if (scenario == u"empty-save"_s || scenario == u"save"_s) {
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
        } else if (scenario == u"empty-edit-type"_s) {
            // Typing into the box of an empty list starts the new row; Save stores what was typed.
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            testui::type(f.cxDBTextEdit1, u"องค์กรแรก"_s);
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
        } else if (scenario == u"edit-click"_s) {
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Browse);
            // Moves the cursor to the end without selecting, so the typed text is appended after
            // the existing name and not typed over it.
            f.cxDBTextEdit1->end(false);
            testui::type(f.cxDBTextEdit1, u" (แก้ไข)"_s);
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Edit);
            // Clicking row 1 while in Edit posts row 0's change, and the move still happens.
            clickRow(f.cxGrid1, 1);
            QCOMPARE(f.DataQr.current(), 1);
        } else if (scenario == u"add-add-save"_s) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            // The grid shows one added row after two Adds, which agrees with the stored count of 4
            // checked later.
            QCOMPARE(f.cxGrid1->model()->rowCount(), 4);
            // The second editor is bound to org_sort_name, the column that the check query reads.
            testui::type(f.cxDBTextEdit2, u"ใหม่"_s);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
        } else if (scenario == u"too-long"_s) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            // The editor takes no more than the column holds (100)...
            f.cxDBTextEdit2->setText(QString(150, u'ก'));
            emit f.cxDBTextEdit2->textEdited(f.cxDBTextEdit2->text());
            QCOMPARE(f.cxDBTextEdit2->text().size(), 100);
            // ... and a refusal that still comes (the column narrowed meanwhile) is told in Thai,
            // naming the field as the grid does.
            testdb::run(dbName, u"ALTER TABLE organize_list MODIFY org_sort_name VARCHAR(8)"_s);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            testdb::run(dbName, u"ALTER TABLE organize_list MODIFY org_sort_name VARCHAR(100)"_s);
            // The refused row stays in Insert, so what was typed is not lost and can be corrected.
            QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
            // The field is named by its caption in the grid, not by its column name.
            QCOMPARE(rec.errors().value(0), u"ข้อความในช่อง \"ชื่อย่อ\" ยาวเกินกว่าที่เก็บได้ จึงบันทึกไม่ได้"_s);
        }
        // These common checks run after every scenario.
        QCOMPARE(rec.errors().size(), errors);
        QCOMPARE(f.cxGroupBox1->isEnabled(), boxEnabled);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM organize_list"_s).toInt(), rowsAfter);
        QCOMPARE(scalar(check), expected);
        // A dataset back in Browse is expected only when nothing was refused; after the too-long
        // error it remains in Insert.
        if (errors == 0) QCOMPARE(f.DataQr.state(), db::Dataset::State::Browse);
    }

    // A character the database cannot hold is refused as it is typed; the marks that Windows Thai
    // text carries (“ ” – …) are taken.
    void unstorableCharacterIsRefusedAsTyped() {
        // The form opens on organization 1, and the text is typed at the end of its full name.
        ui::MessageRecorder rec;
        TOrganizeFrm f;
        f.show();
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        f.cxDBTextEdit1->end(false);
        // Ω has no place in TIS-620, so the keystroke is dropped: the name stays as it was and one
        // message names the encoding.
        testui::type(f.cxDBTextEdit1, u"Ω"_s);
        QCOMPARE(f.cxDBTextEdit1->text(), u"สำนักงานจังหวัดแพร่"_s);
        QCOMPARE(rec.infos().size(), 1);
        QVERIFY2(rec.infos().first().contains(u"TIS-620"_s), qPrintable(rec.infos().first()));
        // The refused character never changes the row, so the dataset does not leave Browse.
        QCOMPARE(f.DataQr.state(), db::Dataset::State::Browse);
        testui::type(f.cxDBTextEdit1, u" “ก–ข”"_s);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.infos().size(), 1);
        // The stored name carries the marks as typed.
        QCOMPARE(scalar(u"SELECT org_full_name FROM organize_list WHERE org_id = 1"_s),
                 u"สำนักงานจังหวัดแพร่ “ก–ข”"_s);
    }

    // The inner scope destroys the form before the count is read, so the check sees the result of
    // closing.
    void pendingRowIsDroppedWhenTheFormCloses() {
        {
            // Closing asks about the typing; this user throws it away.
            ui::MessageRecorder rec;
            // Queues the answer to the unsaved-changes question that closing the form asks.
            rec.unsavedAnswers.push_back(ui::UnsavedAnswer::Discard);
            TOrganizeFrm f;
            f.show();
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            testui::type(f.cxDBTextEdit1, u"ไม่บันทึก"_s);
            f.close();
        }
        // Still 3: the discarded new row was never written.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM organize_list"_s), u"3"_s);
    }

    // Row 0 is current when the form opens, yet nothing counts as chosen until a row of the
    // organization grid is clicked.
    void workGroupsFollowTheChosenOrganization() {
        ui::MessageRecorder rec;
        TDepartFrm f;
        f.show();
        // Without a chosen organization, the bottom bar and Add stay disabled and the two labels
        // show a prompt instead of a name.
        QVERIFY(!f.bottomBar->isEnabled());
        QVERIFY(!f.btnAdd->isEnabled());
        QCOMPARE(f.txtText1->text(), u"กรุณาเลือก"_s);
        QCOMPARE(f.txtText2->text(), u"องค์กรก่อน !!!"_s);
        // The group grid already lists organization 1's two groups by sort name (column 1).
        QCOMPARE(column(f.cxGrid2, 1), (QStringList{u"กบท."_s, u"กยข."_s}));

        // Clicking the row that is already current still counts as choosing it: Add is enabled and
        // the labels take its names.
        clickRow(f.cxGrid1, 0);  // the row that is already current
        QVERIFY(f.btnAdd->isEnabled());
        QCOMPARE(f.txtText1->text(), u"สนจ.แพร่"_s);
        QCOMPARE(f.txtText2->text(), u"สำนักงานจังหวัดแพร่"_s);

        clickRow(f.cxGrid1, 1);
        // Column 2 holds the full name; organization 2 has just one group.
        QCOMPARE(column(f.cxGrid2, 2), QStringList{u"ฝ่ายขาย เอ"_s});
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QVERIFY(f.cxGroupBox3->isEnabled());
        // Focus can only be checked while the window is active, so the check also passes when the
        // window has no activation.
        QVERIFY(f.cxDBTextEdit3->hasFocus() || !f.isActiveWindow());
        testui::type(f.cxDBTextEdit3, u"บัญชี"_s);
        // Choosing another organization posts the changed new group under the organization it was added to.
        clickRow(f.cxGrid1, 0);
        // The group is stored under 2, the organization it was added to, although organization 1
        // is now chosen.
        QCOMPARE(scalar(u"SELECT org_id FROM organize_sub_list WHERE org_sub_sort_name = 'บัญชี'"_s), u"2"_s);
        QVERIFY(!f.cxGroupBox3->isEnabled());

        // An organization without groups: Save alone stores an empty group under it.
        clickRow(f.cxGrid1, 2);
        // Organization 3 has no groups in the fixture.
        QCOMPARE(f.cxGrid2->model()->rowCount(), 0);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(
            scalar(
                u"SELECT COUNT(*) FROM organize_sub_list WHERE org_id = 3 AND org_sub_full_name IS NULL"_s),
            u"1"_s);
        // No message of any kind was shown through the whole sequence.
        QVERIFY(rec.shown.empty());
    }

    // Each case gives the search text and the full names expected in column 0, in order.
    void userSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        const QString prasert = u"นายประเสริฐ วงศ์ใหญ่"_s, ann = u"นางสาวแอน โอ'ไบรอัน"_s;
        QTest::newRow("part of a name") << u"ประเสริฐ"_s << QStringList{prasert};
        // Matches inside user 2's citizen number.
        QTest::newRow("part of a citizen ID") << u"0300"_s << QStringList{ann};
        QTest::newRow("part of an e-mail") << u"phrae.go"_s << QStringList{prasert};
        // The apostrophe in the text must match the apostrophe stored in user 2's e-mail.
        QTest::newRow("quote in the text") << u"o'brien"_s << QStringList{ann};
        // Matching no one shows that the quote and backslash are compared as literal text, not
        // joined into the query's condition.
        QTest::newRow("quote and backslash") << u"\\' OR '1'='1"_s << QStringList{};
        // An empty search returns both users, user 1 first.
        QTest::newRow("empty lists all") << QString() << QStringList{prasert, ann};
    }
    // Column 0 of the user grid is the full name.
    void userSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        ui::MessageRecorder rec;
        TRegistFrm f;
        f.show();
        f.txtSearch->setText(text);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(column(f.cxGrid1, 0), names);
    }

    // The form opens on user 1, whose organization is 1 and group is 1.
    void userLookUps() {
        ui::MessageRecorder rec;
        TRegistFrm f;
        f.show();
        // Executives not in service are not offered as the secretary's executive.
        QCOMPARE(f.cxDBLookupComboBox4->count(), 1);
        QCOMPARE(f.cxDBLookupComboBox4->itemText(0), u"นายสมชาย ศรีสุวรรณ"_s);
        // Before any organization is chosen, the work-group box holds all three groups.
        QCOMPARE(f.cxDBLookupComboBox2->count(), 3);
        QCOMPARE(f.cxDBLookupComboBox1->currentText(), u"สำนักงานจังหวัดแพร่"_s);

        // Choosing an organization (its name holds quotes) narrows the work groups to its own.
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        // The name is stored with real apostrophes, because the fixture doubled them in the SQL
        // literal.
        const int i = f.cxDBLookupComboBox1->findText(u"ห้างหุ้นส่วน 'เอ' จำกัด"_s);
        QVERIFY(i >= 0);
        f.cxDBLookupComboBox1->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so it is emitted by hand to run the form's
        // handler for a user's choice.
        emit f.cxDBLookupComboBox1->activated(i);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(f.cxDBLookupComboBox2->count(), 1);
        QCOMPARE(f.cxDBLookupComboBox2->itemText(0), u"ฝ่ายขาย เอ"_s);
        // The choice is written into the row's org_id field, not only shown in the box.
        QCOMPARE(f.UserQr.fieldText(u"org_id"_s), u"2"_s);
        // The user's old group is not among them: the box shows nothing.
        QCOMPARE(f.cxDBLookupComboBox2->currentIndex(), -1);
    }

    void pictureIsStoredByteForByte() {
        // A semi-transparent ARGB image is encoded to PNG in memory, so the exact expected bytes
        // are known.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(QColor(10, 120, 200, 180));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        // The file name is Thai, so the picture is loaded through a non-ASCII path.
        const QString path = dir.filePath(u"รูป.png"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();

        ui::MessageRecorder rec;
        // Answers the file dialog that the load button opens.
        rec.fileAnswers.push_back(path);
        TRegistFrm f;
        f.show();
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        // The load button is found by its object name inside the image widget.
        QTest::mouseClick(f.cxDBImage1->findChild<QToolButton *>(u"btnLoadPicture"_s), Qt::LeftButton);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        db::Query q(dm->slip);
        q.setSql(u"SELECT user_img FROM user_regist WHERE user_id = 1"_s);
        q.open();
        // The stored bytes equal the PNG file exactly, so the picture was neither decoded nor
        // encoded again on the way in.
        QCOMPARE(q.asBytes(u"user_img"_s), png);

        // A fresh form reads the picture back from the database, and the bytes still match.
        TRegistFrm again;
        again.show();
        QCOMPARE(again.cxDBImage1->bytes(), png);
    }

    // A new user is stored only with a password; without one nothing is written and the row waits.
    void newUserNeedsAPassword_data() {
        // A non-empty password is typed; "emptied" then deletes it again before Save.
        QTest::addColumn<QString>("password");  // typed, then what is left in the box
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<bool>("stored");
        QTest::newRow("none typed") << QString() << false << false;
        // A box that was typed into and then cleared counts as no password.
        QTest::newRow("typed, then emptied") << u"Rahat2026x"_s << true << false;
        QTest::newRow("typed") << u"Rahat2026x"_s << false << true;
    }
    void newUserNeedsAPassword() {
        QFETCH(QString, password);
        QFETCH(bool, emptied);
        QFETCH(bool, stored);
        ui::MessageRecorder rec;
        TRegistFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        // Full name, then the user name, role and status; only the password differs between cases.
        testui::type(f.cxDBTextEdit2, u"นายไม่มี รหัส"_s);
        testui::type(f.cxDBTextEdit6, u"rg_nopass"_s);
        f.cxDBComboBox1->setCurrentText(u"user"_s);
        f.cxDBComboBox2->setCurrentText(u"Y"_s);
        if (!password.isEmpty()) testui::type(f.cxDBTextEdit7, password);
        if (emptied) {
            // Select-all and Delete clear the box by key, as a user would.
            f.cxDBTextEdit7->selectAll();
            QTest::keyClick(f.cxDBTextEdit7, Qt::Key_Delete);
        }
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM user_regist WHERE username = 'rg_nopass'"_s),
                 stored ? u"1"_s : u"0"_s);
        // Rahat2026x is tried in every case, so the login works exactly when the account was made.
        QCOMPARE(logsIn(u"rg_nopass"_s, u"Rahat2026x"_s), stored);
        if (stored) {
            QVERIFY(rec.errors().isEmpty());
            // The password is the account's: the row keeps none.
            QCOMPARE(scalar(u"SELECT password IS NULL FROM user_regist WHERE username = 'rg_nopass'"_s),
                     u"1"_s);
        } else {
            // Exactly one error, and the new row stays in Insert with the box open, so the
            // password can still be added.
            QCOMPARE(rec.errors(), QStringList{u"กรุณากำหนดรหัสผ่าน (PassWord) ของสมาชิกใหม่ก่อนบันทึก"_s});
            QVERIFY(f.cxGroupBox2->isEnabled());
            QCOMPARE(f.UserQr.state(), db::Dataset::State::Insert);
        }
    }

    // A user name or citizen number that another user holds, a name no account can have, a weak
    // password: refused with the reason; the new row waits to be corrected, and no account is made.
    void refusedNewUser_data() {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // rg_ann is user 2's name in the rows. init dropped any rg_ann account, so this refusal
        // comes from the stored rows.
        QTest::newRow("user name") << u"1999999999999"_s << u"rg_ann"_s << kPassword
                                   << u"UserName \"rg_ann\" มีสมาชิกอื่นใช้อยู่แล้ว กรุณาใช้ชื่ออื่น"_s;
        // User 1 already has this citizen number.
        QTest::newRow("citizen number") << u"3540100234561"_s << u"rg_another"_s << kPassword
                                        << u"เลขบัตรประชาชน 3540100234561 ลงทะเบียนเป็นสมาชิกไว้แล้ว"_s;
        // A user name made of Thai letters breaks the rule that the message spells out.
        QTest::newRow("Thai user name")
            << u"1999999999999"_s << u"สมชาย"_s << kPassword
            << u"ชื่อผู้ใช้ (UserName) \"สมชาย\" ใช้ไม่ได้: ต้องเป็นตัวอักษรภาษาอังกฤษ ตัวเลข จุด ขีดกลาง หรือขีดล่าง "
               u"ยาวไม่เกิน 32 ตัว และขึ้นต้นด้วยตัวอักษรหรือตัวเลข"_s;
        // abc is too short and has no digit.
        QTest::newRow("weak password") << u"1999999999999"_s << u"rg_another"_s << u"abc"_s
                                       << u"รหัสผ่านไม่ปลอดภัยพอ: ต้องยาวอย่างน้อย 8 ตัว มีทั้งตัวอักษรภาษาอังกฤษและตัวเลข "
                                          u"ไม่มีช่องว่างหรืออักษรภาษาไทย และไม่มีชื่อผู้ใช้อยู่ในรหัสผ่าน"_s;
    }
    void refusedNewUser() {
        QFETCH(QString, cid);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ui::MessageRecorder rec;
        TRegistFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        // The first box is the citizen number, the sixth the user name and the seventh the
        // password.
        testui::type(f.cxDBTextEdit1, cid);
        testui::type(f.cxDBTextEdit6, username);
        testui::type(f.cxDBTextEdit7, password);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList{message});
        QCOMPARE(f.UserQr.state(), db::Dataset::State::Insert);
        QVERIFY(f.cxGroupBox2->isEnabled());
        // Still the fixture's two rows: nothing was inserted.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM user_regist"_s), u"2"_s);
        // No account was made, whatever the reason for the refusal.
        QVERIFY(!logsIn(username, password));
    }

    // A change of the account (role, permission, name or password) is saved only by บันทึก, which
    // keeps the account and the row together; moving to another row does not write it.
    void accountChangeWaitsForSave() {
        ui::MessageRecorder rec;
        TRegistFrm f;
        f.show();
        f.UserQr.setCurrent(1);
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        f.cxDBComboBox1->setCurrentText(u"admin"_s);
        // Setting the text does not emit activated, so it is emitted to register the change of
        // role as a user's choice.
        emit f.cxDBComboBox1->activated(f.cxDBComboBox1->currentIndex());
        // Moving to row 0 with an unsaved account change is refused with one message asking for
        // Save.
        clickRow(f.cxGrid1, 0);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(u"กรุณากดบันทึก"_s), qPrintable(rec.errors().first()));
        // The stored role is still 'user', the row stays current and the change stays pending.
        QCOMPARE(scalar(u"SELECT user_chk FROM user_regist WHERE user_id = 2"_s), u"user"_s);
        QCOMPARE(f.UserQr.current(), 1);
        QVERIFY(f.UserQr.isPending());
    }

    // Two desks on user 2: desk B's register is open when desk A changes the user. B's edit of
    // another field is refused in Thai, the stored row keeps A's change, and B's form shows A's value
    // beside B's typing; Save again stores both.
    void editedElsewhere_data() {
        // "status N" makes desk A change the status through its own form on a second connection;
        // any other value is SQL run directly on the row.
        QTest::addColumn<QString>("deskA");   // "status N": desk A's own register; else SQL on the row
        QTest::addColumn<QString>("shownA");  // the box that shows A's change
        QTest::addColumn<QString>("valueA");
        QTest::addColumn<QString>("typedB");  // the box B types into
        // Fields joined with '|' in the order user_status, telephone, email, user_fullname.
        QTest::addColumn<QString>("stored");  // user_status|telephone|email|user_fullname at the end
        // Desk A sets the status to N, and desk B then types a telephone number.
        QTest::newRow("not allowed, then the telephone")
            << u"status N"_s << u"cxDBComboBox2"_s << u"N"_s << u"cxDBTextEdit5"_s
            << u"N|054-999|o'brien@example.com|นางสาวแอน โอ'ไบรอัน"_s;
        // Desk A's SQL changes the e-mail, and desk B appends to the full name, so the telephone
        // stays empty.
        QTest::newRow("e-mail, then the name")
            << u"UPDATE user_regist SET email = 'ann@phrae.go.th' WHERE user_id = 2"_s << u"cxDBTextEdit4"_s
            << u"ann@phrae.go.th"_s << u"cxDBTextEdit2"_s
            << u"Y||ann@phrae.go.th|นางสาวแอน โอ'ไบรอัน 054-999"_s;
    }
    void editedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, shownA);
        QFETCH(QString, valueA);
        QFETCH(QString, typedB);
        QFETCH(QString, stored);
        // Gives user 2 an account with the role of menu set 3, which the final login check relies
        // on; its return value is not needed here.
        testdb::person(u"rg_ann"_s, registry::menuSetFor(3).role);
        // The fixture has user 2 as 'N', and each case starts from 'Y' so desk A's change to N can
        // be seen.
        testdb::run(dbName, u"UPDATE user_regist SET user_status = 'Y' WHERE user_id = 2"_s);
        // COALESCE keeps an empty telephone as an empty field; CONCAT_WS would skip a NULL and
        // shift the fields that follow.
        const auto row = [this] {
            return scalar(
                u"SELECT CONCAT_WS('|', user_status, COALESCE(telephone, ''), email, user_fullname) "
                u"FROM user_regist WHERE user_id = 2"_s);
        };
        // Reads a line edit's text or a combo box's current text; the columns only name these two
        // kinds of widget.
        const auto shown = [](QWidget *w) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
            return qobject_cast<QComboBox *>(w)->currentText();
        };
        ui::MessageRecorder rec;
        // Desk B opens and moves to user 2 before desk A changes it, so B holds the old values.
        TRegistFrm b;
        b.show();
        b.UserQr.setCurrent(1);
        QCOMPARE(b.UserQr.fieldText(u"user_id"_s), u"2"_s);

        if (deskA == u"status N"_s) {
            {
                // Lives only in this block, and desk A's form works through it on its own
                // connection.
                TDataModule1 dmA;  // desk A's register, on its own connection while it lives
                testdb::connectAs(dmA.slip, dbName, {u"rg_admin"_s, kPassword});
                TRegistFrm a;
                a.show();
                a.UserQr.setCurrent(1);
                QTest::mouseClick(a.btnEdit, Qt::LeftButton);
                a.cxDBComboBox2->setCurrentText(u"N"_s);
                emit a.cxDBComboBox2->activated(a.cxDBComboBox2->currentIndex());
                QTest::mouseClick(a.btnSave, Qt::LeftButton);
            }
            // dmA and desk A's form are gone, so the global DataModule1 is pointed back at the
            // test's module before desk B goes on.
            DataModule1 = dm.get();
        } else {
            testdb::run(dbName, deskA);
        }
        // Desk A's change went through without an error.
        QCOMPARE(rec.errors(), QStringList());
        const QString afterA = row();
        QVERIFY(afterA.startsWith(deskA == u"status N"_s ? u"N|"_s : u"Y|"_s));

        QTest::mouseClick(b.btnEdit, Qt::LeftButton);
        auto *typed = b.findChild<QLineEdit *>(typedB);
        typed->end(false);
        // The telephone is typed as it stands, while the name gets a leading space so the number
        // is appended after it.
        testui::type(typed, typedB == u"cxDBTextEdit5"_s ? u"054-999"_s : u" 054-999"_s);
        const QString typing = typed->text();
        QTest::mouseClick(b.btnSave, Qt::LeftButton);
        // Desk B's first Save is refused with exactly the shared edited-elsewhere message.
        QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
        QVERIFY(rec.errors().first().startsWith(u"ข้อมูลนี้ถูกแก้ไขโดยผู้ใช้อื่นแล้ว"_s));
        // The refused save wrote nothing, and the row still holds desk A's change.
        QCOMPARE(row(), afterA);
        QVERIFY(b.cxGroupBox2->isEnabled());
        QCOMPARE(b.UserQr.fieldText(u"user_id"_s), u"2"_s);
        QCOMPARE(shown(b.findChild<QWidget *>(shownA)), valueA);
        QCOMPARE(typed->text(), typing);

        // The second Save succeeds without a new error and stores both changes, then closes the
        // box.
        QTest::mouseClick(b.btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(row(), stored);
        QVERIFY(!b.cxGroupBox2->isEnabled());
        // rg_ann logs in only while user 2's status is not N, so the status reaches the account
        // itself.
        QCOMPARE(logsIn(u"rg_ann"_s, kPassword), deskA != u"status N"_s);
    }

    void registeredUserLogsIn() {
        // One recorder serves all three parts, so the checks for no errors and no infos cover the
        // whole sequence.
        ui::MessageRecorder rec;
        {
            TRegistFrm f;
            f.show();
            // The password box is empty even on an existing user, because the row keeps no
            // password.
            QVERIFY(f.cxDBTextEdit7->text().isEmpty());  // the stored value is never shown
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            f.cxDBLookupComboBox1->setCurrentIndex(0);
            emit f.cxDBLookupComboBox1->activated(0);
            f.cxDBLookupComboBox2->setCurrentIndex(1);
            emit f.cxDBLookupComboBox2->activated(1);
            testui::type(f.cxDBTextEdit1, u"1234567890123"_s);
            testui::type(f.cxDBTextEdit2, u"นายสมาชิก ใหม่"_s);
            f.cxDBComboBox1->setCurrentText(u"staff"_s);
            f.cxDBComboBox2->setCurrentText(u"Y"_s);
            testui::type(f.cxDBTextEdit6, u"rg_newbie"_s);
            testui::type(f.cxDBTextEdit7, u"NewBie2026"_s);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QVERIFY(rec.errors().isEmpty());
        }
        // The trailing 1 means the password column is NULL although an account was made.
        QCOMPARE(scalar(u"SELECT CONCAT(org_id, '/', org_sub_id, '/', user_chk, '/', password IS NULL) FROM "
                        "user_regist WHERE username = 'rg_newbie'"_s),
                 u"1/2/staff/1"_s);

        // Changing another field leaves the account's password alone.
        {
            TRegistFrm f;
            f.show();
            // The new user is the third row, after the fixture's two.
            f.UserQr.setCurrent(2);
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            // On edit the password box is still empty, and leaving it so must not clear or change
            // the account's password.
            QVERIFY(f.cxDBTextEdit7->text().isEmpty());
            testui::type(f.cxDBTextEdit5, u"054-000000"_s);
            QTest::mouseClick(f.btnSave, Qt::LeftButton);
            QVERIFY(rec.errors().isEmpty());
        }
        QCOMPARE(scalar(u"SELECT telephone FROM user_regist WHERE username = 'rg_newbie'"_s),
                 u"054-000000"_s);

        // The login accepts the typed password and gives the role's menu set.
        const testdb::Server s = testdb::server();
        // Writes the test server, port and database into the settings file whose path initTestCase
        // set, so the login form connects to this database.
        IniFile ini(QString::fromUtf8(qgetenv("VARNELAPP_SETTINGS")));
        for (const auto &[k, v] :
             std::initializer_list<std::pair<QString, QString>>{{u"Server"_s, s.host},
                                                                {u"Database"_s, dbName},
                                                                {u"Port"_s, QString::number(s.port)},
                                                                {u"HIS"_s, u"VPN"_s}})
            ini.writeString(u"setting2"_s, k, v);
        ini.save();
        // The login form is given the main form, whose ribbon is checked afterwards.
        TMainFrm main;
        TLoginFrm login(&main);
        login.show();
        login.txtUsername->setText(u"rg_newbie"_s);
        login.txtPassword->setText(u"NewBie2026"_s);
        // cxButton3 submits the login.
        QTest::mouseClick(login.cxButton3, Qt::LeftButton);
        // No info message, so the login was not refused.
        QVERIFY(rec.infos().isEmpty());
        QCOMPARE(ui::CurrentUser::cid(), u"1234567890123"_s);
        // The staff role gives these three ribbon tabs and no others.
        QCOMPARE(main.dxRibbon1->visibleTabNames(),
                 (QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}));
    }
};

// Expands to a main function that runs every private slot of TestRegistry in order.
QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
