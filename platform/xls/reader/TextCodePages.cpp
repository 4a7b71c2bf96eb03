#include "platform/xls/reader/TextCodePages.h"

#include <QStringDecoder>

namespace xls {

namespace {
constexpr char16_t kUnassigned = 0xFFFD;

// 0x80 to 0x9F of code page 1252; the rest of it is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, kUnassigned, 0x201A,      0x0192, 0x201E, 0x2026, 0x2020,
                                      0x2021, 0x02C6,      0x2030,      0x0160, 0x2039, 0x0152, kUnassigned,
                                      0x017D, kUnassigned, kUnassigned, 0x2018, 0x2019, 0x201C, 0x201D,
                                      0x2022, 0x2013,      0x2014,      0x02DC, 0x2122, 0x0161, 0x203A,
                                      0x0153, kUnassigned, 0x017E,      0x0178};

char16_t cp874(quint8 b) {
    if (b < 0x80) return b;
    switch (b) {
        case 0x80:
            return 0x20AC;
        case 0x85:
            return 0x2026;
        case 0x91:
            return 0x2018;
        case 0x92:
            return 0x2019;
        case 0x93:
            return 0x201C;
        case 0x94:
            return 0x201D;
        case 0x95:
            return 0x2022;
        case 0x96:
            return 0x2013;
        case 0x97:
            return 0x2014;
        case 0xA0:
            return 0x00A0;
        default:
            break;
    }
    // Thai letters in the order of TIS-620, with a gap for the unassigned 0xDB to 0xDE.
    if ((b >= 0xA1 && b <= 0xDA) || (b >= 0xDF && b <= 0xFB)) return char16_t(0x0E00 + (b - 0xA0));
    return kUnassigned;
}
}  // namespace

QString decodeCodePage(const QByteArray &bytes, quint16 codePage) {
    QString out;
    out.reserve(bytes.size());
    switch (codePage) {
        case 874:
            for (const char c : bytes) out += QChar(cp874(quint8(c)));
            return out;
        case 1252:
        case 32769:  // what Excel 97 writes for 1252
        case 367:    // US-ASCII, a subset
        case 1200:   // UTF-16 cannot be an 8-bit text; Gnumeric's BIFF7 says 1200 and writes Latin-1
        case 1201:
            for (const char c : bytes) {
                const quint8 b = quint8(c);
                out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
            }
            return out;
        default:
            break;
    }
    for (const QByteArray &name : {QByteArray("windows-") + QByteArray::number(codePage),
                                   QByteArray("cp") + QByteArray::number(codePage)}) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            out = decoder.decode(bytes);
            if (!decoder.hasError()) return out;
        }
    }
    return QString::fromLatin1(bytes);
}

}  // namespace xls
