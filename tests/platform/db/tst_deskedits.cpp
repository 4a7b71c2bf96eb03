// Two desks editing the same row through datasets: an edit is written only while the row still holds
// what the desk read; otherwise the desk sees the stored row with its typing still pending.
#include <QtTest>

#include "platform/db/Dataset.h"
#include "platform/db/ServerMessages.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestDeskEdits : public QObject {
    Q_OBJECT
    db::Connection deskA;
    db::Connection deskB;
    QString dbName;

    QString stored() {
        return testdb::scalar(deskA,
                              u"SELECT CONCAT_WS('|', IFNULL(x, '-'), IFNULL(y, '-'), IFNULL(d, '-'), "
                              "IFNULL(f, '-')) FROM desk WHERE id = 1"_s);
    }
    // The row as the desk shows it (typing included), or as it read it from the table.
    static QString row(const db::Dataset &ds, bool shown) {
        QStringList cells;
        for (const QString &name : {u"x"_s, u"y"_s, u"d"_s, u"f"_s}) {
            const int c = ds.fieldIndex(name);
            if (shown)
                cells << (ds.fieldValue(ds.current(), c).isNull() ? u"-"_s : ds.fieldText(ds.current(), c));
            else
                cells << (ds.isNull(ds.current(), c) ? u"-"_s : ds.text(ds.current(), c));
        }
        return cells.join(u'|');
    }
    void openDesk(db::Dataset &ds) {
        ds.setSql(u"SELECT * FROM desk ORDER BY id"_s);
        ds.setWriteTable(u"desk"_s);
        ds.open();
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"deskedits"_s, false);
        testdb::connect(deskA, dbName);
        testdb::connect(deskB, dbName);
    }
    void init() {
        // A picture, a binary number, a decimal and a stamp the server keeps, beside text and a date.
        testdb::run(dbName,
                    uR"(
            DROP TABLE IF EXISTS desk;
            CREATE TABLE desk (id INT PRIMARY KEY, x VARCHAR(20), y VARCHAR(20), d DATE, f FLOAT,
                               amount DECIMAL(10,2), pic MEDIUMBLOB,
                               stamp TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP)
                               DEFAULT CHARSET=tis620;
            INSERT INTO desk VALUES (1, 'เดิม x', NULL, '2026-01-15', 1.1, 12.50, x'89504E470D0A1A0A00FF',
                                     '2020-01-01 00:00:00'),
                                    (2, 'แถวสอง', 'ย', NULL, NULL, NULL, NULL, '2020-01-01 00:00:00');)"_s);
    }

    // Desk B read the row; desk A changes it (or not); B's edit is then saved, refused as edited
    // elsewhere (showing the stored row with B's typing on top; Save again applies it), or refused
    // as gone.
    void editAfterAnotherDesk_data() {
        QTest::addColumn<QString>("byA");
        QTest::addColumn<QString>("column");  // what B changes
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("outcome");     // saved, elsewhere or gone
        QTest::addColumn<QString>("readAfter");   // elsewhere: what B's row now holds as read
        QTest::addColumn<QString>("shownAfter");  // elsewhere: what B's form shows
        QTest::addColumn<QString>("storedAtEnd");
        const QString same = u"เดิม x|-|2026-01-15|1.1"_s;
        QTest::newRow("nothing changed elsewhere")
            << QString() << u"x"_s << QVariant(u"ของ B"_s) << u"saved"_s << QString() << QString()
            << u"ของ B|-|2026-01-15|1.1"_s;
        QTest::newRow("the same values written elsewhere")
            << u"UPDATE desk SET x = x, f = f, pic = pic WHERE id = 1"_s << u"y"_s << QVariant(u"ของ B"_s)
            << u"saved"_s << QString() << QString() << u"เดิม x|ของ B|2026-01-15|1.1"_s;
        QTest::newRow("B fills a NULL") << QString() << u"y"_s << QVariant(u"ของ B"_s) << u"saved"_s
                                        << QString() << QString() << u"เดิม x|ของ B|2026-01-15|1.1"_s;
        QTest::newRow("B changes the date")
            << QString() << u"d"_s << QVariant(QDate(2026, 3, 1)) << u"saved"_s << QString() << QString()
            << u"เดิม x|-|2026-03-01|1.1"_s;
        QTest::newRow("another column")
            << u"UPDATE desk SET x = 'ของ A' WHERE id = 1"_s << u"y"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << u"ของ A|-|2026-01-15|1.1"_s << u"ของ A|ของ B|2026-01-15|1.1"_s
            << u"ของ A|ของ B|2026-01-15|1.1"_s;
        QTest::newRow("the same column")
            << u"UPDATE desk SET x = 'ของ A' WHERE id = 1"_s << u"x"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << u"ของ A|-|2026-01-15|1.1"_s << u"ของ B|-|2026-01-15|1.1"_s
            << u"ของ B|-|2026-01-15|1.1"_s;
        // The column's collation takes "เดิม X" for "เดิม x": the text is compared byte for byte.
        QTest::newRow("a letter's case changed elsewhere")
            << u"UPDATE desk SET x = 'เดิม X', stamp = stamp WHERE id = 1"_s << u"y"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << u"เดิม X|-|2026-01-15|1.1"_s << u"เดิม X|ของ B|2026-01-15|1.1"_s
            << u"เดิม X|ของ B|2026-01-15|1.1"_s;
        QTest::newRow("emptied to NULL elsewhere")
            << u"UPDATE desk SET x = NULL WHERE id = 1"_s << u"y"_s << QVariant(u"ของ B"_s) << u"elsewhere"_s
            << u"-|-|2026-01-15|1.1"_s << u"-|ของ B|2026-01-15|1.1"_s << u"-|ของ B|2026-01-15|1.1"_s;
        QTest::newRow("a NULL filled elsewhere")
            << u"UPDATE desk SET y = 'ของ A' WHERE id = 1"_s << u"x"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << u"เดิม x|ของ A|2026-01-15|1.1"_s << u"ของ B|ของ A|2026-01-15|1.1"_s
            << u"ของ B|ของ A|2026-01-15|1.1"_s;
        QTest::newRow("the date changed elsewhere")
            << u"UPDATE desk SET d = '2026-02-01' WHERE id = 1"_s << u"x"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << u"เดิม x|-|2026-02-01|1.1"_s << u"ของ B|-|2026-02-01|1.1"_s
            << u"ของ B|-|2026-02-01|1.1"_s;
        QTest::newRow("the number changed elsewhere")
            << u"UPDATE desk SET f = 2.5 WHERE id = 1"_s << u"x"_s << QVariant(u"ของ B"_s) << u"elsewhere"_s
            << u"เดิม x|-|2026-01-15|2.5"_s << u"ของ B|-|2026-01-15|2.5"_s << u"ของ B|-|2026-01-15|2.5"_s;
        QTest::newRow("the picture changed elsewhere")
            << u"UPDATE desk SET pic = x'00' WHERE id = 1"_s << u"x"_s << QVariant(u"ของ B"_s)
            << u"elsewhere"_s << same << u"ของ B|-|2026-01-15|1.1"_s << u"ของ B|-|2026-01-15|1.1"_s;
        QTest::newRow("the row deleted elsewhere")
            << u"DELETE FROM desk WHERE id = 1"_s << u"y"_s << QVariant(u"ของ B"_s) << u"gone"_s << QString()
            << QString() << u"<no row>"_s;
    }
    void editAfterAnotherDesk() {
        QFETCH(QString, byA);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, outcome);
        QFETCH(QString, readAfter);
        QFETCH(QString, shownAfter);
        QFETCH(QString, storedAtEnd);
        db::Dataset ds(deskB);
        openDesk(ds);
        if (!byA.isEmpty()) QCOMPARE(deskA.execute(byA), quint64(1));
        ds.setField(column, value);
        if (outcome == u"saved"_s) {
            ds.post();
        } else {
            const QString storedBefore = stored();
            try {
                ds.post();
                QFAIL("the edit was written over the other desk's");
            } catch (const db::DbError &e) {
                if (outcome == u"elsewhere"_s) {
                    QCOMPARE(e.code(), db::kEditedElsewhere);
                    QCOMPARE(e.message(), db::editedElsewhereMessage());
                } else {
                    QVERIFY(e.code() != db::kEditedElsewhere);
                    QVERIFY2(e.message().contains(u"เครื่องอื่น"_s), qPrintable(e.message()));
                }
            }
            // Nothing written, B's typing still pending.
            QCOMPARE(stored(), storedBefore);
            QCOMPARE(ds.state(), db::Dataset::State::Edit);
            QVERIFY(ds.isModified());
            QCOMPARE(ds.fieldValue(column), value);
            if (outcome == u"gone"_s) {
                QCOMPARE(stored(), storedAtEnd);
                return;
            }
            QCOMPARE(row(ds, false), readAfter);
            QCOMPARE(row(ds, true), shownAfter);
            // Save again: B's change goes onto the row as it now stands.
            ds.post();
        }
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(stored(), storedAtEnd);
        QCOMPARE(row(ds, true), storedAtEnd);
        QCOMPARE(testdb::scalar(deskA, u"SELECT CONCAT_WS('|', x, y) FROM desk WHERE id = 2"_s),
                 u"แถวสอง|ย"_s);
    }

    // The desk's own save refreshes what it read (the server's stamp included), so its next edit of
    // the same row goes through; the other desk, which read the row before, is refused.
    void ownSaveThenASecondEdit() {
        db::Dataset ds(deskB);
        openDesk(ds);
        db::Dataset stale(deskA);
        openDesk(stale);
        ds.setField(u"x"_s, u"ครั้งแรก"_s);
        ds.post();
        QVERIFY(ds.fieldText(u"stamp"_s) != u"2020-01-01 00:00:00"_s);
        ds.setField(u"y"_s, u"ครั้งสอง"_s);
        ds.post();
        ds.setField(u"amount"_s, u"99.5"_s);
        ds.post();
        QCOMPARE(testdb::scalar(deskA, u"SELECT CONCAT_WS('|', x, y, amount) FROM desk WHERE id = 1"_s),
                 u"ครั้งแรก|ครั้งสอง|99.50"_s);
        stale.setField(u"d"_s, QDate(2027, 1, 1));
        QVERIFY_THROWS_EXCEPTION(db::DbError, stale.post());
        QCOMPARE(stale.fieldText(u"x"_s), u"ครั้งแรก"_s);
        stale.post();
        QCOMPARE(testdb::scalar(deskA, u"SELECT CONCAT_WS('|', x, y, d) FROM desk WHERE id = 1"_s),
                 u"ครั้งแรก|ครั้งสอง|2027-01-01"_s);
    }

    // A value the connection's character set cannot show reads as '?', which the stored value never
    // equals: the row reads back unchanged all the same, so the edit is written, not refused forever.
    void valueThatDoesNotReadBackAsItselfStillSaves() {
        testdb::run(dbName,
                    uR"(
            DROP TABLE IF EXISTS wide;
            CREATE TABLE wide (id INT PRIMARY KEY, name VARCHAR(20), other VARCHAR(20) CHARACTER SET utf8mb4)
                               DEFAULT CHARSET=tis620;
            INSERT INTO wide VALUES (1, 'ชื่อ', '€ 😀');)"_s);
        db::Dataset ds(deskB);
        ds.setSql(u"SELECT * FROM wide"_s);
        ds.setWriteTable(u"wide"_s);
        ds.open();
        QVERIFY(ds.fieldText(u"other"_s).contains(u'?'));
        ds.setField(u"name"_s, u"ใหม่"_s);
        ds.post();
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(testdb::scalar(deskA, u"SELECT name FROM wide"_s), u"ใหม่"_s);
        QCOMPARE(testdb::scalar(deskA, u"SELECT HEX(other) FROM wide"_s),
                 u"E282AC20F09F9880"_s);  // untouched
    }
};

QTEST_GUILESS_MAIN(TestDeskEdits)
#include "tst_deskedits.moc"
