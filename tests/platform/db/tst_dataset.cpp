// Editing rows through a dataset: what post writes, what cancel restores, how a detail follows its master.
#include "platform/db/Dataset.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDataset : public QObject {
    Q_OBJECT
    db::Connection conn;
    db::Connection other;  // a second workstation
    QString dbName;

    QString scalar(const QString &sql) {
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? u"<no row>"_s : q.text(0, 0);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"dataset"_s, false);
        testdb::connect(conn, dbName);
        testdb::connect(other, dbName);
    }
    void init() {
        testdb::run(dbName, uR"(
            DROP TABLE IF EXISTS a; DROP TABLE IF EXISTS b;
            CREATE TABLE a (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), note VARCHAR(50),
                            n INT NOT NULL DEFAULT 5) DEFAULT CHARSET=tis620;
            CREATE TABLE b (id INT AUTO_INCREMENT PRIMARY KEY, a_id INT, label VARCHAR(50)) DEFAULT CHARSET=tis620;
            INSERT INTO a (id, name, note) VALUES (1, 'หนึ่ง', 'n1'), (2, 'สอง', 'n2');
            INSERT INTO b (a_id, label) VALUES (1, 'ป้าย1'), (2, 'ป้าย2');)"_s);
    }

    void editWritesOnlyItsOwnChangedColumns() {
        db::Dataset ds(conn);
        ds.setSql(u"SELECT a.*, b.label, CONCAT(a.name, '!') AS shout FROM a LEFT JOIN b ON b.a_id = a.id "
                  "ORDER BY a.id"_s);
        ds.open();
        QCOMPARE(ds.writeTable(), u"a"_s);
        QCOMPARE(ds.keyField(), u"id"_s);
        QVERIFY(ds.isWritable(u"name"_s));
        QVERIFY(!ds.isWritable(u"label"_s));
        QVERIFY(!ds.isWritable(u"shout"_s));

        // Another workstation changes the note after we read the row: our save must not undo it.
        other.execute(u"UPDATE a SET note = 'changed elsewhere' WHERE id = 1"_s);
        ds.setField(u"name"_s, u"ใหม่"_s);
        ds.setField(u"label"_s, u"ไม่บันทึก"_s);
        QCOMPARE(ds.state(), db::Dataset::State::Edit);
        ds.post();
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(scalar(u"SELECT CONCAT(name, '|', note) FROM a WHERE id = 1"_s), u"ใหม่|changed elsewhere"_s);
        QCOMPARE(scalar(u"SELECT label FROM b WHERE a_id = 1"_s), u"ป้าย1"_s);
        // The row shows what the table now holds.
        QCOMPARE(ds.fieldText(u"note"_s), u"changed elsewhere"_s);
    }

    void insertNamesOnlySetColumnsAndReadsBackTheKey() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.open();
        ds.append();
        QCOMPARE(ds.state(), db::Dataset::State::Insert);
        QCOMPARE(ds.recordCount(), 3);
        ds.setField(u"name"_s, u"สาม"_s);
        ds.post();
        const QString id = ds.fieldText(u"id"_s);
        QVERIFY(id.toInt() > 2);
        QCOMPARE(ds.fieldText(u"n"_s), u"5"_s);  // the table's default
        QCOMPARE(scalar(u"SELECT name FROM a WHERE id = "_s + id), u"สาม"_s);

        // Nothing typed at all: a row of defaults with a new key.
        ds.append();
        ds.post();
        QVERIFY(ds.fieldText(u"id"_s).toInt() > id.toInt());
        QVERIFY(ds.isNull(u"name"_s) || ds.fieldText(u"name"_s).isEmpty());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s), u"4"_s);
    }

    void failedPostKeepsTheRowPending() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.open();
        ds.append();
        ds.setField(u"name"_s, u"ยาวเกินกว่าสิบตัวอักษร"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.post());
        QCOMPARE(ds.state(), db::Dataset::State::Insert);
        QCOMPARE(ds.fieldText(u"name"_s), u"ยาวเกินกว่าสิบตัวอักษร"_s);
        ds.setField(u"name"_s, u"สั้น"_s);
        ds.post();
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a WHERE name = 'สั้น'"_s), u"1"_s);
    }

    void numberColumnRefusesText() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.open();
        ds.setField(u"n"_s, u"1; DROP TABLE a"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.post());
        ds.cancel();
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s), u"2"_s);
    }

    void cancelAndLeaving_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("how");  // "cancel" or "leave"
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("stored");  // name of row 1 or of the new row afterwards
        QTest::newRow("cancel edit") << false << true << u"cancel"_s << 2 << u"หนึ่ง"_s;
        QTest::newRow("cancel insert") << true << true << u"cancel"_s << 2 << u"<no row>"_s;
        QTest::newRow("leave changed edit") << false << true << u"leave"_s << 2 << u"x"_s;
        QTest::newRow("leave unchanged insert") << true << false << u"leave"_s << 2 << u"<no row>"_s;
        QTest::newRow("leave changed insert") << true << true << u"leave"_s << 3 << u"x"_s;
    }
    void cancelAndLeaving() {
        QFETCH(bool, insert);
        QFETCH(bool, change);
        QFETCH(QString, how);
        QFETCH(int, rowsAfter);
        QFETCH(QString, stored);
        db::Dataset ds(conn);
        ds.setSql(u"select * from a order by id"_s);
        ds.open();
        if (insert)
            ds.append();
        else
            ds.edit();
        if (change) ds.setField(u"name"_s, u"x"_s);
        if (how == u"cancel"_s) {
            ds.cancel();
            // An edited row gets its stored values back; a dropped new row leaves the last row current.
            QCOMPARE(ds.fieldText(u"name"_s), insert ? u"สอง"_s : u"หนึ่ง"_s);
        } else {
            ds.setCurrent(1);
            QCOMPARE(ds.current(), 1);
            QCOMPARE(ds.fieldText(u"name"_s), u"สอง"_s);
        }
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(ds.recordCount(), rowsAfter);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s).toInt(), rowsAfter);
        QCOMPARE(scalar(insert ? u"SELECT name FROM a WHERE id > 2"_s : u"SELECT name FROM a WHERE id = 1"_s), stored);
    }

    void removeDeletesTheCurrentRow() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a order by id"_s);
        ds.open();
        ds.setCurrent(1);
        ds.remove();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(id) FROM a"_s), u"1"_s);
    }

    void detailFollowsMaster() {
        db::Dataset master(conn), detail(conn);
        master.setSql(u"select * from a order by id"_s);
        detail.setSql(u"select * from b where a_id = :a_id"_s);
        detail.linkTo(&master, u"id"_s, u"a_id"_s);
        master.open();
        detail.open();
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย1"_s);
        master.setCurrent(1);
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย2"_s);

        // A new detail row belongs to the master's row; a changed one is posted before the master moves.
        detail.append();
        QCOMPARE(detail.fieldText(u"a_id"_s), u"2"_s);
        detail.setField(u"label"_s, u"ใหม่"_s);
        master.setCurrent(0);
        QCOMPARE(scalar(u"SELECT a_id FROM b WHERE label = 'ใหม่'"_s), u"2"_s);
        QCOMPARE(detail.recordCount(), 1);
        // An untouched new detail row is dropped.
        detail.append();
        master.setCurrent(1);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM b"_s), u"3"_s);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
