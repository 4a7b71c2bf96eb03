// The master-data editors of every subsystem, as two desks use them: a save over another desk's
// change is refused and shows both, and closing with unsaved typing asks what to do with it.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "agenda/DataU.h"
#include "documents/DocTypeU.h"
#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Messages.h"
#include "registry/OrganizeU.h"
#include "registry/core/Rights.h"
#include "salary/ManagerU.h"
#include "supplies/ProductGrU.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

// Registering ui::UnsavedAnswer with the meta-type system lets it be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(ui::UnsavedAnswer)

namespace {
// init runs this before every row of every test. The DELETEs clear whatever an earlier row stored,
// then each table gets one row with key 1. The rows rely on that key and on these names, for
// example the full name expected in storedAfter.
const QString kFixture =
    uR"(
    DELETE FROM organize_list; DELETE FROM product_group; DELETE FROM doc_type;
    DELETE FROM mn_group_province; DELETE FROM h_slip_sign;
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO product_group VALUES (1, 'วัสดุสำนักงาน', 'Y');
    INSERT INTO doc_type VALUES (1, 'หนังสือรับ', 30);
    INSERT INTO mn_group_province (m_id, m_office, m_fullname, m_position, m_tel1, m_status, m_update)
      VALUES (1, 'ศาลากลาง', 'นายหนึ่ง ใจดี', 'ผู้ว่าราชการจังหวัด', '054-111111', 'Yes', '2020-01-01 00:00:00');
    INSERT INTO h_slip_sign (id, full_name, position_name, use_status, d_update)
      VALUES (1, 'นายลงนาม ทดสอบ', 'ผู้อำนวยการ', 'Y', '2020-01-01 00:00:00');
)"_s;

// Maps a row's short name to a new editor. An unknown name returns an empty pointer, so each data
// row's form must be one of these five.
std::unique_ptr<ui::MasterDataForm> makeForm(const QString &name) {
    if (name == u"organize"_s) return std::make_unique<TOrganizeFrm>();
    if (name == u"productgr"_s) return std::make_unique<TProductGrFrm>();
    if (name == u"doctype"_s) return std::make_unique<TDocTypeFrm>();
    if (name == u"data"_s) return std::make_unique<TDataFrm>();
    if (name == u"manager"_s) return std::make_unique<TManagerFrm>();
    return {};
}

// What an editor shows, whatever its kind.
QString shown(QWidget *w) {
    // Tries a line edit, then a combo box, then a spin box. A spin box is read through text(), so
    // a limit compares as it is displayed, for example 45. Any other widget yields a marker such
    // as <name?>, so the comparison fails and names the widget.
    if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w)) return c->currentText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) return s->text();
    return u"<%1?>"_s.arg(w ? w->objectName() : u"none"_s);
}

// Finds a named child anywhere below the form. A missing one aborts the whole run through qFatal,
// because callers use the pointer at once.
template <typename T>
T *child(QObject *form, const QString &name) {
    T *found = form->findChild<T *>(name);
    if (!found) qFatal("no %s", qPrintable(name));
    return found;
}
}  // namespace

// Two connections reach one test database. The data module is desk B, which the forms use. deskA
// runs plain SQL to play the other desk and to read what has been committed.
class TestMasterData : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;  // desk B: the forms' connection
    db::Connection deskA;

    // Reads through desk A, so the value is what the database holds, not what the form shows.
    QString stored(const QString &sql) { return testdb::scalar(deskA, sql); }

private slots:
    // Runs once. The settings and deployment paths point into the temporary directory before the
    // data module is built, and none.ini is never written. The forms' connection logs in with the
    // admin role's menu set.
    void initTestCase() {
        dbName = testdb::create(u"masterdata"_s);
        qputenv("VARNELAPP_SETTINGS", dir.filePath(u"connect_p.ini"_s).toUtf8());
        qputenv("VARNELAPP_DEPLOY", dir.filePath(u"none.ini"_s).toUtf8());
        dm = std::make_unique<TDataModule1>();
        testdb::connectAs(dm->slip, dbName, testdb::person(u"md_admin"_s, registry::adminMenuSet().role));
        testdb::connect(deskA, dbName);
    }
    // Every row of every test starts from the same fixture.
    void init() { testdb::run(dbName, kFixture); }

    // Desk B has the row open and edits one field; desk A changes another field of it meanwhile.
    // B's save is refused with the words for it: nothing written over A's change, the form shows
    // A's value with B's typing; saving again stores both.
    void saveOverAnotherDesksChange_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("list");  // the form's list dataset
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("columnA");  // what desk A changes
        QTest::addColumn<QString>("valueA");
        QTest::addColumn<QString>("editorA");  // the editor that shows it
        QTest::addColumn<QString>("columnB");  // what desk B types into
        QTest::addColumn<QString>("editorB");
        // In each row desk A changes one column and desk B types into a different one, so a
        // correct save keeps both changes.
        QTest::newRow("organizations")
            << u"organize"_s << u"DataQr"_s << u"organize_list"_s << u"org_id"_s << u"org_sort_name"_s
            << u"สนจ.ใหม่"_s << u"cxDBTextEdit2"_s << u"org_full_name"_s << u"cxDBTextEdit1"_s;
        QTest::newRow("supply groups") << u"productgr"_s << u"DataQr"_s << u"product_group"_s
                                       << u"product_group_id"_s << u"product_group_status"_s << u"N"_s
                                       << u"cxDBComboBox1"_s << u"product_group_name"_s << u"cxDBTextEdit1"_s;
        QTest::newRow("document types")
            << u"doctype"_s << u"TypeQr"_s << u"doc_type"_s << u"doc_type_id"_s << u"doc_type_limit"_s
            << u"45"_s << u"cxDBSpinEdit1"_s << u"doc_type_name"_s << u"cxDBTextEdit1"_s;
        QTest::newRow("province directory")
            << u"data"_s << u"ListQr"_s << u"mn_group_province"_s << u"m_id"_s << u"m_tel1"_s
            << u"054-999999"_s << u"txtPhone1"_s << u"m_fullname"_s << u"txtFullname"_s;
        QTest::newRow("slip signatures")
            << u"manager"_s << u"DataQr"_s << u"h_slip_sign"_s << u"id"_s << u"position_name"_s
            << u"รองผู้อำนวยการ"_s << u"cxDBTextEdit2"_s << u"full_name"_s << u"cxDBTextEdit1"_s;
    }
    void saveOverAnotherDesksChange() {
        QFETCH(QString, form);
        QFETCH(QString, list);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, columnA);
        QFETCH(QString, valueA);
        QFETCH(QString, editorA);
        QFETCH(QString, columnB);
        QFETCH(QString, editorB);
        // Joins A's column and B's column with a bar. For example, a status of N and a name X read
        // back as N|X.
        const QString both =
            u"SELECT CONCAT_WS('|', %1, %2) FROM %3 WHERE %4 = 1"_s.arg(columnA, columnB, table, key);
        const QString before = stored(u"SELECT %1 FROM %2 WHERE %3 = 1"_s.arg(columnB, table, key));
        // end(false) below moves the cursor to the end without selecting, so the typing is
        // appended. typedB is the stored text followed by the appended words.
        const QString typedB = before + u" (บี)"_s;

        ui::MessageRecorder rec;
        std::unique_ptr<ui::MasterDataForm> f = makeForm(form);
        f->show();
        auto *ds = child<db::Dataset>(f.get(), list);
        QCOMPARE(ds->fieldText(key), u"1"_s);
        // Edit is pressed before desk A's change, so the form holds the row as it stood when
        // editing began.
        QTest::mouseClick(f->btnEdit, Qt::LeftButton);
        // execute returns the number of affected rows; 1 shows that A's update hit row 1. Each
        // valueA differs from the fixture.
        QCOMPARE(deskA.execute(u"UPDATE %1 SET %2 = '%3' WHERE %4 = 1"_s.arg(table, columnA, valueA, key)),
                 quint64(1));
        auto *typing = child<QLineEdit>(f.get(), editorB);
        typing->end(false);
        testui::type(typing, u" (บี)"_s);
        QTest::mouseClick(f->btnSave, Qt::LeftButton);

        // Exactly one error, carrying the edited-elsewhere text.
        QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
        QVERIFY(rec.errors().first().startsWith(u"ข้อมูลนี้ถูกแก้ไขโดยผู้ใช้อื่นแล้ว"_s));
        // The refused save wrote nothing: A's value is stored next to B's untouched column, which
        // is still before.
        QCOMPARE(stored(both), valueA + u"|"_s + before);
        // The form has reloaded A's value into A's editor while keeping B's typing, and the
        // dataset still counts as modified.
        QCOMPARE(shown(child<QWidget>(f.get(), editorA)), valueA);
        QCOMPARE(typing->text(), typedB);
        QVERIFY(ds->isModified());

        // The second save raises no new error and returns the dataset to Browse. Both changes are
        // then stored.
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(ds->state(), db::Dataset::State::Browse);
        QCOMPARE(stored(both), valueA + u"|"_s + typedB);
        QCOMPARE(shown(child<QWidget>(f.get(), editorA)), valueA);
        QCOMPARE(typing->text(), typedB);
    }

    // Closing with a changed pending row asks: Save stores it and closes (a refused save reports
    // the error and stays), Discard drops it and closes, Stay keeps the form open with the typing.
    // An unchanged pending row closes without a question. Every way of closing asks.
    void closingWithUnsavedTyping_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>(
            "pending");  // new, edit, untouched (Add, nothing typed) or edited elsewhere
        QTest::addColumn<ui::UnsavedAnswer>("answer");
        QTest::addColumn<QString>("how");  // escape, close box or the form's close button
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedAfter");
        using A = ui::UnsavedAnswer;
        // storedAfter lists every stored full name, joined by a slash in key order. org followed
        // by a slash and a second name therefore means a new row was added.
        const QString org = u"สำนักงานจังหวัดแพร่"_s;
        QTest::newRow("organizations: new, save")
            << u"organize"_s << u"new"_s << A::Save << u"escape"_s << true << true << org + u"/ใหม่"_s;
        QTest::newRow("organizations: new, discard")
            << u"organize"_s << u"new"_s << A::Discard << u"close box"_s << true << true << org;
        QTest::newRow("organizations: new, stay")
            << u"organize"_s << u"new"_s << A::Stay << u"escape"_s << true << false << org;
        QTest::newRow("organizations: edit, save")
            << u"organize"_s << u"edit"_s << A::Save << u"close box"_s << true << true << org + u" แก้"_s;
        QTest::newRow("organizations: edit, discard")
            << u"organize"_s << u"edit"_s << A::Discard << u"escape"_s << true << true << org;
        QTest::newRow("organizations: edit, stay")
            << u"organize"_s << u"edit"_s << A::Stay << u"close box"_s << true << false << org;
        // Add with nothing typed closes without asking, so the queued Stay answer is never used.
        QTest::newRow("organizations: nothing typed")
            << u"organize"_s << u"untouched"_s << A::Stay << u"escape"_s << false << true << org;
        // Desk A renames row 1 after B's typing, so Save is refused and the form stays open. The
        // stored name is A's.
        QTest::newRow("organizations: edit, save refused")
            << u"organize"_s << u"elsewhere"_s << A::Save << u"close box"_s << true << false << u"อื่น"_s;
        const QString person = u"นายหนึ่ง ใจดี"_s;
        // The directory rows also close through the form's own button, cxButton4.
        QTest::newRow("directory: new, save")
            << u"data"_s << u"new"_s << A::Save << u"button"_s << true << true << person + u"/ใหม่"_s;
        QTest::newRow("directory: edit, discard")
            << u"data"_s << u"edit"_s << A::Discard << u"button"_s << true << true << person;
        QTest::newRow("directory: edit, stay")
            << u"data"_s << u"edit"_s << A::Stay << u"close box"_s << true << false << person;
        QTest::newRow("directory: edit, save")
            << u"data"_s << u"edit"_s << A::Save << u"escape"_s << true << true << person + u" แก้"_s;
    }
    void closingWithUnsavedTyping() {
        QFETCH(QString, form);
        QFETCH(QString, pending);
        QFETCH(ui::UnsavedAnswer, answer);
        QFETCH(QString, how);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(QString, storedAfter);
        const bool organize = form == u"organize"_s;
        // Joins all names in key order, so an added row shows up as a second entry after the
        // slash.
        const QString names =
            organize
                ? u"SELECT GROUP_CONCAT(org_full_name ORDER BY org_id SEPARATOR '/') FROM organize_list"_s
                : u"SELECT GROUP_CONCAT(m_fullname ORDER BY m_id SEPARATOR '/') FROM mn_group_province"_s;

        ui::MessageRecorder rec;
        // The recorder answers the unsaved-changes question with this queued answer instead of
        // showing a box.
        rec.unsavedAnswers.push_back(answer);
        std::unique_ptr<ui::MasterDataForm> f = makeForm(form);
        f->show();
        auto *ds = child<db::Dataset>(f.get(), organize ? u"DataQr"_s : u"ListQr"_s);
        auto *editor = child<QLineEdit>(f.get(), organize ? u"cxDBTextEdit1"_s : u"txtFullname"_s);
        QString typed;
        // new and untouched both press Add. Only new types, into the empty editor, so typed is
        // exactly what was entered.
        if (pending == u"new"_s || pending == u"untouched"_s) {
            QTest::mouseClick(f->btnAdd, Qt::LeftButton);
            if (pending == u"new"_s) testui::type(editor, typed = u"ใหม่"_s);
        } else {
            // The edit path appends to the existing name, and typed takes the whole resulting
            // text.
            QTest::mouseClick(f->btnEdit, Qt::LeftButton);
            editor->end(false);
            testui::type(editor, u" แก้"_s);
            typed = editor->text();
            // Desk A's change lands after B's typing and before the close, so the Save answer
            // meets a changed row.
            if (pending == u"elsewhere"_s)
                deskA.execute(u"UPDATE organize_list SET org_full_name = 'อื่น' WHERE org_id = 1"_s);
        }

        // The three ways of closing: Escape, the window's close, or the form's own close button.
        if (how == u"escape"_s)
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else if (how == u"close box"_s)
            f->close();
        else
            QTest::mouseClick(child<QPushButton>(f.get(), u"cxButton4"_s), Qt::LeftButton);

        // The question must come exactly once, with the standard text, or not at all.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), asked ? 1 : 0);
        if (asked) QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).first(), ui::unsavedChangeText());
        // A form that is still visible means the close was turned down.
        QCOMPARE(f->isVisible(), !closed);
        QCOMPARE(stored(names), storedAfter);
        // A refused save reports the one edited-elsewhere error and keeps the typing. Saving again
        // then stores it over A's name, and since the table holds one row, names equals typed.
        if (pending == u"elsewhere"_s) {
            QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
            QCOMPARE(editor->text(), typed);
            // Save again from the form that stayed: the typing goes onto the row as it now stands.
            QTest::mouseClick(f->btnSave, Qt::LeftButton);
            QCOMPARE(stored(names), typed);
        } else {
            QVERIFY(rec.errors().isEmpty());
        }
        // Stay leaves the pending row modified and the typing in place.
        if (!closed && answer == ui::UnsavedAnswer::Stay) {
            QVERIFY(ds->isModified());
            QCOMPARE(editor->text(), typed);
        }
        // After a close, no modified row is left pending: it was either saved or discarded.
        if (closed) QVERIFY(!ds->isPending() || !ds->isModified());
    }
};

// QTEST_MAIN supplies main() with a QApplication for the forms, and the moc include builds this
// file's Q_OBJECT class.
QTEST_MAIN(TestMasterData)
#include "tst_masterdata.moc"
