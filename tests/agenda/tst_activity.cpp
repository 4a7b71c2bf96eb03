// Appointments, the one-day agenda and the calendar file.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include "agenda/ActivityU.h"
#include "agenda/ReportActivityU.h"
#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"
#include "tests/support/WriteFailures.h"

using namespace Qt::StringLiterals;

namespace {
const QDate kDay(2026, 12, 24);  // a Thursday

// Executives 1-3 are of group Report1 by rank; 3 has a quote in the name; 4 is a group director
// (Report2); 5 is out of service, yet its appointments still print. Appointments carry ASCII tags (A1 ...) so
// the printed PDF can tell them apart. Appointment 20 has a time of its own, 21 none (all day), 22 is the day
// after.
const QString kFixture =
    uR"(
    INSERT INTO mn_items (m_id, m_fullname, m_position, m_position_full, m_numb, m_position_sub, m_status) VALUES
      (1, 'นายสมชาย ทดสอบ', 'ผวจ.', 'ผู้ว่าราชการจังหวัด', 1, 'Report1', 'Y'),
      (2, 'นางวิไล ทองคำ', 'รอง ผวจ.', 'รองผู้ว่าราชการจังหวัด', 2, 'Report1', 'Y'),
      (3, 'นายโอ''คอนเนอร์ ทดสอบ', 'ปลัด', 'ปลัดจังหวัด', 3, 'Report1', 'Y'),
      (4, 'นางสาวผอ กลุ่ม', 'ผอ.กลุ่ม', 'ผู้อำนวยการกลุ่มงาน', 5, 'Report2', 'Y'),
      (5, 'นายพ้น ตำแหน่ง', 'อดีต', 'อดีตผู้บริหาร', 4, 'Report1', 'N');
    INSERT INTO mn_activity_detail (id, m_id, vstdate, vsttime, activity_list, place_name, units, bodyset_id, join_man, sub_phone) VALUES
      (1, 1, '2026-12-24', '13:30:00', 'A1 ประชุม', 'P1', 'U1', 'B1', 'J1', '0811111111'),
      (2, 1, '2026-12-24', '09:00:00', 'A2 เปิดงาน', 'P2', 'U2', 'B2', 'J2', '0822222222'),
      (3, 2, '2026-12-24', '10:00:00', 'A3 ตรวจเยี่ยม', 'P3', 'U3', 'B3', NULL, NULL),
      (4, 3, '2026-12-24', '11:00:00', 'A4 มอบรางวัล', 'P4', 'U4', 'B4', NULL, NULL),
      (5, 4, '2026-12-24', '09:30:00', 'A5 ประชุมกลุ่ม', 'P5', 'U5', 'B5', NULL, NULL),
      (6, 1, '2026-12-25', '09:00:00', 'A6 วันถัดไป', 'P6', 'U6', 'B6', NULL, NULL),
      (7, NULL, '2026-12-24', '08:00:00', 'A7 ไม่มีผู้บริหาร', 'P7', 'U7', 'B7', NULL, NULL),
      (8, 5, '2026-12-24', '08:00:00', 'A8 พ้นตำแหน่ง', 'P8', 'U8', 'B8', NULL, NULL),
      (9, 1, '2026-12-24', '15:00:00', 'A9 ต้อนรับ', 'P9', 'U9', 'B9', NULL, NULL),
      (10, 2, '2026-12-24', '14:00:00', 'A10 ลงพื้นที่', 'P10', 'U10', 'B10', NULL, NULL);
)"_s;

QStringList ids(const QAbstractItemView *grid, int column) {
    return testui::column(grid, column);
}

// Pairs of printed words whose boxes overlap (each box taken without a quarter of its height at top
// and bottom, where a line's box reaches into its neighbour's leading): text printed over text.
QStringList overprinted(const QList<testpdf::Word> &words) {
    QStringList out;
    const auto core = [](const QRectF &b) { return b.adjusted(0.5, b.height() / 4, -0.5, -b.height() / 4); };
    // pdftotext gives some tone marks and vowels above or below as words of their own, over their letter.
    const auto markOnly = [](const QString &w) {
        for (const QChar c : w)
            if (!(c == u'\u0E31' || (c >= u'\u0E34' && c <= u'\u0E3A') || (c >= u'\u0E47' && c <= u'\u0E4E')))
                return false;
        return true;
    };
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j)
            if (words[i].page == words[j].page && !markOnly(words[i].text) && !markOnly(words[j].text) &&
                core(words[i].box).intersects(core(words[j].box)))
                out << words[i].text + u" / "_s + words[j].text;
    return out;
}

// An iCalendar file read back: content lines unfolded, and the events' properties unescaped.
struct Calendar {
    bool crlfOnly = true;
    int longestLine = 0;  // octets
    bool validUtf8 = true;
    QList<QHash<QString, QString>> events;  // name with parameters -> value
};

QString unescape(const QString &v) {
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == u'\\' && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += v.at(i);
        }
    }
    return out;
}

Calendar readCalendar(const QByteArray &bytes) {
    Calendar c;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) == '\n' && (i == 0 || bytes.at(i - 1) != '\r')) c.crlfOnly = false;
    const QList<QByteArray> physical = bytes.split('\n');
    for (const QByteArray &l : physical) {
        c.longestLine = std::max(c.longestLine, int(l.endsWith('\r') ? l.size() - 1 : l.size()));
        if (QString::fromUtf8(l).toUtf8() != l) c.validUtf8 = false;  // a cut character does not round-trip
    }
    QByteArray unfolded = bytes;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "");
    QHash<QString, QString> *event = nullptr;
    for (const QByteArray &raw : unfolded.split('\n')) {
        const QString line = QString::fromUtf8(raw.endsWith('\r') ? raw.chopped(1) : raw);
        if (line == u"BEGIN:VEVENT"_s) {
            c.events.append(QHash<QString, QString>());
            event = &c.events.last();
        } else if (line == u"END:VEVENT"_s) {
            event = nullptr;
        } else if (event) {
            const qsizetype colon = line.indexOf(u':');
            event->insert(line.left(colon), unescape(line.mid(colon + 1)));
        }
    }
    return c;
}
}  // namespace

class TestActivity : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    void serve(const QString &mmId) {
        ui::CurrentUser::set(u"1111111111111"_s, u"นางเลขา ทดสอบ"_s, u"staff"_s, u"1"_s, mmId);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"activity"_s);
        dm = std::make_unique<TDataModule1>();
        // The appointments are of activity_menu, a tab of the supplies staff: one of them runs them.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"ac_clerk"_s, registry::menuSetFor(5).role));
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
    }
    void init() {
        testdb::run(dbName, u"DELETE FROM mn_activity_detail; DELETE FROM mn_items;"_s + kFixture);
        serve(u"1"_s);
    }

    // Today's appointments when the form opens; another day's after Process, newest first.
    void dayList() {
        testdb::run(dbName,
                    u"INSERT INTO mn_activity_detail (id, m_id, vstdate, vsttime, activity_list) VALUES "
                    u"(30, 1, CURDATE(), '08:00', 'T30'), (31, 1, CURDATE(), '07:00', 'T31'), "
                    u"(32, 2, CURDATE(), '07:00', 'T32');"_s);
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        QCOMPARE(f.cxDBTextEdit1->text(), u"นายสมชาย ทดสอบ"_s);
        QCOMPARE(f.txtCID->text(), u"นางเลขา ทดสอบ"_s);
        QCOMPARE(ids(f.cxGrid2, 0), (QStringList{u"31"_s, u"30"_s}));
        f.txtDate->setDate(kDay);
        QCOMPARE(ids(f.cxGrid2, 0), (QStringList{u"31"_s, u"30"_s}));  // nothing until Process
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(ids(f.cxGrid2, 0), (QStringList{u"9"_s, u"2"_s, u"1"_s}));
        QVERIFY(rec.errors().isEmpty());
    }

    // Add starts today at the current minute; saved for another day, it leaves today's list and is
    // listed under its own day.
    void addAndSaveForAnotherDay() {
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        const QTime before = QTime::currentTime();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        const QTime after = QTime::currentTime();
        QVERIFY(f.cxGroupBox2->isEnabled());
        QCOMPARE(f.cxDBDateEdit1->date(), QDate::currentDate());
        const QTime shown = f.cxDBTimeEdit1->time();
        QVERIFY2(shown >= QTime(before.hour(), before.minute()) && shown <= after,
                 qPrintable(shown.toString()));
        testui::type(f.cxDBMemo1, u"NEW ประชุมด่วน"_s);
        f.cxDBDateEdit1->setDate(kDay.addDays(2));
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{u"บันทึกวาระผู้บริหาร  สำเร็จ"_s});
        QVERIFY(!f.cxGroupBox2->isEnabled());
        QCOMPARE(
            scalar(
                u"SELECT CONCAT(m_id, '/', vstdate) FROM mn_activity_detail WHERE activity_list = 'NEW ประชุมด่วน'"_s),
            u"1/2026-12-26"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);  // today again
        QCOMPARE(f.ActivityQr.recordCount(), 0);
        f.txtDate->setDate(kDay.addDays(2));
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(ids(f.cxGrid2, 3), QStringList{u"NEW ประชุมด่วน"_s});
    }

    // A user who serves no executive in service sees empty lists and cannot store an appointment
    // that no list would ever show.
    void noExecutive_data() {
        QTest::addColumn<QString>("mmId");
        QTest::newRow("none") << QString();
        QTest::newRow("out of service") << u"5"_s;
    }
    void noExecutive() {
        QFETCH(QString, mmId);
        serve(mmId);
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        f.txtDate->setDate(kDay);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(f.MNListQr.recordCount(), 0);
        QCOMPARE(f.ActivityQr.recordCount(), 0);
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox2->isEnabled());
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos().size(), 3);
        QVERIFY(!rec.infos().contains(u"บันทึกวาระผู้บริหาร  สำเร็จ"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s), u"10"_s);
    }

    // Save without an appointment typed stores nothing: on an empty list, and after Add untouched
    // (which stays open for typing).
    void saveStoresNoEmptyAppointment_data() {
        QTest::addColumn<bool>("add");
        QTest::newRow("empty list, no Add") << false;
        QTest::newRow("Add untouched") << true;
    }
    void saveStoresNoEmptyAppointment() {
        QFETCH(bool, add);
        testdb::run(dbName, u"DELETE FROM mn_activity_detail WHERE vstdate = CURDATE()"_s);
        const int before = scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s).toInt();
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        QCOMPARE(f.ActivityQr.recordCount(), 0);
        if (add) QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"ยังไม่ได้กรอกรายละเอียดนัด จึงไม่ได้บันทึก"_s});
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s).toInt(), before);
        QCOMPARE(f.cxGroupBox2->isEnabled(), add);
        QCOMPARE(f.ActivityQr.isPending(), add);
    }

    // Process with a new appointment pending: an untouched one is dropped without a word; a typed one
    // is saved only when the user says so, and otherwise stays on screen as typed.
    void processWithNewAppointment_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("stored");
        QTest::newRow("untouched") << QString() << true << 0 << 0;
        QTest::newRow("typed, saved") << u"NEW ประชุม"_s << true << 1 << 1;
        QTest::newRow("typed, not saved") << u"NEW ประชุม"_s << false << 1 << 0;
    }
    void processWithNewAppointment() {
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(int, asked);
        QFETCH(int, stored);
        ui::MessageRecorder rec;
        rec.confirmAnswers = {answer};
        TActivityFrm f;
        f.show();
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        if (!typed.isEmpty()) testui::type(f.cxDBMemo1, typed);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm).size(), asked);
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s).toInt(), 10 + stored);
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM mn_activity_detail WHERE activity_list = 'NEW ประชุม'"_s).toInt(),
            stored);
        const bool kept = asked == 1 && !answer;
        QCOMPARE(f.ActivityQr.isPending(), kept);
        QCOMPARE(f.cxGroupBox2->isEnabled(), kept);
        QCOMPARE(f.cxDBMemo1->toPlainText(), kept || stored ? typed : QString());
    }

    // Add, then a click on another appointment: the untouched new one is dropped, nothing stored.
    void untouchedNewDroppedOnMoving() {
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        f.txtDate->setDate(kDay);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        testui::clickRow(f.cxGrid2, 0);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList());
        QVERIFY(!f.ActivityQr.isPending());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s), u"10"_s);
    }

    // A changed appointment is written by Save and by Process; not once its executive left service.
    void editing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("outOfService");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("infos");
        const QString saved = u"บันทึกวาระผู้บริหาร  สำเร็จ"_s;
        const QString refused = u"ยังไม่ได้กำหนดผู้บริหารที่ท่านดูแล หรือผู้บริหารไม่อยู่ในสถานะปฏิบัติงาน จึงบันทึกนัดไม่ได้"_s;
        QTest::newRow("save") << u"save"_s << false << u"A9 ต้อนรับ 'คณะ'"_s << QStringList{saved};
        QTest::newRow("process") << u"process"_s << false << u"A9 ต้อนรับ 'คณะ'"_s << QStringList{};
        QTest::newRow("save, executive out of service")
            << u"save"_s << true << u"A9 ต้อนรับ"_s << QStringList{refused};
    }
    void editing() {
        QFETCH(QString, how);
        QFETCH(bool, outOfService);
        QFETCH(QString, stored);
        QFETCH(QStringList, infos);
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        f.txtDate->setDate(kDay);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(f.ActivityQr.fieldText(u"id"_s), u"9"_s);
        QTest::mouseClick(f.btnEdit, Qt::LeftButton);
        f.cxDBMemo1->moveCursor(QTextCursor::End);
        testui::type(f.cxDBMemo1, u" 'คณะ'"_s);
        if (outOfService) testdb::run(dbName, u"UPDATE mn_items SET m_status = 'N' WHERE m_id = 1"_s);
        QTest::mouseClick(how == u"save"_s ? f.btnSave : f.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), infos);
        QCOMPARE(scalar(u"SELECT activity_list FROM mn_activity_detail WHERE id = 9"_s), stored);
        QCOMPARE(f.cxGroupBox2->isEnabled(), outOfService);
        // Written, the list is read again on the same appointment; refused, the typing stays.
        QCOMPARE(f.ActivityQr.fieldText(u"id"_s), u"9"_s);
        QCOMPARE(f.ActivityQr.isPending(), outOfService);
        QCOMPARE(f.cxDBMemo1->toPlainText(), u"A9 ต้อนรับ 'คณะ'"_s);
    }

    // Two desks on appointment 9: desk B's form is open when desk A changes it. B's edit of another
    // field is refused in Thai, the stored row keeps A's change, and B's form shows A's value beside
    // B's typing; Save again stores both.
    void editedElsewhere_data() {
        QTest::addColumn<QString>("deskA");   // "form": desk A's own form changes the coordinator; else SQL
        QTest::addColumn<QString>("shownA");  // the box that shows A's change
        QTest::addColumn<QString>("valueA");
        QTest::addColumn<QString>("typedB");  // the box B types into
        QTest::addColumn<QString>("stored");  // activity_list|place_name|join_man at the end
        QTest::newRow("place by another desk's statement, then the business")
            << u"UPDATE mn_activity_detail SET place_name = 'P9 ห้องใหม่' WHERE id = 9"_s << u"cxDBMemo2"_s
            << u"P9 ห้องใหม่"_s << u"cxDBMemo1"_s << u"A9 ต้อนรับ 'คณะ'|P9 ห้องใหม่"_s;
        QTest::newRow("coordinator by another desk's form, then the place")
            << u"form"_s << u"cxDBTextEdit4"_s << u"นายประสาน"_s << u"cxDBMemo2"_s
            << u"A9 ต้อนรับ|P9 'คณะ'|นายประสาน"_s;
    }
    void editedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, shownA);
        QFETCH(QString, valueA);
        QFETCH(QString, typedB);
        QFETCH(QString, stored);
        const auto row = [this] {
            return scalar(
                u"SELECT CONCAT_WS('|', activity_list, place_name, join_man) FROM mn_activity_detail "
                u"WHERE id = 9"_s);
        };
        const auto openOnTheDay = [](TActivityFrm &f) {
            f.show();
            f.txtDate->setDate(kDay);
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
            QCOMPARE(f.ActivityQr.fieldText(u"id"_s), u"9"_s);
        };
        const auto shown = [](QWidget *w) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
            return qobject_cast<QPlainTextEdit *>(w)->toPlainText();
        };
        ui::MessageRecorder rec;
        TActivityFrm b;
        openOnTheDay(b);

        if (deskA == u"form"_s) {
            {
                TDataModule1 dmA;  // desk A's form, on its own connection while it lives
                testdb::connectAs(dmA.slip, dbName, {u"ac_clerk"_s, u"Passw0rd1"_s});
                TActivityFrm a;
                openOnTheDay(a);
                QTest::mouseClick(a.btnEdit, Qt::LeftButton);
                testui::type(a.cxDBTextEdit4, u"นายประสาน"_s);
                QTest::mouseClick(a.btnSave, Qt::LeftButton);
            }
            DataModule1 = dm.get();
        } else {
            testdb::run(dbName, deskA);
        }
        QCOMPARE(rec.errors(), QStringList());
        const QString afterA = row();
        QVERIFY(afterA.contains(valueA));
        rec.shown.clear();

        QTest::mouseClick(b.btnEdit, Qt::LeftButton);
        auto *typed = b.findChild<QPlainTextEdit *>(typedB);
        typed->moveCursor(QTextCursor::End);
        testui::type(typed, u" 'คณะ'"_s);
        const QString typing = typed->toPlainText();
        QTest::mouseClick(b.btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
        QVERIFY(rec.errors().first().startsWith(u"ข้อมูลนี้ถูกแก้ไขโดยผู้ใช้อื่นแล้ว"_s));
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(row(), afterA);
        QVERIFY(b.cxGroupBox2->isEnabled());
        QCOMPARE(b.ActivityQr.fieldText(u"id"_s), u"9"_s);
        QCOMPARE(shown(b.findChild<QWidget *>(shownA)), valueA);
        QCOMPARE(typed->toPlainText(), typing);

        QTest::mouseClick(b.btnSave, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(rec.infos(), QStringList{u"บันทึกวาระผู้บริหาร  สำเร็จ"_s});
        QCOMPARE(row(), stored);
        QVERIFY(!b.cxGroupBox2->isEnabled());
    }

    // Leaving the form (Escape, the close box) with a changed appointment that is not saved asks
    // first: save it as Save does, throw it away, or stay with it. Nothing changed (an untouched new
    // one, no typing, typing undone): the form closes without a question.
    void leavingWithUnsavedAppointment_data() {
        QTest::addColumn<QString>("row");   // new, edit, or edit typed back to what was read
        QTest::addColumn<int>("answer");    // ui::UnsavedAnswer; -1: nothing to ask
        QTest::addColumn<bool>("escape");   // else the window's close box
        QTest::addColumn<bool>("refused");  // the executive left service meanwhile: Save refuses
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("open");
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        const QString before = u"A9 ต้อนรับ"_s;
        QTest::newRow("new, save") << u"new"_s << save << true << false << before + u"|NEW ปิดฟอร์ม"_s << false;
        QTest::newRow("new, discard") << u"new"_s << discard << false << false << before << false;
        QTest::newRow("new, stay") << u"new"_s << stay << true << false << before << true;
        QTest::newRow("new, untouched") << u"new"_s << -1 << true << false << before << false;
        QTest::newRow("edit, save") << u"edit"_s << save << false << false << before + u" แก้"_s << false;
        QTest::newRow("edit, discard") << u"edit"_s << discard << true << false << before << false;
        QTest::newRow("edit, stay") << u"edit"_s << stay << false << false << before << true;
        QTest::newRow("edit, save refused") << u"edit"_s << save << true << true << before << true;
        QTest::newRow("edit, nothing typed") << u"untouched"_s << -1 << false << false << before << false;
        QTest::newRow("edit, typed back") << u"typed back"_s << -1 << true << false << before << false;
    }
    void leavingWithUnsavedAppointment() {
        QFETCH(QString, row);
        QFETCH(int, answer);
        QFETCH(bool, escape);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        QFETCH(bool, open);
        ui::MessageRecorder rec;
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        TActivityFrm f;
        f.show();
        f.txtDate->setDate(kDay);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(f.ActivityQr.fieldText(u"id"_s), u"9"_s);
        if (row == u"new"_s) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            if (answer >= 0) testui::type(f.cxDBMemo1, u"NEW ปิดฟอร์ม"_s);
        } else {
            QTest::mouseClick(f.btnEdit, Qt::LeftButton);
            f.cxDBMemo1->moveCursor(QTextCursor::End);
            if (row == u"edit"_s) testui::type(f.cxDBMemo1, u" แก้"_s);
            if (row == u"typed back"_s) {
                testui::type(f.cxDBMemo1, u"xy"_s);
                for (int i = 0; i < 2; ++i) QTest::keyClick(f.cxDBMemo1, Qt::Key_Backspace);
                QVERIFY(f.ActivityQr.isModified());
            }
        }
        const QString typed = f.cxDBMemo1->toPlainText();
        if (refused) testdb::run(dbName, u"UPDATE mn_items SET m_status = 'N' WHERE m_id = 1"_s);
        if (escape)
            QTest::keyClick(f.cxDBMemo1, Qt::Key_Escape);
        else
            f.close();
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(f.isVisible(), open);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(activity_list ORDER BY id SEPARATOR '|') FROM mn_activity_detail "
                   u"WHERE id = 9 OR id > 10"_s),
            stored);
        QCOMPARE(rec.errors(), QStringList());
        QStringList said;
        if (answer == int(ui::UnsavedAnswer::Save))
            said << (refused ? u"ยังไม่ได้กำหนดผู้บริหารที่ท่านดูแล หรือผู้บริหารไม่อยู่ในสถานะปฏิบัติงาน จึงบันทึกนัดไม่ได้"_s
                             : u"บันทึกวาระผู้บริหาร  สำเร็จ"_s);
        QCOMPARE(rec.infos(), said);
        if (open) {
            QVERIFY(f.ActivityQr.isPending());
            QCOMPARE(f.cxDBMemo1->toPlainText(), typed);
        }
    }

    void deleting_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("infos");
        QTest::addColumn<QString>("count");
        QTest::newRow("saved") << u"saved"_s << QStringList{u"ยกเลิกวาระงาน สำเร็จ"_s} << u"9"_s;
        QTest::newRow("unsaved new") << u"new"_s << QStringList{u"ยกเลิกรายการใหม่ที่ยังไม่ได้บันทึก ไม่มีข้อมูลถูกลบ"_s}
                                     << u"10"_s;
        QTest::newRow("empty") << u"empty"_s << QStringList{u"ไม่มีรายการให้ลบ"_s} << u"10"_s;
    }
    void deleting() {
        QFETCH(QString, situation);
        QFETCH(QStringList, infos);
        QFETCH(QString, count);
        ui::MessageRecorder rec;
        TActivityFrm f;
        f.show();
        if (situation != u"empty"_s) {
            f.txtDate->setDate(kDay);
            QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        }
        if (situation == u"new"_s) QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), infos);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s), count);
        if (situation == u"saved"_s)
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail WHERE id = 9"_s), u"0"_s);
    }

    // The two boxes give four selections; a quote in a name is only a character of it.
    void agendaSelections_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("directors");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("all, Report1")
            << true << QString() << false
            << QStringList{u"A2 เปิดงาน"_s, u"A1 ประชุม"_s,    u"A9 ต้อนรับ"_s,   u"A3 ตรวจเยี่ยม"_s,
                           u"A10 ลงพื้นที่"_s, u"A4 มอบรางวัล"_s, u"A8 พ้นตำแหน่ง"_s};
        QTest::newRow("all, Report2") << true << QString() << true << QStringList{u"A5 ประชุมกลุ่ม"_s};
        QTest::newRow("one, Report1")
            << false << u"นางวิไล ทองคำ"_s << false << QStringList{u"A3 ตรวจเยี่ยม"_s, u"A10 ลงพื้นที่"_s};
        QTest::newRow("one of Report2 under Report1") << false << u"นางสาวผอ กลุ่ม"_s << false << QStringList();
        QTest::newRow("one, Report2") << false << u"นางสาวผอ กลุ่ม"_s << true << QStringList{u"A5 ประชุมกลุ่ม"_s};
        QTest::newRow("quote in the name")
            << false << u"นายโอ'คอนเนอร์ ทดสอบ"_s << false << QStringList{u"A4 มอบรางวัล"_s};
    }
    void agendaSelections() {
        QFETCH(bool, all);
        QFETCH(QString, name);
        QFETCH(bool, directors);
        QFETCH(QStringList, tags);
        ui::MessageRecorder rec;
        TReportActivityFrm f;
        f.show();
        QVERIFY(f.cxCheckBox1->isChecked());
        QVERIFY(!f.cxCheckBox2->isChecked());
        f.cxDateEdit1->setDate(kDay);
        f.cxCheckBox1->setChecked(all);
        if (!name.isEmpty()) testui::choose(f.cxLookupComboBox1, f.cxLookupComboBox1->findText(name));
        f.cxCheckBox2->setChecked(directors);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(ids(f.cxGrid1, 4), tags);
        // Ticking "all" again clears the chosen executive.
        f.cxCheckBox1->setChecked(true);
        QCOMPARE(f.cxLookupComboBox1->keyValue(), QString());
    }

    void agendaNeedsDateAndExecutive() {
        ui::MessageRecorder rec;
        TReportActivityFrm f;
        f.show();
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        f.cxDateEdit1->setDate(kDay);
        f.cxCheckBox1->setChecked(false);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos(), (QStringList{u"ไม่มีข้อมูลนัดงาน.."_s, u"กรุณาระบุวันที่"_s, u"กรุณาเลือกผู้บริหาร"_s}));
        QCOMPARE(rec.errors(), QStringList());
    }

    // A refused Process leaves no earlier rows behind for Print.
    void refusedProcessEmptiesTheGrid_data() {
        QTest::addColumn<bool>("clearDate");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no date") << true << u"กรุณาระบุวันที่"_s;
        QTest::newRow("no executive") << false << u"กรุณาเลือกผู้บริหาร"_s;
    }
    void refusedProcessEmptiesTheGrid() {
        QFETCH(bool, clearDate);
        QFETCH(QString, refusal);
        ui::MessageRecorder rec;
        TReportActivityFrm f;
        f.show();
        f.cxDateEdit1->setDate(kDay);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(f.DataQr.recordCount(), 7);
        if (clearDate)
            f.cxDateEdit1->setDate(QDate());
        else
            f.cxCheckBox1->setChecked(false);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(ids(f.cxGrid1, 4), QStringList());
        report::PreviewRecorder preview;
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(preview.shown.size(), size_t(0));
        QCOMPARE(rec.infos(), (QStringList{refusal, u"ไม่มีข้อมูลนัดงาน.."_s}));
        QCOMPARE(rec.errors(), QStringList());
    }

    // The printed agenda: a group per rank in rank order, the long Thai date with the Buddhist-era
    // year, page n of m; the layout follows the directors' box at the moment of printing.
    void agendaPrinted() {
        ui::MessageRecorder rec;
        TReportActivityFrm f;
        f.show();
        f.cxDateEdit1->setDate(kDay);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"agenda.pdf"_s);
        report::PreviewRecorder preview;
        preview.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(preview.shown.front().layoutName, u"Report_Activity.rtm"_s);
        const QStringList pages = testpdf::pdfPages(pdf);
        QVERIFY(pages.size() >= 2);
        static const QRegularExpression nOfM(u"(\\d+)\\s*จาก\\s*(\\d+)"_s);
        for (int i = 0; i < pages.size(); ++i) {
            const auto m = nOfM.match(pages.at(i));
            QVERIFY2(m.hasMatch(), qPrintable(pages.at(i)));
            QCOMPARE(m.captured(1).toInt(), i + 1);
            QCOMPARE(m.captured(2).toInt(), int(pages.size()));
            QVERIFY2(pages.at(i).contains(u"วันพฤหัสบดี"_s) && pages.at(i).contains(u"24 ธันวาคม 2569"_s),
                     qPrintable(pages.at(i)));
        }
        const QString text = pages.join(u'\n');
        QVERIFY2(text.contains(u"พนาวิไล"_s), qPrintable(text));
        // Read back exactly as typed, tone marks and the vowel below before its tone mark included.
        QVERIFY2(text.contains(u"วาระผู้บริหารจังหวัดพนาวิไล"_s), qPrintable(text));
        QVERIFY2(text.contains(u"ผู้ว่าราชการจังหวัด"_s), qPrintable(text));
        QVERIFY2(text.contains(u"เครื่องแต่งกาย"_s), qPrintable(text));
        // By rank, then time; the executives' names head their groups.
        qsizetype at = -1;
        for (const QString &tag : {u"A2"_s, u"A1"_s, u"A9"_s, u"A3"_s, u"A10"_s, u"A4"_s}) {
            const qsizetype next = text.indexOf(QRegularExpression(u"\\b"_s + tag + u"\\b"_s));
            QVERIFY2(next > at, qPrintable(tag));
            at = next;
        }
        QVERIFY(text.indexOf(u"นายสมชาย"_s) < text.indexOf(u"A2"_s));
        QVERIFY(text.indexOf(u"A9"_s) < text.indexOf(u"ทองคำ"_s) &&
                text.indexOf(u"ทองคำ"_s) < text.indexOf(u"A3"_s));
        QVERIFY(text.contains(u"9:00"_s) && text.contains(u"13:30"_s));
        QVERIFY(!text.contains(u"A5"_s) && !text.contains(u"A7"_s));

        f.cxCheckBox2->setChecked(true);  // after Process: the Report1 rows with the directors' layout
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(preview.shown.size(), size_t(2));
        QCOMPARE(preview.shown.back().layoutName, u"Report_Activity3.rtm"_s);
        QVERIFY(preview.shown.back().allText().contains(u"A4 มอบรางวัล"_s));
        QCOMPARE(rec.errors(), QStringList());
    }

    // Long texts in both agendas: every word printed, none over another, in the box it belongs to.
    void agendaLongTextsDoNotOverprint_data() {
        QTest::addColumn<bool>("directors");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("after");  // the next appointment, then the next executive
        QTest::newRow("standard") << false << u"Report_Activity.rtm"_s << QStringList{u"A1"_s, u"ทองคำ"_s};
        QTest::newRow("group directors")
            << true << u"Report_Activity3.rtm"_s << QStringList{u"A11"_s, u"นางสาวรอง"_s};
    }
    void agendaLongTextsDoNotOverprint() {
        QFETCH(bool, directors);
        QFETCH(QString, layout);
        QFETCH(QStringList, after);
        const QString longText =
            u"LONGSTART "_s + u"ประชุมคณะกรรมการพัฒนาจังหวัดแบบบูรณาการ "_s.repeated(12) + u"LONGEND"_s;
        const QString units = u"UNITSTART สำนักงานส่งเสริมการปกครองท้องถิ่นจังหวัดพนาวิไล UNITEND"_s;
        const QString coordinator = u"นายประสานงาน ผู้มีชื่อและนามสกุลยาวเป็นพิเศษ NAMEEND"_s;
        // The long appointment is executive 1's first (director 4's in the other agenda): another
        // appointment of the same executive and then another executive follow it.
        testdb::run(dbName,
                    u"UPDATE mn_activity_detail SET activity_list = '%1', units = '%2', join_man = '%3', "
                    u"sub_phone = '0899999999' WHERE id IN (2, 5);"
                    u"INSERT INTO mn_items (m_id, m_fullname, m_position, m_position_full, m_numb, "
                    u"m_position_sub, m_status) VALUES (6, 'นางสาวรอง ผอ', 'ผอ.', 'ผู้อำนวยการกลุ่มงานสอง', 6, "
                    u"'Report2', 'Y');"
                    u"INSERT INTO mn_activity_detail (id, m_id, vstdate, vsttime, activity_list) VALUES "
                    u"(11, 4, '2026-12-24', '16:00', 'A11 ปิดงาน'), (12, 6, '2026-12-24', '10:00', "
                    u"'A12 ตรวจงาน');"_s.arg(longText, units, coordinator));
        ui::MessageRecorder rec;
        TReportActivityFrm f;
        f.show();
        f.cxDateEdit1->setDate(kDay);
        f.cxCheckBox2->setChecked(directors);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"agenda.pdf"_s);
        report::PreviewRecorder preview;
        preview.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(preview.shown.back().layoutName, layout);
        const QList<testpdf::Word> words = testpdf::pdfWords(pdf);
        QVERIFY(!words.isEmpty());
        QCOMPARE(overprinted(words), QStringList());
        const auto find = [&](const QString &text) {
            for (const testpdf::Word &w : words)
                if (w.text.contains(text)) return w;
            return testpdf::Word{-1, {}, {}};
        };
        for (const QString &tag : QStringList{u"LONGSTART"_s, u"LONGEND"_s, u"UNITEND"_s} + after)
            QVERIFY2(find(tag).page >= 0, qPrintable(tag));
        // The appointment ends above the next one, and that one above the next executive.
        testpdf::Word above = find(u"LONGEND"_s);
        for (const QString &tag : after) {
            const testpdf::Word below = find(tag);
            QVERIFY2(
                above.page < below.page || (above.page == below.page && above.box.bottom() < below.box.top()),
                qPrintable(tag));
            above = below;
        }
        if (directors) {
            // The coordinator in full, then the telephone, whole in the agency's column (the dress
            // code's begins at B5).
            const testpdf::Word name = find(u"NAMEEND"_s), phone = find(u"0899999999"_s),
                                dress = find(u"B5"_s);
            QVERIFY(name.page >= 0 && phone.page >= 0 && dress.page >= 0);
            QVERIFY(phone.box.top() >= name.box.bottom() - name.box.height() / 4);
            QVERIFY(phone.box.right() < dress.box.left());
        }
    }

    // The calendar file: one event per appointment of the period, Thai in UTF-8, all-day events,
    // escaped commas, semicolons, backslashes and line breaks, folded lines.
    void calendarExport() {
        const QString tricky = u"วาระ: ประชุม, ติดตาม; สรุปผล\\ส่วนที่ 1\nบรรทัดที่สอง"_s;
        const QString longThai =
            u"ประชุมคณะกรรมการบริหารงานจังหวัดแบบบูรณาการเพื่อพิจารณาโครงการพัฒนาจังหวัดประจำปีงบประมาณ"_s;
        testdb::run(dbName,
                    u"INSERT INTO mn_activity_detail (id, m_id, vstdate, vsttime, activity_list, place_name, "
                    u"units, bodyset_id, join_man, sub_phone) VALUES "
                    u"(20, 1, '2026-12-24', '10:15', '%1', 'ห้อง 2, ชั้น 3', 'U20', 'ชุดสุภาพ', 'นายประสาน งาน', "
                    u"'054000000'),"
                    u"(21, 1, '2026-12-25', NULL, '%2', NULL, NULL, NULL, NULL, NULL);"_s.arg(
                        QString(tricky).replace(u"\\"_s, u"\\\\"_s).replace(u"\n"_s, u"\\n"_s), longThai));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"agenda.ics"_s);
        ui::MessageRecorder rec;
        rec.fileAnswers = {path};
        TActivityFrm f;
        f.show();
        f.txtIcsFrom->setDate(kDay);
        f.txtIcsTo->setDate(kDay.addDays(1));
        QTest::mouseClick(f.btnIcs, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{u"ส่งออกนัด 6 รายการ สำเร็จ"_s});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const Calendar cal = readCalendar(bytes);
        QVERIFY(bytes.startsWith("BEGIN:VCALENDAR\r\n"));
        QVERIFY(bytes.endsWith("END:VCALENDAR\r\n"));
        QVERIFY(cal.crlfOnly);
        QVERIFY2(cal.longestLine <= 75, qPrintable(QString::number(cal.longestLine)));
        QVERIFY(cal.validUtf8);
        QCOMPARE(cal.events.size(), 6);  // 1, 2, 9, 20 on the day, 6 and 21 the next; not executive 2's
        QSet<QString> uids;
        for (const auto &e : cal.events) {
            QVERIFY(e.contains(u"DTSTAMP"_s));
            uids.insert(e.value(u"UID"_s));
        }
        QCOMPARE(uids.size(), 6);
        const auto event = [&](const QString &summary) {
            for (const auto &e : cal.events)
                if (e.value(u"SUMMARY"_s) == summary) return e;
            return QHash<QString, QString>();
        };
        const auto timed = event(tricky);
        QCOMPARE(timed.value(u"DTSTART;TZID=Asia/Bangkok"_s), u"20261224T101500"_s);
        QCOMPARE(timed.value(u"LOCATION"_s), u"ห้อง 2, ชั้น 3"_s);
        QCOMPARE(timed.value(u"DESCRIPTION"_s),
                 u"หน่วยงาน: U20\nเครื่องแต่งกาย: ชุดสุภาพ\nผู้ประสานงาน: นายประสาน งาน โทร. 054000000"_s);
        const auto allDay = event(longThai);
        QCOMPARE(allDay.value(u"DTSTART;VALUE=DATE"_s), u"20261225"_s);
        QCOMPARE(allDay.value(u"DTEND;VALUE=DATE"_s), u"20261226"_s);
        QVERIFY(!allDay.contains(u"DTSTART;TZID=Asia/Bangkok"_s));
        // The raw file keeps the escapes the standard asks for.
        QVERIFY(QString::fromUtf8(QByteArray(bytes).replace("\r\n ", ""))
                    .contains(u"SUMMARY:วาระ: ประชุม\\, ติดตาม\\; สรุปผล\\\\ส่วนที่ 1\\nบรรทัดที่สอง"_s));

        // An empty period writes nothing.
        rec.clear();
        rec.fileAnswers = {dir.filePath(u"none.ics"_s)};
        f.txtIcsFrom->setDate(QDate(2030, 1, 1));
        f.txtIcsTo->setDate(QDate(2030, 1, 2));
        QTest::mouseClick(f.btnIcs, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"ไม่มีนัดในช่วงวันที่ที่เลือก"_s});
        QVERIFY(!QFile::exists(dir.filePath(u"none.ics"_s)));

#if defined(Q_OS_UNIX)
        // A disk that fills on the way (a file size limit of half the calendar): an error naming the
        // file and why, and the calendar written before stays as it was.
        rec.clear();
        rec.fileAnswers = {path};
        f.txtIcsFrom->setDate(kDay);
        f.txtIcsTo->setDate(kDay.addDays(1));
        {
            writefail::FileSizeLimit full(bytes.size() / 2);
            QTest::mouseClick(f.btnIcs, Qt::LeftButton);
        }
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(rec.errors(), QStringList{u"บันทึกไฟล์ %1 ไม่ได้: ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"_s.arg(
                                   QDir::toNativeSeparators(path))});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"agenda.ics"_s});
#endif
    }
};

QTEST_MAIN(TestActivity)
#include "tst_activity.moc"
