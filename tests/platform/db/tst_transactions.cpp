// The transaction runner and what a unit of work promises: a conflict is run again, a rollback leaves
// the user's typing pending, a write lost on the way is said as such, the session is strict.
#include <QSemaphore>
#include <QtTest>
#include <atomic>
#include <thread>

#include "platform/db/Dataset.h"
#include "platform/db/SchemaCheck.h"
#include "platform/db/TransactionRunner.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const db::RetryPolicy kQuick{5, 1, 5};
}

class TestTransactions : public QObject {
    Q_OBJECT
    db::Connection conn;
    QString dbName;

    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(
            u"transactions"_s, false,
            u"CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(20) UNIQUE, n INT NOT NULL "
            u"DEFAULT 0, "
            u"other_txt VARCHAR(20)) ENGINE=InnoDB DEFAULT CHARSET=tis620;"
            u"CREATE TABLE o (id INT PRIMARY KEY, label VARCHAR(20)) ENGINE=InnoDB DEFAULT CHARSET=tis620;"_s);
        testdb::connect(conn, dbName);
    }
    void init() { conn.execute(u"DELETE FROM t"_s); }

    // The work inserts a row, then the server "refuses" it a number of times.
    void conflictIsRunAgain_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("busy");
        QTest::newRow("deadlock once") << 1213 << 1 << 2 << true << false;
        QTest::newRow("lock wait timeout twice") << 1205 << 2 << 3 << true << false;
        QTest::newRow("conflict every time") << 1213 << 99 << 5 << false << true;
        QTest::newRow("duplicate key is not a conflict") << 1062 << 1 << 1 << false << false;
    }
    void conflictIsRunAgain() {
        QFETCH(int, code);
        QFETCH(int, refusals);
        QFETCH(int, runs);
        QFETCH(bool, saved);
        QFETCH(bool, busy);
        int ran = 0;
        QString error;
        try {
            db::inTransaction(
                conn,
                [&] {
                    ++ran;
                    conn.execute(u"INSERT INTO t (txt) VALUES ('run %1')"_s.arg(ran));
                    if (ran <= refusals) throw db::DbError(u"refused"_s, unsigned(code));
                },
                kQuick);
        } catch (const db::DbError &e) {
            error = e.message();
            QCOMPARE(e.code(), unsigned(code));
        }
        QCOMPARE(ran, runs);
        QCOMPARE(db::Connection::openTransactions(), 0);
        // Only the last run's row, and only when it committed.
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(txt) FROM t"_s), saved ? u"run %1"_s.arg(runs) : QString());
        QCOMPARE(error.isEmpty(), saved);
        QCOMPARE(error.contains(u"ยังไม่ได้บันทึก"_s), busy);
    }

    void returnsWhatTheWorkReturns() {
        const qlonglong id = db::inTransaction(conn, [&] {
            conn.execute(u"INSERT INTO t (txt) VALUES ('x')"_s);
            return qlonglong(conn.lastInsertId());
        });
        QCOMPARE(scalar(u"SELECT id FROM t WHERE txt = 'x'"_s), QString::number(id));
    }

    // Two workstations take two rows in opposite order: the server picks one as the deadlock's
    // victim, its runner runs it again after the other commits, and both are saved.
    void realDeadlockEndsWithBothSaved() {
        conn.execute(u"INSERT INTO t (id, txt) VALUES (1, 'a'), (2, 'b')"_s);
        QSemaphore holding;
        std::atomic<int> failures{0};
        const auto workstation = [&](int first, int second) {
            try {
                db::Connection c;
                testdb::connect(c, dbName);
                bool met = false;
                db::inTransaction(c, [&] {
                    c.execute(u"UPDATE t SET n = n + 1 WHERE id = %1"_s.arg(first));
                    if (!met) {  // the first run waits until both hold their first row
                        met = true;
                        holding.release();
                        holding.tryAcquire(2, 5000);
                        holding.release(2);
                    }
                    c.execute(u"UPDATE t SET n = n + 1 WHERE id = %1"_s.arg(second));
                });
            } catch (...) {
                ++failures;
            }
        };
        std::thread a(workstation, 1, 2), b(workstation, 2, 1);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(n ORDER BY id) FROM t"_s), u"2,2"_s);
    }

    // Inside a larger unit a runner is a savepoint; a conflict in it runs the whole unit again.
    void nestedRunnerLeavesTheRetryToTheOutermost() {
        int outerRuns = 0, innerRuns = 0;
        db::inTransaction(
            conn,
            [&] {
                ++outerRuns;
                conn.execute(u"INSERT INTO t (txt) VALUES ('outer')"_s);
                db::inTransaction(conn, [&] {
                    ++innerRuns;
                    conn.execute(u"INSERT INTO t (txt) VALUES ('inner')"_s);
                    if (innerRuns == 1) throw db::DbError(u"deadlock"_s, 1213);
                });
            },
            kQuick);
        QCOMPARE(outerRuns, 2);
        QCOMPARE(innerRuns, 2);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM t"_s), u"outer,inner"_s);
    }

    // A row posted inside a unit of work that then fails is shown pending again, as typed, and
    // saving it later stores it once; a conflict that is run again posts it in the new run.
    void postedRowIsPendingUntilTheCommit_data() {
        QTest::addColumn<bool>("insert");
        QTest::newRow("new row") << true;
        QTest::newRow("edited row") << false;
    }
    void postedRowIsPendingUntilTheCommit() {
        QFETCH(bool, insert);
        conn.execute(u"INSERT INTO t (id, txt) VALUES (7, 'stored')"_s);
        db::Dataset ds(conn);
        ds.setSql(u"SELECT * FROM t ORDER BY id"_s);
        ds.setWriteTable(u"t"_s, u"id"_s);
        ds.open();
        if (insert) ds.append();
        ds.setField(u"txt"_s, u"typed"_s);
        const auto state = ds.state();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::inTransaction(conn, [&] {
                                     ds.post();
                                     throw db::DbError(u"a later check refused"_s);
                                 }));
        QCOMPARE(ds.state(), state);
        QCOMPARE(ds.fieldText(u"txt"_s), u"typed"_s);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(txt) FROM t"_s), u"stored"_s);

        int runs = 0;
        db::inTransaction(
            conn,
            [&] {
                ds.post();
                if (++runs == 1) throw db::DbError(u"deadlock"_s, 1213);
            },
            kQuick);
        QCOMPARE(runs, 2);
        QCOMPARE(ds.state(), db::Dataset::State::Browse);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM t"_s),
                 insert ? u"stored,typed"_s : u"typed"_s);
    }

    // Reading the rows anew or closing does not throw typing away: it is posted through the usual
    // checks, and a refusal leaves it pending with the rows as they were.
    void reopeningPostsWhatWasTyped() {
        conn.execute(u"INSERT INTO t (id, txt) VALUES (1, 'one'), (2, 'two')"_s);
        db::Dataset ds(conn);
        ds.setSql(u"SELECT * FROM t ORDER BY id"_s);
        ds.setWriteTable(u"t"_s, u"id"_s);
        ds.open();
        ds.setField(u"txt"_s, u"uno"_s);
        ds.open();
        QCOMPARE(scalar(u"SELECT txt FROM t WHERE id = 1"_s), u"uno"_s);
        ds.setField(u"txt"_s, u"ichi"_s);
        ds.close();
        QCOMPARE(scalar(u"SELECT txt FROM t WHERE id = 1"_s), u"ichi"_s);

        ds.open();
        ds.setField(u"txt"_s, u"two"_s);  // the unique key refuses it
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds.open());
        QVERIFY(ds.isPending());
        QCOMPARE(ds.fieldText(u"txt"_s), u"two"_s);
        ds.cancel();
        ds.close();  // nothing pending: nothing written
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM t"_s), u"ichi,two"_s);
    }

    // The connection is lost while an INSERT waits on the server: it may have been stored. The user
    // is told so in Thai, the list is read anew, and Save has nothing left to send twice.
    void writeLostOnTheWayIsNotSentAgain() {
        db::Connection holder, killer;
        testdb::connect(holder, dbName);
        testdb::connect(killer, dbName);
        db::Dataset ds(conn);
        ds.setSql(u"SELECT * FROM t ORDER BY id"_s);
        ds.setWriteTable(u"t"_s, u"id"_s);
        ds.open();
        ds.append();
        ds.setField(u"txt"_s, u"same"_s);

        auto hold = holder.transaction();  // the INSERT below waits on this row's key
        holder.execute(u"INSERT INTO t (txt) VALUES ('same')"_s);
        const QString victim = scalar(u"SELECT CONNECTION_ID()"_s);
        std::thread kill([&] {
            for (int i = 0; i < 500; ++i) {
                if (testdb::scalar(killer,
                                   u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                                   u"AND INFO LIKE 'INSERT%%'"_s.arg(victim)) == u"1"_s)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            killer.execute(u"KILL "_s + victim);
        });
        QString message;
        bool unknown = false;
        try {
            ds.post();
        } catch (const db::DbError &e) {
            message = e.message();
            unknown = e.outcomeUnknown();
        }
        kill.join();
        hold.commit();
        QVERIFY2(unknown, qPrintable(message));
        QVERIFY(message.contains(u"ไม่ทราบว่ารายการนี้บันทึกแล้วหรือไม่"_s));
        QVERIFY(!ds.isPending());
        ds.post();
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM t WHERE txt = 'same'"_s), u"1"_s);
    }

    // Strict on any server, and again after a reconnect: the session sets it itself.
    void sessionIsStrictAfterReconnect() {
        db::Connection c, killer;
        testdb::connect(c, dbName);
        testdb::connect(killer, dbName);
        const QString mode = u"STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"_s;
        QCOMPARE(testdb::scalar(c, u"SELECT @@SESSION.sql_mode"_s), mode);
        killer.execute(u"KILL "_s + testdb::scalar(c, u"SELECT CONNECTION_ID()"_s));
        c.setIdleCheck(0);
        QCOMPARE(testdb::scalar(c, u"SELECT @@SESSION.sql_mode"_s), mode);
        QCOMPARE(c.reconnects(), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 c.execute(u"INSERT INTO t (txt) VALUES ('longer than twenty chars')"_s));
    }

    // A list of servers: the first that answers is used, and a lost session is opened again on the
    // next one that answers (here the same server, after a refused one).
    void serverListIsTriedInOrder() {
        const testdb::Server srv = testdb::server();
        db::Connection c, killer;
        testdb::connect(killer, dbName);
        c.setServer(u"127.0.0.1:1, %1:%2"_s.arg(srv.host).arg(srv.port));
        c.setPort(1);
        c.setUser(srv.user);
        c.setPassword(srv.password);
        c.setDatabase(dbName);
        c.open();
        QCOMPARE(c.currentServer(), u"%1:%2"_s.arg(srv.host).arg(srv.port));
        killer.execute(u"KILL "_s + testdb::scalar(c, u"SELECT CONNECTION_ID()"_s));
        c.setIdleCheck(0);
        QCOMPARE(testdb::scalar(c, u"SELECT 6 * 7"_s), u"42"_s);
        QCOMPARE(c.reconnects(), 1);

        db::Connection none;
        none.setServer(u"127.0.0.1:1,127.0.0.1:2"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, none.open());
        QVERIFY(!none.isOpen());
    }

    void tablesThatCannotRollBackAreNamed() {
        QCOMPARE(db::tablesWithoutTransactions(conn), QString());
        conn.execute(u"CREATE TABLE plain_rows (id INT PRIMARY KEY) ENGINE=MyISAM"_s);
        const QString said = db::tablesWithoutTransactions(conn);
        conn.execute(u"DROP TABLE plain_rows"_s);
        QVERIFY2(said.contains(u"plain_rows (MyISAM)"_s), qPrintable(said));
        QVERIFY(said.contains(u"InnoDB"_s));
    }
};

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
