/*
 * Writes a sheet as the tagged byte stream and reads it back. SheetEncoder puts the magic first,
 * then expects refusal() or begin() followed by cells, and finally finish(); cells are appended to
 * one buffer that goes to the sink each time it reaches 64 KiB, with the first sink failure kept
 * in ok_. EncodedSheet::parse walks the whole stream once with a Cursor, rejecting anything
 * malformed and recording where each cell starts. After that, cell() can decode any cell directly.
 */
#include "platform/xls/SheetStream.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace xls {

namespace {
// Only the four characters are sent; kMagicSize leaves out the terminating zero.
constexpr char kMagic[] = "VXR2";
constexpr qsizetype kMagicSize = 4;
// 1 << 16 is 65536 bytes; the reserve adds 64 so fixed-size cells written past the mark do not
// reallocate.
constexpr qsizetype kFlushAt = 1 << 16;
// These values are the tag bytes on the wire and must match the table in the header.
enum Tag : char {
    TagNull = 0,
    TagNumber = 1,
    TagText = 2,
    TagBoolean = 3,
    TagError = 4,
    TagDateTime = 5,
    TagNulls = 6
};

struct ErrorName {
    quint8 code;
    const char16_t *text;
};
constexpr ErrorName kErrors[] = {{0x00, u"#NULL!"}, {0x07, u"#DIV/0!"},      {0x0F, u"#VALUE!"},
                                 {0x17, u"#REF!"},  {0x1D, u"#NAME?"},       {0x24, u"#NUM!"},
                                 {0x2A, u"#N/A"},   {0x2B, u"#GETTING_DATA"}};

void putU32(QByteArray &out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Reads forward through the stream; every read checks that the bytes are there.
class Cursor {
public:
    Cursor(const QByteArray &bytes, qsizetype at) : bytes_(bytes), at_(at) {}
    qsizetype at() const { return at_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    // Comparing remaining bytes avoids overflowing at_ + n; with 10 bytes and at_ 8, has(3) is
    // false since 2 < 3. Negative n is refused.
    bool has(qsizetype n) const { return n >= 0 && bytes_.size() - at_ >= n; }
    bool u8(quint8 &v) {
        if (!has(1)) return false;
        v = quint8(bytes_.at(at_++));
        return true;
    }
    bool u16(quint16 &v) {
        if (!has(2)) return false;
        v = qFromLittleEndian<quint16>(bytes_.constData() + at_);
        at_ += 2;
        return true;
    }
    bool u32(quint32 &v) {
        if (!has(4)) return false;
        v = qFromLittleEndian<quint32>(bytes_.constData() + at_);
        at_ += 4;
        return true;
    }
    bool skip(qsizetype n) {
        if (!has(n)) return false;
        at_ += n;
        return true;
    }
    const char *data() const { return bytes_.constData() + at_; }
    // Steps over one cell; false for an unknown tag or a cell cut short.
    bool skipCell() {
        quint8 tag = 0;
        if (!u8(tag)) return false;
        switch (tag) {
            case TagNull:
                return true;
            case TagNumber:
            case TagDateTime:
                return skip(8);
            case TagBoolean: {
                quint8 v = 0;
                // A boolean byte other than 0 or 1 makes the stream invalid, so cell() only ever
                // sees 0 or 1.
                return u8(v) && v <= 1;
            }
            case TagError:
                return skip(1);
            case TagText: {
                quint32 length = 0;
                return u32(length) && skip(qsizetype(length));
            }
            // Tag 6 never gets here: parse() takes runs of nulls before calling skipCell.
            default:
                return false;
        }
    }

private:
    // Only a reference is held; a Cursor must not outlive the array it reads.
    const QByteArray &bytes_;
    qsizetype at_;
};
// The caller has made sure eight bytes are there; memcpy reinterprets the bits as tagged() wrote
// them.
double getF64(const char *at) {
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}
}  // namespace

QString errorText(quint8 code) {
    for (const ErrorName &e : kErrors)
        if (e.code == code) return QString::fromUtf16(e.text);
    return QStringLiteral("#ERR");
}

int errorCode(const QString &text) {
    for (const ErrorName &e : kErrors)
        if (text == QStringView(e.text)) return e.code;
    return -1;
}

SheetEncoder::SheetEncoder(Sink sink) : sink_(std::move(sink)) {
    buffer_.reserve(kFlushAt + 64);
    buffer_.append(kMagic, kMagicSize);
}

// A cell's bytes go straight into the buffer, whose room was reserved once: a sheet has hundreds
// of thousands of cells.
char *SheetEncoder::grow(qsizetype n) {
    const qsizetype at = buffer_.size();
    buffer_.resize(at + n);
    return buffer_.data() + at;
}

void SheetEncoder::refusal(const QString &message) {
    const QByteArray utf8 = message.toUtf8();
    // refusal() and begin() do not flush; their bytes go out with the next flush or with finish().
    buffer_.append('E');
    putU32(buffer_, quint32(utf8.size()));
    buffer_.append(utf8);
}

void SheetEncoder::begin(quint32 rows, quint16 columns) {
    buffer_.append('S');
    putU32(buffer_, rows);
    char b[2];
    qToLittleEndian(columns, b);
    buffer_.append(b, 2);
}

void SheetEncoder::null() {
    *grow(1) = char(TagNull);
    flushIfFull();
}

void SheetEncoder::nulls(quint32 count) {
    // A run must count 2 or more, so one null is written as a plain null tag and zero writes
    // nothing.
    if (count == 1) return null();
    if (count == 0) return;
    char *at = grow(5);
    at[0] = TagNulls;
    qToLittleEndian(count, at + 1);
    flushIfFull();
}

void SheetEncoder::tagged(char tag, double value) {
    char *at = grow(9);
    at[0] = tag;
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    // Copies the bit pattern without aliasing the double; 1.0 goes out as 0x3FF0000000000000,
    // least significant byte first.
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, at + 1);
    flushIfFull();
}

void SheetEncoder::number(double value) {
    tagged(TagNumber, value);
}

void SheetEncoder::boolean(bool value) {
    char *at = grow(2);
    at[0] = TagBoolean;
    at[1] = char(value ? 1 : 0);
    flushIfFull();
}

void SheetEncoder::error(quint8 code) {
    char *at = grow(2);
    at[0] = TagError;
    at[1] = char(code);
    flushIfFull();
}

void SheetEncoder::dateTime(double serial) {
    tagged(TagDateTime, serial);
}

void SheetEncoder::text(QByteArrayView utf8) {
    // An empty text still takes five bytes: the tag and a length of 0.
    char *at = grow(5 + utf8.size());
    at[0] = TagText;
    qToLittleEndian(quint32(utf8.size()), at + 1);
    if (!utf8.isEmpty()) std::memcpy(at + 5, utf8.data(), size_t(utf8.size()));
    flushIfFull();
}

void SheetEncoder::flushIfFull() {
    if (buffer_.size() < kFlushAt) return;
    // Once the sink fails, && keeps later pieces from reaching it, yet the buffer is still
    // emptied.
    ok_ = ok_ && sink_(buffer_.constData(), buffer_.size());
    buffer_.truncate(0);  // keeps its room
}

bool SheetEncoder::finish() {
    if (!buffer_.isEmpty()) ok_ = ok_ && sink_(buffer_.constData(), buffer_.size());
    buffer_.truncate(0);
    return ok_;
}

bool EncodedSheet::parse(QByteArray bytes) {
    *this = EncodedSheet();
    bytes_ = std::move(bytes);
    // At least the magic plus the kind byte is required, which lets the kind read below go
    // unchecked.
    if (bytes_.size() < kMagicSize + 1 || std::memcmp(bytes_.constData(), kMagic, kMagicSize) != 0)
        return false;
    Cursor in(bytes_, kMagicSize);
    quint8 kind = 0;
    in.u8(kind);
    if (kind == 'E') {
        quint32 length = 0;
        if (!in.u32(length) || !in.has(qsizetype(length))) return false;
        const char *text = in.data();
        in.skip(qsizetype(length));
        // The message must be non-empty and end the stream exactly.
        if (!in.atEnd() || length == 0) return false;
        refused_ = true;
        refusal_ = QString::fromUtf8(text, qsizetype(length));
        bytes_.clear();
        return true;
    }
    if (kind != 'S') return false;
    quint32 rows = 0;
    quint16 columns = 0;
    if (!in.u32(rows) || !in.u16(columns) || rows > kMaxSheetRows || columns > kMaxSheetColumns) return false;
    // 1,048,576 rows × 16 columns is 16,777,216 cells, exactly kMaxSheetCells and accepted; 17
    // columns are refused.
    const qsizetype cells = qsizetype(rows) * columns;
    // Offsets are kept as quint32, so the stream must fit that range.
    if (cells > kMaxSheetCells || bytes_.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return false;
    QList<quint32> at;
    // A non-run cell takes at least one byte, so the reserve never exceeds what the remaining
    // bytes could describe, even when the header claims many cells.
    at.reserve(qMin(cells, bytes_.size() - in.at()));
    while (at.size() < cells) {
        const quint32 offset = quint32(in.at());
        if (in.has(1) && quint8(*in.data()) == TagNulls) {
            // A run of empty cells: each of them begins where the run does.
            quint32 count = 0;
            // The count must be at least 2 and no larger than the cells still owed, so runs cannot
            // overshoot rows × columns.
            if (!in.skip(1) || !in.u32(count) || count < 2 || count > cells - at.size()) return false;
            at.insert(at.size(), qsizetype(count), offset);
            continue;
        }
        at << offset;
        if (!in.skipCell()) return false;
    }
    if (!in.atEnd()) return false;
    cellAt_ = std::move(at);
    rows_ = int(rows);
    columns_ = columns;
    return true;
}

SheetCell EncodedSheet::cell(int row, int column) const {
    SheetCell out;
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return out;
    // parse() checked every cell, so what follows reads whole.
    Cursor in(bytes_, cellAt_.at(qsizetype(row) * columns_ + column));
    quint8 tag = 0;
    // A cell inside a run of nulls points at the run's tag 6, which matches no branch below and
    // comes back Null.
    in.u8(tag);
    if (tag == TagNumber || tag == TagDateTime) {
        out.kind = tag == TagNumber ? SheetCell::Number : SheetCell::DateTime;
        out.number = getF64(in.data());
    } else if (tag == TagBoolean || tag == TagError) {
        out.kind = tag == TagBoolean ? SheetCell::Boolean : SheetCell::Error;
        // The boolean value or error code is the one byte after the tag.
        out.number = quint8(*in.data());
    } else if (tag == TagText) {
        quint32 length = 0;
        in.u32(length);
        out.text = QString::fromUtf8(in.data(), qsizetype(length));
        // An empty text cell reads the same as an empty cell.
        out.kind = out.text.isEmpty() ? SheetCell::Null : SheetCell::Text;
    }
    return out;
}

}  // namespace xls
