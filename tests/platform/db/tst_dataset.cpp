// Editing rows through a dataset: what post writes, what cancel restores, how a detail follows its master.
#include <QtTest>
#include <thread>

#include "platform/core/ErrorReport.h"
#include "platform/core/Tis620.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

// Each slot runs against the one database made in initTestCase. init recreates tables a and b
// before every slot, so a slot may change their rows freely. Tables c, tree, d, typed, z, r, cells
// and two are dropped and made again by the slot that uses them.
class TestDataset : public QObject {
    Q_OBJECT
    db::Connection conn;
    // Because this is a separate session, it can change rows after a dataset has read them, so a
    // dataset's save meets data it did not read.
    db::Connection other;  // a second workstation
    // The name testdb::create returns; testdb::run and testdb::connect take it to reach the same
    // database.
    QString dbName;

    // Reads the first cell of the first row through conn, so a check shows what the server holds
    // rather than what a dataset shows. An empty result becomes "<no row>", which
    // cancelAndLeaving's data rows compare against.
    QString scalar(const QString &sql) {
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? u"<no row>"_s : q.text(0, 0);
    }

private slots:
    // Both shared connections open once for the whole run. Slots that set session options or kill
    // a session (failedReadBackDoesNotInsertTwice, readEndingPartWayLeavesNoRows) connect their
    // own, so conn and other keep their defaults.
    void initTestCase() {
        dbName = testdb::create(u"dataset"_s, false);
        testdb::connect(conn, dbName);
        testdb::connect(other, dbName);
    }
    // Runs before every slot: a gets ids 1 and 2, and each has one b row. Ids, names and counts in
    // the slots can therefore be fixed numbers. name holds at most 10 characters, which the
    // refused posts rely on, and n defaults to 5.
    void init() {
        testdb::run(dbName,
                    uR"(
            DROP TABLE IF EXISTS a; DROP TABLE IF EXISTS b;
            CREATE TABLE a (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), note VARCHAR(50),
                            n INT NOT NULL DEFAULT 5) DEFAULT CHARSET=tis620;
            CREATE TABLE b (id INT AUTO_INCREMENT PRIMARY KEY, a_id INT, label VARCHAR(50)) DEFAULT CHARSET=tis620;
            INSERT INTO a (id, name, note) VALUES (1, 'หนึ่ง', 'n1'), (2, 'สอง', 'n2');
            INSERT INTO b (a_id, label) VALUES (1, 'ป้าย1'), (2, 'ป้าย2');)"_s);
    }

    // The query joins b and computes shout, so only columns that come from a, the write table, may
    // be written. With no key given, the key is taken from a's primary key, id.
    void editWritesOnlyItsOwnChangedColumns() {
        db::Dataset ds(conn);
        ds.setSql(
            u"SELECT a.*, b.label, CONCAT(a.name, '!') AS shout FROM a LEFT JOIN b ON b.a_id = a.id "
            "ORDER BY a.id"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        QCOMPARE(ds.writeTable(), u"a"_s);
        QCOMPARE(ds.keyField(), u"id"_s);
        QVERIFY(ds.isWritable(u"name"_s));
        QVERIFY(!ds.isWritable(u"label"_s));
        QVERIFY(!ds.isWritable(u"shout"_s));

        // Another workstation changes the note after we read the row: our save must not undo it.
        // The first save is refused and shows the row as stored; the second writes the name alone.
        other.execute(u"UPDATE a SET note = 'changed elsewhere' WHERE id = 1"_s);
        // The first row (id 1) is current after open, so this starts an edit of it.
        ds.setField(u"name"_s, u"ใหม่"_s);
        // label comes from b, so the value is taken by the row but never saved; the check on b
        // below shows it unchanged.
        ds.setField(u"label"_s, u"ไม่บันทึก"_s);
        QCOMPARE(ds.state(), db::Dataset::State::Edit);
        // note changed on the server since the read, so the save is refused. The row then shows
        // the stored note but keeps the typed name, so a second post can go ahead without undoing
        // the other change.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.post());
        QCOMPARE(ds.fieldText(u"note"_s), u"changed elsewhere"_s);
        QCOMPARE(ds.fieldText(u"name"_s), u"ใหม่"_s);
        // This save writes name alone, and the row is read back with the note the other session
        // stored.
        ds.post();
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(scalar(u"SELECT CONCAT(name, '|', note) FROM a WHERE id = 1"_s), u"ใหม่|changed elsewhere"_s);
        QCOMPARE(scalar(u"SELECT label FROM b WHERE a_id = 1"_s), u"ป้าย1"_s);
        // The row shows what the table now holds.
        QCOMPARE(ds.fieldText(u"note"_s), u"changed elsewhere"_s);
    }

    // append adds a pending row at the end, so the count is already 3 before anything is saved.
    // Only name is set, so id comes from AUTO_INCREMENT and n from the table default, and both are
    // read back into the row.
    void insertNamesOnlySetColumnsAndReadsBackTheKey() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        ds.append();
        QCOMPARE(ds.state(), db::Dataset::State::Insert);
        QCOMPARE(ds.recordCount(), 3);
        ds.setField(u"name"_s, u"สาม"_s);
        ds.post();
        const QString id = ds.fieldText(u"id"_s);
        // Ids 1 and 2 already exist, so a new key must be above 2.
        QVERIFY(id.toInt() > 2);
        QCOMPARE(ds.fieldText(u"n"_s), u"5"_s);  // the table's default
        QCOMPARE(scalar(u"SELECT name FROM a WHERE id = "_s + id), u"สาม"_s);

        // Nothing typed at all: a row of defaults with a new key.
        ds.append();
        // A post with no field set still inserts a row of defaults.
        ds.post();
        QVERIFY(ds.fieldText(u"id"_s).toInt() > id.toInt());
        // Either NULL or empty text is accepted for an unset name.
        QVERIFY(ds.isNull(u"name"_s) || ds.fieldText(u"name"_s).isEmpty());
        // 2 original rows plus the 2 just inserted.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s), u"4"_s);
    }

    // The name is longer than VARCHAR(10), so the server refuses the insert. The row stays in
    // Insert with the typed text so it can be corrected, and the corrected post saves exactly one
    // row.
    void failedPostKeepsTheRowPending() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.setWriteTable(u"a"_s);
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

    // Text given to the INT column n is refused with a DbError. After cancel the table still
    // counts 2 rows, which shows the text never ran as a statement.
    void numberColumnRefusesText() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        // setField with no edit() first starts an edit of the current row, id 1.
        ds.setField(u"n"_s, u"1; DROP TABLE a"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.post());
        ds.cancel();
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s), u"2"_s);
    }

    // "leave" means moving to row index 1 with setCurrent. A changed row is posted then, and an
    // untouched new row is dropped. For example, "leave changed insert" ends with 2 + 1 = 3 rows,
    // and the new row's name x is stored under an id above 2.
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
    // The dataset and the server must agree on the row count afterwards, so nothing is left
    // pending or half saved.
    void cancelAndLeaving() {
        QFETCH(bool, insert);
        QFETCH(bool, change);
        QFETCH(QString, how);
        QFETCH(int, rowsAfter);
        QFETCH(QString, stored);
        db::Dataset ds(conn);
        ds.setSql(u"select * from a order by id"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        // append puts the new row at index 2 and makes it current; edit works on row 0, name
        // 'หนึ่ง'.
        if (insert)
            ds.append();
        else
            ds.edit();
        if (change) ds.setField(u"name"_s, u"x"_s);
        if (how == u"cancel"_s) {
            // The cancel branch checks its own expected name; the state and count checks below
            // apply to both branches.
            ds.cancel();
            // An edited row gets its stored values back; a dropped new row leaves the last row current.
            QCOMPARE(ds.fieldText(u"name"_s), insert ? u"สอง"_s : u"หนึ่ง"_s);
        } else {
            // Index 1 holds 'สอง' whether the move starts from the edited row 0 or from the new
            // row at index 2.
            ds.setCurrent(1);
            QCOMPARE(ds.current(), 1);
            QCOMPARE(ds.fieldText(u"name"_s), u"สอง"_s);
        }
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(ds.recordCount(), rowsAfter);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM a"_s).toInt(), rowsAfter);
        // For inserts the new row is the only one with an id above 2; for edits it is row 1, so
        // "<no row>" means no insert reached the table.
        QCOMPARE(scalar(insert ? u"SELECT name FROM a WHERE id > 2"_s : u"SELECT name FROM a WHERE id = 1"_s),
                 stored);
    }

    // remove deletes the current row on the server at once, with no post. Index 1 is id 2, so one
    // row remains and the table holds only id 1.
    void removeDeletesTheCurrentRow() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a order by id"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        ds.setCurrent(1);
        ds.remove();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(id) FROM a"_s), u"1"_s);
    }

    // The detail's :a_id parameter is filled from the master's current id. The master is opened
    // first so the detail has a row to take its value from.
    void detailFollowsMaster() {
        db::Dataset master(conn), detail(conn);
        master.setSql(u"select * from a order by id"_s);
        detail.setSql(u"select * from b where a_id = :a_id"_s);
        detail.setWriteTable(u"b"_s);
        // The detail is writable to b so that its new rows can be saved.
        detail.linkTo(&master, u"id"_s, u"a_id"_s);
        master.open();
        detail.open();
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย1"_s);
        // Moving the master to id 2 reopens the detail with only the rows of that id.
        master.setCurrent(1);
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย2"_s);

        // A new detail row belongs to the master's row; a changed one is posted before the master moves.
        detail.append();
        // A new detail row takes a_id from the master's current row, id 2.
        QCOMPARE(detail.fieldText(u"a_id"_s), u"2"_s);
        detail.setField(u"label"_s, u"ใหม่"_s);
        // Moving the master posts the changed detail row before the detail reopens for id 1, which
        // has one b row.
        master.setCurrent(0);
        QCOMPARE(scalar(u"SELECT a_id FROM b WHERE label = 'ใหม่'"_s), u"2"_s);
        QCOMPARE(detail.recordCount(), 1);
        // An untouched new detail row is dropped.
        detail.append();
        // The untouched row is dropped on the move: 2 original rows plus the one posted above make
        // 3.
        master.setCurrent(1);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM b"_s), u"3"_s);
    }
    // A write by key names the whole key and must touch exactly one row; otherwise nothing changes
    // and the edit stays pending.
    void writeByKeyTouchesExactlyOneRow_data() {
        QTest::addColumn<QString>("keys");       // declared key columns; empty: the table's own
        QTest::addColumn<QString>("elsewhere");  // what another workstation does first
        QTest::addColumn<QString>("action");     // "edit" or "remove"
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("after");  // the table afterwards
        // The starting rows in the form the final GROUP_CONCAT produces: k1/k2=name, ordered by
        // both keys.
        const QString untouched = u"1/1=a,1/2=b,2/1=c"_s;
        QTest::newRow("edit by two-column key")
            << QString() << QString() << u"edit"_s << false << u"1/1=x,1/2=b,2/1=c"_s;
        QTest::newRow("remove by two-column key")
            << QString() << QString() << u"remove"_s << false << u"1/2=b,2/1=c"_s;
        // The row is gone, so the write by key matches no row and must fail without changing the
        // others.
        QTest::newRow("edit, row deleted elsewhere")
            << QString() << u"DELETE FROM c WHERE k1 = 1 AND k2 = 1"_s << u"edit"_s << true
            << u"1/2=b,2/1=c"_s;
        QTest::newRow("remove, row deleted elsewhere")
            << QString() << u"DELETE FROM c WHERE k1 = 1 AND k2 = 1"_s << u"remove"_s << true
            << u"1/2=b,2/1=c"_s;
        // The row now sits at 1/9, so a write by the old key 1/1 matches nothing; the row keeps
        // name a under its new key.
        QTest::newRow("edit, key changed elsewhere")
            << QString() << u"UPDATE c SET k2 = 9 WHERE k1 = 1 AND k2 = 1"_s << u"edit"_s << true
            << u"1/2=b,1/9=a,2/1=c"_s;
        // Declaring only k1 as the key makes the write match two rows (1/1 and 1/2), so it is
        // refused and the table stays untouched.
        QTest::newRow("edit, declared key not unique")
            << u"k1"_s << QString() << u"edit"_s << true << untouched;
        QTest::newRow("remove, declared key not unique")
            << u"k1"_s << QString() << u"remove"_s << true << untouched;
        // Setting name to the value it already holds must not be taken for a missing row: no
        // error, and the table reads as before.
        QTest::newRow("edit, same value") << QString() << QString() << u"same"_s << false << untouched;
    }
    // Each data row recreates c with a two-column primary key, so the rows start the same.
    void writeByKeyTouchesExactlyOneRow() {
        QFETCH(QString, keys);
        QFETCH(QString, elsewhere);
        QFETCH(QString, action);
        QFETCH(bool, fails);
        QFETCH(QString, after);
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS c;
            CREATE TABLE c (k1 INT, k2 INT, name VARCHAR(10), PRIMARY KEY (k1, k2)) ENGINE=InnoDB DEFAULT CHARSET=tis620;
            INSERT INTO c VALUES (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c');)"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from c order by k1, k2"_s);
        // An empty list leaves the dataset to use c's own primary key (k1, k2); otherwise the
        // comma-separated names become the declared key.
        ds.setWriteTable(u"c"_s, keys.isEmpty() ? QStringList() : keys.split(u','));
        ds.open();
        // The other session acts after open, so the dataset holds a row the server no longer has
        // as read.
        if (!elsewhere.isEmpty()) other.execute(elsewhere);
        bool threw = false;
        QString message;
        try {
            if (action == u"remove"_s) {
                ds.remove();
            } else {
                // "same" writes back the stored name a; "edit" writes x.
                ds.setField(u"name"_s, action == u"same"_s ? u"a"_s : u"x"_s);
                ds.post();
            }
        } catch (const db::DbError &e) {
            threw = true;
            message = e.message();
        }
        QCOMPARE(threw, fails);
        if (fails) {
            // Every refusal here must carry the Thai phrase the test looks for in messages about
            // another workstation's change.
            QVERIFY2(message.contains(u"เครื่องอื่น"_s), qPrintable(message));
            if (action == u"edit"_s) {
                // The edit is kept for the user, not dropped with the old value shown.
                QCOMPARE(ds.state(), db::Dataset::State::Edit);
                QCOMPARE(ds.fieldText(u"name"_s), u"x"_s);
            } else {
                // A refused remove keeps all 3 rows in the list.
                QCOMPARE(ds.recordCount(), 3);
            }
        }
        // Compares the whole table in the same form as the data rows' expected text.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(k1, '/', k2, '=', name ORDER BY k1, k2) FROM c"_s), after);
    }

    // Only the declared table under its own alias is written: not a self-joined copy of it, and
    // nothing at all when no table is declared.
    void onlyTheDeclaredTableAndAliasAreWritten() {
        // tree joins itself, so the same table appears under two aliases, t and p.
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS tree;
            CREATE TABLE tree (id INT PRIMARY KEY, parent INT, name VARCHAR(10)) DEFAULT CHARSET=tis620;
            INSERT INTO tree VALUES (1, NULL, 'root'), (2, 1, 'leaf');)"_s);
        db::Dataset ds(conn);
        ds.setSql(
            u"select t.*, p.name AS parent_name from tree t LEFT JOIN tree p ON p.id = t.parent "
            "WHERE t.id = 2"_s);
        // The key is given but not the alias. With tree under both t and p, the dataset cannot
        // tell which to write, so nothing is writable and keyFields throws.
        ds.setWriteTable(u"tree"_s, u"id"_s);  // two aliases: the undeclared one is ambiguous
        ds.open();
        QVERIFY(!ds.isWritable(u"name"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.keyFields());

        // Naming the alias t makes t's columns writable; p's name, shown as parent_name, stays
        // read-only.
        ds.setWriteTable(u"tree"_s, {u"id"_s}, u"t"_s);
        QVERIFY(ds.isWritable(u"name"_s));
        QVERIFY(!ds.isWritable(u"parent_name"_s));
        // Taken by the row but not saved: only row 2's name changes in the table.
        ds.setField(u"parent_name"_s, u"ถูกแก้"_s);
        ds.setField(u"name"_s, u"ใบ"_s);
        ds.post();
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(name ORDER BY id) FROM tree"_s), u"root,ใบ"_s);

        // With no write table declared, nothing is writable and a post is refused, so the table
        // keeps root and ใบ.
        db::Dataset guessed(conn);
        guessed.setSql(u"select * from tree"_s);
        guessed.open();
        QVERIFY(!guessed.isWritable(u"name"_s));
        guessed.setField(u"name"_s, u"x"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, guessed.post());
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(name ORDER BY id) FROM tree"_s), u"root,ใบ"_s);
    }

    // Once the INSERT has run, the row is saved: a failure to read it back is reported, but saving
    // again must not insert it a second time.
    void failedReadBackDoesNotInsertTwice() {
        // d has no primary key, so the slot declares code as the key. The read-back then has no
        // index to use.
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS d;
            CREATE TABLE d (code VARCHAR(10), name VARCHAR(10)) DEFAULT CHARSET=tis620;
            INSERT INTO d VALUES ('a', '1'), ('b', '2'), ('c', '3');)"_s);
        // A connection of its own, so the session limit set below never reaches conn.
        db::Connection own;
        testdb::connect(own, dbName);
        db::Dataset ds(own);
        ds.setSql(u"select * from d"_s);
        ds.setWriteTable(u"d"_s, u"code"_s);
        ds.open();
        // The read-back scans the unindexed table, which this limit refuses; the INSERT is unaffected.
        own.execute(u"SET SESSION max_join_size = 1"_s);
        ds.append();
        ds.setField(u"code"_s, u"n"_s);
        ds.setField(u"name"_s, u"ใหม่"_s);
        try {
            // The INSERT runs but the read-back fails. The message must start with the Thai words
            // saying the row was saved.
            ds.post();
            QFAIL("the read-back did not fail");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().startsWith(u"บันทึกแล้ว"_s), qPrintable(e.message()));
        }
        // Even though post threw, the row counts as saved: it is in Browse and keeps the typed
        // code.
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(ds.fieldText(u"code"_s), u"n"_s);
        // Posting again and editing after the limit is lifted must still leave exactly one row
        // with code n.
        ds.post();
        own.execute(u"SET SESSION max_join_size = DEFAULT"_s);
        ds.requestEdit();
        ds.post();
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM d WHERE code = 'n'"_s), u"1"_s);
    }

    // Values come out typed by their column, and go in checked: an empty or invalid date is never
    // stored as '' or a zero date.
    void valuesAreTypedByColumn_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("stored");  // "<error>": refused, nothing written
        // The QMetaType id fieldValue must report after the save; 0 for refused values, where it
        // is not checked.
        QTest::addColumn<int>("readType");
        QTest::newRow("date typed") << u"dt"_s << QVariant(QDate(2026, 12, 13)) << u"2026-12-13"_s
                                    << int(QMetaType::QDate);
        // 2024 is a leap year, so 29 February is accepted; in 2023 it is refused below.
        QTest::newRow("date text") << u"dt"_s << QVariant(u"2024-02-29"_s) << u"2024-02-29"_s
                                   << int(QMetaType::QDate);
        // Empty text and an invalid QDate are stored as NULL and read back as a null value of no
        // type.
        QTest::newRow("date empty text")
            << u"dt"_s << QVariant(u""_s) << u"NULL"_s << int(QMetaType::UnknownType);
        QTest::newRow("date invalid QDate")
            << u"dt"_s << QVariant(QDate()) << u"NULL"_s << int(QMetaType::UnknownType);
        QTest::newRow("date impossible") << u"dt"_s << QVariant(u"2023-02-29"_s) << u"<error>"_s << 0;
        QTest::newRow("date zero") << u"dt"_s << QVariant(u"0000-00-00"_s) << u"<error>"_s << 0;
        QTest::newRow("date words") << u"dt"_s << QVariant(u"พรุ่งนี้"_s) << u"<error>"_s << 0;
        QTest::newRow("datetime") << u"ts"_s << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
                                  << u"2026-01-02 03:04:05"_s << int(QMetaType::QDateTime);
        // The TIME column pads the missing seconds: 09:30 is stored as 09:30:00.
        QTest::newRow("time text") << u"tm"_s << QVariant(u"09:30"_s) << u"09:30:00"_s
                                   << int(QMetaType::QTime);
        QTest::newRow("time impossible") << u"tm"_s << QVariant(u"25:00"_s) << u"<error>"_s << 0;
        // DECIMAL(10,2) stores 1234.5 as 1234.50 and reads it back as a double.
        QTest::newRow("decimal") << u"amount"_s << QVariant(u"1234.5"_s) << u"1234.50"_s
                                 << int(QMetaType::Double);
        QTest::newRow("decimal double")
            << u"amount"_s << QVariant(12.25) << u"12.25"_s << int(QMetaType::Double);
        // Text of only a space counts as empty and is stored as NULL.
        QTest::newRow("decimal empty")
            << u"amount"_s << QVariant(u" "_s) << u"NULL"_s << int(QMetaType::UnknownType);
        QTest::newRow("integer") << u"n"_s << QVariant(qlonglong(7)) << u"7"_s << int(QMetaType::LongLong);
        // 1e is not an integer, so it is refused rather than cut to 1.
        QTest::newRow("integer text") << u"n"_s << QVariant(u"1e"_s) << u"<error>"_s << 0;
    }
    void valuesAreTypedByColumn() {
        QFETCH(QString, column);
        QFETCH(QVariant, input);
        QFETCH(QString, stored);
        QFETCH(int, readType);
        // The table is recreated for each data row, so it holds 0 rows before the post and one
        // after.
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS typed;
            CREATE TABLE typed (id INT AUTO_INCREMENT PRIMARY KEY, dt DATE, ts DATETIME, tm TIME,
                                amount DECIMAL(10,2), n INT) DEFAULT CHARSET=tis620;)"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from typed"_s);
        ds.setWriteTable(u"typed"_s);
        ds.open();
        ds.append();
        ds.setField(column, input);
        // A refused value throws, keeps the row pending as an insert, and writes nothing.
        if (stored == u"<error>"_s) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, ds.post());
            QCOMPARE(ds.state(), db::Dataset::State::Insert);
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM typed"_s), u"0"_s);
            return;
        }
        ds.post();
        // CAST to CHAR gives the server's own text of the stored value, and IFNULL turns NULL into
        // "NULL".
        QCOMPARE(scalar(u"SELECT IFNULL(CAST(%1 AS CHAR), 'NULL') FROM typed"_s.arg(column)), stored);
        QCOMPARE(ds.fieldValue(column).typeId(), readType);
        if (readType == int(QMetaType::UnknownType)) QVERIFY(ds.fieldValue(column).isNull());
    }

    void zeroDateReadsAsNull() {
        // sql_mode '' lets the INSERT store a zero date that a strict mode refuses. SET SESSION
        // reaches only the session testdb::run uses, not conn.
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS z;
            CREATE TABLE z (id INT PRIMARY KEY, dt DATE) DEFAULT CHARSET=tis620;
            SET SESSION sql_mode = ''; INSERT INTO z VALUES (1, '0000-00-00');)"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from z"_s);
        ds.open();
        // The stored zero date must read back as null, not as a date.
        QVERIFY(ds.fieldValue(u"dt"_s).isNull());
    }

    // Signals never carry an exception: a detail that cannot reopen reports its error instead.
    void detailErrorIsReportedNotThrown() {
        // static so the lambda needs no capture; cleared because a static keeps its contents
        // between runs.
        static QStringList reported;
        reported.clear();
        core::setErrorSink([](const QString &text) { reported << text; });
        db::Dataset master(conn), detail(conn);
        master.setSql(u"select * from a order by id"_s);
        detail.setSql(u"select * from b where a_id = :a_id"_s);
        detail.linkTo(&master, u"id"_s, u"a_id"_s);
        master.open();
        detail.open();
        // With b renamed on the server, the detail's reopen on the master's move fails.
        other.execute(u"RENAME TABLE b TO b_gone"_s);
        master.setCurrent(1);  // would throw through the master's signal
        // The name and the sink are restored before any check, because a failing QCOMPARE returns
        // from the slot and would skip them.
        other.execute(u"RENAME TABLE b_gone TO b"_s);
        core::setErrorSink(nullptr);
        // The master still moves, and exactly one error report names the missing table.
        QCOMPARE(master.current(), 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(u"b"_s), qPrintable(reported.first()));
    }

    // Refresh writes a pending change rather than throwing it away; a second link replaces the first.
    void refreshAndRelinkKeepChanges() {
        db::Dataset ds(conn);
        ds.setSql(u"select * from a order by id"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        ds.setCurrent(1);
        ds.setField(u"note"_s, u"ก่อนรีเฟรช"_s);
        // Refresh posts the pending note, then reopens and keeps the current row at index 1 (id
        // 2).
        ds.refresh();
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(ds.current(), 1);
        QCOMPARE(scalar(u"SELECT note FROM a WHERE id = 2"_s), u"ก่อนรีเฟรช"_s);
        // A change that cannot be written stays pending and the list is not reopened under it.
        ds.setField(u"name"_s, u"ยาวเกินกว่าสิบตัวอักษร"_s);
        // The name is too long for the column, so refresh throws before reopening, and the edit
        // stays pending with its text.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.refresh());
        QCOMPARE(ds.state(), db::Dataset::State::Edit);
        QCOMPARE(ds.fieldText(u"name"_s), u"ยาวเกินกว่าสิบตัวอักษร"_s);
        ds.cancel();

        db::Dataset first(conn), second(conn), detail(conn);
        for (db::Dataset *m : {&first, &second}) {
            m->setSql(u"select * from a order by id"_s);
            m->open();
        }
        detail.setSql(u"select * from b where a_id = :a_id"_s);
        detail.linkTo(&first, u"id"_s, u"a_id"_s);
        // The second linkTo replaces the first, so only second's moves reopen the detail.
        detail.linkTo(&second, u"id"_s, u"a_id"_s);
        detail.open();
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย1"_s);
        first.setCurrent(1);  // no longer the master: the detail stays
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย1"_s);
        second.setCurrent(1);
        QCOMPARE(detail.fieldText(u"label"_s), u"ป้าย2"_s);
    }

    // A refusal of the server reaches the user in Thai, naming the field as the form shows it.
    void serverRefusalNamesTheField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Captions given with setFieldCaption are the names the messages use, not the column
        // names.
        QTest::newRow("too long") << u"name"_s << u"ยาวเกินกว่าสิบตัวอักษร"_s
                                  << u"ข้อความในช่อง \"ชื่อเรื่อง\" ยาวเกินกว่าที่เก็บได้ จึงบันทึกไม่ได้"_s;
        // code is NOT NULL and no value is given.
        QTest::newRow("missing") << u"code"_s << QString() << u"กรุณากรอกช่อง \"รหัส\" ก่อนบันทึก"_s;
        // code is UNIQUE and A1 is already in the table.
        QTest::newRow("duplicate") << u"code"_s << u"A1"_s << u"ข้อมูล \"A1\" ซ้ำกับรายการที่มีอยู่แล้ว จึงบันทึกไม่ได้"_s;
        // 99999999999 is beyond the range of INT.
        QTest::newRow("out of range")
            << u"n"_s << u"99999999999"_s << u"ค่าในช่อง \"จำนวน\" เกินช่วงที่เก็บได้ จึงบันทึกไม่ได้"_s;
    }
    void serverRefusalNamesTheField() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS r;
            CREATE TABLE r (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(5) NOT NULL UNIQUE, name VARCHAR(10),
                            n INT) DEFAULT CHARSET=tis620;
            INSERT INTO r (code, name) VALUES ('A1', 'มีแล้ว');)"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from r"_s);
        ds.setWriteTable(u"r"_s);
        ds.setFieldCaption(u"code"_s, u"รหัส"_s);
        ds.setFieldCaption(u"name"_s, u"ชื่อเรื่อง"_s);
        ds.setFieldCaption(u"n"_s, u"จำนวน"_s);
        ds.open();
        ds.append();
        // Every row that does not test code gives it the unused value B2, so only the tested field
        // is refused.
        if (field != u"code"_s) ds.setField(u"code"_s, u"B2"_s);
        // A null value leaves the field unset.
        if (!value.isNull()) ds.setField(field, value);
        try {
            ds.post();
            QFAIL("no refusal");
        } catch (const db::DbError &e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal keeps the new row pending and leaves only the row inserted at setup.
        QCOMPARE(ds.state(), db::Dataset::State::Insert);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM r"_s), u"1"_s);
    }

    // A row's cells are kept together: NULL stays apart from empty text, Thai text and binary bytes
    // come back exactly, and the cells beside them keep their places.
    void cellsReadBackExactly_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("NULL") << u"NULL"_s << true << QByteArray() << QString();
        QTest::newRow("empty text") << u"''"_s << false << QByteArray("") << QString();
        // value() gives the stored bytes, here the TIS-620 encoding of the text; text() and
        // asString decode them back to the same text.
        QTest::newRow("Thai text") << u"'ภาษาไทย ๑๒๓'"_s << false << *tis620::encode(u"ภาษาไทย ๑๒๓"_s)
                                   << u"ภาษาไทย ๑๒๓"_s;
        // The bytes start with a zero byte; text is their Latin-1 reading, so a zero byte must not
        // cut the cell short.
        QTest::newRow("binary bytes") << u"x'00FF0A41'"_s << false << QByteArray("\x00\xff\x0a\x41", 4)
                                      << QString::fromLatin1(QByteArray("\x00\xff\x0a\x41", 4));
        // Empty binary is an empty value, not NULL.
        QTest::newRow("empty binary") << u"CAST('' AS BINARY)"_s << false << QByteArray("") << QString();
        QTest::newRow("decimal") << u"CAST(12.5 AS DECIMAL(6,2))"_s << false << QByteArray("12.50")
                                 << u"12.50"_s;
    }
    void cellsReadBackExactly() {
        QFETCH(QString, expression);
        QFETCH(bool, null);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        db::Dataset ds(conn);
        // The value sits between two fixed cells, so a wrong length or a shifted cell would show
        // up in column 0 or 2.
        ds.setSql(u"SELECT 'ก่อน' AS b, %1 AS v, 'หลัง' AS z"_s.arg(expression));
        ds.open();
        QCOMPARE(ds.isNull(0, 1), null);
        QCOMPARE(ds.isNull(u"v"_s), null);
        QCOMPARE(ds.fieldValue(0, 1).isNull(), null);
        const db::Value v = ds.value(0, 1);
        // A db::Value without a value means NULL; when there is one it holds the cell's bytes.
        QCOMPARE(v.has_value(), !null);
        if (v) QCOMPARE(*v, bytes);
        QCOMPARE(ds.text(0, 1), text);
        QCOMPARE(ds.asString(u"v"_s), text);
        QCOMPARE(ds.fieldText(0, 0), u"ก่อน"_s);
        QCOMPARE(ds.fieldText(0, 2), u"หลัง"_s);
    }

    // Writing one cell rewrites its row: the other cells keep their values whatever the new value's
    // length, and the row shows what the server holds.
    void editedCellLeavesTheOthers_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("first, longer") << u"t1"_s << QVariant(u"ข้อความที่ยาวกว่าเดิมมาก"_s);
        QTest::newRow("middle, emptied") << u"t2"_s << QVariant(u""_s);
        QTest::newRow("middle, NULL") << u"t2"_s << QVariant();
        QTest::newRow("bytes, shorter") << u"bin"_s << QVariant(QByteArray("\xff", 1));
        QTest::newRow("last, NULL to Thai") << u"t3"_s << QVariant(u"ท้าย"_s);
    }
    void editedCellLeavesTheOthers() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        testdb::run(dbName,
                    uR"(DROP TABLE IF EXISTS cells;
            CREATE TABLE cells (id INT PRIMARY KEY, t1 VARCHAR(50), t2 VARCHAR(50), bin VARBINARY(10),
                                t3 VARCHAR(50)) DEFAULT CHARSET=tis620;
            INSERT INTO cells VALUES (1, 'หนึ่ง', 'สอง', x'00FF41', NULL), (2, '', NULL, x'', 'สี่');)"_s);
        // Lists every cell of every row as hex in quotes, or NULL, so NULL, empty text and binary
        // bytes compare exactly.
        const auto cells = [](const db::Query &q) {
            QStringList all;
            for (int r = 0; r < q.recordCount(); ++r)
                for (int c = 0; c < q.fields().size(); ++c)
                    all << (q.value(r, c) ? u"'"_s + QString::fromLatin1(q.value(r, c)->toHex()) + u"'"_s
                                          : u"NULL"_s);
            return all;
        };
        db::Dataset ds(conn);
        ds.setSql(u"select * from cells order by id"_s);
        ds.setWriteTable(u"cells"_s);
        ds.open();
        // The expected cells are the dataset's own before the edit, with only the edited cell
        // replaced.
        QStringList expected = cells(ds);
        // Byte arrays are written as they are; text is expected as its TIS-620 bytes.
        const QByteArray written =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : *tis620::encode(value.toString());
        // Row 0 (id 1) is current after open, and its cells come first in the list, so the field
        // index is also the cell's index there.
        expected[ds.fieldIndex(column)] =
            value.isNull() ? u"NULL"_s : u"'"_s + QString::fromLatin1(written.toHex()) + u"'"_s;
        ds.setField(column, value);
        ds.post();
        // The cells are checked both in the dataset after the post and in a fresh query of the
        // server.
        QCOMPARE(cells(ds), expected);
        db::Query fresh(conn);
        fresh.setSql(u"select * from cells order by id"_s);
        fresh.open();
        QCOMPARE(cells(fresh), expected);
    }

    // Rows are read as the server sends them: a statement that ends in an error after part of its
    // rows leaves the list closed and empty, never half-filled, and the session usable, or opened
    // again at the next statement when it was lost.
    void readEndingPartWayLeavesNoRows_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("statement fails on a later row") << false;
        QTest::newRow("session killed part-way") << true;
    }
    void readEndingPartWayLeavesNoRows() {
        QFETCH(bool, killed);
        testdb::run(
            dbName,
            u"DROP TABLE IF EXISTS two; CREATE TABLE two (x INT); INSERT INTO two VALUES (1), (2);"_s);
        // A connection of its own, so the kill and the reconnect count concern only this session.
        db::Connection reader;
        testdb::connect(reader, dbName);
        db::Dataset ds(reader);
        ds.setSql(u"select * from a order by id"_s);
        // A first, ordinary open fills rows and fields, so the checks below show that a failed
        // open clears them.
        ds.open();
        QCOMPARE(ds.recordCount(), 2);
        // The last row sleeps until killed, or its subquery finds two rows.
        ds.setSql(
            u"WITH RECURSIVE s (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000) "
            u"SELECT n, REPEAT('ก', 200) AS t, IF(n < 1000, 0, %1) AS e FROM s"_s.arg(
                killed ? u"SLEEP(60)"_s : u"(SELECT x FROM two WHERE s.n >= 1000)"_s));
        std::thread killer;
        if (killed) {
            // The session id is read before open, while the reader is still free to answer.
            const QString id = testdb::scalar(reader, u"SELECT CONNECTION_ID()"_s);
            // Polls the process list every 10 ms, up to 3000 times (about 30 seconds), until the
            // reader is in SLEEP, then kills that session.
            killer = std::thread([this, id] {
                db::Connection admin;
                testdb::connect(admin, dbName);
                const QString sleeping =
                    u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND STATE = 'User sleep'"_s
                        .arg(id);
                for (int i = 0; i < 3000 && testdb::scalar(admin, sleeping) == u"0"_s; ++i)
                    QThread::msleep(10);
                admin.execute(u"KILL "_s + id);
            });
        }
        // Stays 0 if open does not throw, which the check below rejects.
        unsigned int code = 0;
        try {
            ds.open();
        } catch (const db::DbError &e) {
            code = e.code();
        }
        // Join before the checks so the killer thread never outlives the slot.
        if (killer.joinable()) killer.join();
        if (!killed) QCOMPARE(code, 1242u);  // subquery returns more than 1 row
        QVERIFY(code != 0);
        // After the failure the list is closed, with no rows and no fields left from either query.
        QVERIFY(!ds.isActive());
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(ds.fields().isEmpty());
        // The reader still answers: the same session after an error, or a new one after the kill,
        // counted by reconnects.
        QCOMPARE(testdb::scalar(reader, u"SELECT 41 + 1"_s), u"42"_s);
        QCOMPARE(reader.reconnects(), killed ? 1 : 0);
    }

    // Typing into an empty list starts a new row; what was typed is what is saved.
    void typingIntoAnEmptyListStartsARow() {
        // Empties both tables through the other session; init restores them before the next slot.
        other.execute(u"DELETE FROM b"_s);
        other.execute(u"DELETE FROM a"_s);
        db::Dataset ds(conn);
        ds.setSql(u"select * from a"_s);
        ds.setWriteTable(u"a"_s);
        ds.open();
        // With no rows, this edit has nothing to change yet.
        ds.edit();  // nothing to edit yet
        ds.setField(u"name"_s, u"แรก"_s);
        // The typed value turns the empty list's first row into a new row to insert.
        QCOMPARE(ds.state(), db::Dataset::State::Insert);
        ds.requestEdit();
        ds.post();
        // Exactly one row exists, holding what was typed.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(name) FROM a"_s), u"แรก"_s);
    }
};

// Builds main with a QCoreApplication and runs each private slot, with every data row where there
// is one.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
