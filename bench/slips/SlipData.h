#pragma once
// The salary slips both slip benchmarks print: N fixed, generated published rows with the fields
// the slip query gives (names and account numbers too, for the password rule), one payer's
// signature on every row.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "platform/report/core/DataSource.h"

namespace slipbench {

using namespace Qt::StringLiterals;

inline QByteArray signaturePng() {
    QImage image(400, 125, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 30, 120), 5));
    for (int i = 0; i < 6; ++i) p.drawArc(30 + i * 55, 20 + (i % 2) * 20, 80, 70, 30 * 16, 200 * 16);
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

// The fields the slip query gives (the names too, for a refusal), with the published row's amounts.
inline report::MemoryData slips(int n) {
    QStringList fields{u"id"_s,     u"pay_year"_s,   u"pay_month"_s, u"cid"_s,      u"fullname"_s,
                       u"b2"_s,     u"b3"_s,         u"b4"_s,        u"lb_mn_60"_s, u"lb_mn_62"_s,
                       u"h_name"_s, u"h_position"_s, u"bank_sn"_s};
    QStringList amounts;
    for (int a : {14, 15, 16, 17, 24, 25, 26, 27, 28, 29, 42, 43, 44,
                  46, 48, 49, 50, 54, 55, 57, 58, 61, 63, 76, 77, 78})
        amounts << u"mn_%1"_s.arg(a);
    fields << amounts << u"h_signature"_s;
    report::MemoryData data(fields);
    const QByteArray signature = signaturePng();
    const QStringList first{u"สมชาย"_s, u"อัญชลี"_s, u"กิตติ"_s, u"มาลี"_s, u"ปกรณ์"_s};
    const QStringList last{u"ใจดี"_s, u"ทองคำ"_s, u"ศรีสุข"_s, u"มีสุข"_s};
    for (int i = 0; i < n; ++i) {
        const QString name = u"นาย%1 %2"_s.arg(first[i % 5], last[i % 4]);
        const QString account = QString::number(9000000000LL + i);
        QStringList row{QString::number(i + 1),
                        u"2569"_s,
                        u"03"_s,
                        u"11%1"_s.arg(i + 1, 11, 10, QLatin1Char('0')),
                        name,
                        u"ประจำเดือน มีนาคม ปีพ.ศ. 2569 ของ%1"_s.arg(name),
                        u"หน่วยงาน กระทรวงมหาดไทย สำนักงานจังหวัด"_s,
                        u"โอนเงินเข้า ธนาคารกรุงไทย สาขาแพร่ เลขที่บัญชี %1"_s.arg(account),
                        i % 3 ? u"ค่าน้ำประปา"_s : u"รายการหักเงิน.."_s,
                        u"รายการหักเงิน.."_s,
                        u"นางผู้จ่าย เงินดี"_s,
                        u"คลังจังหวัด"_s,
                        account};
        for (int a = 0; a < amounts.size(); ++a)
            row << QString::number((a * 1371 + i * 97) % 50000 + (a % 7) / 4.0, 'f', 2);
        row << QString();
        data.addRow(row);
        data.setBytes(i, int(fields.size()) - 1, signature);
    }
    return data;
}

}  // namespace slipbench
