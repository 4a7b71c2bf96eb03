// Registration of stored documents on the server, without forms: the disposal date written with
// the row, kept once set, the owner's rows only, and one row per write.
#include <QtTest>

#include "documents/core/Registrations.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

const documents::Owner kMe{u"1111111111111"_s, u"1"_s};

// Types 1-3 keep documents 0, 1 and 10 years. Registration 1 is mine and dated; 2 is mine without
// a type; 3 is another user's in my work group, undated although it has a date and a type.
const QString kFixture =
    uR"(
    DELETE FROM doc_regist; DELETE FROM doc_type;
    INSERT INTO doc_type (doc_type_id, doc_type_name, doc_type_limit) VALUES
      (1, 'เก็บไม่ได้', 0), (2, 'สำเนา', 1), (3, 'หนังสือโต้ตอบ', 10);
    INSERT INTO doc_regist (doc_regist_id, doc_regist_date, doc_regist_name, doc_type_id, doc_room_id, org_sub_id, cid, year_exp) VALUES
      (1, '2026-01-10', 'ของฉัน', 3, 1, 1, '1111111111111', '2036-01-10'),
      (2, '2026-02-01', 'ยังไม่มีประเภท', NULL, 1, 1, '1111111111111', NULL),
      (3, '2015-01-01', 'ของผู้อื่น', 3, 1, 1, '2222222222222', NULL);
)"_s;

}  // namespace

Q_DECLARE_METATYPE(documents::Owner)

class TestRegistrations : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection conn;
    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }
    QString row(qlonglong id) {
        return scalar(
            u"SELECT CONCAT_WS('|', IFNULL(doc_regist_date, '-'), IFNULL(doc_regist_name, '-'), "
            u"IFNULL(doc_type_id, '-'), IFNULL(year_exp, '-'), cid, org_sub_id) FROM doc_regist "
            u"WHERE doc_regist_id = "_s +
            QString::number(id));
    }
    // The registration as a desk reads it (empty when there is none).
    documents::Registration read(qlonglong id) {
        db::Query q(conn);
        q.setSql(u"SELECT * FROM doc_regist WHERE doc_regist_id = "_s + QString::number(id));
        q.open();
        documents::Registration r;
        if (q.isEmpty()) return r;
        r.id = id;
        r.date = q.asDate(u"doc_regist_date"_s);
        r.name = q.isNull(u"doc_regist_name"_s) ? QString() : q.asString(u"doc_regist_name"_s);
        r.details = q.isNull(u"doc_regist_member"_s) ? QString() : q.asString(u"doc_regist_member"_s);
        if (!q.isNull(u"doc_type_id"_s)) r.typeId = q.asInt(u"doc_type_id"_s);
        if (!q.isNull(u"doc_room_id"_s)) r.roomId = q.asInt(u"doc_room_id"_s);
        r.disposal = q.asDate(u"year_exp"_s);
        return r;
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"registrations"_s, false);
        // The services run as a person of the documents-only menu set, as the registration form does.
        testdb::connectAs(conn, dbName, testdb::person(u"rg2_clerk"_s, registry::menuSetFor(3).role));
    }
    void init() { testdb::run(dbName, kFixture); }

    // A new registration carries its owner and its disposal date from the one insert.
    void newRegistration_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("disposal");
        QTest::newRow("0 years") << QDate(2026, 3, 10) << QVariant(1) << u"2026-03-10"_s;
        QTest::newRow("1 year from 29 February") << QDate(2024, 2, 29) << QVariant(2) << u"2025-02-28"_s;
        QTest::newRow("10 years") << QDate(2026, 1, 15) << QVariant(3) << u"2036-01-15"_s;
        QTest::newRow("no type") << QDate(2026, 1, 15) << QVariant() << u"-"_s;
        QTest::newRow("unknown type") << QDate(2026, 1, 15) << QVariant(99) << u"-"_s;
        QTest::newRow("no date") << QDate() << QVariant(3) << u"-"_s;
    }
    void newRegistration() {
        QFETCH(QDate, date);
        QFETCH(QVariant, type);
        QFETCH(QString, disposal);
        documents::Registration r;
        r.date = date;
        r.typeId = type;
        r.name = u"หนังสือ 'ด่วน'"_s;
        const documents::SaveOutcome out = documents::saveRegistration(conn, kMe, r);
        QCOMPARE(out.result, documents::SaveResult::Saved);
        QVERIFY(out.id > 3);
        const QString day = date.isValid() ? date.toString(Qt::ISODate) : u"-"_s;
        const QString typeText = type.isNull() ? u"-"_s : type.toString();
        QCOMPARE(row(out.id), u"%1|หนังสือ 'ด่วน'|%2|%3|1111111111111|1"_s.arg(day, typeText, disposal));
        QCOMPARE(documents::disposalDate(conn, date, type).toString(Qt::ISODate),
                 disposal == u"-"_s ? QString() : disposal);
        // Another user's undated registration is neither dated nor taken over.
        QCOMPARE(row(3), u"2015-01-01|ของผู้อื่น|3|-|2222222222222|1"_s);
    }

    // Saving an existing registration again: a disposal date once set is kept whatever changed;
    // one still missing is set from the values saved now.
    void savedAgain_data() {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("before");  // SQL run first, or empty
        QTest::addColumn<QString>("expected");
        QTest::newRow("unchanged") << 1LL << QDate(2026, 1, 10) << QVariant(3) << QString()
                                   << u"2026-01-10|ชื่อ|3|2036-01-10|1111111111111|1"_s;
        QTest::newRow("date changed") << 1LL << QDate(2026, 2, 1) << QVariant(3) << QString()
                                      << u"2026-02-01|ชื่อ|3|2036-01-10|1111111111111|1"_s;
        QTest::newRow("type changed") << 1LL << QDate(2026, 1, 10) << QVariant(2) << QString()
                                      << u"2026-01-10|ชื่อ|2|2036-01-10|1111111111111|1"_s;
        QTest::newRow("retention changed")
            << 1LL << QDate(2026, 1, 10) << QVariant(3) << u"UPDATE doc_type SET doc_type_limit = 20"_s
            << u"2026-01-10|ชื่อ|3|2036-01-10|1111111111111|1"_s;
        QTest::newRow("type given later") << 2LL << QDate(2026, 2, 1) << QVariant(2) << QString()
                                          << u"2026-02-01|ชื่อ|2|2027-02-01|1111111111111|1"_s;
    }
    void savedAgain() {
        QFETCH(qlonglong, id);
        QFETCH(QDate, date);
        QFETCH(QVariant, type);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        const documents::Registration wasRead = read(id);
        if (!before.isEmpty()) conn.execute(before);
        documents::Registration r = wasRead;
        r.date = date;
        r.typeId = type;
        r.name = u"ชื่อ"_s;
        const documents::SaveOutcome out = documents::saveRegistration(conn, kMe, r, wasRead);
        QCOMPARE(out.result, documents::SaveResult::Saved);
        QCOMPARE(out.id, id);
        QCOMPARE(row(id), expected);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM doc_regist"_s), u"3"_s);
    }

    // A registration that is not the owner's, or no longer there, is refused and nothing changes;
    // so is its deletion.
    void notTheOwnersRow_data() {
        QTest::addColumn<qlonglong>("id");
        QTest::addColumn<documents::Owner>("owner");
        QTest::newRow("another user's") << 3LL << kMe;
        QTest::newRow("mine in another work group") << 1LL << documents::Owner{kMe.cid, u"2"_s};
        QTest::newRow("deleted elsewhere") << 99LL << kMe;
    }
    void notTheOwnersRow() {
        QFETCH(qlonglong, id);
        QFETCH(documents::Owner, owner);
        const QString before = scalar(
            u"SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', doc_regist_id, doc_regist_date, "
            u"doc_regist_name, doc_type_id, year_exp, cid) ORDER BY doc_regist_id)) "
            u"FROM doc_regist"_s);
        documents::Registration r = read(id);
        r.id = id;
        r.date = QDate(2020, 1, 1);
        r.typeId = 1;
        r.name = u"แก้ไข"_s;
        QCOMPARE(documents::saveRegistration(conn, owner, r, read(id)).result, documents::SaveResult::Gone);
        QCOMPARE(documents::deleteRegistration(conn, owner, id), documents::DeleteResult::Gone);
        QCOMPARE(
            scalar(
                u"SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', doc_regist_id, doc_regist_date, "
                u"doc_regist_name, doc_type_id, year_exp, cid) ORDER BY doc_regist_id)) FROM doc_regist"_s),
            before);
    }

    // Another desk changed the registration after this desk read it: nothing is written, whichever
    // field this desk changed; read again, the change made here is written over the other desk's.
    void editedOnAnotherDesk_data() {
        QTest::addColumn<QString>("elsewhere");  // SQL of the other desk
        QTest::addColumn<QString>("afterRetry");
        QTest::newRow("name") << u"UPDATE doc_regist SET doc_regist_name = 'อื่น' WHERE doc_regist_id = 1"_s
                              << u"2026-01-10|อื่น|2|2036-01-10|1111111111111|1"_s;
        QTest::newRow("disposal date")
            << u"UPDATE doc_regist SET year_exp = '2030-01-01' WHERE doc_regist_id = 1"_s
            << u"2026-01-10|ของฉัน|2|2030-01-01|1111111111111|1"_s;
        QTest::newRow("type") << u"UPDATE doc_regist SET doc_type_id = 1 WHERE doc_regist_id = 1"_s
                              << u"2026-01-10|ของฉัน|2|2036-01-10|1111111111111|1"_s;
    }
    void editedOnAnotherDesk() {
        QFETCH(QString, elsewhere);
        QFETCH(QString, afterRetry);
        const documents::Registration wasRead = read(1);
        db::Connection other;
        testdb::connect(other, dbName);
        other.execute(elsewhere);
        const QString before = row(1);
        documents::Registration r = wasRead;
        r.typeId = 2;
        QCOMPARE(documents::saveRegistration(conn, kMe, r, wasRead).result,
                 documents::SaveResult::EditedElsewhere);
        QCOMPARE(row(1), before);
        const documents::Registration again = read(1);
        r = again;
        r.typeId = 2;
        QCOMPARE(documents::saveRegistration(conn, kMe, r, again).result, documents::SaveResult::Saved);
        QCOMPARE(row(1), afterRetry);
    }

    void ownRowIsDeleted() {
        QCOMPARE(documents::deleteRegistration(conn, kMe, 1), documents::DeleteResult::Deleted);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(doc_regist_id ORDER BY doc_regist_id) FROM doc_regist"_s),
                 u"2,3"_s);
    }
};

QTEST_GUILESS_MAIN(TestRegistrations)
#include "tst_registrations.moc"
