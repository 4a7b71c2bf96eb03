// The connection, escaping, named parameters, transactions and password hashes, against a real server.
#include <crypt.h>
#include <mysql.h>

#include <QtTest>

#include "platform/core/PasswordHash.h"
#include "platform/core/Tis620.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestDbLayer : public QObject {
    Q_OBJECT
    db::Connection conn;
    QString dbName;

    qlonglong count(const QString &table) {
        db::Query q(conn);
        q.setSql(u"SELECT COUNT(*) AS n FROM "_s + table);
        q.open();
        return q.asInt(u"n"_s);
    }

private slots:
    void initTestCase() {
        dbName =
            testdb::create(u"db"_s, false,
                           u"CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(100), b BLOB) "
                           "ENGINE=InnoDB DEFAULT CHARSET=tis620;"_s);
        testdb::connect(conn, dbName);
    }
    void init() {
        conn.execute(u"SET SESSION sql_mode = DEFAULT"_s);
        conn.execute(u"DELETE FROM t"_s);
    }

    // escape, select back, compare bytes; in both quoting modes of the server.
    void escapeRoundTrip_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("value");
        const QStringList modes{u"DEFAULT"_s, u"CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_s};
        const QList<std::pair<const char *, QString>> values{
            {"quote", u"O'Brien"_s},
            {"backslash", u"C:\\temp\\"_s},
            {"backslash quote", u"\\' OR '1'='1"_s},
            {"nul", QString::fromUtf16(u"a\0b", 3)},
            {"thai", u"นางสาวกนกวรรณ แก้วมณี ๑๒๓"_s},
            {"mixed", u"ก'\\\"%_\n\r\t"_s},
        };
        for (const QString &mode : modes)
            for (const auto &[tag, value] : values)
                QTest::newRow(qPrintable(mode.left(7) + u' ' + QString::fromLatin1(tag))) << mode << value;
    }
    void escapeRoundTrip() {
        QFETCH(QString, mode);
        QFETCH(QString, value);
        conn.execute(u"SET SESSION sql_mode = "_s + mode);
        db::SqlText sql(conn);
        sql.lit(u"SELECT ").str(value).lit(u" AS v, HEX(").str(value).lit(u") AS h");
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        QCOMPARE(q.asString(u"v"_s), value);
        QCOMPARE(q.asString(u"h"_s).toLatin1(), tis620::encode(value)->toHex().toUpper());

        // The same value through a named parameter into a table.
        db::Query ins(conn);
        ins.setSql(u"INSERT INTO t (txt) VALUES (:v)"_s);
        ins.setParam(u"v"_s, value);
        ins.exec();
        db::Query back(conn);
        back.setSql(u"SELECT txt FROM t WHERE id = :id"_s);
        back.setParam(u"id"_s, ins.lastInsertId());
        back.open();
        QCOMPARE(back.asString(u"txt"_s), value);
    }

    void thaiBytesAreTis620() {
        const QString thai = u"ผู้ว่าราชการจังหวัดแพร่"_s;
        db::Query ins(conn);
        ins.setSql(u"INSERT INTO t (txt) VALUES (:v)"_s);
        ins.setParam(u"v"_s, thai);
        ins.exec();
        db::Query q(conn);
        q.setSql(u"SELECT HEX(txt) AS h, CHAR_LENGTH(txt) AS n, txt FROM t"_s);
        q.open();
        // One byte per Thai character: U+0E1C is 0xBC, U+0E39 is 0xD9 ...
        QCOMPARE(q.asString(u"h"_s).left(6), u"BCD9E9"_s);
        QCOMPARE(q.asInt(u"n"_s), thai.size());
        QCOMPARE(q.asString(u"txt"_s), thai);
    }

    void characterOutsideTis620IsRefused_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("emoji") << u"สวัสดี 😀"_s;
        QTest::newRow("ohm") << u"ความต้านทาน 5Ω"_s;
        QTest::newRow("chinese") << u"中文"_s;
    }
    void characterOutsideTis620IsRefused() {
        QFETCH(QString, value);
        db::Query ins(conn);
        ins.setSql(u"INSERT INTO t (txt) VALUES (:v)"_s);
        ins.setParam(u"v"_s, value);
        try {
            ins.exec();
            QFAIL("no error");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(u"TIS-620"_s), qPrintable(e.message()));
        }
        db::SqlText sql(conn);
        QVERIFY_THROWS_EXCEPTION(db::DbError, sql.lit(u"INSERT INTO t (txt) VALUES (").str(value));
        QCOMPARE(count(u"t"_s), 0);
    }

    void blobBytesSurvive() {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i) bytes.append(char(i));
        bytes += "\x89PNG\r\n\x1a\n'\\";
        db::Query ins(conn);
        ins.setSql(u"INSERT INTO t (b) VALUES (:b)"_s);
        ins.setParam(u"b"_s, bytes);
        ins.exec();
        db::Query q(conn);
        q.setSql(u"SELECT b FROM t"_s);
        q.open();
        QCOMPARE(q.asBytes(u"b"_s), bytes);
    }

    void namedParameters() {
        db::Query q(conn);
        // A colon inside a literal or after another colon is not a parameter.
        q.setSql(u"SELECT ':x' AS a, :x AS b, CONCAT(:y, '12:30') AS c, :n + 1 AS d"_s);
        q.setParam(u"x"_s, u"it's"_s);
        q.setParam(u"y"_s, QVariant());
        q.setParam(u"n"_s, 41);
        q.open();
        QCOMPARE(q.asString(u"a"_s), u":x"_s);
        QCOMPARE(q.asString(u"b"_s), u"it's"_s);
        QVERIFY(q.isNull(u"c"_s));
        QCOMPARE(q.asInt(u"d"_s), 42);

        db::Query missing(conn);
        missing.setSql(u"SELECT :nothere"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, missing.open());
    }

    void bareValuesMustBeNumbers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("integer") << u"42"_s << true;
        QTest::newRow("negative decimal") << u"-3.50"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("injection") << u"1 OR 1=1"_s << false;
        QTest::newRow("quote") << u"1'"_s << false;
    }
    void bareValuesMustBeNumbers() {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        db::SqlText sql(conn);
        bool threw = false;
        try {
            sql.lit(u"SELECT ").num(value);
        } catch (const db::DbError &) {
            threw = true;
        }
        QCOMPARE(!threw, accepted);
    }

    void serverErrorCarriesItsText() {
        try {
            conn.execute(u"SELECT * FROM no_such_table"_s);
            QFAIL("no error");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(u"no_such_table"_s), qPrintable(e.message()));
            QCOMPARE(e.code(), 1146u);
        }
    }

    // A local load sends the bytes it is given and nothing else: a statement (or a server) asking
    // for a file of this computer gets none, and a value the load would cut undoes the load.
    void localLoadSendsOnlyWhatItIsGiven() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("from the disk\n");
        file.flush();
        const QString load =
            u"LOAD DATA LOCAL INFILE '%1' INTO TABLE t CHARACTER SET tis620 (txt)"_s.arg(file.fileName());
        QVERIFY_THROWS_EXCEPTION(db::DbError, conn.execute(load));
        QCOMPARE(count(u"t"_s), 0);
        // Outside a transaction a load that warns could not be taken back.
        QVERIFY_THROWS_EXCEPTION(db::DbError, conn.loadLocal(db::Connection::encode(load), "x\n"));
        {
            auto tx = conn.transaction();
            QCOMPARE(conn.loadLocal(db::Connection::encode(load), db::Connection::encode(u"ก\nข\\tค\n"_s)),
                     2u);
            tx.commit();
        }
        QCOMPARE(testdb::scalar(conn, u"SELECT GROUP_CONCAT(txt ORDER BY id SEPARATOR '|') FROM t"_s),
                 u"ก|ข\tค"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, conn.execute(load));  // the bytes were for that load only
        {
            auto tx = conn.transaction();
            try {
                conn.loadLocal(db::Connection::encode(load), "short\n" + QByteArray(101, 'x') + "\n");
                QFAIL("a value cut short was taken");
            } catch (const db::DbError &e) {
                QVERIFY2(e.message().contains(u"txt"_s), qPrintable(e.message()));
                QVERIFY(!db::Connection::localDataRefused(e));
            }
        }
        QCOMPARE(count(u"t"_s), 2);
        {
            const testdb::LocalData off(conn, false);
            auto tx = conn.transaction();
            try {
                conn.loadLocal(db::Connection::encode(load), "y\n");
                QFAIL("the server took local data it refuses");
            } catch (const db::DbError &e) {
                QVERIFY2(db::Connection::localDataRefused(e), qPrintable(e.message()));
            }
        }
        QCOMPARE(count(u"t"_s), 2);
    }

    void transactionRollsBackUnlessCommitted() {
        {
            auto tx = conn.transaction();
            conn.execute(u"INSERT INTO t (txt) VALUES ('dropped')"_s);
        }
        QCOMPARE(count(u"t"_s), 0);
        {
            auto tx = conn.transaction();
            conn.execute(u"INSERT INTO t (txt) VALUES ('kept')"_s);
            tx.commit();
        }
        QCOMPARE(count(u"t"_s), 1);
    }

    // Typographic marks that Windows (code page 874) keeps in 0x80..0x9F are stored and read back.
    void windowsThaiMarksRoundTrip() {
        const QString text = u"“คำพูด” ‘ก’ – — … €"_s;
        db::Query ins(conn);
        ins.setSql(u"INSERT INTO t (txt) VALUES (:v)"_s);
        ins.setParam(u"v"_s, text);
        ins.exec();
        db::Query q(conn);
        q.setSql(u"SELECT txt, HEX(txt) AS h FROM t"_s);
        q.open();
        QCOMPARE(q.asString(u"txt"_s), text);
        QCOMPARE(q.asString(u"h"_s), u"93A4D3BED9B4942091A1922096209720852080"_s);
        // Bytes an older client wrote read as that client meant them.
        QCOMPARE(tis620::decode(QByteArray("\x93\x94\x96")), u"“”–"_s);
    }

    // Typed text is matched literally by a LIKE pattern, in either backslash mode of the server.
    void likeMatchesTextLiterally_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        for (const QString &mode : {u"DEFAULT"_s, u"CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_s}) {
            const QString m = mode.left(7) + u' ';
            QTest::newRow(qPrintable(m + u"percent"_s)) << mode << u"%"_s << u"a%b,ไทย%"_s;
            QTest::newRow(qPrintable(m + u"underscore"_s)) << mode << u"_"_s << u"a_b"_s;
            QTest::newRow(qPrintable(m + u"backslash"_s)) << mode << u"\\"_s << u"a\\b"_s;
            QTest::newRow(qPrintable(m + u"escape char"_s)) << mode << u"!"_s << u"a!b"_s;
            QTest::newRow(qPrintable(m + u"quote"_s)) << mode << u"'"_s << u"a'b"_s;
            QTest::newRow(qPrintable(m + u"thai"_s)) << mode << u"ไทย"_s << u"ไทย%"_s;
        }
    }
    void likeMatchesTextLiterally() {
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        conn.execute(u"SET SESSION sql_mode = "_s + mode);
        for (const QString &v : {u"a%b"_s, u"a_b"_s, u"a\\b"_s, u"a!b"_s, u"a'b"_s, u"axb"_s, u"ไทย%"_s}) {
            db::SqlText ins(conn);
            ins.lit(u"INSERT INTO t (txt) VALUES (").str(v).lit(u")");
            conn.execute(ins.text());
        }
        db::SqlText sql(conn);
        sql.lit(u"SELECT GROUP_CONCAT(txt) AS f FROM t WHERE txt LIKE ").like(typed);
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        QCOMPARE(q.asString(u"f"_s), found);
    }

    // A session the server closed is opened again at the next statement outside a transaction; a
    // write is sent once. Inside a transaction the error stands and nothing of it is kept.
    // Pieces a statement takes besides quoted values: a text searched in several columns, a list of
    // numbers, a column name of the program's own; anything that would widen the statement is refused.
    void otherPiecesAreSafe_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");  // ids found, or "refused"
        QTest::newRow("search in either column") << u"search"_s << u"b%"_s << u"2,3"_s;
        QTest::newRow("search with a quote") << u"search"_s << u"'"_s << u"4"_s;
        QTest::newRow("numbers") << u"numbers"_s << u"1, 3"_s << u"1,3"_s;
        QTest::newRow("number list with text") << u"numbers"_s << u"1,3) OR (1=1"_s << u"refused"_s;
        QTest::newRow("plain column name") << u"column"_s << u"txt"_s << u"1,2,3,4"_s;
        QTest::newRow("column name with a quote") << u"column"_s << u"txt`=1 OR `id"_s << u"refused"_s;
    }
    void otherPiecesAreSafe() {
        QFETCH(QString, piece);
        QFETCH(QString, value);
        QFETCH(QString, result);
        conn.execute(
            u"INSERT INTO t (id, txt, b) VALUES (1, 'a', 'x'), (2, 'b%', 'y'), (3, 'c', 'ab%c'), "
            u"(4, 'd''', 'z')"_s);
        db::SqlText sql(conn);
        QString found;
        try {
            sql.lit(u"SELECT GROUP_CONCAT(id ORDER BY id) AS ids FROM t WHERE ");
            if (piece == u"search"_s)
                sql.likeAny({u"txt", u"CAST(b AS CHAR)"}, value);
            else if (piece == u"numbers"_s)
                sql.lit(u"id IN (").numList(value.split(u',')).lit(u")");
            else
                sql.ident(value).lit(u" IS NOT NULL");
            db::Query q(conn);
            q.setSql(sql);
            q.open();
            found = q.asString(u"ids"_s);
        } catch (const db::DbError &) {
            found = u"refused"_s;
        }
        QCOMPARE(found, result);
    }
    // Only text written in the program reaches a statement unquoted.
    void literalPiecesComeFromTheSource() {
        static_assert(!std::is_constructible_v<db::SqlLiteral, QString>);
        static_assert(!std::is_constructible_v<db::SqlLiteral, const char16_t *>);
        QVERIFY(db::SqlText(conn).lit(u"SELECT 1").text() == "SELECT 1");
    }

    void lostSessionComesBackOutsideTransactions_data() {
        QTest::addColumn<bool>("pingFirst");  // idle long enough to be checked before the statement
        QTest::addColumn<bool>("write");
        QTest::newRow("read, found by the statement") << false << false;
        QTest::newRow("read after idle check") << true << false;
        QTest::newRow("write after idle check") << true << true;
    }
    void lostSessionComesBackOutsideTransactions() {
        QFETCH(bool, pingFirst);
        QFETCH(bool, write);
        db::Connection other;
        testdb::connect(other, dbName);
        other.setIdleCheck(pingFirst ? 0 : 3600 * 1000);
        const auto killOther = [&] {
            conn.execute(u"KILL "_s + testdb::scalar(other, u"SELECT CONNECTION_ID()"_s));
        };
        killOther();
        if (write)
            QCOMPARE(other.execute(u"INSERT INTO t (txt) VALUES ('once')"_s), 1u);
        else
            QCOMPARE(testdb::scalar(other, u"SELECT 41 + 1"_s), u"42"_s);
        QCOMPARE(other.reconnects(), 1);
        QCOMPARE(count(u"t"_s), write ? 1 : 0);

        // Inside a transaction: the error stands, the work is gone, and afterwards the session returns.
        {
            auto tx = other.transaction();
            other.execute(u"INSERT INTO t (txt) VALUES ('in tx')"_s);
            killOther();
            other.setIdleCheck(3600 * 1000);
            QVERIFY_THROWS_EXCEPTION(db::DbError, other.execute(u"INSERT INTO t (txt) VALUES ('after')"_s));
            QVERIFY_THROWS_EXCEPTION(db::DbError, tx.commit());
        }
        QCOMPARE(count(u"t"_s), write ? 1 : 0);
        QCOMPARE(testdb::scalar(other, u"SELECT 1"_s), u"1"_s);
        QCOMPARE(other.reconnects(), 2);
    }

    void sessionOptions() {
        // Rows matched count, not rows changed: a write by key can tell "found" from "gone".
        conn.execute(u"INSERT INTO t (txt) VALUES ('same')"_s);
        QCOMPARE(conn.execute(u"UPDATE t SET txt = 'same'"_s), 1u);
        // A dead network ends a statement with an error rather than freezing the window.
        unsigned int readTimeout = 0, writeTimeout = 0;
        mysql_get_option(conn.handle(), MYSQL_OPT_READ_TIMEOUT, &readTimeout);
        mysql_get_option(conn.handle(), MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
        QVERIFY(readTimeout > 0);
        QVERIFY(writeTimeout > 0);
        // A failed open leaves nothing behind (the sanitizer build checks for the handle) and is an error.
        db::Connection bad;
        bad.setServer(u"127.0.0.1"_s);
        bad.setDatabase(u"ฐาน😀"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, bad.open());
        QVERIFY(!bad.isOpen());
    }

    // A transaction inside another is a savepoint: its rollback undoes only its own work.
    void nestedTransactionIsASavepoint() {
        {
            auto outer = conn.transaction();
            conn.execute(u"INSERT INTO t (txt) VALUES ('outer')"_s);
            {
                auto inner = conn.transaction();
                conn.execute(u"INSERT INTO t (txt) VALUES ('inner dropped')"_s);
            }
            {
                auto inner = conn.transaction();
                conn.execute(u"INSERT INTO t (txt) VALUES ('inner kept')"_s);
                inner.commit();
            }
            QCOMPARE(db::Connection::openTransactions(), 1);
            outer.commit();
        }
        QCOMPARE(db::Connection::openTransactions(), 0);
        QCOMPARE(testdb::scalar(conn, u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM t"_s),
                 u"outer,inner kept"_s);
    }

    // No box waits for the user while a transaction holds row locks: asking is refused, the
    // transaction rolls back as the error leaves the handler, and the report comes after it.
    void noMessageBoxWhileLocksAreHeld() {
        ui::MessageRecorder rec;
        const bool ok = ui::guarded([&] {
            auto tx = conn.transaction();
            conn.execute(u"INSERT INTO t (txt) VALUES ('locked')"_s);
            ui::info(u"บันทึกสำเร็จ"_s);
            tx.commit();
        });
        QVERIFY(!ok);
        QVERIFY(rec.infos().isEmpty());
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(count(u"t"_s), 0);
        ui::info(u"หลังจากนั้น"_s);  // without a transaction the box shows
        QCOMPARE(rec.infos(), QStringList{u"หลังจากนั้น"_s});
    }

    void passwordHashes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        const QString y = password::hash(u"ลับมาก-1"_s);
        char setting[CRYPT_GENSALT_OUTPUT_SIZE];
        crypt_gensalt_rn("$2b$", 5, nullptr, 0, setting, sizeof setting);
        const QString b = QString::fromLatin1(crypt(u"secret"_s.toUtf8().constData(), setting));
        QString y2 = b;
        y2.replace(1, 2, u"2y"_s);
        QTest::newRow("yescrypt right") << y << u"ลับมาก-1"_s << true;
        QTest::newRow("yescrypt wrong case") << y << u"ลับมาก-1 "_s << false;
        QTest::newRow("bcrypt 2b right") << b << u"secret"_s << true;
        QTest::newRow("bcrypt 2y right") << y2 << u"secret"_s << true;
        QTest::newRow("bcrypt wrong") << b << u"Secret"_s << false;
        QTest::newRow("plain right") << u"old-pass"_s << u"old-pass"_s << true;
        QTest::newRow("plain prefix") << u"old-pass"_s << u"old-pas"_s << false;
        QTest::newRow("plain empty") << QString() << u"x"_s << false;
    }
    void passwordHashes() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QCOMPARE(password::verify(typed, stored), ok);
    }
    void hashesAreSalted() {
        const QString a = password::hash(u"same"_s), b = password::hash(u"same"_s);
        QVERIFY(a.startsWith(u"$y$"_s));
        QVERIFY(a != b);
        QVERIFY(!a.contains(u"same"_s));
    }
};

QTEST_GUILESS_MAIN(TestDbLayer)
#include "tst_db.moc"
