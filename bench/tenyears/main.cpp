// Times every path a person waits on in a database of one year and in one of ten years of the same
// office (bench/tenyears/generate.py; the last year is the same in both), alternately for several
// rounds, and prints the growth (10 years / 1 year) beside its goal. Where the result itself does not
// grow (one month's slips, one day's agenda, the batches waiting for dispensing), the path must not
// either: at most 1.3 times. Where the result is the history itself (a person's documents, the stock
// that sums every lot), the growth is printed without a goal. Before timing, each path of the first
// kind must return the same rows from both databases, or the benchmark stops.
//
//   bench_tenyears DB1 DB10 [ROUNDS]    (5 rounds)
//
// Run through bench/tenyears/run.sh, which builds both databases on a private server.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "agenda/core/AgendaSql.h"
#include "bench/common/BenchSupport.h"
#include "documents/core/DocumentsSql.h"
#include "platform/db/Query.h"
#include "salary/core/PrintSql.h"
#include "salary/core/Publication.h"
#include "supplies/core/Reports.h"
#include "supplies/core/Requisitions.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kGoal = 1.30;

// One path: the statement a form runs (every row fetched and decoded, as the form's grid reads
// them), or a service's whole work.
struct Path {
    const char *name;
    bool resultGrows;                              // the result is the history: no goal
    std::function<QString(db::Connection &)> run;  // returns a digest of what it read
    // Where only part of a run is the person's wait: that part's milliseconds (otherwise the run's).
    std::function<double(db::Connection &)> timed = {};
};

// `only`: the one column compared, in sorted order, where the statement's other columns come from
// any row of a group (GROUP BY with loose columns) and rows of equal sort keys come in any order,
// both of which the plan may choose differently.
QString readAll(db::Connection &c, const db::SqlText &sql, const QString &only = {}) {
    db::Query q(c);
    q.setSql(sql);
    q.open();
    QStringList cells;
    const int column = only.isEmpty() ? -1 : q.fieldIndex(only);
    for (int r = 0; r < q.recordCount(); ++r)
        for (int f = 0; f < q.fields().size(); ++f)
            if (column < 0 || f == column) cells << q.text(r, f);
    if (column >= 0) cells.sort();
    bench::Digest digest;
    for (const QString &cell : std::as_const(cells)) digest.add(cell);
    return QString::number(q.recordCount()) + u' ' + digest.hex();
}

db::SqlText projectRegister(db::Connection &c) {
    db::SqlText sql(c);
    sql.lit(u"SELECT * FROM regist_project");
    return sql;
}

// Milliseconds per run of `run`, over `times` runs.
double msOf(const std::function<void()> &run, int times) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < times; ++i) run();
    return t.nsecsElapsed() / 1e6 / times;
}

// How many runs make a measurement of at least 50 ms, so that a path of a fraction of a millisecond
// is not measured in the clock's and the scheduler's noise.
int runsFor(const std::function<void()> &run) {
    const double once = msOf(run, 1);
    return std::clamp(int(50.0 / std::max(once, 0.01)), 1, 1000);
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_tenyears DB1 DB10 [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() > 3 ? args.at(3).toInt() : 5;
    db::Connection one, ten;
    qputenv("VARNEL_BENCH_DB", args.at(1).toUtf8());
    bench::openBenchDatabase(one);
    qputenv("VARNEL_BENCH_DB", args.at(2).toUtf8());
    bench::openBenchDatabase(ten);

    // The last month published, its first division, one work group, one of its people.
    const salary::SlipFilter month{u"2569"_s, u"พศจิกายน"_s, u"สำนักงานจังหวัด"_s, {}};
    const QString group = u"1"_s;
    const QString person = [&] {
        db::Query q(one);
        q.setSql(u"SELECT cid FROM doc_regist WHERE org_sub_id = 1 ORDER BY doc_regist_id LIMIT 1"_s);
        q.open();
        return q.text(0, 0);
    }();

    const std::vector<Path> paths{
        {"slips: divisions of a month", false,
         [&](db::Connection &c) { return readAll(c, salary::divisionsSql(c, month.year, month.month)); }},
        {"slips: members of a division's month", false,
         [&](db::Connection &c) { return readAll(c, salary::memberListSql(c, month)); }},
        {"slips: slips of a division's month", false,
         [&](db::Connection &c) { return readAll(c, salary::slipSql(c, month)); }},
        {"publication of a month (2,000 rows)", false,
         [&](db::Connection &c) {
             // Published and then rolled back, so every round publishes the same rows.
             auto tx = c.transaction();
             const salary::PublishOutcome out = salary::publishPending(c, salary::Unsigned::Allow);
             return QString::number(out.rows);
         },
         [&](db::Connection &c) {
             // Up to the commit: the rollback that lets the next round publish the same rows is the
             // benchmark's own work (undoing 2,000 rows of larger indexes), not the person's wait.
             auto tx = c.transaction();
             double ms = 0;
             QElapsedTimer t;
             t.start();
             salary::publishPending(c, salary::Unsigned::Allow, {}, [&] { ms = t.nsecsElapsed() / 1e6; });
             return ms;
         }},
        {"agenda of a day", false,
         [&](db::Connection &c) {
             return readAll(c, agenda::agendaSql(c, QDate(2026, 6, 15), true, {}, false));
         }},
        {"dispensing: batches waiting", false,
         [&](db::Connection &c) {
             return readAll(c, supplies::openRequisitionsSql(c, group, true), u"vn"_s);
         }},
        {"requisition: lots with a balance", true,
         [&](db::Connection &c) { return readAll(c, supplies::lotListSql(c, group)); }},
        {"stock on hand of a work group", true,
         [&](db::Connection &c) { return readAll(c, supplies::storeListSql(c, group, {})); }},
        {"documents: a person's list", true,
         [&](db::Connection &c) { return readAll(c, documents::registListSql(c, group, person)); }},
        {"documents: due for disposal", true,
         [&](db::Connection &c) {
             return readAll(c, documents::disposalListSql(c, group, QDate(2026, 12, 31)));
         }},
        {"projects: the register", true, [&](db::Connection &c) { return readAll(c, projectRegister(c)); }},
    };

    std::printf(
        "growth of each path from 1 to 10 years (median of %d rounds, alternating); goal <= %.2f\n"
        "where the result does not grow\n\n",
        rounds, kGoal);
    std::printf("%-40s %10s %10s %8s   %s\n", "path", "1 year ms", "10 years", "growth", "goal");
    bool allMet = true;
    for (const Path &path : paths) {
        const QString a = path.run(one), b = path.run(ten);  // warm both, and compare
        if (!path.resultGrows && a != b) {
            std::printf("output check FAILED: %s\n  1 year:   %s\n  10 years: %s\n", path.name, qPrintable(a),
                        qPrintable(b));
            return 1;
        }
        const int runs = runsFor([&] { path.run(one); });
        const auto measure = [&](db::Connection &c) {
            if (!path.timed) return msOf([&] { path.run(c); }, runs);
            double sum = 0;
            for (int i = 0; i < runs; ++i) sum += path.timed(c);
            return sum / runs;
        };
        const bench::Alternation times = bench::alternate(
            rounds, [&] { return measure(one); }, [&] { return measure(ten); });
        const bench::Spread x = bench::spreadOf(times.anchor), y = bench::spreadOf(times.program);
        const double growth = bench::spreadOf(times.ratio).median;
        const bool met = path.resultGrows || growth <= kGoal;
        allMet = allMet && met;
        std::printf("%-40s %10.1f %10.1f %7.2fx   %s\n", path.name, x.median, y.median, growth,
                    path.resultGrows ? "none: the result is the history"
                    : met            ? "<= 1.30 met"
                                     : "<= 1.30 NOT MET");
        std::fflush(stdout);
    }
    return allMet ? 0 : 1;
}
