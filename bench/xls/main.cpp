// bench_xls_write OUT.xls ROWS EXPECTED.csv
// Writes ROWS fixed rows of Thai texts, whole numbers and amounts through the workbook writer,
// prints the time taken, and writes the same rows as CSV the way a spreadsheet shows them
// ("#,##0.00" amounts) so that a conversion of the workbook can be compared with it.
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <cstdio>

#include "platform/xls/WorkbookWriter.h"

using namespace Qt::StringLiterals;
using xls::WorkbookWriter;

namespace {

// LibreOffice quotes every text cell and a number only when its shown text holds a comma.
QString csvText(const QString &s) {
    if (s.isEmpty()) return s;
    QString q = s;
    q.replace(u"\""_s, u"\"\""_s);
    return u'"' + q + u'"';
}

QString csvNumber(const QString &shown) {
    return shown.contains(u',') ? csvText(shown) : shown;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_xls_write OUT.xls ROWS EXPECTED.csv\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const qint64 rows = QByteArray(argv[2]).toLongLong();
    QFile expected(QString::fromLocal8Bit(argv[3]));
    if (!expected.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    QTextStream csv(&expected);
    const QLocale en(QLocale::English);

    const QList<WorkbookWriter::Column> cols{{u"ลำดับ"_s, WorkbookWriter::Format::Integer},
                                             {u"ชื่อโครงการ"_s, WorkbookWriter::Format::General},
                                             {u"อำเภอ"_s, WorkbookWriter::Format::General},
                                             {u"หมายเหตุ"_s, WorkbookWriter::Format::General},
                                             {u"งบประมาณ 2566"_s, WorkbookWriter::Format::Currency},
                                             {u"รวมทั้งสิ้น"_s, WorkbookWriter::Format::Currency}};
    const QStringList districts{u"เมืองกระบี่"_s, u"อ่าวลึก"_s, u"คลองท่อม"_s, u"เกาะลันตา"_s};
    QStringList header;
    for (const auto &c : cols) header.append(csvText(c.header));
    csv << header.join(u',') << '\n';

    try {
        QElapsedTimer timer;
        timer.start();
        WorkbookWriter w(out, cols, rows);
        for (qint64 i = 0; i < rows; ++i) {
            const QString name = u"โครงการก่อสร้างถนน ค.ส.ล. บ้าน \"หนองบัว\", หมู่ที่ %1"_s.arg(i % 20 + 1);
            const QString note = i % 3 == 0 ? QString() : u"ตำบลที่ %1"_s.arg(i);
            const double amount = (i % 7 == 0 ? -1 : 1) * (i * 1234.5 + 0.25);
            const double total = i * 98765.75;
            w.addRow({i + 1, name, districts[int(i % 4)], note.isEmpty() ? QVariant() : note, amount, total});
            csv << (i + 1) << ',' << csvText(name) << ',' << csvText(districts[int(i % 4)]) << ','
                << csvText(note) << ',' << csvNumber(en.toString(amount, 'f', 2)) << ','
                << csvNumber(en.toString(total, 'f', 2)) << '\n';
        }
        w.finish();
        std::printf("wrote %lld rows x %lld columns in %lld ms\n", static_cast<long long>(rows),
                    static_cast<long long>(cols.size()), static_cast<long long>(timer.elapsed()));
    } catch (const xls::WriteError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
