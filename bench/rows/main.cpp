// Fills slip_data with 5,000 fixed staff rows (Thai names, banks and deduction texts, amounts, a few
// NULLs) and reads them with the check form's own statement for the rows of a period, two ways:
//   dataset  through db::Dataset as the form does: open it, then every cell as the grid shows it
//            (fieldText);
//   client   through the bare MariaDB client library: mysql_real_connect with the same character
//            set, mysql_store_result, every field turned into a QString by the same TIS-620 decode.
// Each measurement runs in a child process of its own, so that its peak memory is its own. Both sides
// digest every cell afterwards (outside the timing) and the benchmark stops if the digests differ.
//
//   bench_rows                     alternating rounds of both, the ratios beside their goals
//   bench_rows run dataset|client N    one measurement, one line: mode N ms baseKB peakKB digest
//
// Run through bench/rows/run.sh, which starts a private server and passes its settings.
#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

#include "bench/common/BenchSupport.h"
#include "platform/core/Tis620.h"
#include "platform/db/Dataset.h"
#include "salary/core/SalarySql.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5000;
constexpr int kRounds = 7;
constexpr double kGoal = 1.5;
const char *const kSqlVariable = "VARNEL_BENCH_ROWS_SQL";

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

// One INSERT ... SELECT over a sequence: every value follows from the row number, so every run
// holds the same rows.
void fill(db::Connection &c) {
    QStringList names, values;
    for (const QString &column : salary::columns()) {
        names << column;
        const int n = column.startsWith(u"mn_"_s) ? column.mid(3).toInt() : 0;
        QString v;
        if (column == u"pay_year"_s)
            v = u"'2569'"_s;
        else if (column == u"pay_month"_s)
            v = u"'12'"_s;
        else if (column == u"cid"_s)
            v = u"CONCAT('3', LPAD(540100000000 + seq * 7, 12, '0'))"_s;
        else if (column == u"pname"_s)
            v = u"ELT(1 + seq % 3, 'นาย', 'นาง', 'นางสาว')"_s;
        else if (column == u"fname"_s)
            v = u"CONCAT('ชื่อทดสอบ', seq)"_s;
        else if (column == u"lname"_s)
            v = u"CONCAT('นามสกุลทดสอบ', seq % 997)"_s;
        else if (column == u"ministry"_s)
            v = u"'กระทรวงมหาดไทย'"_s;
        else if (column == u"department"_s)
            v = u"CONCAT('กลุ่มงานบริหารทั่วไป ', seq % 40)"_s;
        else if (column == u"bank_hcode"_s)
            v = u"'06'"_s;
        else if (column == u"bank_hname"_s)
            v = u"'ธนาคารกรุงไทย'"_s;
        else if (column == u"bank_scode"_s)
            v = u"'0521'"_s;
        else if (column == u"bank_sname"_s)
            v = u"IF(seq % 2, 'สาขาแพร่', 'สาขาถนนเจริญเมือง แพร่')"_s;
        else if (column == u"bank_sn"_s)
            v = u"LPAD(seq * 13, 10, '0')"_s;
        else if (n == 79)
            v = u"CONCAT('PR', LPAD(seq, 6, '0'))"_s;
        else if (salary::isAmount(column))
            v = u"IF((seq + %1) % 4 = 0, CAST(((seq * 131 + %1 * 977) % 5000000) / 100 AS DECIMAL(12,2)), '0.00')"_s
                    .arg(n);
        else  // the deduction texts: mostly empty, some named, a few NULL
            v = u"IF(seq % 11 = 0, NULL, IF((seq + %1) % 5 = 0, 'ค่าบ้านพักราชการ', ''))"_s.arg(n);
        values << v;
    }
    names << u"chk_score"_s;
    values << u"'Y'"_s;
    c.execute(u"INSERT INTO slip_data (%1) SELECT %2 FROM seq_1_to_%3"_s
                  .arg(names.join(u", "_s), values.join(u", "_s))
                  .arg(kRows));
}

struct Figures {
    double ms = 0;
    long baseKb = 0, peakKb = 0;
    QString digest;
    qsizetype cells = 0;
};

// Through the dataset, as the check form opens its rows and the grid shows them.
Figures readDataset(const QByteArray &sql) {
    db::Connection connection;
    bench::openBenchDatabase(connection);
    db::Dataset rows(connection);
    rows.setSql(salary::periodRowsStatement());
    rows.setParam(u"pay_year"_s, u"2569"_s);
    rows.setParam(u"pay_month"_s, u"12"_s);
    if (rows.boundSql() != sql) qFatal("the dataset binds another statement");
    Figures f;
    f.baseKb = bench::peakKb();
    QElapsedTimer timer;
    timer.start();
    rows.open();
    const int columns = int(rows.fields().size());
    qsizetype chars = 0;
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int c = 0; c < columns; ++c) chars += rows.fieldText(r, c).size();
    f.ms = timer.nsecsElapsed() / 1e6;
    f.peakKb = bench::peakKb();
    bench::Digest digest;
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            if (rows.isNull(r, c))
                digest.addNull();
            else
                digest.add(rows.fieldText(r, c));
            ++f.cells;
        }
    f.digest = digest.hex();
    if (chars < 0) std::puts("");  // keeps the timed reading from being optimised away
    return f;
}

// The client library alone: the whole result stored, each field turned into a QString.
Figures readClient(const QByteArray &sql) {
    MYSQL *m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "tis620");
    const QByteArray user = env("VARNEL_BENCH_USER").toUtf8(),
                     password = env("VARNEL_BENCH_PASSWORD").toUtf8(),
                     database = env("VARNEL_BENCH_DB").toUtf8();
    if (!mysql_real_connect(m, "127.0.0.1", user.constData(), password.constData(), database.constData(),
                            static_cast<unsigned int>(env("VARNEL_BENCH_PORT").toInt()), nullptr, 0))
        qFatal("connect: %s", mysql_error(m));
    Figures f;
    f.baseKb = bench::peakKb();
    QElapsedTimer timer;
    timer.start();
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        qFatal("query: %s", mysql_error(m));
    MYSQL_RES *res = mysql_store_result(m);
    if (!res) qFatal("store: %s", mysql_error(m));
    const unsigned int columns = mysql_num_fields(res);
    qsizetype chars = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *lengths = mysql_fetch_lengths(res);
        for (unsigned int c = 0; c < columns; ++c)
            if (row[c]) chars += tis620::decode(row[c], qsizetype(lengths[c])).size();
    }
    f.ms = timer.nsecsElapsed() / 1e6;
    f.peakKb = bench::peakKb();
    bench::Digest digest;
    mysql_data_seek(res, 0);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *lengths = mysql_fetch_lengths(res);
        for (unsigned int c = 0; c < columns; ++c) {
            if (row[c])
                digest.add(tis620::decode(row[c], qsizetype(lengths[c])));
            else
                digest.addNull();
            ++f.cells;
        }
    }
    f.digest = digest.hex();
    mysql_free_result(res);
    mysql_close(m);
    if (chars < 0) std::puts("");
    return f;
}

int runOne(const QString &mode, int n) {
    const QByteArray sql = qgetenv(kSqlVariable);
    const Figures f = mode == u"client"_s ? readClient(sql) : readDataset(sql);
    if (f.cells != qsizetype(n) * 81) qFatal("%s read %lld cells", qPrintable(mode), qlonglong(f.cells));
    QTextStream(stdout) << mode << ' ' << n << ' ' << QString::number(f.ms, 'f', 2) << ' ' << f.baseKb << ' '
                        << f.peakKb << ' ' << f.digest << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"run"_s) return runOne(args[2], args[3].toInt());

    QTextStream out(stdout);
    {
        db::Connection connection;
        bench::openBenchDatabase(connection);
        fill(connection);
        db::Query statement(connection);
        statement.setSql(salary::periodRowsStatement());
        statement.setParam(u"pay_year"_s, u"2569"_s);
        statement.setParam(u"pay_month"_s, u"12"_s);
        // The children send the same bytes; the dataset's child checks that it binds them too.
        qputenv(kSqlVariable, statement.boundSql());
    }
    out << "The check form's rows of one period: " << kRows << " rows x 81 columns of slip_data.\n"
        << "dataset: db::Dataset opened, every cell read as the grid shows it; client: the bare client\n"
        << "library, mysql_store_result, every field decoded into a QString. Each run is a child "
           "process.\n\n";
    out.flush();

    QString anchorDigest, programDigest;
    std::vector<double> anchorKb, programKb, anchorPeak, programPeak;
    bool failed = false;
    const auto measure = [&](const QString &mode, QString &digest, std::vector<double> &kb,
                             std::vector<double> &peak) {
        const QStringList f = bench::runChild(mode, kRows, 6, out);
        if (f.isEmpty()) {
            failed = true;
            return 0.0;
        }
        digest = f[5];
        kb.push_back(f[4].toDouble() - f[3].toDouble());
        peak.push_back(f[4].toDouble());
        return f[2].toDouble();
    };
    // One run of each first, so that no round is timed on a cold server cache.
    measure(u"client"_s, anchorDigest, anchorKb, anchorPeak);
    measure(u"dataset"_s, programDigest, programKb, programPeak);
    if (failed) return 1;
    bench::checkSameOutput("every cell of the rows", anchorDigest, programDigest);
    anchorKb.clear(), programKb.clear(), anchorPeak.clear(), programPeak.clear();

    const bench::Alternation time = bench::alternate(
        kRounds, [&] { return measure(u"client"_s, anchorDigest, anchorKb, anchorPeak); },
        [&] { return measure(u"dataset"_s, programDigest, programKb, programPeak); });
    if (failed) return 1;
    bench::checkSameOutput("every cell of the rows (last round)", anchorDigest, programDigest);

    // Memory is what the reading added to the child's peak: its peak resident size at the end less
    // its peak just before the statement was sent (Qt started and one session open, the same state
    // on both sides). The whole peaks, a few megabytes of program and libraries larger on both
    // sides, are printed after it.
    bench::Alternation memory;
    memory.anchor = anchorKb;
    memory.program = programKb;
    for (size_t i = 0; i < anchorKb.size(); ++i)
        memory.ratio.push_back(anchorKb[i] > 0 ? programKb[i] / anchorKb[i] : 0);

    std::puts("");
    const bool timeMet =
        bench::printComparison("time to read every cell", "client library", "db::Dataset", time, kGoal, "ms");
    const bool memoryMet = bench::printComparison("peak memory added by the reading", "client library",
                                                  "db::Dataset", memory, kGoal, "KB");
    const bench::Spread a = bench::spreadOf(anchorPeak), p = bench::spreadOf(programPeak);
    std::printf(
        "whole peak resident size, median: client library %.0f KB, db::Dataset %.0f KB (ratio %.2f)\n",
        a.median, p.median, a.median > 0 ? p.median / a.median : 0);
    std::printf("goals %s\n", timeMet && memoryMet ? "met" : "NOT MET");
    return 0;
}
