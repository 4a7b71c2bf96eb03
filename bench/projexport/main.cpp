// bench_projexport write OUT.xls ROWS      writes ROWS project rows (24 columns) through the workbook
//                                          writer; prints the time taken and the process's peak RSS
// bench_projexport repeat OUT.xls ROWS    the same with the texts of 100 rows repeated, which tells
//                                          the shared string table's part of the memory
// bench_projexport csv OUT.csv ROWS        writes the same rows as CSV (UTF-8), the input of the
//                                          spreadsheet-program conversion that run.sh times beside it
// The rows are those of the annual project export: codes, Thai texts (one project text per row, as
// in the register) and amounts.
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "bench/common/BenchSupport.h"
#include "platform/xls/WorkbookWriter.h"

using namespace Qt::StringLiterals;
using xls::WorkbookWriter;

namespace {

const QStringList kIssues{u"ประเด็นที่ 1 เกษตรปลอดภัยและมูลค่าสูง"_s, u"ประเด็นที่ 2 การท่องเที่ยวเชิงสร้างสรรค์"_s,
                          u"ประเด็นที่ 3 คุณภาพชีวิตและสังคม"_s, u"ประเด็นที่ 4 ทรัพยากรธรรมชาติและสิ่งแวดล้อม"_s};
const QStringList kMainProjects{u"พัฒนาแหล่งน้ำเพื่อการเกษตร"_s, u"ส่งเสริมเกษตรอินทรีย์"_s, u"พัฒนาแหล่งท่องเที่ยวชุมชน"_s,
                                u"ถนนเชื่อมโยงการค้า"_s, u"ป้องกันภัยพิบัติ"_s};
const QStringList kDistricts{u"เมืองแพร่"_s, u"ร้องกวาง"_s, u"ลอง"_s,  u"สูงเม่น"_s,
                             u"เด่นชัย"_s,   u"สอง"_s,     u"วังชิ้น"_s, u"หนองม่วงไข่"_s};
const QStringList kSources{u"งบจังหวัด"_s, u"งบกระทรวง/กรม"_s, u"งบองค์กรปกครองส่วนท้องถิ่น"_s};

QList<WorkbookWriter::Column> columns() {
    using F = WorkbookWriter::Format;
    QList<WorkbookWriter::Column> c{
        {u"รหัสโครงการ"_s, F::Integer},   {u"โครงการปีงบฯ"_s, F::General}, {u"ประเด็นการพัฒนา"_s, F::General},
        {u"โครงการหลัก"_s, F::General},   {u"บ้าน"_s, F::General},         {u"หมู่"_s, F::General},
        {u"ตำบล"_s, F::General},         {u"อำเภอ"_s, F::General},       {u"จังหวัด"_s, F::General},
        {u"full_address"_s, F::General}, {u"โครงการ"_s, F::General},     {u"ยถทธศาสตร์ชาติ"_s, F::General},
        {u"แหล่งงบประมาณ"_s, F::General}, {u"หน่วยดำเนินการ"_s, F::General}};
    for (int y = 2566; y <= 2570; ++y) c.append({QString::number(y), F::Currency});
    c.append({u"รวมงบประมาณ"_s, F::Currency});
    c.append({u"โครงการเดิม"_s, F::General});
    c.append({u"main_id"_s, F::General});
    c.append({u"รายละเอียด"_s, F::General});
    c.append({u"หมายเหตุ"_s, F::General});
    return c;  // 24
}

QVariantList row(qint64 i) {
    const QString district = kDistricts[int(i % kDistricts.size())];
    const QString village = u"บ้านหนองบัว %1"_s.arg(i % 97 + 1);
    const QString moo = QString::number(i % 15 + 1);
    const QString address = u"ต.ในเวียง อ.%1 จ.แพร่"_s.arg(district);
    const QString name = u"โครงการก่อสร้างถนนคอนกรีตเสริมเหล็ก สายที่ %1"_s.arg(i + 1);
    QVariantList r{i + 1,
                   u"2567"_s,
                   kIssues[int(i % kIssues.size())],
                   kMainProjects[int(i % kMainProjects.size())],
                   village,
                   moo,
                   u"%1"_s.arg(i % 12 + 1, 2, 10, QChar(u'0')),
                   u"%1"_s.arg(i % 8 + 1, 2, 10, QChar(u'0')),
                   u"54"_s,
                   address,
                   name + village + moo + address,
                   u"ด้านการสร้างความสามารถในการแข่งขัน"_s,
                   kSources[int(i % kSources.size())],
                   u"องค์การบริหารส่วนตำบล %1"_s.arg(i % 40 + 1)};
    double total = 0;
    for (int y = 0; y < 5; ++y) {
        const double amount = double((i * 7919 + y * 104729) % 5000000) + (y == 4 ? 0.5 : 0.0);
        total += amount;
        r.append(amount);
    }
    r.append(total);
    r.append(i % 3 == 0 ? u"YES"_s : u"NO"_s);
    r.append(i % 3 == 0 ? QVariant(u"M-%1"_s.arg(i % 500)) : QVariant());
    r.append(i % 5 == 0 ? QVariant(u"ตรวจสอบแล้ว"_s) : QVariant());
    r.append(QVariant());
    return r;
}

QString csvCell(const QVariant &v) {
    if (v.isNull()) return {};
    if (v.typeId() != QMetaType::QString) return v.toString();
    QString q = v.toString();
    q.replace(u"\""_s, u"\"\""_s);
    return u'"' + q + u'"';
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_projexport write|csv OUT ROWS\n");
        return 2;
    }
    const QByteArray mode(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const qint64 rows = QByteArray(argv[3]).toLongLong();
    const QList<WorkbookWriter::Column> cols = columns();
    if (mode == "csv") {
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        QTextStream csv(&f);
        QStringList header;
        for (const auto &c : cols) header << csvCell(c.header);
        csv << header.join(u',') << '\n';
        for (qint64 i = 0; i < rows; ++i) {
            QStringList cells;
            for (const QVariant &v : row(i)) cells << csvCell(v);
            csv << cells.join(u',') << '\n';
        }
        return 0;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        WorkbookWriter w(out, cols, rows);
        const bool repeat = mode == "repeat";
        for (qint64 i = 0; i < rows; ++i) {
            QVariantList r = row(repeat ? i % 100 : i);
            r[0] = i + 1;
            w.addRow(r);
        }
        w.finish();
        std::printf("writer: %lld rows x %lld columns in %lld ms, peak RSS %ld kB\n",
                    static_cast<long long>(rows), static_cast<long long>(cols.size()),
                    static_cast<long long>(timer.elapsed()), bench::peakKb());
    } catch (const xls::WriteError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
