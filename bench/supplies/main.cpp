// Fills one work group with 10,000 lots and 200,000 requisition lines, then times how long the
// requisition, dispensing and stock forms take to open (all their statements, fetching and grids: the
// program) beside the mariadb command-line client running each form's main statement on the same
// server (the anchor), alternately for several rounds, and prints both times and their ratio beside
// its goal. Before timing, the rows each form shows must be the client's rows: the same count and the
// same digest of every cell, or the benchmark stops.
//
//   bench_supplies [ROUNDS]    (5 rounds)
//
// Run through bench/supplies/run.sh, which starts a private server and passes its settings.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/common/BenchSupport.h"
#include "platform/core/Tis620.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/StatusBar.h"
#include "supplies/PaidU.h"
#include "supplies/ProductOrderU.h"
#include "supplies/StoreU.h"

using namespace Qt::StringLiterals;

namespace {

// The form does all the client does (the statement, every row fetched and decoded) and builds its
// grid besides; today it opens in 0.7 to 0.95 of the client's time, the client's process start being
// its head start. The goal: a form opens no slower than the bare client running its statement.
constexpr double kGoal = 1.00;

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

double msOf(const std::function<void()> &run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The client in batch mode, in the database's own character set as the forms' connection reads it;
// returns what it printed (tab-separated rows, no column names).
QByteArray client(const QByteArray &sql) {
    QProcess p;
    p.start(u"mariadb"_s, {u"--defaults-extra-file="_s + env("VARNEL_BENCH_CLIENT_CNF"),
                           u"--default-character-set=tis620"_s, u"--batch"_s, u"--skip-column-names"_s,
                           env("VARNEL_BENCH_DB")});
    p.waitForStarted();
    p.write(sql + ";\n");
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QByteArray rows = p.readAllStandardOutput();
    if (p.exitCode() != 0) qFatal("client failed: %s", p.readAllStandardError().constData());
    return rows;
}

// The client's rows as compared: their count and a digest of every cell, decoded from TIS-620 and
// with the batch mode's escapes undone ("NULL" is a NULL).
QString clientRows(const QByteArray &printed) {
    bench::Digest digest;
    int rows = 0;
    for (const QByteArray &line : printed.split('\n')) {
        if (line.isEmpty()) continue;
        ++rows;
        for (const QByteArray &cell : line.split('\t')) {
            if (cell == "NULL") {
                digest.addNull();
                continue;
            }
            QByteArray raw;
            for (qsizetype i = 0; i < cell.size(); ++i) {
                if (cell[i] != '\\' || i + 1 == cell.size()) {
                    raw += cell[i];
                    continue;
                }
                const char c = cell[++i];
                raw += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
            }
            digest.add(tis620::decode(raw));
        }
    }
    return u"%1 rows, digest %2"_s.arg(rows).arg(digest.hex());
}

// The rows a form's list holds, as compared with the client's.
QString formRows(const db::Dataset &q) {
    bench::Digest digest;
    const int columns = int(q.fields().size());
    for (int r = 0; r < q.recordCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!q.value(r, c))
                digest.addNull();
            else
                digest.add(q.text(r, c));
        }
    }
    return u"%1 rows, digest %2"_s.arg(q.recordCount()).arg(digest.hex());
}

void fill(db::Connection &c) {
    std::puts("filling: 10,000 lots and 200,000 requisition lines in work group 1 ...");
    std::fflush(stdout);
    const QStringList statements{
        u"INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดทดสอบ', 'สนจ.')"_s,
        u"INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES "
        "(1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์')"_s,
        u"INSERT INTO product_group (product_group_id, product_group_name, product_group_status) "
        "SELECT seq, CONCAT('กลุ่มวัสดุ ', seq), 'Y' FROM seq_1_to_20"_s,
        u"INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, "
        u"product_status) "
        "SELECT seq, 1 + seq % 20, CONCAT('วัสดุสำนักงาน รายการที่ ', seq), 'ชิ้น', 'Y' FROM seq_1_to_500"_s,
        u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id) "
        "SELECT LPAD(seq, 13, '1'), CONCAT('ผู้ใช้ทดสอบ คนที่ ', seq), 'user', 'Y', 1 FROM seq_1_to_200"_s,
        u"INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, member, sn_year, at_monney) "
        "SELECT seq, 1, 1 + seq % 500, '1111111111111', '2026-01-01' + INTERVAL seq % 300 DAY, 40, '', 2026, "
        "IF(seq % 2, 'งบกลุ่มจังหวัดฯ', 'งบบริหารงานจังหวัดฯ') FROM seq_1_to_10000"_s,
        u"INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) "
        "SELECT CONCAT('2026', LPAD(1 + (seq DIV 20) % 12, 2, '0'), '01-', LPAD(seq DIV 20, 6, '0')), "
        "'2026-01-01' + INTERVAL (seq DIV 20) % 300 DAY, 1, LPAD(1 + (seq DIV 20) % 200, 13, '1'), "
        "1 + seq % 10000, 1, IF(seq DIV 20 % 2, NULL, '2222222222222'), "
        "IF(seq DIV 20 % 2, NULL, '2026-06-01') FROM seq_1_to_200000"_s,
        u"ANALYZE TABLE opitems, opitems_order, product_main_list, user_regist"_s,
    };
    for (const QString &s : statements) c.execute(s);
}

// What a form ran and showed: its list's statement and rows.
struct Shown {
    QByteArray sql;
    QString rows;
};

// One form: opened once to read what it shows and the statement it ran (checked against the client),
// then timed against the client in alternating rounds, reading nothing back (open(false)).
bool compare(const char *what, int rounds, const std::function<Shown(bool read)> &open) {
    const Shown first = open(true);
    const QByteArray sql = first.sql;
    bench::checkSameOutput(qPrintable(QString::fromLatin1(what) + u": rows and cells"_s),
                           clientRows(client(sql)), first.rows);
    const bench::Alternation a = bench::alternate(
        rounds, [&] { return msOf([&] { client(sql); }); }, [&] { return msOf([&] { open(false); }); });
    return bench::printComparison(what, "mariadb client, same statement", "form opening", a, kGoal);
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    std::printf(
        "Supplies forms opening on one work group of 10,000 lots and 200,000 requisition lines.\n"
        "anchor: the mariadb client running the form's main statement (process start to its last\n"
        "row printed); program: the form built and shown (offscreen) with all its statements, rows\n"
        "and grids. Wall-clock time, the same private server.\n\n");
    TDataModule1 dm;
    bench::openBenchDatabase(dm.slip);
    fill(dm.slip);

    ui::StatusBar bar;
    for (int i = 0; i < 8; ++i) bar.addPanel();
    ui::CurrentUser::attach(&bar);
    ui::CurrentUser::set(u"1111111111111"_s, u"ผู้ใช้ทดสอบ"_s, u"staff"_s, u"1"_s, {});

    bool met = compare("ProductOrderFrm opening (lot list)", rounds, [](bool read) {
        TProductOrderFrm f;
        f.show();
        return read ? Shown{f.ProductListQr.boundSql(), formRows(f.ProductListQr)} : Shown{};
    });
    met = compare("PaidFrm opening (open requisitions)", rounds,
                  [](bool read) {
                      TPaidFrm f;
                      f.show();
                      return read ? Shown{f.GroupQr.boundSql(), formRows(f.GroupQr)} : Shown{};
                  }) &&
          met;
    met = compare("StoreFrm opening (stock on hand)", rounds,
                  [](bool read) {
                      TStoreFrm f;
                      f.show();
                      return read ? Shown{f.ListQr.boundSql(), formRows(f.ListQr)} : Shown{};
                  }) &&
          met;
    return met ? 0 : 1;
}
