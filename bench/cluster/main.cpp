// Requisition saves from four workstations at once, each a connection of its own on its own thread,
// all drawing one unit at a time from the same two lots: on one server (the anchor), and on a
// three-node cluster with the workstations spread over the nodes (the program), where two saves
// from one lot on two nodes conflict at commit and the runner saves the loser again. Fixed inputs,
// rounds alternating between the two; each round's output is checked (every save stored once, each
// lot's balance exact) and must be the same on both sides.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <thread>

#include "bench/common/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "supplies/core/Requisitions.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kWorkstations = 4;
constexpr int kSavesEach = 150;
constexpr qlonglong kLots = 2, kLotQty = 100000;

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

void point(db::Connection &c, const QString &server) {
    c.setServer(server);
    c.setUser(env("VARNEL_BENCH_USER"));
    c.setPassword(env("VARNEL_BENCH_PASSWORD"));
    c.setDatabase(env("VARNEL_BENCH_DB"));
    c.open();
}

QString scalar(db::Connection &c, const QString &sql) {
    db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QString() : q.text(0, 0);
}

constexpr int kRounds = 5;
// Certification round trips between the nodes and the saves run again cost time; the cluster is
// there for availability. A round taking more than this many times one server's would be a fault.
constexpr double kGoal = 4.0;

struct Figures {
    double ms = 0;
    int busy = 0;    // saves that stayed busy after the runner's attempts and were tried again
    QString output;  // what was stored: saves and each lot's balance
};

// servers: one entry per workstation.
Figures run(const QStringList &servers) {
    db::Connection setup;
    point(setup, servers.first());
    setup.execute(u"DELETE FROM opitems_order"_s);
    setup.execute(u"DELETE FROM opitems"_s);
    setup.execute(u"DELETE FROM product_main_list"_s);
    setup.execute(u"DELETE FROM product_group"_s);
    setup.execute(
        u"INSERT INTO product_group (product_group_id, product_group_name, product_group_status) "
        u"VALUES (1, 'วัสดุสำนักงาน', 'Y')"_s);
    setup.execute(
        u"INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, "
        u"product_status) VALUES (1, 1, 'กระดาษ A4', 'รีม', 'Y')"_s);
    for (qlonglong lot = 1; lot <= kLots; ++lot)
        setup.execute(
            u"INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year) VALUES "
            u"(%1, 1, 1, '2222222222222', '2026-11-01', %2, 2027)"_s.arg(lot)
                .arg(kLotQty));

    std::atomic<int> ready{0}, busy{0}, failed{0};
    QElapsedTimer timer;
    const auto workstation = [&](int n) {
        try {
            db::Connection c;
            point(c, servers.at(n));
            const supplies::Requester who{u"11111111111%1"_s.arg(n, 2, 10, QLatin1Char('0')), u"1"_s};
            if (++ready == kWorkstations) timer.start();
            while (ready.load() < kWorkstations) std::this_thread::yield();
            for (int i = 0; i < kSavesEach;) {
                try {
                    const supplies::NewLine line{u"20261213-%1"_s.arg(n), QDate(2026, 12, 13), 1 + i % kLots,
                                                 1};
                    if (supplies::addLine(c, who, line).result != supplies::SaveResult::Saved) ++failed;
                    ++i;
                } catch (const db::DbError &e) {
                    if (!db::isConflict(e)) throw;
                    ++busy;
                }
            }
        } catch (...) {
            ++failed;
        }
    };
    std::vector<std::thread> threads;
    for (int n = 0; n < kWorkstations; ++n) threads.emplace_back(workstation, n);
    for (auto &t : threads) t.join();

    Figures f;
    f.busy = busy;
    f.ms = double(timer.nsecsElapsed()) / 1e6;
    f.output = u"%1 saves stored, %2 refused"_s.arg(scalar(setup, u"SELECT COUNT(*) FROM opitems_order"_s))
                   .arg(failed.load());
    for (qlonglong lot = 1; lot <= kLots; ++lot)
        f.output += u", lot %1 holds %2"_s.arg(lot).arg(supplies::lotBalance(setup, lot));
    return f;
}
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString single = env("VARNEL_BENCH_SINGLE");
    const QStringList nodes = env("VARNEL_BENCH_NODES").split(u',', Qt::SkipEmptyParts);
    if (single.isEmpty() || nodes.size() != 3) {
        out << "run through bench/cluster/run.sh\n";
        return 2;
    }
    QStringList onOne, spread;
    for (int n = 0; n < kWorkstations; ++n) {
        onOne << single;
        // Each workstation lists every node, starting at its own.
        QStringList list;
        for (int k = 0; k < 3; ++k) list << nodes.at((n + k) % 3);
        spread << list.join(u',');
    }
    const int total = kWorkstations * kSavesEach;
    QString expected = u"%1 saves stored, 0 refused"_s.arg(total);
    for (qlonglong lot = 1; lot <= kLots; ++lot)
        expected += u", lot %1 holds %2"_s.arg(lot).arg(kLotQty - total / kLots);
    std::printf(
        "requisition saves: %d workstations x %d saves from %lld shared lots, on one server "
        "(anchor) and spread over three nodes (program)\n",
        kWorkstations, kSavesEach, kLots);
    int busyOne = 0, busyThree = 0;
    const auto side = [&](const QStringList &servers, int &busy, const char *what) {
        const Figures f = run(servers);
        bench::checkSameOutput(what, expected, f.output);
        busy += f.busy;
        return f.ms;
    };
    const bench::Alternation a = bench::alternate(
        kRounds, [&] { return side(onOne, busyOne, "one server's stored rows"); },
        [&] { return side(spread, busyThree, "the cluster's stored rows"); });
    const bool met = bench::printComparison("time for all the saves", "one server", "three nodes", a, kGoal);
    const bench::Spread one = bench::spreadOf(a.anchor), three = bench::spreadOf(a.program);
    std::printf(
        "  saves per second (medians): one server %.1f, three nodes %.1f; saves tried again after "
        "the runner's attempts: %d and %d\n",
        total / one.median * 1000, total / three.median * 1000, busyOne, busyThree);
    return met ? 0 : 1;
}
