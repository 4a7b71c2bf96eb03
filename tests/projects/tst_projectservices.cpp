// The projects' services on the server, without forms: the addition of new projects to the
// five-year list from two workstations at once and after a conflict, the check's save, the deletion
// of a project, and the search statements with typed text.
#include <QtTest>
#include <latch>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "projects/core/Checks.h"
#include "projects/core/ProjectsSql.h"
#include "projects/core/SearchProjSql.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง'),
      ('54','03','00','ลอง'), ('55','00','00','น่าน'), ('55','01','00','เมืองน่าน'), ('55','01','01','ในเวียง');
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
    testdb::Person clerk;
    db::Connection conn;
    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }

    // `waiting` new projects (the even ids from 2) among unchecked and known ones, with enough known
    // ones after them that the server reads the waiting ones through the check status's index.
    void resetProjects(int waiting) {
        // Both tables are emptied before the rows are rebuilt, so every call starts from the same
        // 2 * waiting + 40 registrations and the single list entry.
        conn.execute(u"DELETE FROM tmp_project_2565"_s);
        conn.execute(u"DELETE FROM regist_project"_s);
        QStringList rows;
        // With waiting = 2, i runs from 1 to 44. That gives the 44 rows that saveCheck and
        // deleteProject count. The waiting ids are 2 and 4; ids 1, 5 and 9 are unchecked; ids 3
        // and 6 to 8 are known.
        for (int i = 1; i <= 2 * waiting + 40; ++i) {
            const bool isWaiting = i <= 2 * waiting && i % 2 == 0;
            // The three values fill chk_2566, main_id and data_imp. A waiting row gets NO, an
            // empty main_id and Y. An unchecked row gets all NULL. A known row gets YES, P-01 and
            // N.
            const QString state = isWaiting    ? u"'NO', '', 'Y'"_s
                                  : i % 4 == 1 ? u"NULL, NULL, NULL"_s
                                               : u"'YES', 'P-01', 'N'"_s;
            // Every row sits in province 54, district 01, sub-district 01, which the fixture
            // holds. It refers to numb 1 and numb_sub 101, and has five yearly amounts totalling
            // 15.
            rows << u"(%1, '2567', 'โครงการ %1', 'บ้านนา', '3', '54', '01', '01', 'ยาว 1 กม.', 'งบจังหวัด', "
                    u"'1', '101', 1, 2, 3, 4, 5, 15, 'อบต.ในเวียง', %2)"_s.arg(i)
                        .arg(state);
        }
        conn.execute(
            u"INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, "
            u"tmb, site, money, numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, "
            u"ogr_work, chk_2566, main_id, data_imp) VALUES "_s +
            rows.join(u','));
        // P-01 is the list entry that known rows point at through main_id. After two waiting
        // projects are added, the list holds 3 rows, as deleteProject expects.
        conn.execute(
            u"INSERT INTO tmp_project_2565 VALUES ('P-01', 0, 'ประเด็นที่ 1', '2566', '101', "
            u"'โครงการตามแผน', NULL, 'งบจังหวัด', 'จังหวัด', '1', '2', '', NULL, '5')"_s);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"projectservices"_s, true, kFixture);
        // What the projects forms run, as a clerk of the general menu set whose tab they are.
        clerk = testdb::person(u"pv_clerk"_s, registry::menuSetFor(0).role);
        testdb::connectAs(conn, dbName, clerk);
    }

    // Two workstations start the addition at the same moment, round after round: neither is
    // refused or runs into a deadlock, every waiting project is appended exactly once and flagged.
    void simultaneousAdditions() {
        // There are two connections besides conn, so the two additions run as separate server
        // sessions.
        db::Connection first;
        db::Connection second;
        testdb::connectAs(first, dbName, clerk);
        testdb::connectAs(second, dbName, clerk);
        // The 30 rounds of 8 waiting projects repeat the race, so that an overlap of the two
        // transactions is likely in at least one round.
        const int waiting = 8;
        const int rounds = 30;
        for (int round = 0; round < rounds; ++round) {
            resetProjects(waiting);
            const QString expectedWaiting =
                scalar(u"SELECT COUNT(*) FROM regist_project WHERE data_imp = 'Y'"_s);
            // This guards the setup: any other count here would make the later sums meaningless.
            QCOMPARE(expectedWaiting, QString::number(waiting));
            // The latch releases both threads only after both have arrived, so the two calls start
            // as close together as the scheduler allows.
            std::latch start(2);
            // A value of -1 stays on a side that threw before returning a count.
            int appended[2] = {-1, -1};
            QString errors[2];
            // Each side catches DbError and records it. An exception leaving a std::thread's
            // function would call std::terminate instead of failing the test.
            const auto run = [&](db::Connection &c, int side) {
                start.arrive_and_wait();
                try {
                    // The hook is an empty callable. kOneAttempt makes a deadlock an error here
                    // rather than a silent second run.
                    appended[side] = projects::addNewProjects(c, {}, kOneAttempt);
                } catch (const db::DbError &e) {
                    errors[side] = u"%1 (%2)"_s.arg(e.message()).arg(e.code());
                }
            };
            std::thread a(run, std::ref(first), 0);
            std::thread b(run, std::ref(second), 1);
            // Both threads are joined before appended or errors is read. Each side writes only its
            // own slot, so the arrays need no lock.
            a.join();
            b.join();
            const QString where = u"round %1"_s.arg(round);
            QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(),
                     qPrintable(where + u": "_s + errors[0] + u" | "_s + errors[1]));
            // The sum must equal the number waiting, whichever side took which project. One side
            // may append all 8 and the other 0.
            QCOMPARE(appended[0] + appended[1], waiting);
            // For 8 projects this expects "8/8"; a project appended twice would give "9/8".
            // main_id = '' leaves the P-01 entry out.
            QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT proj_id)) FROM tmp_project_2565 "
                            u"WHERE main_id = ''"_s),
                     u"%1/%1"_s.arg(waiting));
            // Each appended entry must have its registration flagged OK.
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project r JOIN tmp_project_2565 t "
                            u"ON t.main_id = '' AND t.proj_id = r.proj_id WHERE r.data_imp = 'OK'"_s),
                     QString::number(waiting));
            // No registration may still be waiting once both sides are done.
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project WHERE data_imp = 'Y'"_s), u"0"_s);
        }
    }

    // A conflict reported by the server rolls the addition back and runs it again from the start:
    // each project is still appended once. A conflict on every run leaves nothing and says so.
    void additionRunsAgainAfterAConflict_data() {
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<int>("appended");  // -1: refused as busy
        // With one conflict, run 1 throws, run 2 succeeds and appends the 3 waiting projects.
        QTest::newRow("once") << 1 << 3;
        // With three conflicts and a policy of 3 attempts, every attempt throws. The DbError
        // reaches the test, and result keeps its -1.
        QTest::newRow("on every run") << 3 << -1;
    }
    void additionRunsAgainAfterAConflict() {
        QFETCH(int, conflicts);
        QFETCH(int, appended);
        resetProjects(3);
        int runs = 0;
        int result = -1;
        try {
            result = projects::addNewProjects(
                conn,
                [&] {
                    // The hook runs once per attempt. It counts the attempts and throws the
                    // deadlock code 1213 for the first `conflicts` of them.
                    if (++runs <= conflicts) throw db::DbError(u"Deadlock found"_s, 1213);
                },
                db::RetryPolicy{3, 0, 0});
        } catch (const db::DbError &e) {
            // The literal is unsigned because QCOMPARE needs both sides of the same type as
            // code().
            QCOMPARE(e.code(), 1213u);
        }
        QCOMPARE(result, appended);
        // Worked through: one conflict gives min(2, 3) = 2 runs; conflicts on every run give
        // min(4, 3) = 3, the policy's limit.
        QCOMPARE(runs, std::min(conflicts + 1, 3));
        // A refusal maps -1 to 0. The list must then read "0/0" and no flag may be OK, which shows
        // the rolled-back attempts left nothing.
        const int kept = std::max(appended, 0);
        QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT proj_id)) FROM tmp_project_2565 "
                        u"WHERE main_id = ''"_s),
                 u"%1/%1"_s.arg(kept));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project WHERE data_imp = 'OK'"_s),
                 QString::number(kept));
        // Neither outcome may leave the shared connection inside a transaction.
        QVERIFY(!conn.inTransaction());
    }

    // The check's save by status: what is written, and each refusal writing nothing. Project 1 is
    // unchecked, 2 waits for the list, 3 is known (P-01); 999 does not exist.
    void saveCheck_data() {
        QTest::addColumn<QString>("before");  // SQL run first, or empty
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mainId");
        QTest::addColumn<QString>("chw");
        QTest::addColumn<QString>("amp");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("row");  // chk_2566|main_id|data_imp|amp|tmb|proj_name|house_name
        // This is project 1 as resetProjects writes it: NULL flags shown as '-', the original name
        // and village.
        const QString unchanged = u"-|-|-|01|01|โครงการ 1|บ้านนา"_s;
        const auto r = [](projects::CheckResult c) { return int(c); };
        // NO empties main_id and sets data_imp to Y. The quotes in the name and village must be
        // stored as typed.
        QTest::newRow("new project") << QString() << u"1"_s << u"NO"_s << QString() << u"54"_s << u"01"_s
                                     << r(projects::CheckResult::Saved) << u"NO||Y|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        // A typed main_id is dropped when the status is NO.
        QTest::newRow("new project drops a typed main_id")
            << QString() << u"1"_s << u"NO"_s << u"P-01"_s << u"54"_s << u"01"_s
            << r(projects::CheckResult::Saved) << u"NO||Y|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        QTest::newRow("known project")
            << QString() << u"1"_s << u"YES"_s << u"P-01"_s << u"54"_s << u"01"_s
            << r(projects::CheckResult::Saved) << u"YES|P-01|N|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        // Project 2 is first flagged OK as if already added. Saving it as new again must not turn
        // OK back into Y.
        QTest::newRow("added project keeps its flag")
            << u"UPDATE regist_project SET data_imp = 'OK' WHERE proj_id = 2"_s << u"2"_s << u"NO"_s
            << QString() << u"54"_s << u"01"_s << r(projects::CheckResult::Saved)
            << u"NO||OK|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        QTest::newRow("no status: corrections only")
            << QString() << u"1"_s << QString() << QString() << u"54"_s << u"01"_s
            << r(projects::CheckResult::CorrectionsSaved) << u"-|-|-|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        // An empty district is stored as 00 in both amp and tmb, because tmb is filled from amp
        // below.
        QTest::newRow("no district: none")
            << QString() << u"1"_s << u"NO"_s << QString() << u"54"_s << QString()
            << r(projects::CheckResult::Saved) << u"NO||Y|00|00|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        QTest::newRow("district of the province")
            << QString() << u"1"_s << u"NO"_s << QString() << u"55"_s << u"01"_s
            << r(projects::CheckResult::Saved) << u"NO||Y|01|01|ชื่อ 'ใหม่'|บ้าน'เหนือ"_s;
        // Phrae's district 03 is not a district of Nan.
        QTest::newRow("district of another province")
            << QString() << u"1"_s << u"NO"_s << QString() << u"55"_s << u"03"_s
            << r(projects::CheckResult::WrongPlace) << unchanged;
        // District 03 exists in province 54, but the sub-district looked up is 03 as well, and the
        // fixture has no 54/03/03.
        QTest::newRow("sub-district of another district")
            << QString() << u"1"_s << u"NO"_s << QString() << u"54"_s << u"03"_s
            << r(projects::CheckResult::WrongPlace) << unchanged;
        QTest::newRow("known without main_id") << QString() << u"1"_s << u"YES"_s << QString() << u"54"_s
                                               << u"01"_s << r(projects::CheckResult::NoMainId) << unchanged;
        QTest::newRow("other status") << QString() << u"1"_s << u"MAYBE"_s << QString() << u"54"_s << u"01"_s
                                      << r(projects::CheckResult::UnknownStatus) << unchanged;
        QTest::newRow("no province") << QString() << u"1"_s << u"NO"_s << QString() << QString() << u"01"_s
                                     << r(projects::CheckResult::NoProvince) << unchanged;
        // An empty id is refused, and project 1 is shown to prove nothing was written.
        QTest::newRow("no project") << QString() << QString() << u"NO"_s << QString() << u"54"_s << u"01"_s
                                    << r(projects::CheckResult::NoProject) << unchanged;
        // Here scalar returns the text "<no row>" because id 999 has no row.
        QTest::newRow("deleted elsewhere") << QString() << u"999"_s << u"NO"_s << QString() << u"54"_s
                                           << u"01"_s << r(projects::CheckResult::Gone) << u"<no row>"_s;
    }
    void saveCheck() {
        QFETCH(QString, before);
        QFETCH(QString, id);
        QFETCH(QString, status);
        QFETCH(QString, mainId);
        QFETCH(QString, chw);
        QFETCH(QString, amp);
        QFETCH(int, result);
        QFETCH(QString, row);
        resetProjects(2);
        // The extra statement runs after the reset, so it changes the freshly built rows.
        if (!before.isEmpty()) conn.execute(before);
        // This snapshot of every other row is taken before the save and compared after it.
        const QString others = othersState(id);
        projects::CheckBoxes b;
        b.id = id;
        b.status = status;
        b.mainId = mainId;
        b.project = u"ชื่อ 'ใหม่'"_s;
        b.home = u"บ้าน'เหนือ"_s;
        b.moo = u"3"_s;
        b.detail = u"ยาว 1 กม."_s;
        b.chw = chw;
        b.amp = amp;
        // tmb copies amp, so the sub-district checked carries the district's code.
        b.tmb = amp;
        QCOMPARE(int(projects::saveCheck(conn, b)), result);
        // With no id, row 1 is the one read back.
        const QString shown = id.isEmpty() ? u"1"_s : id;
        QCOMPARE(
            scalar(
                u"SELECT CONCAT_WS('|', IFNULL(chk_2566, '-'), IFNULL(main_id, '-'), IFNULL(data_imp, '-'), "
                u"amp, tmb, proj_name, house_name) FROM regist_project WHERE proj_id = "_s +
                shown),
            row);
        // No other project is touched, and no project appears.
        QCOMPARE(othersState(id), others);
        // resetProjects(2) made 44 rows, so any insert would change this count.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"44"_s);
    }

    // Desk B shows project 1 and desk A changes it: B's save is refused and writes nothing; shown
    // again, B's change is saved beside A's. Only what B changed is written.
    void checkEditedElsewhere_data() {
        QTest::addColumn<QString>("deskA");
        QTest::addColumn<QString>("status");  // B's
        QTest::addColumn<int>("result");      // of B's first save
        // chk_2566|main_id|data_imp|proj_name|house_name|site|chk_detail|year_1 at the end
        QTest::addColumn<QString>("row");
        const auto r = [](projects::CheckResult c) { return int(c); };
        // Desk A changes the village. B's first save is refused. B's second save, from a fresh
        // read, keeps A's village and adds B's site and status.
        QTest::newRow("the village corrected, then the check")
            << u"UPDATE regist_project SET house_name = 'บ้านนาใต้' WHERE proj_id = 1"_s << u"NO"_s
            << r(projects::CheckResult::EditedElsewhere) << u"NO||Y|โครงการ 1|บ้านนาใต้|ยาว 2 กม.|-|1"_s;
        // A trailing space alone counts as a change, so the comparison with what B read is exact.
        QTest::newRow("a space after the name, then the check")
            << u"UPDATE regist_project SET proj_name = 'โครงการ 1 ' WHERE proj_id = 1"_s << u"NO"_s
            << r(projects::CheckResult::EditedElsewhere) << u"NO||Y|โครงการ 1 |บ้านนา|ยาว 2 กม.|-|1"_s;
        // year_1 is not among B's boxes, yet a change to it still refuses B's save. B has no
        // status, so only the site is written on the second save.
        QTest::newRow("an amount shown beside it, then a correction")
            << u"UPDATE regist_project SET year_1 = 7 WHERE proj_id = 1"_s << QString()
            << r(projects::CheckResult::EditedElsewhere) << u"-|-|-|โครงการ 1|บ้านนา|ยาว 2 กม.|-|7"_s;
        // A checks the project as known. B's reshown save with NO then replaces YES, P-01 and N
        // with NO, an empty main_id and Y.
        QTest::newRow("checked elsewhere")
            << u"UPDATE regist_project SET chk_2566 = 'YES', main_id = 'P-01', data_imp = 'N' WHERE proj_id = 1"_s
            << u"NO"_s << r(projects::CheckResult::EditedElsewhere)
            << u"NO||Y|โครงการ 1|บ้านนา|ยาว 2 กม.|-|1"_s;
        QTest::newRow("nothing meanwhile") << QString() << u"NO"_s << r(projects::CheckResult::Saved)
                                           << u"NO||Y|โครงการ 1|บ้านนา|ยาว 2 กม.|-|1"_s;
        // After a deletion the first save returns Gone, and no second save is tried.
        QTest::newRow("deleted") << u"DELETE FROM regist_project WHERE proj_id = 1"_s << u"NO"_s
                                 << r(projects::CheckResult::Gone) << u"<no row>"_s;
    }
    void checkEditedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, status);
        QFETCH(int, result);
        QFETCH(QString, row);
        resetProjects(2);
        const auto stored = [this] {
            return scalar(
                u"SELECT CONCAT_WS('|', IFNULL(chk_2566, '-'), IFNULL(main_id, '-'), IFNULL(data_imp, '-'), "
                u"proj_name, house_name, site, IFNULL(chk_detail, '-'), year_1) FROM regist_project "
                u"WHERE proj_id = 1"_s);
        };
        // What desk B's boxes show of project 1, with B's correction of the place's details and B's status.
        const auto shown = [&] {
            // B's boxes are filled from the show_project_data view, with its field names.
            db::Dataset q(conn);
            q.setSql(u"SELECT * FROM show_project_data WHERE proj_id = 1"_s);
            q.open();
            projects::CheckBoxes b;
            b.id = u"1"_s;
            b.status = status;
            b.project = q.fieldText(u"proj_name"_s);
            // B's correction to the place's details always differs from the stored text, so the
            // final row shows it in site.
            b.detail = u"ยาว 2 กม."_s;
            b.detail2 = q.fieldText(u"chk_detail"_s);
            b.home = q.fieldText(u"h_name"_s);
            b.moo = q.fieldText(u"m_name"_s);
            b.chw = q.fieldText(u"chw"_s);
            b.amp = q.fieldText(u"amp"_s);
            b.tmb = q.fieldText(u"tmb"_s);
            // This copies the row as B read it. saveCheck uses the copy to tell whether another
            // desk changed the row since it was shown.
            b.read = projects::projectAsRead(q, 0);
            return b;
        };
        // B's boxes are read before desk A's statement runs; that order creates the conflict.
        const projects::CheckBoxes b = shown();
        if (!deskA.isEmpty()) conn.execute(deskA);
        // This snapshot lets the test prove that a refused save wrote nothing.
        const QString afterA = stored();
        QCOMPARE(int(projects::saveCheck(conn, b)), result);
        if (result == int(projects::CheckResult::EditedElsewhere)) {
            QCOMPARE(stored(), afterA);
            // shown() reads the row again, now with A's change, so the second save carries A's
            // values instead of overwriting them.
            const projects::CheckResult again = projects::saveCheck(conn, shown());
            QCOMPARE(again, status.isEmpty() ? projects::CheckResult::CorrectionsSaved
                                             : projects::CheckResult::Saved);
        }
        QCOMPARE(stored(), row);
    }

    // Deleting by key: one project goes, its five-year entry stays; a project already gone is
    // reported and nothing else is deleted.
    void deleteProject_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("left");
        // Deleting project 2 takes 44 rows down to 43.
        QTest::newRow("deleted") << u"2"_s << int(projects::DeleteResult::Deleted) << u"43"_s;
        QTest::newRow("gone") << u"999"_s << int(projects::DeleteResult::Gone) << u"44"_s;
        // An empty id deletes nothing and is reported as Gone.
        QTest::newRow("no project") << QString() << int(projects::DeleteResult::Gone) << u"44"_s;
    }
    void deleteProject() {
        QFETCH(QString, id);
        QFETCH(int, result);
        QFETCH(QString, left);
        resetProjects(2);
        // This appends waiting projects 2 and 4, so the list has 3 rows. Deleting project 2 must
        // leave its list entry in place.
        projects::addNewProjects(conn);
        QCOMPARE(int(projects::deleteProject(conn, id)), result);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), left);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"3"_s);
    }

    // The typed search texts match literally: a wildcard or a quote in them is just a character.
    void searchesMatchTextsLiterally_data() {
        QTest::addColumn<QString>("kind");  // year, search, words
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ids");
        // "50%" must match only row 1. As a wildcard it would also match the name of row 2.
        QTest::newRow("percent") << u"search"_s << u"50%"_s << u"1"_s;
        // As a wildcard the underscore would also match "axb" in row 4.
        QTest::newRow("underscore") << u"search"_s << u"a_b"_s << u"3"_s;
        QTest::newRow("quote") << u"search"_s << u"บ้าน'เหนือ"_s << u"5"_s;
        // The text matches ogr_work, not the name, for rows 2 and 4.
        QTest::newRow("in another column") << u"search"_s << u"อบต.ในเวียง"_s << u"2,4"_s;
        QTest::newRow("empty: every project") << u"search"_s << QString() << u"1,2,3,4,5"_s;
        QTest::newRow("year") << u"year"_s << u"2567"_s << u"1,2,3"_s;
        // A quote in the year is part of the text, so this matches no year and returns nothing.
        QTest::newRow("year with a quote") << u"year"_s << u"2567' OR '1'='1"_s << QString();
        QTest::newRow("words") << u"words"_s << u"ลด|50%|ทันที"_s << u"1"_s;
        // The splitting gives words "ลด", "_" and an empty third. Read literally, the underscore
        // occurs in no name that also contains the first word.
        QTest::newRow("words, one wildcard") << u"words"_s << u"ลด|_|"_s << QString();
    }
    void searchesMatchTextsLiterally() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, ids);
        // These tests use their own five rows instead of resetProjects.
        conn.execute(u"DELETE FROM tmp_project_2565"_s);
        conn.execute(u"DELETE FROM regist_project"_s);
        conn.execute(
            u"INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, ogr_work, chk_2566) "
            u"VALUES "
            u"(1, '2567', 'ลด 50% ทันที', NULL, NULL, NULL), (2, '2567', 'ลด 500 บาท', NULL, 'อบต.ในเวียง', "
            u"NULL), "
            u"(3, '2567', 'a_b', NULL, NULL, NULL), (4, '2566', 'axb', NULL, 'อบต.ในเวียง', NULL), "
            u"(5, '2567', 'บ้าน''เหนือ', NULL, NULL, 'NO')"_s);
        // Every project gets a list entry under its own id, copying its name, with an empty
        // main_id.
        conn.execute(
            u"INSERT INTO tmp_project_2565 (main_id, proj_id, pj_name) SELECT '', proj_id, proj_name "
            u"FROM regist_project"_s);
        db::Query q(conn);
        if (kind == u"year"_s) {
            q.setSql(projects::yearListSql(conn, text));
        } else if (kind == u"search"_s) {
            q.setSql(projects::projectSearchSql(conn, text));
        } else {
            // The text must hold two '|' separators, since w.at(2) is read. A trailing '|' yields
            // an empty third word.
            const QStringList w = text.split(u'|');
            q.setSql(projects::wordSearchSql(conn, w.at(0), w.at(1), w.at(2)));
        }
        q.open();
        QStringList found;
        // The ids are collected and sorted, so the comparison does not depend on the statement's
        // row order.
        for (q.first(); !q.eof(); q.next()) found << q.asString(u"proj_id"_s);
        found.sort();
        QCOMPARE(found.join(u','), ids);
    }

private:
    // Every project but `id`, as one text.
    QString othersState(const QString &id) {
        // One MD5 covers all other rows in id order. toLongLong turns an empty or non-numeric id
        // into 0, so every row is included then.
        return scalar(
            u"SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', proj_id, chk_2566, main_id, data_imp, amp, tmb, "
            u"proj_name, house_name) ORDER BY proj_id)) FROM regist_project WHERE proj_id <> "_s +
            QString::number(id.toLongLong()));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestProjectServices)
#include "tst_projectservices.moc"
