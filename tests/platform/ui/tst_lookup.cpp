// Look-up lists: a chosen item is cleared by Delete or Backspace, and the bound field with it.
#include <QSignalSpy>
#include <QtTest>

#include "platform/db/Dataset.h"
#include "platform/ui/Bindings.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestLookup : public QObject {
    Q_OBJECT
    db::Connection conn;
    QString dbName;

private slots:
    void initTestCase() {
        dbName = testdb::create(u"lookup"_s, false,
                                uR"(
            CREATE TABLE unit (code VARCHAR(2) PRIMARY KEY, name VARCHAR(40)) DEFAULT CHARSET=tis620;
            INSERT INTO unit VALUES ('01', 'กอง'), ('02', 'สำนัก');
            CREATE TABLE person (id INT PRIMARY KEY, code VARCHAR(2)) DEFAULT CHARSET=tis620;)"_s);
        testdb::connect(conn, dbName);
    }
    void init() { testdb::run(dbName, u"DELETE FROM person; INSERT INTO person VALUES (1, '02');"_s); }

    void deleteKeyClears_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void deleteKeyClears() {
        QFETCH(int, key);
        db::Dataset units(conn), people(conn);
        units.setSql(u"select * from unit order by code"_s);
        people.setSql(u"select * from person"_s);
        people.setWriteTable(u"person"_s, QStringList{u"id"_s});
        ui::LookupCombo combo;
        combo.setSource(units, u"code"_s, u"name"_s);
        combo.bind(people, u"code"_s);
        units.open();
        people.open();
        combo.show();
        QCOMPARE(combo.currentText(), u"สำนัก"_s);
        QSignalSpy chosen(&combo, &ui::LookupCombo::editValueChanged);
        QTest::keyClick(&combo, Qt::Key(key));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(combo.keyValue(), QString());
        QCOMPARE(combo.currentIndex(), -1);
        people.post();
        QCOMPARE(testdb::scalar(conn, u"SELECT IFNULL(code, '<null>') FROM person WHERE id = 1"_s),
                 u"<null>"_s);
        // Nothing left to clear: no second change.
        QTest::keyClick(&combo, Qt::Key(key));
        QCOMPARE(chosen.size(), 1);
        // The list is still offered in full.
        QCOMPARE(combo.count(), 2);
    }

    // Without a bound row (a condition of a search) the cleared box gives no key either.
    void unboundBoxClears() {
        db::Dataset units(conn);
        units.setSql(u"select * from unit order by code"_s);
        ui::LookupCombo combo;
        combo.setSource(units, u"code"_s, u"name"_s);
        units.open();
        combo.show();
        testui::choose(&combo, 0);
        QCOMPARE(combo.keyValue(), u"01"_s);
        QTest::keyClick(&combo, Qt::Key_Delete);
        QCOMPARE(combo.keyValue(), QString());
        units.close();
        units.open();  // a refill keeps it empty
        QCOMPARE(combo.currentIndex(), -1);
    }
};

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
