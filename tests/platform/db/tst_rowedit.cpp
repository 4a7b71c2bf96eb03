// An edited row written by one desk while another desk may have changed it: only the changed columns,
// only while the row holds what was read, exactly as read (case, trailing spaces, NULL).
#include <QtTest>

#include "platform/db/RowEdit.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

// Tests db::changedColumns and db::writeEdit against a tis620 table r that init() refills before
// every test. Row 1 starts as owner 7 with a Thai-and-Latin text, a date, a time, a NULL note and
// a two-byte picture. write() snapshots row 1 as one string and lets another statement change it.
// It then writes an edit that changes only the date and checks both the result and the row left
// behind. Registering EditResult as a metatype lets it travel through addColumn and QFETCH.
Q_DECLARE_METATYPE(db::EditResult)

class TestRowEdit : public QObject {
    Q_OBJECT
    db::Connection conn;
    QString dbName;

    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }
    // Folds all of row 1 into one string, with text and picture as hex so that case, trailing
    // spaces and the NUL byte compare exactly, and a NULL note shown as 'null'.
    QString row() {
        return scalar(
            u"SELECT CONCAT_WS('|', owner, HEX(txt), n, d, t, COALESCE(note, 'null'), HEX(pic)) FROM r WHERE "
            u"id = 1"_s);
    }

private slots:
    void initTestCase() {
        dbName =
            testdb::create(u"rowedit"_s, false,
                           u"CREATE TABLE r (id INT PRIMARY KEY, owner INT, txt VARCHAR(20), n INT, d DATE, "
                           u"t TIME, note TEXT, pic MEDIUMBLOB) ENGINE=InnoDB DEFAULT CHARSET=tis620;"_s);
        testdb::connect(conn, dbName);
    }
    void init() {
        conn.execute(u"DELETE FROM r"_s);
        // The doubled backslash reaches SQL as \0, so the picture is a P followed by a NUL byte,
        // the same two bytes as QByteArray("P\0", 2) below.
        conn.execute(
            u"INSERT INTO r VALUES (1, 7, 'ก abc', 5, '2026-12-24', '09:30:00', NULL, 'P\\0'), (2, 7, 'x', "
            u"1, "
            u"NULL, NULL, NULL, NULL)"_s);
    }

    void changedColumns() {
        const db::ColumnValues read{{u"txt"_s, u"abc"_s}, {u"n"_s, 5LL}, {u"note"_s, QVariant()}};
        const db::ColumnValues edited{
            {u"txt"_s, u"abc"_s}, {u"n"_s, 6LL}, {u"note"_s, u""_s}, {u"d"_s, QDate()}};
        // An empty text is not NULL; a column the desk did not read counts as changed.
        QCOMPARE(db::changedColumns(read, edited),
                 (db::ColumnValues{{u"n"_s, 6LL}, {u"note"_s, u""_s}, {u"d"_s, QDate()}}));
    }

    // Another desk's statement runs between this desk's read and its write.
    void write_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("owner");  // the condition the row must also meet
        QTest::addColumn<db::EditResult>("result");
        using R = db::EditResult;
        QTest::newRow("nothing meanwhile") << QString() << 7 << R::Saved;
        QTest::newRow("a column this desk did not change")
            << u"UPDATE r SET n = 6 WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("the same value written again")
            << u"UPDATE r SET txt = 'ก abc' WHERE id = 1"_s << 7 << R::Saved;
        QTest::newRow("only the letters' case")
            << u"UPDATE r SET txt = 'ก ABC' WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("a trailing space")
            << u"UPDATE r SET txt = 'ก abc ' WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("NULL became empty")
            << u"UPDATE r SET note = '' WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("the time") << u"UPDATE r SET t = '09:31' WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("the picture") << u"UPDATE r SET pic = 'P' WHERE id = 1"_s << 7 << R::EditedElsewhere;
        QTest::newRow("deleted") << u"DELETE FROM r WHERE id = 1"_s << 7 << R::Gone;
        // An empty statement runs nothing; owner 8 makes the extra condition match no row, so an
        // untouched row still comes back Gone.
        QTest::newRow("not the owner's") << QString() << 8 << R::Gone;
    }
    void write() {
        QFETCH(QString, elsewhere);
        QFETCH(int, owner);
        QFETCH(db::EditResult, result);
        const QString before = row();
        db::RowEdit edit{u"r"_s,
                         u"id"_s,
                         1,
                         {{u"txt"_s, u"ก abc"_s},
                          {u"n"_s, 5LL},
                          {u"d"_s, QDate(2026, 12, 24)},
                          {u"t"_s, QTime(9, 30)},
                          {u"note"_s, QVariant()},
                          {u"pic"_s, QByteArray("P\0", 2)}},
                         {}};
        // txt equals what was read, so written holds d alone: a Saved write moves the date from 24
        // to 25 and touches nothing else.
        edit.written = db::changedColumns(edit.read, {{u"txt"_s, u"ก abc"_s}, {u"d"_s, QDate(2026, 12, 25)}});
        if (!elsewhere.isEmpty()) conn.execute(elsewhere);
        const QString meanwhile = row();
        db::SqlText mine(conn);
        // Builds the extra condition owner = <owner> that the row must meet for writeEdit to write
        // it.
        mine.lit(u"owner = ").num(owner);
        QCOMPARE(db::writeEdit(conn, edit, nullptr, &mine), result);
        if (result == db::EditResult::Saved) {
            QCOMPARE(row(), QString(before).replace(u"2026-12-24"_s, u"2026-12-25"_s));
        } else if (result == db::EditResult::EditedElsewhere || owner != 7) {
            QCOMPARE(row(), meanwhile);  // nothing of this desk's was written
        }
        // Row 2 also has owner 7, so a write that reached past id 1 would show here.
        QCOMPARE(scalar(u"SELECT txt FROM r WHERE id = 2"_s), u"x"_s);
    }
};

QTEST_MAIN(TestRowEdit)
#include "tst_rowedit.moc"
