// Writes a workbook of 5,000 staff rows x 79 columns and imports it through the import form (the
// all-or-nothing path: checks, batched inserts, normalisation, one transaction) into a private server,
// timed from opening the workbook (reading and counting it, then Import), beside LOAD DATA LOCAL INFILE
// of the same rows (tab-separated) followed by the same normalisation statement in one transaction,
// run by the mariadb client on the same server. The two run alternately, several rounds; both must
// leave the same rows behind (count, sums of amount columns, a digest of the text columns).
//
// Run through bench/salaryimport/run.sh, which starts a private server and passes its settings.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/common/BenchSupport.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "platform/xls/WorkbookWriter.h"
#include "salary/ImportExcel2U.h"
#include "salary/core/SalarySql.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5000;
constexpr int kRounds = 7;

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
    TDataModule1 dm;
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
    std::printf(
        "Salary import through the form, timed from opening the workbook (reading and counting it,\n"
        "then Import: checks, batched inserts, normalisation, one transaction), beside LOAD DATA\n"
        "LOCAL INFILE of the same rows and the same normalisation in one transaction (mariadb client).\n");
    std::printf("workbook: %d rows x 79 columns, %.1f MB; tab-separated file %.1f MB\n", kRows,
                QFileInfo(workbook).size() / 1e6, QFileInfo(tsv).size() / 1e6);

    const auto empty = [&] { dm.slip.execute(u"TRUNCATE TABLE slip_data"_s); };
    // What an import left: rows, rows normalised, sums of several amount columns, and a digest of
    // every column's stored text read back in cid order.
    const auto outcome = [&] {
        db::Query q(dm.slip);
        q.setSql(
            u"SELECT COUNT(*) AS n, SUM(chk_score='Y') AS y, SUM(mn_14) AS a, SUM(mn_27) AS b, "
            "SUM(mn_44) AS c, SUM(mn_78) AS d FROM slip_data"_s);
        q.open();
        if (q.asInt(u"n"_s) != kRows || q.asInt(u"y"_s) != kRows) qFatal("rows missing after an import");
        QString out = u"rows %1, normalised %2, sums"_s.arg(q.asInt(u"n"_s)).arg(q.asInt(u"y"_s));
        for (const QString &f : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) out += u" "_s + q.asString(f);
        const QStringList &stored = salary::columns();  // amounts too, as the normalisation left them
        db::Query t(dm.slip);
        t.setSql(u"SELECT "_s + stored.join(u',') + u" FROM slip_data ORDER BY cid"_s);
        t.open();
        bench::Digest digest;
        for (; !t.eof(); t.next())
            for (const QString &c : stored) {
                if (t.isNull(c))
                    digest.addNull();
                else
                    digest.add(t.asString(c));
            }
        return out + u", columns "_s + digest.hex();
    };

    QStringList columns = salary::columns();
    const QByteArray load = "START TRANSACTION;\nLOAD DATA LOCAL INFILE '" + tsv.toUtf8() +
                            "' INTO TABLE slip_data CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' (" +
                            columns.join(u',').toUtf8() + ");\n" + salary::normalisationStatement().toUtf8() +
                            ";\nCOMMIT;\n";
    QString anchorOut, programOut;
    const auto anchor = [&] {
        empty();
        QElapsedTimer t;
        t.start();
        client(load);
        const double ms = t.nsecsElapsed() / 1e6;
        const QString out = outcome();
        if (!anchorOut.isEmpty() && out != anchorOut) qFatal("LOAD DATA left different rows this round");
        anchorOut = out;
        return ms;
    };

    // The form as the operator uses it: the workbook chosen (read and counted), then Import.
    ui::MessageRecorder rec;
    const auto program = [&] {
        empty();
        rec.clear();
        auto form = std::make_unique<TImportExcel2Frm>();
        rec.fileAnswers.push_back(workbook);
        QElapsedTimer t;
        t.start();
        form->cxButtonEdit1Click();
        form->cxButton1Click();
        const double ms = t.nsecsElapsed() / 1e6;
        if (!rec.errors().isEmpty()) qFatal("import failed: %s", qPrintable(rec.errors().join(u" "_s)));
        const QString out = outcome();
        if (!programOut.isEmpty() && out != programOut) qFatal("the import left different rows this round");
        programOut = out;
        return ms;
    };

    const bench::Alternation a = bench::alternate(kRounds, anchor, program);
    bench::checkSameOutput("rows, sums and every column", anchorOut, programOut);
    bench::printComparison("salary import of 5,000 rows x 79 columns", "LOAD DATA + normalisation (client)",
                           "open workbook + Import (form)", a, 1.20);
    return 0;
}
