// The projects' services on the server, without forms: the addition of new projects to the
// five-year list from two workstations at once, the check's save and the deletion of a project.
#include <QtTest>
#include <latch>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/TransactionRunner.h"
#include "projects/core/ProjectsSql.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.1');
)"_s;

// One attempt: a deadlock is reported instead of being run again, so the lock order itself is
// what the concurrency test sees.
const db::RetryPolicy kOneAttempt{1, 0, 0};

}  // namespace

class TestProjectServices : public QObject {
    Q_OBJECT
    QString dbName;
    db::Connection conn;
    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }

    // `waiting` new projects (the even ids from 2) among unchecked and known ones, with enough known
    // ones after them that the server reads the waiting ones through the check status's index.
    void resetProjects(int waiting) {
        conn.execute(u"DELETE FROM tmp_project_2565"_s);
        conn.execute(u"DELETE FROM regist_project"_s);
        QStringList rows;
        for (int i = 1; i <= 2 * waiting + 40; ++i) {
            const bool isWaiting = i <= 2 * waiting && i % 2 == 0;
            const QString state = isWaiting    ? u"'NO', '', 'Y'"_s
                                  : i % 4 == 1 ? u"NULL, NULL, NULL"_s
                                               : u"'YES', 'P-01', 'N'"_s;
            rows << u"(%1, '2567', 'โครงการ %1', 'บ้านนา', '3', '54', '01', '01', 'ยาว 1 กม.', 'งบจังหวัด', "
                    u"'1', '101', 1, 2, 3, 4, 5, 15, 'อบต.ในเวียง', %2)"_s.arg(i)
                        .arg(state);
        }
        conn.execute(
            u"INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, "
            u"tmb, site, money, numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, "
            u"ogr_work, chk_2566, main_id, data_imp) VALUES "_s +
            rows.join(u','));
        conn.execute(
            u"INSERT INTO tmp_project_2565 VALUES ('P-01', 0, 'ประเด็นที่ 1', '2566', '101', "
            u"'โครงการตามแผน', NULL, 'งบจังหวัด', 'จังหวัด', '1', '2', '', NULL, '5')"_s);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"projectservices"_s, true, kFixture);
        testdb::connect(conn, dbName);
    }

    // Two workstations start the addition at the same moment, round after round: neither is
    // refused or runs into a deadlock, every waiting project is appended exactly once and flagged.
    void simultaneousAdditions() {
        db::Connection first;
        db::Connection second;
        testdb::connect(first, dbName);
        testdb::connect(second, dbName);
        const int waiting = 8;
        const int rounds = 30;
        for (int round = 0; round < rounds; ++round) {
            resetProjects(waiting);
            const QString expectedWaiting =
                scalar(u"SELECT COUNT(*) FROM regist_project WHERE data_imp = 'Y'"_s);
            QCOMPARE(expectedWaiting, QString::number(waiting));
            std::latch start(2);
            int appended[2] = {-1, -1};
            QString errors[2];
            const auto run = [&](db::Connection &c, int side) {
                start.arrive_and_wait();
                try {
                    appended[side] = projects::addNewProjects(c, {}, kOneAttempt);
                } catch (const db::DbError &e) {
                    errors[side] = u"%1 (%2)"_s.arg(e.message()).arg(e.code());
                }
            };
            std::thread a(run, std::ref(first), 0);
            std::thread b(run, std::ref(second), 1);
            a.join();
            b.join();
            const QString where = u"round %1"_s.arg(round);
            QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(),
                     qPrintable(where + u": "_s + errors[0] + u" | "_s + errors[1]));
            QCOMPARE(appended[0] + appended[1], waiting);
            QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT proj_id)) FROM tmp_project_2565 "
                            u"WHERE main_id = ''"_s),
                     u"%1/%1"_s.arg(waiting));
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project r JOIN tmp_project_2565 t "
                            u"ON t.main_id = '' AND t.proj_id = r.proj_id WHERE r.data_imp = 'OK'"_s),
                     QString::number(waiting));
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project WHERE data_imp = 'Y'"_s), u"0"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestProjectServices)
#include "tst_projectservices.moc"
