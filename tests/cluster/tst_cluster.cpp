// The program on a three-node Galera cluster: every guarantee holds when two workstations work on
// two nodes at once, and a node that stops costs nothing but a reconnect.
#include <QProcess>
#include <QtTest>
#include <functional>
#include <thread>

#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "projects/core/ProjectsSql.h"
#include "registry/core/Accounts.h"
#include "registry/core/Rights.h"
#include "registry/core/Users.h"
#include "salary/core/Publication.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipImport.h"
#include "supplies/core/Requisitions.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
QStringList nodePorts() {
    return qEnvironmentVariable("VARNEL_TEST_CLUSTER_PORTS").split(u',', Qt::SkipEmptyParts);
}

// node: 1-3; its own port only, or the whole list starting there.
void connectTo(db::Connection &c, const QString &database, int node, bool wholeList = false) {
    const testdb::Server s = testdb::server();
    const QStringList ports = nodePorts();
    QStringList servers;
    for (qsizetype i = 0; i < (wholeList ? ports.size() : 1); ++i)
        servers << u"127.0.0.1:"_s + ports.at((node - 1 + i) % ports.size());
    c.setServer(servers.join(u','));
    c.setUser(s.user);
    c.setPassword(s.password);
    c.setDatabase(database);
    c.open();
    // The test writes its fixture on one node and reads it at once on another: reads wait until
    // this node has applied what the cluster committed before them.
    c.execute(u"SET SESSION wsrep_sync_wait = 1"_s);
}

bool cluster(const QString &command, int node) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(u"bash"_s, {testdb::sourcePath(u"scripts/cluster.sh"_s), command,
                        qEnvironmentVariable("VARNEL_TEST_CLUSTER_DIR"), QString::number(node)});
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

// Runs both at the same moment on two threads; returns what each threw ("" when nothing).
std::pair<QString, QString> together(const std::function<void()> &a, const std::function<void()> &b) {
    QString ea, eb;
    std::atomic<int> ready{0};
    const auto wrap = [&](const std::function<void()> &f, QString *error) {
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        try {
            f();
        } catch (const db::DbError &e) {
            *error = e.message();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    };
    std::thread ta(wrap, a, &ea), tb(wrap, b, &eb);
    ta.join();
    tb.join();
    return {ea, eb};
}
const QString kSupplies =
    uR"(
    DELETE FROM opitems_order; DELETE FROM opitems; DELETE FROM product_main_list; DELETE FROM product_group;
    DELETE FROM organize_sub_list; DELETE FROM organize_list;
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป');
    INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES (1, 'วัสดุสำนักงาน', 'Y');
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y');
)"_s;

// A workbook row of period (year, month), every amount 123.45 and every text "ท".
salary::SlipRow slipRow(const QString &year, const QString &month, int n) {
    salary::SlipRow row{year, month, u"31001%1"_s.arg(n, 8, 10, QLatin1Char('0'))};
    for (const QString &c : salary::columns().mid(3)) row << (salary::isAmount(c) ? u"12345"_s : u"ท"_s);
    return row;
}
}  // namespace

class TestCluster : public QObject {
    Q_OBJECT
    QString dbName;

private slots:
    void initTestCase() {
        QCOMPARE(nodePorts().size(), 3);
        dbName = testdb::create(u"cluster"_s);
    }

    // Every table rolls back with its transaction and has a primary key: a cluster replicates rows by key.
    void everyTableSuitsTheCluster() {
        db::Connection c;
        connectTo(c, dbName, 1);
        QCOMPARE(
            testdb::scalar(c,
                           u"SELECT COUNT(*) FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = "
                           u"DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' AND (t.ENGINE <> 'InnoDB' OR NOT "
                           u"EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS k WHERE "
                           u"k.TABLE_SCHEMA = t.TABLE_SCHEMA AND k.TABLE_NAME = t.TABLE_NAME AND "
                           u"k.CONSTRAINT_TYPE = 'PRIMARY KEY'))"_s),
            u"0"_s);
    }

    // A person's account made on node 1, as the register makes it (ed25519, a menu role), logs in on
    // node 3 with that role; a role changed on node 1 is the one node 3 gives at the next login.
    void personMadeOnOneNodeLogsInOnAnother() {
        db::Connection admin;
        connectTo(admin, dbName, 1);
        registry::dropAccount(admin, u"cl_person"_s);
        QCOMPARE(registry::createAccount(admin, {u"cl_person"_s, u"Pq7x2kWm9"_s, registry::menuSetFor(3).role,
                                                 false, false, false}),
                 registry::AccountResult::Done);
        const auto drop = qScopeGuard([&] { registry::dropAccount(admin, u"cl_person"_s); });
        const auto logIn = [&] {
            db::Connection person;
            person.setServer(u"127.0.0.1:"_s + nodePorts().at(2));
            person.setUser(u"cl_person"_s);
            person.setPassword(u"Pq7x2kWm9"_s);
            person.setDatabase(dbName);
            person.setSessionRoles(registry::menuRoles());
            person.open();
            return registry::tabsOf(person.enabledRoles());
        };
        QCOMPARE(logIn(), QStringList{u"document_menu"_s});
        QCOMPARE(registry::setAccountRole(admin, u"cl_person"_s, registry::menuSetFor(5).role),
                 registry::AccountResult::Done);
        QCOMPARE(logIn(), (QStringList{u"product_menu"_s, u"activity_menu"_s, u"document_menu"_s}));
    }

    // Two workstations on two nodes take one unit at a time from one lot, in step, until it is empty:
    // the lot's row is written by each, so the cluster sees the conflict and the loser runs again.
    void requisitionsOnTwoNodesNeverOverdraw() {
        testdb::run(dbName, kSupplies);
        db::Connection one, two, check;
        connectTo(one, dbName, 1);
        connectTo(two, dbName, 2);
        connectTo(check, dbName, 3);
        const supplies::Requester who{u"1111111111111"_s, u"1"_s};
        for (int round = 1; round <= 5; ++round) {
            const qlonglong lot = round, units = 6;
            one.execute(
                u"INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year) "
                u"VALUES (%1, 1, 1, '2222222222222', '2026-11-01', %2, 2027)"_s.arg(lot)
                    .arg(units));
            const auto takeAll = [&](db::Connection &c) {
                for (int i = 0; i < 20; ++i) {
                    try {
                        const auto out = supplies::addLine(
                            c, who, {u"20261213-0800%1"_s.arg(round), QDate(2026, 12, 13), lot, 1});
                        if (out.result == supplies::SaveResult::NotEnough) return;
                        QCOMPARE(out.result, supplies::SaveResult::Saved);
                    } catch (const db::DbError &e) {
                        if (!db::isConflict(e)) throw;  // busy after its retries: try the next unit
                    }
                }
            };
            const auto [e1, e2] = together([&] { takeAll(one); }, [&] { takeAll(two); });
            QCOMPARE(e1, QString());
            QCOMPARE(e2, QString());
            QCOMPARE(testdb::scalar(check, u"SELECT SUM(qty) FROM opitems_order WHERE p_id = %1"_s.arg(lot)),
                     QString::number(units));
            QCOMPARE(supplies::lotBalance(check, lot), 0);
        }
    }

    // Publication started on two nodes at once publishes each row once.
    void publicationOnTwoNodesPublishesOnce() {
        db::Connection one, two;
        connectTo(one, dbName, 1);
        connectTo(two, dbName, 2);
        for (int round = 0; round < 10; ++round) {
            for (const QString &sql :
                 {u"DELETE FROM slip_data"_s, u"DELETE FROM apr_horizontal"_s, u"DELETE FROM h_slip_sign"_s,
                  u"INSERT INTO h_slip_sign (id, full_name, position_name, sign_img, use_status) VALUES "
                  u"(1, 'นางสาวปัจจุบัน ใช้งาน', 'ผู้อำนวยการกองคลัง', x'89504E47BB', 'Y')"_s,
                  u"INSERT INTO slip_data (pay_year, pay_month, cid, fname, mn_14, chk_score) VALUES "
                  u"('2569', '02', '3100100100101', 'สมศรี', '25340.50', 'Y'),"
                  u"('2569', '02', '3100100100102', 'สมชาย', '18000.00', 'Y'),"
                  u"('2568', '12', '3100100100103', 'สมหญิง', '15000.00', 'Y')"_s})
                one.execute(sql);
            quint64 published[2] = {0, 0};
            const auto [e1, e2] =
                together([&] { published[0] = salary::publishPending(one, salary::Unsigned::Refuse).rows; },
                         [&] { published[1] = salary::publishPending(two, salary::Unsigned::Refuse).rows; });
            QCOMPARE(e1, QString());
            QCOMPARE(e2, QString());
            QCOMPARE(published[0] + published[1], 3u);
            QCOMPARE(testdb::scalar(two, u"SELECT COUNT(*) FROM apr_horizontal"_s), u"3"_s);
            QCOMPARE(testdb::scalar(two, u"SELECT COUNT(DISTINCT cid, pay_year) FROM apr_horizontal"_s),
                     u"3"_s);
            QCOMPARE(testdb::scalar(one, u"SELECT COUNT(*) FROM slip_data WHERE chk_score = 'A'"_s), u"3"_s);
        }
    }

    // One new month imported on two nodes at once goes in once: both write the month's row in
    // slip_period, so the cluster lets the first commit, and the other, run again, finds the month.
    // The two sessions read what their node has, as a workstation's do.
    void importOfOneMonthOnTwoNodesImportsOnce() {
        db::Connection one, two, check;
        connectTo(one, dbName, 1);
        connectTo(two, dbName, 2);
        connectTo(check, dbName, 3);
        for (db::Connection *c : {&one, &two}) c->execute(u"SET SESSION wsrep_sync_wait = 0"_s);
        one.execute(u"DELETE FROM slip_data"_s);
        one.execute(u"DELETE FROM slip_period"_s);
        for (int round = 1; round <= 10; ++round) {
            const QString month = u"%1"_s.arg(round, 2, 10, QLatin1Char('0'));
            QList<salary::SlipRow> rows;
            for (int i = 0; i < 20; ++i) rows << slipRow(u"2570"_s, month, i);
            salary::ImportResult result[2] = {};
            const auto [e1, e2] =
                together([&] { result[0] = salary::importSlips(one, rows, salary::Repeat::Refuse).result; },
                         [&] { result[1] = salary::importSlips(two, rows, salary::Repeat::Refuse).result; });
            QCOMPARE(e1, QString());
            QCOMPARE(e2, QString());
            QVERIFY2((result[0] == salary::ImportResult::Imported) !=
                         (result[1] == salary::ImportResult::Imported),
                     qPrintable(u"round %1: %2 %3"_s.arg(round).arg(int(result[0])).arg(int(result[1]))));
            QCOMPARE(result[0] == salary::ImportResult::Imported ? result[1] : result[0],
                     salary::ImportResult::PeriodPresent);
            QCOMPARE(testdb::scalar(check,
                                    u"SELECT COUNT(*) FROM slip_data WHERE pay_year = '2570' AND "
                                    u"pay_month = '%1'"_s.arg(month)),
                     u"20"_s);
        }
    }

    // Two administrators on two nodes save users at once under one log-in name (users without an
    // account yet, given the name), or one citizen number (new users with their accounts): the
    // unique key is certified across the cluster, so one is saved and the other refused by name,
    // its account undone.
    void sameUserOnTwoNodesSavedOnce_data() {
        QTest::addColumn<bool>("byName");  // else by citizen number
        QTest::newRow("one log-in name") << true;
        QTest::newRow("one citizen number") << false;
    }
    void sameUserOnTwoNodesSavedOnce() {
        QFETCH(bool, byName);
        db::Connection one, two, check;
        connectTo(one, dbName, 1);
        connectTo(two, dbName, 2);
        connectTo(check, dbName, 3);
        for (db::Connection *c : {&one, &two}) c->execute(u"SET SESSION wsrep_sync_wait = 0"_s);
        for (int round = 1; round <= 10; ++round) {
            const QString names[2] = {u"cl_a%1"_s.arg(round), u"cl_b%1"_s.arg(round)};
            for (const QString &name : names) registry::dropAccount(one, name);
            one.execute(u"DELETE FROM user_regist"_s);
            one.execute(
                u"INSERT INTO user_regist (user_id, user_cid, user_fullname, user_chk, user_status) VALUES "
                u"(1, '3100000000001', 'นายหนึ่ง', 'user', 'Y'), (2, '3100000000002', 'นายสอง', 'user', 'Y')"_s);
            // The other node has these rows before the race starts (its racing session reads without
            // waiting for the cluster).
            two.execute(u"SET SESSION wsrep_sync_wait = 1"_s);
            QCOMPARE(testdb::scalar(two, u"SELECT COUNT(*) FROM user_regist"_s), u"2"_s);
            two.execute(u"SET SESSION wsrep_sync_wait = 0"_s);
            const auto user = [&](int i) {
                registry::UserRecord u;
                u.role = u"user"_s;
                u.status = u"Y"_s;
                if (byName) {
                    u.userId = i + 1;
                    u.cid = u"310000000000%1"_s.arg(i + 1);
                    u.username = u"cl_same%1"_s.arg(round);
                } else {
                    u.cid = u"3200000000%1"_s.arg(round, 3, 10, QLatin1Char('0'));
                    u.username = names[i];
                    u.typedPassword = u"Pq7x2kWm9"_s;
                }
                return u;
            };
            registry::UserRefusal refusal[2] = {};
            const auto [e1, e2] =
                together([&] { refusal[0] = registry::saveUser(one, user(0), false).refusal; },
                         [&] { refusal[1] = registry::saveUser(two, user(1), false).refusal; });
            QCOMPARE(e1, QString());
            QCOMPARE(e2, QString());
            const registry::UserRefusal taken =
                byName ? registry::UserRefusal::UsernameTaken : registry::UserRefusal::CidTaken;
            QVERIFY2(
                (refusal[0] == registry::UserRefusal::None) != (refusal[1] == registry::UserRefusal::None),
                qPrintable(u"round %1: %2 %3"_s.arg(round).arg(int(refusal[0])).arg(int(refusal[1]))));
            QCOMPARE(refusal[0] == registry::UserRefusal::None ? refusal[1] : refusal[0], taken);
            QCOMPARE(
                testdb::scalar(
                    check, byName
                               ? u"SELECT COUNT(*) FROM user_regist WHERE username = 'cl_same%1'"_s.arg(round)
                               : u"SELECT COUNT(*) FROM user_regist WHERE user_cid = '%1'"_s.arg(
                                     user(0).cid.toString())),
                u"1"_s);
            if (!byName) {
                // The refused user's account went with the refusal.
                const int saved = refusal[0] == registry::UserRefusal::None ? 0 : 1;
                QVERIFY(registry::accountExists(check, names[saved]));
                QVERIFY(!registry::accountExists(check, names[1 - saved]));
                registry::dropAccount(one, names[saved]);
            }
        }
    }

    // The five-year addition started on two nodes at once appends each waiting project once.
    void fiveYearAdditionOnTwoNodesAppendsOnce() {
        db::Connection one, two;
        connectTo(one, dbName, 1);
        connectTo(two, dbName, 2);
        testdb::run(dbName,
                    uR"(
            DELETE FROM thaiaddress; DELETE FROM proj_numb_sub; DELETE FROM proj_numb;
            INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
              ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง');
            INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
              ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน');
            INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
              ('101', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.1');)"_s);
        for (int round = 0; round < 10; ++round) {
            one.execute(u"DELETE FROM tmp_project_2565"_s);
            one.execute(u"DELETE FROM regist_project"_s);
            QStringList rows;
            for (int i = 1; i <= 12; ++i)
                rows << u"(%1, '2567', 'โครงการ %1', 'บ้านนา', '3', '54', '01', '01', 'ยาว 1 กม.', 'งบจังหวัด', "
                        u"'1', '101', 1, 2, 3, 4, 5, 15, 'อบต.ในเวียง', %2)"_s.arg(i)
                            .arg(i % 2 ? u"'NO', '', 'Y'"_s : u"'YES', 'P-01', 'N'"_s);
            one.execute(
                u"INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, "
                u"tmb, site, money, numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, "
                u"ogr_work, chk_2566, main_id, data_imp) VALUES "_s +
                rows.join(u','));
            int appended[2] = {0, 0};
            const auto [e1, e2] = together([&] { appended[0] = projects::addNewProjects(one); },
                                           [&] { appended[1] = projects::addNewProjects(two); });
            QCOMPARE(e1, QString());
            QCOMPARE(e2, QString());
            QCOMPARE(appended[0] + appended[1], 6);
            QCOMPARE(testdb::scalar(two, u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"6"_s);
        }
    }

    // The node under a salary import stops half-way: nothing of the month is kept, and the import
    // run again goes to another node and stores every row once.
    void importSurvivesANodeStoppingHalfWay() {
        db::Connection c, check;
        connectTo(c, dbName, 3, true);
        connectTo(check, dbName, 1);
        c.execute(u"DELETE FROM slip_data"_s);
        QList<salary::SlipRow> rows;
        for (int i = 0; i < 3 * salary::kImportBatchRows; ++i) rows << slipRow(u"2569"_s, u"11"_s, i);
        bool stopped = false;
        const auto restart = qScopeGuard([&] {
            if (stopped) cluster(u"start-node"_s, 3);
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 salary::importSlips(c, rows, salary::Repeat::Refuse, [&](int inserted) {
                                     if (inserted >= salary::kImportBatchRows && !stopped)
                                         stopped = cluster(u"stop-node"_s, 3);
                                 }));
        QVERIFY(stopped);
        QCOMPARE(testdb::scalar(check, u"SELECT COUNT(*) FROM slip_data"_s), u"0"_s);
        const auto again = salary::importSlips(c, rows, salary::Repeat::Refuse);
        QCOMPARE(again.result, salary::ImportResult::Imported);
        QCOMPARE(testdb::scalar(check, u"SELECT COUNT(*) FROM slip_data WHERE chk_score = 'Y'"_s),
                 QString::number(rows.size()));
    }

    // The node a workstation works on stops while it is idle: its next action goes to another node
    // and what it had written is still there.
    void idleWorkstationMovesToAnotherNode() {
        db::Connection c;
        connectTo(c, dbName, 2, true);
        c.setIdleCheck(0);
        c.execute(
            u"CREATE TABLE IF NOT EXISTS failover (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(20)) "
            u"ENGINE=InnoDB DEFAULT CHARSET=tis620"_s);
        c.execute(u"INSERT INTO failover (txt) VALUES ('before')"_s);
        QCOMPARE(c.currentServer(), u"127.0.0.1:"_s + nodePorts().at(1));
        QVERIFY(cluster(u"stop-node"_s, 2));
        const auto restart = qScopeGuard([] { cluster(u"start-node"_s, 2); });
        c.execute(u"INSERT INTO failover (txt) VALUES ('after')"_s);
        QCOMPARE(c.reconnects(), 1);
        QCOMPARE(c.currentServer(), u"127.0.0.1:"_s + nodePorts().at(2));
        db::Connection node1;
        connectTo(node1, dbName, 1);
        QCOMPARE(testdb::scalar(node1, u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM failover"_s),
                 u"before,after"_s);
    }
};

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
