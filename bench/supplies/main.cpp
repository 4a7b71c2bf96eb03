// Fills one work group with 10,000 lots and 200,000 requisition lines, then times how long the
// requisition, dispensing and stock forms take to open (all their statements, fetching and grids),
// beside the mariadb command-line client running each form's main statement on the same server.
//
// Run through bench/supplies/run.sh, which starts a private server and passes its settings.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/common/BenchSupport.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/StatusBar.h"
#include "supplies/PaidU.h"
#include "supplies/ProductOrderU.h"
#include "supplies/StoreU.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

double bestOf(const std::function<void()> &run) {
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

double clientMs(const QByteArray &sql) {
    return bestOf([&] {
        QProcess p;
        p.start(u"mariadb"_s, {u"--defaults-extra-file="_s + env("VARNEL_BENCH_CLIENT_CNF"),
                               u"--default-character-set=tis620"_s, u"--batch"_s, env("VARNEL_BENCH_DB")});
        p.waitForStarted();
        p.write(sql + ";\n");
        p.closeWriteChannel();
        p.waitForFinished(-1);
        p.readAllStandardOutput();
        if (p.exitCode() != 0) qFatal("client failed: %s", p.readAllStandardError().constData());
    });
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

void report(const char *what, double formMs, double clientMs) {
    std::printf("%-44s form %8.1f ms   mariadb client %8.1f ms   ratio %.2f\n", what, formMs, clientMs,
                formMs / clientMs);
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDataModule1 dm(false);
    bench::openBenchDatabase(dm.slip);
    fill(dm.slip);

    ui::StatusBar bar;
    for (int i = 0; i < 8; ++i) bar.addPanel();
    ui::CurrentUser::attach(&bar);
    ui::CurrentUser::set(u"1111111111111"_s, u"ผู้ใช้ทดสอบ"_s, u"staff"_s, u"1"_s, {});

    QByteArray lotSql, openSql, storeSql;
    int lots = 0, batches = 0, stock = 0;
    const double order = bestOf([&] {
        TProductOrderFrm f;
        f.show();
        lotSql = f.ProductListQr.boundSql();
        lots = f.ProductListQr.recordCount();
    });
    const double paid = bestOf([&] {
        TPaidFrm f;
        f.show();
        openSql = f.GroupQr.boundSql();
        batches = f.GroupQr.recordCount();
    });
    const double store = bestOf([&] {
        TStoreFrm f;
        f.show();
        storeSql = f.ListQr.boundSql();
        stock = f.ListQr.recordCount();
    });
    std::printf("rows: %d lots offered, %d open requisitions, %d stock rows (best of %d runs)\n", lots,
                batches, stock, kRuns);
    report("ProductOrderFrm opening (lot list)", order, clientMs(lotSql));
    report("PaidFrm opening (open requisitions)", paid, clientMs(openSql));
    report("StoreFrm opening (stock on hand)", store, clientMs(storeSql));
    return 0;
}
