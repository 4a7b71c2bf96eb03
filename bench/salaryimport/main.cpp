// Writes a workbook of 5,000 staff rows x 79 columns, imports it through the import form (the
// all-or-nothing path: checks, batched inserts, normalisation, one transaction) into a private server,
// and times it beside LOAD DATA LOCAL INFILE of the same rows (tab-separated) followed by the same
// normalisation statement in one transaction, run by the mariadb client on the same server.
//
// Run through bench/salaryimport/run.sh, which starts a private server and passes its settings.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/common/BenchSupport.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "platform/xls/WorkbookWriter.h"
#include "salary/ImportExcel2U.h"
#include "salary/SalarySql.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5000;
constexpr int kRuns = 3;

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

// The text of cell (row, workbook column n) as the workbook and the tab-separated file hold it.
QString cell(int r, int n) {
    static const QStringList pnames{u"นาย"_s, u"นาง"_s, u"นางสาว"_s};
    switch (n) {
        case 1:
            return u"2569"_s;
        case 2:
            return u"12"_s;
        case 3:
            return u"3%1"_s.arg(540100000000LL + r * 7LL, 12, 10, QLatin1Char('0'));
        case 4:
            return pnames.at(r % 3);
        case 5:
            return u"ชื่อทดสอบ%1"_s.arg(r);
        case 6:
            return u"นามสกุลทดสอบ%1"_s.arg(r % 997);
        case 7:
            return u"กระทรวงมหาดไทย"_s;
        case 8:
            return u"กลุ่มงานบริหารทั่วไป %1"_s.arg(r % 40);
        case 9:
            return u"06"_s;
        case 10:
            return u"ธนาคารกรุงไทย"_s;
        case 11:
            return u"0521"_s;
        case 12:
            return u"สาขาแพร่"_s;
        case 13:
            return u"%1"_s.arg(1000000000LL + r * 13LL);
        default:
            break;
    }
    const QString column = salary::columns().at(n - 1);
    if (!salary::isAmount(column)) return n == 79 ? u"PR%1"_s.arg(r, 6, 10, QLatin1Char('0')) : QString();
    return QString::number((r * 131 + n * 977) % 5000000);  // satang
}

double bestOf(const std::function<void()> &prepare, const std::function<void()> &run) {
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void client(const QByteArray &sql) {
    QProcess p;
    p.start(u"mariadb"_s,
            {u"--defaults-extra-file="_s + env("VARNEL_BENCH_CLIENT_CNF"), u"--local-infile=1"_s,
             u"--default-character-set=utf8mb4"_s, u"--batch"_s, env("VARNEL_BENCH_DB")});
    p.waitForStarted();
    p.write(sql);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitCode() != 0) qFatal("client failed: %s", p.readAllStandardError().constData());
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDataModule1 dm(false);
    bench::openBenchDatabase(dm.slip);

    QTemporaryDir dir;
    const QString workbook = dir.filePath(u"month.xls"_s);
    const QString tsv = dir.filePath(u"month.tsv"_s);
    {
        QList<xls::WorkbookWriter::Column> columns;
        for (int n = 1; n <= 79; ++n)
            columns.append({u"Column%1"_s.arg(n), xls::WorkbookWriter::Format::General});
        xls::WorkbookWriter writer(workbook, columns, kRows, u"data"_s);
        QFile text(tsv);
        if (!text.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(tsv));
        for (int r = 0; r < kRows; ++r) {
            QVariantList cells;
            QStringList line;
            for (int n = 1; n <= 79; ++n) {
                const QString c = cell(r, n);
                const bool amount = n > 13 && salary::isAmount(salary::columns().at(n - 1));
                cells << (amount ? QVariant(c.toDouble()) : QVariant(c));
                line << c;
            }
            writer.addRow(cells);
            text.write(line.join(u'\t').toUtf8() + '\n');
        }
        writer.finish();
    }
    std::printf("workbook: %d rows x 79 columns, %.1f MB; tab-separated file %.1f MB\n", kRows,
                QFileInfo(workbook).size() / 1e6, QFileInfo(tsv).size() / 1e6);

    const auto empty = [&] { dm.slip.execute(u"TRUNCATE TABLE slip_data"_s); };
    const auto check = [&](const char *what) {
        db::Query q(dm.slip);
        q.setSql(u"SELECT COUNT(*) AS n, SUM(chk_score='Y') AS y, SUM(mn_78) AS total FROM slip_data"_s);
        q.open();
        if (q.asInt(u"n"_s) != kRows || q.asInt(u"y"_s) != kRows) qFatal("%s: rows missing", what);
        return q.asFloat(u"total"_s);
    };

    // The form: the workbook is loaded and counted first (as the operator does before Import), then
    // Import is timed; loading is timed on its own.
    ui::MessageRecorder rec;
    std::unique_ptr<TImportExcel2Frm> form;
    double loadMs = 1e18;
    const double formMs = bestOf(
        [&] {
            empty();
            rec.clear();
            form = std::make_unique<TImportExcel2Frm>();
            rec.fileAnswers.push_back(workbook);
            QElapsedTimer t;
            t.start();
            form->cxButtonEdit1Click();
            loadMs = std::min(loadMs, t.nsecsElapsed() / 1e6);
        },
        [&] { form->cxButton1Click(); });
    if (!rec.errors().isEmpty()) qFatal("import failed: %s", qPrintable(rec.errors().join(u" "_s)));
    const double formTotal = check("form");
    form.reset();

    QStringList columns = salary::columns();
    const QByteArray load = "START TRANSACTION;\nLOAD DATA LOCAL INFILE '" + tsv.toUtf8() +
                            "' INTO TABLE slip_data CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' (" +
                            columns.join(u',').toUtf8() + ");\n" + salary::normalisationStatement().toUtf8() +
                            ";\nCOMMIT;\n";
    const double loadDataMs = bestOf(empty, [&] { client(load); });
    const double loadTotal = check("LOAD DATA");
    if (qAbs(formTotal - loadTotal) > 0.005) qFatal("the two imports differ: %f %f", formTotal, loadTotal);

    std::printf("reading and counting the workbook (form)          %8.1f ms\n", loadMs);
    std::printf("Import through the form (5,000 rows)              %8.1f ms\n", formMs);
    std::printf("LOAD DATA LOCAL INFILE + normalisation (client)   %8.1f ms\n", loadDataMs);
    std::printf("ratio form / LOAD DATA %.2f (target <= 2.00), best of %d runs\n", formMs / loadDataMs,
                kRuns);
    return 0;
}
