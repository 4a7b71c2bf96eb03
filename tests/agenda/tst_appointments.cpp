// The appointment rules without the form: saving with its checks, deleting by key, the calendar file
// of a period, and the directory search.
#include <QtTest>

#include "agenda/core/AgendaSql.h"
#include "agenda/core/Appointments.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/RowEdit.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Executive 1 and 2 are in service, 3 is not. Appointments 1 and 2 are executive 1's, 3 executive 2's.
const QString kFixture =
    uR"(
    INSERT INTO mn_items (m_id, m_fullname, m_status) VALUES (1, 'นายหนึ่ง', 'Y'), (2, 'นางสอง', 'Y'),
      (3, 'นายสาม', 'N');
    INSERT INTO mn_activity_detail (id, m_id, vstdate, vsttime, activity_list, place_name) VALUES
      (1, 1, '2026-12-24', '09:00', 'ประชุม', 'ห้อง 1'), (2, 1, '2026-12-25', NULL, 'ทั้งวัน', NULL),
      (3, 2, '2026-12-24', '10:00', 'ตรวจเยี่ยม', 'อำเภอ');
    INSERT INTO mn_group_province (m_id, m_office, m_fullname, m_position) VALUES
      (1, 'สำนักงาน 100%', 'นายเอ', 'ผู้อำนวยการ'), (2, 'สำนักงาน 1000', 'นายบี_ซี', 'หัวหน้า'),
      (3, 'ที่ทำการ', 'นางโอ''ไบรอัน', 'ปลัด'), (4, 'ที่ว่าการ', 'นายดี', 'นายอำเภอ_1');
)"_s;
}  // namespace

// Calls the agenda core functions directly on a db::Connection, with no form, and checks what they
// return against what the tables hold afterwards.
class TestAppointments : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection connection;

    QString scalar(const QString &sql) { return testdb::scalar(connection, sql); }
    // CONCAT_WS skips NULL columns, so an unset field drops out of the string: row 1 reads
    // "1|2026-12-24|09:00:00|ประชุม|ห้อง 1" because units and the columns after it are NULL.
    QString row(qlonglong id) {
        return scalar(
            u"SELECT CONCAT_WS('|', m_id, vstdate, vsttime, activity_list, place_name, units, "
            u"bodyset_id, join_man, sub_phone) FROM mn_activity_detail WHERE id = %1"_s.arg(id));
    }
    // Every row, ordered by id, as one string; it is compared before and after a call to prove
    // that a refused call wrote nothing.
    QString everything() {
        return scalar(
            u"SELECT GROUP_CONCAT(CONCAT_WS('|', id, m_id, vstdate, vsttime, activity_list) ORDER BY id) "
            u"FROM mn_activity_detail"_s);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"appointments"_s);
        // What the appointment and directory forms run, as a clerk of the general menu set that has both.
        testdb::connectAs(connection, dbName, testdb::person(u"ap_clerk"_s, registry::menuSetFor(0).role));
    }
    // Runs before each test, so every case starts from the same three appointments, three
    // executives and four directory rows.
    void init() {
        testdb::run(
            dbName,
            u"DELETE FROM mn_activity_detail; DELETE FROM mn_items; DELETE FROM mn_group_province;"_s +
                kFixture);
    }

    // mmId is the executive as text; id 0 asks for a new appointment, and any other id names an
    // existing one to update.
    void save_data() {
        QTest::addColumn<QString>("mmId");
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<agenda::SaveResult>("result");
        using R = agenda::SaveResult;
        QTest::newRow("new, executive in service") << u"1"_s << 0LL << R::Saved;
        QTest::newRow("own appointment changed") << u"1"_s << 2LL << R::Saved;
        QTest::newRow("new, no executive") << QString() << 0LL << R::NoExecutive;
        QTest::newRow("new, executive out of service") << u"3"_s << 0LL << R::NoExecutive;
        QTest::newRow("new, unknown executive") << u"9"_s << 0LL << R::NoExecutive;
        // Text that is not a number matches no executive, so nothing is saved.
        QTest::newRow("executive that is not a number") << u"1 OR 1=1"_s << 0LL << R::NoExecutive;
        // Appointment 3 exists but belongs to executive 2, so saving it under executive 1 is
        // treated the same as a missing id.
        QTest::newRow("another executive's appointment") << u"1"_s << 3LL << R::Gone;
        QTest::newRow("an appointment deleted meanwhile") << u"1"_s << 99LL << R::Gone;
    }
    void save() {
        QFETCH(QString, mmId);
        QFETCH(qlonglong, id);
        QFETCH(agenda::SaveResult, result);
        const QString before = everything();
        agenda::Appointment a;
        a.id = id;
        a.date = QDate(2026, 12, 26);
        a.time = QTime(13, 30);
        a.activity = u"วาระ 'พิเศษ' 100%"_s;
        a.place = u"ห้องประชุม\\ชั้น 2"_s;
        a.units = u"สำนักงานจังหวัด"_s;
        a.coordinator = u"นายประสาน"_s;
        a.phone = u"0811111111"_s;
        // No read values are passed here, unlike in editedElsewhere.
        const agenda::SaveOutcome out = agenda::saveAppointment(connection, mmId, a);
        QCOMPARE(out.result, result);
        if (result != agenda::SaveResult::Saved) {
            QCOMPARE(everything(), before);  // a refusal writes nothing
            return;
        }
        QVERIFY(out.id > 0);
        // An update keeps its id; a new appointment only needs a positive one.
        if (id != 0) QCOMPARE(out.id, id);
        // An insert gives 3 + 1 = 4 rows; an update leaves 3.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mn_activity_detail"_s), id == 0 ? u"4"_s : u"3"_s);
        // Texts as typed; the empty dress code is no value at all.
        QCOMPARE(
            row(out.id),
            u"1|2026-12-26|13:30:00|วาระ 'พิเศษ' 100%|ห้องประชุม\\ชั้น 2|สำนักงานจังหวัด|นายประสาน|0811111111"_s);
        QCOMPARE(scalar(u"SELECT bodyset_id IS NULL FROM mn_activity_detail WHERE id = %1"_s.arg(out.id)),
                 u"1"_s);
    }

    // An appointment without a word of text is not stored, new or emptied; nothing is written.
    void emptyAppointment_data() {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<bool>("withDay");
        QTest::addColumn<QString>("blank");
        QTest::newRow("nothing at all") << 0LL << false << QString();
        QTest::newRow("only a day and a time") << 0LL << true << QString();
        QTest::newRow("only spaces and line breaks") << 0LL << true << u" \n\t "_s;
        // Appointment 2 exists, so this case checks that emptying a stored row is refused as well.
        QTest::newRow("a stored one emptied") << 2LL << true << QString();
    }
    void emptyAppointment() {
        QFETCH(qlonglong, id);
        QFETCH(bool, withDay);
        QFETCH(QString, blank);
        const QString before = everything();
        agenda::Appointment a;
        a.id = id;
        if (withDay) {
            a.date = QDate(2026, 12, 26);
            a.time = QTime(9, 0);
        }
        // Every text field gets the same blank value; only the date and time differ between the
        // rows.
        a.activity = a.place = a.units = a.dress = a.coordinator = a.phone = blank;
        // hasContent ignores the date and time and treats whitespace-only text as empty, as the
        // rows above show.
        QVERIFY(!agenda::hasContent(a));
        QCOMPARE(agenda::saveAppointment(connection, u"1"_s, a).result, agenda::SaveResult::Empty);
        QCOMPARE(everything(), before);
        // One word anywhere is an appointment.
        a.phone = u"0811111111"_s;
        QVERIFY(agenda::hasContent(a));
        // With a phone number the same appointment saves, either as an insert (id 0) or as an
        // update of appointment 2.
        QCOMPARE(agenda::saveAppointment(connection, u"1"_s, a).result, agenda::SaveResult::Saved);
    }

    // Desk B read appointment 1 before desk A changed it: B's save is refused and writes nothing;
    // read again, B's change is saved beside A's.
    void editedElsewhere_data() {
        QTest::addColumn<QString>("deskA");
        QTest::addColumn<QString>("column");  // what desk B changes
        QTest::addColumn<agenda::SaveResult>("result");
        QTest::addColumn<QString>("stored");  // after B's second save
        using R = agenda::SaveResult;
        // A changes the place and B the business; after B reads again, the stored row holds both
        // changes.
        QTest::newRow("the place, then the business")
            << u"UPDATE mn_activity_detail SET place_name = 'ห้อง 2' WHERE id = 1"_s << u"activity_list"_s
            << R::EditedElsewhere << u"1|2026-12-24|09:00:00|ประชุมด่วน|ห้อง 2"_s;
        QTest::newRow("the time, then the place")
            << u"UPDATE mn_activity_detail SET vsttime = '10:00' WHERE id = 1"_s << u"place_name"_s
            << R::EditedElsewhere << u"1|2026-12-24|10:00:00|ประชุม|ประชุมด่วน"_s;
        // A changes a column that B does not touch, yet B's first save is still refused, because
        // the coordinator B read no longer matches.
        QTest::newRow("a coordinator added, then the same business")
            << u"UPDATE mn_activity_detail SET join_man = 'นายประสาน' WHERE id = 1"_s << u"activity_list"_s
            << R::EditedElsewhere << u"1|2026-12-24|09:00:00|ประชุมด่วน|ห้อง 1|นายประสาน"_s;
        // With no statement from desk A, B's first save goes through and stores the row directly.
        QTest::newRow("nothing meanwhile")
            << QString() << u"activity_list"_s << R::Saved << u"1|2026-12-24|09:00:00|ประชุมด่วน|ห้อง 1"_s;
        // A deleted row gives Gone; the stored column is not used in this case.
        QTest::newRow("deleted") << u"DELETE FROM mn_activity_detail WHERE id = 1"_s << u"activity_list"_s
                                 << R::Gone << QString();
    }
    void editedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, column);
        QFETCH(agenda::SaveResult, result);
        QFETCH(QString, stored);
        // What a desk reads of the appointment, and its appointment with B's change.
        const auto read = [this] {
            db::Dataset q(connection);
            q.setSql(u"SELECT * FROM mn_activity_detail WHERE id = 1"_s);
            q.open();
            agenda::Appointment a;
            a.id = 1;
            a.date = q.fieldValue(u"vstdate"_s).toDate();
            a.time = q.fieldValue(u"vsttime"_s).toTime();
            a.activity = q.fieldText(u"activity_list"_s);
            a.place = q.fieldText(u"place_name"_s);
            a.coordinator = q.fieldText(u"join_man"_s);
            QStringList columns;
            for (const auto &[c, v] : agenda::appointmentColumns(a)) columns << c;
            return std::pair{a, db::readValues(q, columns)};
        };
        // Sets the place or the business, depending on the column under test, to the same new
        // text.
        const auto changed = [&column](agenda::Appointment a) {
            (column == u"place_name"_s ? a.place : a.activity) = u"ประชุมด่วน"_s;
            return a;
        };
        // B reads before desk A's statement runs, so B's read values are stale afterwards.
        const auto [b, bRead] = read();
        if (!deskA.isEmpty()) testdb::run(dbName, deskA);
        // Captured so that a refused save can be shown to have left A's row as it was.
        const QString afterA = row(1);
        QCOMPARE(agenda::saveAppointment(connection, u"1"_s, changed(b), bRead).result, result);
        if (result == agenda::SaveResult::Saved) {
            QCOMPARE(row(1), stored);
            return;
        }
        QCOMPARE(row(1), afterA);
        if (result == agenda::SaveResult::Gone) return;
        // A fresh read includes A's change, so the same edit now saves and keeps A's change beside
        // it.
        const auto [again, againRead] = read();
        QCOMPARE(agenda::saveAppointment(connection, u"1"_s, changed(again), againRead).result,
                 agenda::SaveResult::Saved);
        QCOMPARE(row(1), stored);
    }

    void remove_data() {
        QTest::addColumn<QString>("mmId");
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<agenda::DeleteResult>("result");
        QTest::addColumn<QString>("left");
        using R = agenda::DeleteResult;
        // left lists the ids that remain, in order, after the call.
        QTest::newRow("own appointment") << u"1"_s << 1LL << R::Deleted << u"2,3"_s;
        QTest::newRow("another executive's") << u"1"_s << 3LL << R::Gone << u"1,2,3"_s;
        QTest::newRow("already gone") << u"1"_s << 99LL << R::Gone << u"1,2,3"_s;
        // An executive given as non-numeric text deletes nothing, and all three ids remain.
        QTest::newRow("executive that is not a number") << u"1 OR 1=1"_s << 1LL << R::Gone << u"1,2,3"_s;
    }
    void remove() {
        QFETCH(QString, mmId);
        QFETCH(qlonglong, id);
        QFETCH(agenda::DeleteResult, result);
        QFETCH(QString, left);
        QCOMPARE(agenda::deleteAppointment(connection, mmId, id), result);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM mn_activity_detail"_s), left);
    }

    // One event per appointment of the executive in the period; none: no file.
    void calendar_data() {
        QTest::addColumn<QString>("mId");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("uids");
        // Each appointment yields a UID of the form activity-<id>@varnelapp, listed in file order.
        QTest::newRow("two days") << u"1"_s << QDate(2026, 12, 24) << QDate(2026, 12, 25)
                                  << QStringList{u"activity-1@varnelapp"_s, u"activity-2@varnelapp"_s};
        QTest::newRow("one day") << u"1"_s << QDate(2026, 12, 25) << QDate(2026, 12, 25)
                                 << QStringList{u"activity-2@varnelapp"_s};
        QTest::newRow("another executive")
            << u"2"_s << QDate(2026, 12, 24) << QDate(2026, 12, 25) << QStringList{u"activity-3@varnelapp"_s};
        // No appointments in January, so there are no events and no bytes.
        QTest::newRow("empty period") << u"1"_s << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QStringList{};
    }
    void calendar() {
        QFETCH(QString, mId);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, uids);
        // The last argument is a fixed moment rather than the current time.
        const agenda::CalendarFile file = agenda::calendarOf(connection, mId, u"ผู้บริหาร"_s, from, to,
                                                             QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(file.events, int(uids.size()));
        // The file is empty exactly when no event is expected.
        QCOMPARE(file.bytes.isEmpty(), uids.isEmpty());
        QStringList found;
        // The file is split on '\n'; trimmed() removes the '\r' left at the end of each UID line.
        for (const QByteArray &line : file.bytes.split('\n'))
            if (line.startsWith("UID:")) found << QString::fromUtf8(line.mid(4).trimmed());
        QCOMPARE(found, uids);
    }

    // Several executives' appointments in one calendar object, which is what a calendar program
    // imports from a file: every event, each summary naming its executive, the lines still folded
    // and ended by CRLF; an executive without appointments adds none, and none at all gives no file.
    void calendarOfSeveral_data() {
        QTest::addColumn<QStringList>("mIds");
        QTest::addColumn<QStringList>("uids");
        QTest::addColumn<QStringList>("summaries");
        QTest::newRow("two executives")
            << QStringList{u"1"_s, u"2"_s}
            << QStringList{u"activity-1@varnelapp"_s, u"activity-2@varnelapp"_s, u"activity-3@varnelapp"_s}
            << QStringList{u"SUMMARY:นายหนึ่ง: ประชุม"_s, u"SUMMARY:นายหนึ่ง: ทั้งวัน"_s,
                           u"SUMMARY:นางสอง: ตรวจเยี่ยม"_s};
        // Executive 3 has no appointments, so only executive 2's single event appears.
        QTest::newRow("one of them without appointments")
            << QStringList{u"3"_s, u"2"_s} << QStringList{u"activity-3@varnelapp"_s}
            << QStringList{u"SUMMARY:นางสอง: ตรวจเยี่ยม"_s};
        QTest::newRow("none") << QStringList{u"3"_s} << QStringList{} << QStringList{};
    }
    void calendarOfSeveral() {
        QFETCH(QStringList, mIds);
        QFETCH(QStringList, uids);
        QFETCH(QStringList, summaries);
        // Indexed by executive id, with an empty entry at 0, so names.at(1) is executive 1's name;
        // the executives keep the order of mIds.
        const QStringList names{{}, u"นายหนึ่ง"_s, u"นางสอง"_s, u"นายสาม"_s};
        QList<agenda::Executive> executives;
        for (const QString &mId : mIds) executives.append({mId, names.at(mId.toInt())});
        const agenda::CalendarFile file =
            agenda::calendarOf(connection, executives, u"วาระผู้บริหาร"_s, QDate(2026, 12, 24),
                               QDate(2026, 12, 25), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(file.events, int(uids.size()));
        if (uids.isEmpty()) {
            QVERIFY(file.bytes.isEmpty());
            return;
        }
        // Parsed back: physical lines end in CRLF and hold at most 75 octets; unfolded, the content
        // lines.
        QVERIFY(file.bytes.endsWith("\r\n"));
        QStringList lines;
        // chopped(1) drops the final '\n', so the split yields no empty trailing piece, and every
        // piece must still end in '\r'.
        for (const QByteArray &physical : file.bytes.chopped(1).split('\n')) {
            QVERIFY(physical.endsWith('\r'));
            const QByteArray line = physical.chopped(1);
            // At most 75 octets per physical line, not counting the CRLF.
            QVERIFY(line.size() <= 75);
            // A line starting with a space continues the previous one: the space is dropped and
            // the rest is appended.
            if (line.startsWith(' '))
                lines.last() += QString::fromUtf8(line.mid(1));
            else
                lines << QString::fromUtf8(line);
        }
        QCOMPARE(lines.count(u"BEGIN:VCALENDAR"_s), 1);
        QCOMPARE(lines.count(u"END:VCALENDAR"_s), 1);
        QCOMPARE(lines.first(), u"BEGIN:VCALENDAR"_s);
        QCOMPARE(lines.last(), u"END:VCALENDAR"_s);
        QCOMPARE(lines.count(u"BEGIN:VTIMEZONE"_s), 1);
        // One VEVENT block for each expected UID, each opened and closed.
        QCOMPARE(lines.count(u"BEGIN:VEVENT"_s), uids.size());
        QCOMPARE(lines.count(u"END:VEVENT"_s), uids.size());
        QVERIFY(lines.contains(u"X-WR-CALNAME:วาระผู้บริหาร"_s));
        QStringList found, said;
        for (const QString &line : lines) {
            if (line.startsWith(u"UID:"_s)) found << line.mid(4);
            if (line.startsWith(u"SUMMARY:"_s)) said << line;
        }
        QCOMPARE(found, uids);
        // Each summary is "name: business", in the same order as the UIDs.
        QCOMPARE(said, summaries);
    }

    // One text found in office, name or position, literally.
    void directorySearch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("office") << u"ที่ว่าการ"_s << QStringList{u"4"_s};
        QTest::newRow("name") << u"นายเอ"_s << QStringList{u"1"_s};
        QTest::newRow("position") << u"ปลัด"_s << QStringList{u"3"_s};
        // The % must match literally, so "100%" finds office "สำนักงาน 100%" and not "สำนักงาน
        // 1000".
        QTest::newRow("percent sign") << u"100%"_s << QStringList{u"1"_s};
        // The _ must match literally, so it finds row 2 by its name and row 4 by its position, and
        // no other row.
        QTest::newRow("underscore in two columns") << u"_"_s << QStringList{u"2"_s, u"4"_s};
        QTest::newRow("quote") << u"โอ'ไบ"_s << QStringList{u"3"_s};
        // Empty search text lists every directory row.
        QTest::newRow("empty lists all") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    }
    void directorySearch() {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        db::Query q(connection);
        q.setSql(agenda::directorySearchSql(connection, typed));
        q.open();
        QStringList found;
        for (q.first(); !q.eof(); q.next()) found << q.asString(u"m_id"_s);
        // Sorted, so the result does not depend on the order the query returns rows in.
        found.sort();
        QCOMPARE(found, ids);
    }

    // The day's agenda finds its appointments by the date's index, so that ten years of them cost no
    // more than one: the column is compared as it stands, not through a function of it.
    void agendaDayUsesTheDateIndex() {
        db::Query q(connection);
        q.setSql(agenda::agendaSql(connection, QDate(2026, 12, 24), true, {}, false));
        q.open();
        QCOMPARE(q.recordCount(), 0);  // no executive of the fixture is in the report's group
        // The same agenda query, prefixed with EXPLAIN, returns the server's plan instead of rows.
        q.setSql(db::SqlText(connection)
                     .lit(u"EXPLAIN ")
                     .append(agenda::agendaSql(connection, QDate(2026, 12, 24), true, {}, false)));
        q.open();
        QString keys;
        for (q.first(); !q.eof(); q.next())
            if (q.asString(u"table"_s) == u"d"_s) keys = q.asString(u"possible_keys"_s);
        // On failure, the message shows the keys the server actually considered.
        QVERIFY2(keys.contains(u"mn_activity_detail_date"_s), qPrintable(keys));
    }
};

QTEST_MAIN(TestAppointments)
#include "tst_appointments.moc"
