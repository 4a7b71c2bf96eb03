#include "platform/core/Tis620.h"

namespace tis620 {

namespace {
// Thai letters sit at 0xA1..0xFB and map one to one onto U+0E01..U+0E5B; 0xDB..0xDE are unassigned.
constexpr char16_t kThaiBase = 0x0E01 - 0xA1;

bool thaiByte(unsigned char b) {
    return (b >= 0xA1 && b <= 0xDA) || (b >= 0xDF && b <= 0xFB);
}

// Windows code page 874 puts typographic marks into 0x80..0x9F, which TIS-620 leaves empty.
// Older Windows clients stored them there, and office documents paste them in.
constexpr char16_t kCp874High[32] = {
    0x20AC, 0,      0,      0,      0,      0x2026, 0,      0,      0, 0, 0, 0, 0, 0, 0, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0, 0, 0, 0, 0, 0, 0, 0,
};

std::optional<unsigned char> toByte(char16_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c == 0x00A0) return 0xA0;  // no-break space, as in ISO-8859-11
    for (unsigned char i = 0; i < 32; ++i)
        if (kCp874High[i] == c) return static_cast<unsigned char>(0x80 + i);
    if (c >= 0x0E01 && c <= 0x0E5B) {
        const unsigned char b = static_cast<unsigned char>(c - kThaiBase);
        if (thaiByte(b)) return b;
    }
    return std::nullopt;
}
}  // namespace

QString decode(const char *data, qsizetype length) {
    QString out;
    out.resize(length);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            dst[i] = QChar(char16_t(b));
        else if (b < 0xA0 && kCp874High[b - 0x80])
            dst[i] = QChar(kCp874High[b - 0x80]);
        else if (b == 0xA0)
            dst[i] = QChar(char16_t(0x00A0));
        else if (thaiByte(b))
            dst[i] = QChar(char16_t(b + kThaiBase));
        else
            dst[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString decode(const QByteArray &bytes) {
    return decode(bytes.constData(), bytes.size());
}

std::optional<QByteArray> encode(const QString &text) {
    QByteArray out;
    out.resize(text.size());
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = toByte(text.at(i).unicode());
        if (!b) return std::nullopt;
        dst[i] = static_cast<char>(*b);
    }
    return out;
}

QString firstUnencodable(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!toByte(text.at(i).unicode())) {
            // Keep a surrogate pair together so the message shows the whole character.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()) return text.mid(i, 2);
            return text.mid(i, 1);
        }
    }
    return {};
}

}  // namespace tis620
