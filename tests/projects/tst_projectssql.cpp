// The addition of new projects to the five-year list and the project text, on the server.
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "projects/core/ProjectsSql.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAddress =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง'),
      ('54','03','00','ลอง'), ('54','03','04','เวียงต้า');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.1');
)"_s;

// Projects 1 and 2 wait for the list; 3 is known, 4 was added already, 5 is unchecked, 6 is new but
// carries a main_id, 7 waits although its entry is in the list already. Entry P-01 is of the plan.
const QString kProjects =
    uR"(
    INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, tmb, site, money,
      numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, ogr_work, chk_2566, main_id, data_imp) VALUES
      (1, '2567', 'ก่อสร้างถนนคอนกรีต', 'บ้านนาจักร', '3', '54', '01', '01', 'ยาว 1 กม.', 'งบจังหวัด',
       '1', '101', 100000, 200000, NULL, 0, 50000, 350000, 'อบต.ในเวียง', 'NO', NULL, 'Y'),
      (2, '2567', 'ขุดลอกลำเหมือง', NULL, NULL, NULL, NULL, NULL, NULL, 'งบกระทรวง/กรม',
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 'NO', '', 'Y'),
      (3, '2567', 'โครงการเดิม', NULL, NULL, '54', '03', '04', NULL, 'งบจังหวัด',
       '1', '101', 1, 1, 1, 1, 1, 5, 'อำเภอลอง', 'YES', 'P-01', 'N'),
      (4, '2566', 'นำเข้าแล้ว', NULL, NULL, '54', '03', '00', NULL, 'งบจังหวัด',
       '1', '101', 1, 1, 1, 1, 1, 5, 'อำเภอลอง', 'NO', '', 'OK'),
      (5, '2567', 'ยังไม่ตรวจ', NULL, NULL, '54', '00', '00', NULL, NULL,
       NULL, NULL, 1, 1, 1, 1, 1, 5, NULL, NULL, NULL, NULL),
      (6, '2567', 'มี main_id', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, 1, 1, 1, 1, 1, 5, NULL, 'NO', 'P-09', 'Y'),
      (7, '2566', 'มีรายการแล้ว', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, 1, 1, 1, 1, 1, 5, NULL, 'NO', NULL, 'Y');
    INSERT INTO tmp_project_2565 VALUES
      ('P-01', 0, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2566', '101', 'โครงการตามแผน', 'ด้านการสร้างความสามารถ', 'งบจังหวัด', 'จังหวัด', '1', '2', '', NULL, '5'),
      ('', 7, NULL, '2566', NULL, 'มีรายการแล้ว', NULL, NULL, NULL, '1', '1', '1', '1', '1');
)"_s;

}  // namespace

class TestProjectsSql : public QObject {
    Q_OBJECT
    QString dbName;
    testdb::Person clerk;
    db::Connection conn;
    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"projectssql"_s, true, kAddress);
        // What the projects forms run, as a clerk of the general menu set whose tab they are.
        clerk = testdb::person(u"pq_clerk"_s, registry::menuSetFor(0).role);
        testdb::connectAs(conn, dbName, clerk);
    }
    void init() {
        testdb::run(dbName, u"DELETE FROM tmp_project_2565; DELETE FROM regist_project;"_s + kProjects);
    }

    // The project text run together from its parts: a NULL part is one space, nothing else
    // separates them, and a project without a name has no text.
    void projectText_data() {
        QTest::addColumn<QString>("parts");  // SQL values of proj_name; h_name; m_name; full_name; site
        QTest::addColumn<QString>("expected");
        QTest::newRow("all filled") << u"'ถนน'; 'บ้านนา'; '3'; 'ต.ในเวียง อ.เมืองแพร่ จ.แพร่'; 'ยาว 1 กม.'"_s
                                    << u"ถนนบ้านนา3ต.ในเวียง อ.เมืองแพร่ จ.แพร่ยาว 1 กม."_s;
        QTest::newRow("m_name and full_name NULL")
            << u"'ถนน'; 'บ้านนา'; NULL; NULL; 'ยาว 1 กม.'"_s << u"ถนนบ้านนา  ยาว 1 กม."_s;
        QTest::newRow("all four NULL") << u"'ถนน'; NULL; NULL; NULL; NULL"_s << u"ถนน    "_s;
        QTest::newRow("empty texts stay empty") << u"'ถนน'; ''; ''; ''; ''"_s << u"ถนน"_s;
        QTest::newRow("no name") << u"NULL; 'บ้านนา'; '3'; NULL; 'x'"_s << u"<null>"_s;
    }
    void projectText() {
        QFETCH(QString, parts);
        QFETCH(QString, expected);
        const QStringList values = parts.split(u"; "_s);
        QCOMPARE(values.size(), 5);
        const QStringList names{u"proj_name"_s, u"h_name"_s, u"m_name"_s, u"full_name"_s, u"site"_s};
        QString select = u"SELECT 1 AS proj_id"_s;
        for (int i = 0; i < 5; ++i) select += u", "_s + values.at(i) + u" AS "_s + names.at(i);
        const QString sql = u"SELECT IFNULL("_s + projects::projectTextExpression() +
                            u", '<null>') FROM ("_s + select + u") tmp GROUP BY tmp.proj_id"_s;
        QCOMPARE(scalar(sql), expected);
    }

    // The selection gives the waiting projects only, in the list's columns, the text built from the
    // view (with the place as names).
    void selection() {
        db::Query q(conn);
        q.setSql(projects::selectionSql());
        q.open();
        QStringList names;
        for (const db::Field &f : q.fields()) names.append(f.name);
        QCOMPARE(names, (QStringList{u"main_id"_s, u"proj_id"_s, u"proj_numb_name"_s, u"proj_year"_s,
                                     u"numb_sub"_s, u"proj_full"_s, u"nation"_s, u"money"_s, u"ogr_work"_s,
                                     u"year_1"_s, u"year_2"_s, u"year_3"_s, u"year_4"_s, u"year_5"_s}));
        QStringList ids;
        for (q.first(); !q.eof(); q.next()) ids.append(q.asString(u"proj_id"_s));
        QCOMPARE(ids, (QStringList{u"1"_s, u"2"_s, u"7"_s}));
        q.first();
        QCOMPARE(q.asString(u"proj_full"_s), u"ก่อสร้างถนนคอนกรีตบ้านนาจักร3ต.ในเวียง อ.เมืองแพร่ จ.แพร่ยาว 1 กม."_s);
        q.next();
        QCOMPARE(q.asString(u"proj_full"_s), u"ขุดลอกลำเหมือง    "_s);
    }

    // The addition appends one entry per waiting project, column by column as the list keeps them,
    // flags exactly those 'OK' and leaves every other project alone; a second run appends nothing.
    void additionAppendsAndFlags() {
        QCOMPARE(projects::addNewProjects(conn), 2);
        QCOMPARE(
            scalar(
                u"SELECT GROUP_CONCAT(proj_id, ':', IFNULL(data_imp, '-') ORDER BY proj_id) FROM regist_project"_s),
            u"1:OK,2:OK,3:N,4:OK,5:-,6:Y,7:OK"_s);
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS('|', main_id, proj_id, id, data_year, numb, pj_name, d, e, org, "
                   u"IFNULL(m1, '-'), IFNULL(m2, '-'), IFNULL(m3, '-'), IFNULL(m4, '-'), IFNULL(m5, '-')) "
                   u"FROM tmp_project_2565 WHERE proj_id = 1"_s),
            u"|1|ประเด็นที่ 1 เกษตรปลอดภัย|2567|101|ก่อสร้างถนนคอนกรีตบ้านนาจักร3ต.ในเวียง อ.เมืองแพร่ จ.แพร่ยาว 1 กม."
            u"|ด้านการสร้างความสามารถในการแข่งขัน|งบจังหวัด|อบต.ในเวียง|100000|200000|-|0|50000"_s);
        // Every project once, the plan's own entry untouched.
        QCOMPARE(
            scalar(
                u"SELECT GROUP_CONCAT(main_id, '/', proj_id ORDER BY main_id, proj_id) FROM tmp_project_2565"_s),
            u"/1,/2,/7,P-01/0"_s);

        QCOMPARE(projects::addNewProjects(conn), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"4"_s);
    }

    // The append and the flag update stand or fall together: a failure after the append keeps
    // neither the entries nor any flag.
    void failureAfterAppendKeepsNothing() {
        bool threw = false;
        try {
            projects::addNewProjects(conn, [] { throw db::DbError(u"ขัดข้อง"_s); });
        } catch (const db::DbError &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(proj_id ORDER BY proj_id) FROM regist_project WHERE data_imp='Y'"_s),
            u"1,2,6,7"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"2"_s);
        QVERIFY(!conn.inTransaction());
    }

    // Another workstation saves a project as new while the addition runs between its append and its
    // flag update: that project is neither flagged without an entry nor appended twice, and the next
    // addition takes it.
    void projectSavedMeanwhileWaitsForTheNextAddition() {
        db::Connection other;
        testdb::connectAs(other, dbName, clerk);
        db::Connection watcher;  // sees every session's statement
        testdb::connect(watcher, dbName);
        const QString otherId = testdb::scalar(other, u"SELECT CONNECTION_ID()"_s);
        std::atomic<bool> done{false};
        QString otherError;
        std::thread saver;
        const int appended = projects::addNewProjects(conn, [&] {
            saver = std::thread([&] {
                try {
                    other.execute(
                        u"UPDATE regist_project SET chk_2566='NO', main_id='', data_imp='Y' WHERE proj_id=5"_s);
                } catch (const db::DbError &e) {
                    otherError = e.message();
                }
                done = true;
            });
            waitUntilBlockedOrDone(watcher, otherId, done);
        });
        saver.join();
        QCOMPARE(otherError, QString());
        QCOMPARE(appended, 2);
        QCOMPARE(scalar(u"SELECT CONCAT(chk_2566, '/', data_imp) FROM regist_project WHERE proj_id=5"_s),
                 u"NO/Y"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565 WHERE proj_id=5"_s), u"0"_s);

        QCOMPARE(projects::addNewProjects(conn), 1);
        QCOMPARE(scalar(u"SELECT data_imp FROM regist_project WHERE proj_id=5"_s), u"OK"_s);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(proj_id ORDER BY proj_id) FROM tmp_project_2565 WHERE main_id=''"_s),
            u"1,2,5,7"_s);
    }

    // Two workstations add at the same moment: each waiting project is appended once; the second
    // finds nothing left.
    void twoAdditionsAtOnce() {
        db::Connection other;
        testdb::connectAs(other, dbName, clerk);
        db::Connection watcher;  // sees every session's statement
        testdb::connect(watcher, dbName);
        const QString otherId = testdb::scalar(other, u"SELECT CONNECTION_ID()"_s);
        std::atomic<bool> done{false};
        int otherAppended = -1;
        QString otherError;
        std::thread second;
        const int appended = projects::addNewProjects(conn, [&] {
            second = std::thread([&] {
                try {
                    otherAppended = projects::addNewProjects(other);
                } catch (const db::DbError &e) {
                    otherError = e.message();
                }
                done = true;
            });
            waitUntilBlockedOrDone(watcher, otherId, done);
        });
        second.join();
        QCOMPARE(otherError, QString());
        QCOMPARE(appended, 2);
        QCOMPARE(otherAppended, 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"4"_s);
    }

private:
    // Waits until the other session's statement has reached the server (where our locks stop it,
    // or it runs) or the other session has finished.
    static void waitUntilBlockedOrDone(db::Connection &watcher, const QString &sessionId,
                                       std::atomic<bool> &done) {
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 30000) {
            const QString running = testdb::scalar(
                watcher,
                u"SELECT COUNT(*) FROM information_schema.processlist WHERE command='Query' AND id="_s +
                    sessionId);
            if (running == u"1"_s) return;
            QThread::msleep(10);
        }
    }
};

QTEST_GUILESS_MAIN(TestProjectsSql)
#include "tst_projectssql.moc"
