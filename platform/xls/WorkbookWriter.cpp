#include "platform/xls/WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/SaveFile.h"

using namespace Qt::StringLiterals;

namespace xls {
namespace {

// A scratch file of the workbook that failed: said as the workbook's own failure, which is what the
// user asked for.
WriteError scratchFailure(const QString &path, const QFileDevice &scratch, const QString &what) {
    return WriteError(
        files::saveFailure(path, u"%1 (%2)"_s.arg(what, files::thaiReason(scratch.errorString()))));
}

// BIFF8 record types.
constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                  kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293, kBoundsheet = 0x0085, kSst = 0x00FC,
                  kContinue = 0x003C, kExtsst = 0x00FF, kDimensions = 0x0200, kColinfo = 0x007D,
                  kWindow2 = 0x023E, kLabelSst = 0x00FD, kNumber = 0x0203;
constexpr int kMaxRecordData = 8224;
constexpr int kMaxCellText = 32767;

// Cell formats: XF 0-14 are the style records every workbook carries, 15 the default cell.
constexpr quint16 kXfGeneral = 15, kXfInteger = 16, kXfCurrency = 17, kXfHeader = 18;
constexpr quint16 kFmtInteger = 1;     // built-in "0"
constexpr quint16 kFmtCurrency = 164;  // first user-defined index
constexpr quint16 kBoldFont = 5;       // font index 4 does not exist in BIFF

// Compound file.
constexpr int kSector = 512;
constexpr quint32 kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                  kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr int kMiniStreamCutoff = 4096;

void u8(QByteArray &b, quint8 v) {
    b.append(char(v));
}
void u16(QByteArray &b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void u32(QByteArray &b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void f64(QByteArray &b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
void utf16(QByteArray &b, QStringView s) {
    for (QChar c : s) u16(b, c.unicode());
}

void record(QByteArray &out, quint16 type, const QByteArray &data) {
    Q_ASSERT(data.size() <= kMaxRecordData);
    u16(out, type);
    u16(out, quint16(data.size()));
    out.append(data);
}

// Text that is short by nature (sheet and font names): one-byte length, always UTF-16.
QByteArray shortString(const QString &s) {
    QByteArray b;
    u8(b, quint8(s.size()));
    u8(b, 0x01);
    utf16(b, s);
    return b;
}

QByteArray bof(quint16 kind) {
    QByteArray d;
    u16(d, 0x0600);  // BIFF8
    u16(d, kind);
    u16(d, 0x0DBB);  // build and year of the Excel 97 that wrote the first BIFF8 files
    u16(d, 0x07CC);
    u32(d, 0);
    u32(d, 0x0006);  // lowest version that may read it
    return d;
}

QByteArray font(bool bold) {
    QByteArray d;
    u16(d, 200);  // 10 pt in twips
    u16(d, 0);
    u16(d, 0x7FFF);  // automatic colour
    u16(d, bold ? 700 : 400);
    u16(d, 0);
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);
    d.append(shortString(u"Tahoma"_s));  // a Windows font that carries Thai
    return d;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style, bool normal = false) {
    QByteArray d;
    u16(d, fontIndex);
    u16(d, formatIndex);
    u16(d, style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent, a cell XF has Normal
    u8(d, 0x20);                      // aligned to the bottom
    u8(d, 0);
    u8(d, 0);
    // Which attribute groups hold: a cell XF sets all its own; the Normal style defines all, the
    // other styles only the font.
    u8(d, !style ? 0xFC : (normal ? 0x00 : 0xF4));
    u32(d, 0);
    u32(d, 0);
    u16(d, 0x20C0);  // default pattern colours
    return d;
}

// Characters that take room on screen: Thai vowels above and below and tone marks do not.
int shownWidth(const QString &s) {
    int w = 0;
    for (QChar c : s)
        if (c.category() != QChar::Mark_NonSpacing) ++w;
    return w;
}

}  // namespace

QString WorkbookWriter::tooManyRowsMessage(qint64 dataRows) {
    const QLocale en(QLocale::English);
    return u"ข้อมูลมี %1 แถว เกินกว่าที่ไฟล์ Excel 97-2003 (.xls) รับได้ "
           u"(ไม่เกิน %2 แถวรวมแถวหัวตาราง) จึงไม่ได้บันทึกไฟล์"_s.arg(en.toString(dataRows), en.toString(MaxRows));
}

WorkbookWriter::WorkbookWriter(const QString &path, const QList<Column> &columns, qint64 dataRows,
                               const QString &sheetName)
    : path_(path), columns_(columns), announced_(dataRows), sheetName_(sheetName.left(31)) {
    if (dataRows + 1 > MaxRows) throw WriteError(tooManyRowsMessage(dataRows));
    if (columns.isEmpty() || columns.size() > 256) throw WriteError(u"จำนวนคอลัมน์ต้องอยู่ระหว่าง 1 ถึง 256"_s);
    cells_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/varnel-xls-XXXXXX"_s);
    if (!cells_->open()) throw scratchFailure(path_, *cells_, u"สร้างไฟล์ชั่วคราวไม่ได้"_s);
    strings_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/varnel-xls-XXXXXX"_s);
    if (!strings_->open()) throw scratchFailure(path_, *strings_, u"สร้างไฟล์ชั่วคราวไม่ได้"_s);
    stringRecord_ = QByteArray(8, '\0');  // text cells and entries, known at finish()
    for (int c = 0; c < columns_.size(); ++c) {
        widths_.append(shownWidth(columns_[c].header));
        putCell(c, columns_[c].header, true);
    }
    ++row_;
}

WorkbookWriter::~WorkbookWriter() = default;

quint32 WorkbookWriter::sharedString(const QString &text) {
    ++stringRefs_;
    auto it = stringCache_.constFind(text);
    if (it != stringCache_.constEnd()) return it.value();
    const quint32 index = stringCount_++;
    appendString(text, index);
    if (stringCache_.size() < cacheEntries_ && cachedChars_ + text.size() <= cacheChars_) {
        stringCache_.insert(text, index);
        cachedChars_ += text.size();
    }
    return index;
}

// Shared strings, split into CONTINUE records at the record limit; a string's header is never
// split from its first character, each continued run of characters starts with its own flags
// byte, and a surrogate pair stays in one record.
void WorkbookWriter::appendString(const QString &s, quint32 index) {
    const int firstChar = s.isEmpty() ? 0 : (s.size() > 1 && s[0].isHighSurrogate() ? 4 : 2);
    if (stringRecord_.size() + 3 + firstChar > kMaxRecordData) closeStringRecord();
    if (index % bucketSize_ == 0) {
        buckets_.append({stringBytes_ + 4 + stringRecord_.size(), quint16(4 + stringRecord_.size())});
        // EXTSST holds at most 128 buckets; keeping every other one doubles the bucket size.
        if (buckets_.size() > 256) halveBuckets();
    }
    u16(stringRecord_, quint16(s.size()));
    u8(stringRecord_, 0x01);
    qsizetype pos = 0;
    while (pos < s.size()) {
        qsizetype take = std::min<qsizetype>((kMaxRecordData - stringRecord_.size()) / 2, s.size() - pos);
        if (take > 0 && pos + take < s.size() && s[pos + take - 1].isHighSurrogate()) --take;
        if (take == 0) {
            closeStringRecord();
            u8(stringRecord_, 0x01);
            continue;
        }
        utf16(stringRecord_, QStringView(s).mid(pos, take));
        pos += take;
    }
}

void WorkbookWriter::halveBuckets() {
    for (qsizetype i = 0; 2 * i < buckets_.size(); ++i) buckets_[i] = buckets_[2 * i];
    buckets_.resize((buckets_.size() + 1) / 2);
    bucketSize_ *= 2;
}

void WorkbookWriter::closeStringRecord() {
    QByteArray r;
    record(r, firstStringRecord_ ? kSst : kContinue, stringRecord_);
    if (strings_->write(r) != r.size()) throw scratchFailure(path_, *strings_, u"เขียนไฟล์ชั่วคราวไม่ได้"_s);
    stringBytes_ += r.size();
    stringRecord_.clear();
    firstStringRecord_ = false;
}

void WorkbookWriter::putCell(int col, const QVariant &value, bool header) {
    if (value.isNull() || !value.isValid()) return;
    QByteArray d;
    u16(d, quint16(row_));
    u16(d, quint16(col));
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = value.toDouble();
            if (!std::isfinite(v)) return;  // Excel has no cell for it
            const Format f = columns_[col].format;
            u16(d, f == Format::Currency ? kXfCurrency : f == Format::Integer ? kXfInteger : kXfGeneral);
            f64(d, v);
            record(pending_, kNumber, d);
            break;
        }
        default: {
            const QString text = value.toString();
            if (text.isEmpty()) return;
            if (text.size() > kMaxCellText)
                throw WriteError(
                    u"ข้อความในแถว %1 คอลัมน์ \"%2\" ยาว %3 ตัวอักษร "
                    u"เกินกว่าที่เซลล์ของ Excel รับได้ (%4 ตัวอักษร)"_s.arg(row_ + 1)
                        .arg(columns_[col].header)
                        .arg(text.size())
                        .arg(kMaxCellText));
            u16(d, header ? kXfHeader : kXfGeneral);
            u32(d, sharedString(text));
            record(pending_, kLabelSst, d);
            // Long texts wrap on screen anyway; a column wider than that helps nobody.
            widths_[col] = std::max(widths_[col], std::min(shownWidth(text), 50));
            break;
        }
    }
    if (pending_.size() >= (1 << 16)) flushCells();
}

void WorkbookWriter::flushCells() {
    if (pending_.isEmpty()) return;
    if (cells_->write(pending_) != pending_.size())
        throw scratchFailure(path_, *cells_, u"เขียนไฟล์ชั่วคราวไม่ได้"_s);
    pending_.clear();
}

void WorkbookWriter::addRow(const QVariantList &cells) {
    if (finished_) throw WriteError(u"บันทึกไฟล์นี้เสร็จไปแล้ว"_s);
    if (rowsWritten_ + 1 > announced_ || rowsWritten_ + 2 > MaxRows)
        throw WriteError(tooManyRowsMessage(rowsWritten_ + 1));
    const int n = std::min<int>(int(cells.size()), int(columns_.size()));
    for (int c = 0; c < n; ++c) putCell(c, cells[c], false);
    ++row_;
    ++rowsWritten_;
}

QByteArray WorkbookWriter::globalsHead(quint32 sheetOffset) const {
    QByteArray out;
    record(out, kBof, bof(0x0005));
    {
        QByteArray d;
        u16(d, 1200);  // text is UTF-16
        record(out, kCodepage, d);
    }
    {
        QByteArray d;
        u16(d, 0x0168);  // window position and size in twips
        u16(d, 0x001E);
        u16(d, 0x4000);
        u16(d, 0x2000);
        u16(d, 0x0038);  // horizontal and vertical scroll bars, sheet tabs
        u16(d, 0);
        u16(d, 0);
        u16(d, 1);
        u16(d, 600);
        record(out, kWindow1, d);
    }
    for (int i = 0; i < 4; ++i) record(out, kFont, font(false));
    record(out, kFont, font(true));
    {
        QByteArray d;
        const QString code = u"#,##0.00"_s;
        u16(d, kFmtCurrency);
        u16(d, quint16(code.size()));
        u8(d, 0x01);
        utf16(d, code);
        record(out, kFormat, d);
    }
    for (int i = 0; i < 15; ++i) record(out, kXf, xf(0, 0, true, i == 0));
    record(out, kXf, xf(0, 0, false));
    record(out, kXf, xf(0, kFmtInteger, false));
    record(out, kXf, xf(0, kFmtCurrency, false));
    record(out, kXf, xf(kBoldFont, 0, false));
    {
        QByteArray d;
        u16(d, 0x8000);  // built-in style "Normal" on XF 0
        u8(d, 0);
        u8(d, 0xFF);
        record(out, kStyle, d);
    }
    {
        QByteArray d;
        u32(d, sheetOffset);
        u16(d, 0);  // visible worksheet
        d.append(shortString(sheetName_));
        record(out, kBoundsheet, d);
    }
    return out;
}

QByteArray WorkbookWriter::sheetHead() const {
    QByteArray out;
    record(out, kBof, bof(0x0010));
    for (int c = 0; c < columns_.size(); ++c) {
        QByteArray d;
        u16(d, quint16(c));
        u16(d, quint16(c));
        u16(d, quint16(std::min(widths_[c] + 3, 255) * 256));  // in 1/256 of a character
        u16(d, kXfGeneral);
        u16(d, 0);
        u16(d, 0);
        record(out, kColinfo, d);
    }
    QByteArray d;
    u32(d, 0);
    u32(d, row_);  // one past the last row
    u16(d, 0);
    u16(d, quint16(columns_.size()));
    u16(d, 0);
    record(out, kDimensions, d);
    return out;
}

void WorkbookWriter::finish() {
    if (finished_) throw WriteError(u"บันทึกไฟล์นี้เสร็จไปแล้ว"_s);
    flushCells();
    finished_ = true;

    closeStringRecord();
    {
        QByteArray counts;
        u32(counts, stringRefs_);
        u32(counts, stringCount_);
        if (!strings_->seek(4) || strings_->write(counts) != counts.size())
            throw scratchFailure(path_, *strings_, u"เขียนไฟล์ชั่วคราวไม่ได้"_s);
    }
    // Their sizes are read below: every byte on disk first.
    if (!strings_->flush()) throw scratchFailure(path_, *strings_, u"เขียนไฟล์ชั่วคราวไม่ได้"_s);
    if (!cells_->flush()) throw scratchFailure(path_, *cells_, u"เขียนไฟล์ชั่วคราวไม่ได้"_s);
    // The globals are their head, the shared strings as written, EXTSST and EOF; EXTSST gives
    // stream positions, known once the head's size is.
    const qint64 stringsStart = globalsHead(0).size();
    while ((qint64(stringCount_) + bucketSize_ - 1) / bucketSize_ > 128) halveBuckets();
    QByteArray stringsTail;
    {
        QByteArray ext;
        u16(ext, quint16(bucketSize_));
        for (const Bucket &b : std::as_const(buckets_)) {
            u32(ext, quint32(stringsStart + b.pos));
            u16(ext, b.inRecord);
            u16(ext, 0);
        }
        record(stringsTail, kExtsst, ext);
        record(stringsTail, kEof, {});
    }
    const qint64 globalsSize = stringsStart + stringBytes_ + stringsTail.size();
    const QByteArray head = globalsHead(quint32(globalsSize));
    const QByteArray sheet = sheetHead();
    QByteArray tail;
    {
        QByteArray d;
        u16(d, 0x06B6);  // grid lines, headings, zeros; the sheet is selected and shown
        u16(d, 0);
        u16(d, 0);
        u16(d, 64);  // automatic grid colour
        u16(d, 0);
        u16(d, 0);
        u16(d, 0);
        u32(d, 0);
        record(tail, kWindow2, d);
        record(tail, kEof, {});
    }
    const qint64 cellBytes = cells_->size();
    qint64 streamSize = globalsSize + sheet.size() + cellBytes + tail.size();
    // Stream sizes and BIFF offsets are 32-bit, and a version-3 compound file's streams stay
    // below 2 GB.
    if (streamSize >= 0x7FFFFFFF - kSector)
        throw WriteError(u"ข้อมูลมากเกินกว่าที่ไฟล์ Excel 97-2003 (.xls) รับได้ (เกิน 2 GB) จึงไม่ได้บันทึกไฟล์"_s);
    // A stream below the cutoff would belong in the mini stream; zeros after the last EOF keep
    // it among the ordinary sectors.
    if (streamSize < kMiniStreamCutoff) {
        tail.append(QByteArray(kMiniStreamCutoff - streamSize, '\0'));
        streamSize = kMiniStreamCutoff;
    }
    const quint32 streamSectors = quint32((streamSize + kSector - 1) / kSector);
    const quint32 dirSector = streamSectors;
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 f = (total + 127) / 128;
        const quint32 d = f > 109 ? (f - 109 + 126) / 127 : 0;
        if (f == fatSectors && d == difatSectors) break;
        fatSectors = f;
        difatSectors = d;
    }
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // Beside the target and in its place only when whole; the list may hold personal data, so it is
    // its owner's alone (files::SaveFile).
    files::SaveFile out(path_);
    if (!out.open()) throw WriteError(out.error());
    auto put = [&](const QByteArray &b) {
        if (!out.write(b)) throw WriteError(out.error());
    };

    QByteArray h;
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(QByteArray(16, '\0'));  // class id
    u16(h, 0x003E);                  // minor version
    u16(h, 0x0003);                  // major version 3: 512-byte sectors
    u16(h, 0xFFFE);                  // little-endian
    u16(h, 9);                       // sector size 2^9
    u16(h, 6);                       // mini sector size 2^6
    h.append(QByteArray(6, '\0'));
    u32(h, 0);  // directory sectors (always 0 in version 3)
    u32(h, fatSectors);
    u32(h, dirSector);
    u32(h, 0);
    u32(h, kMiniStreamCutoff);
    u32(h, kEndOfChain);  // no mini FAT
    u32(h, 0);
    u32(h, difatSectors ? firstDifat : kEndOfChain);
    u32(h, difatSectors);
    for (quint32 i = 0; i < 109; ++i) u32(h, i < fatSectors ? firstFat + i : kFreeSect);
    put(h);

    auto copy = [&](QTemporaryFile &from) {
        if (!from.seek(0)) throw scratchFailure(path_, from, u"อ่านไฟล์ชั่วคราวไม่ได้"_s);
        while (!from.atEnd()) {
            const QByteArray chunk = from.read(1 << 18);
            if (chunk.isEmpty()) throw scratchFailure(path_, from, u"อ่านไฟล์ชั่วคราวไม่ได้"_s);
            put(chunk);
        }
    };
    put(head);
    copy(*strings_);
    put(stringsTail);
    put(sheet);
    copy(*cells_);
    put(tail);
    put(QByteArray(qint64(streamSectors) * kSector - streamSize, '\0'));

    QByteArray dir;
    auto entry = [&](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        utf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        u16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        u8(e, type);
        u8(e, 1);  // black
        u32(e, kNoStream);
        u32(e, kNoStream);
        u32(e, child);
        e.append(QByteArray(16 + 4 + 8 + 8, '\0'));  // class id, state, times
        u32(e, start);
        u32(e, size);
        u32(e, 0);
        dir.append(e);
    };
    entry(u"Root Entry"_s, 5, 1, kEndOfChain, 0);
    entry(u"Workbook"_s, 2, kNoStream, 0, quint32(streamSize));
    entry({}, 0, kNoStream, 0, 0);
    entry({}, 0, kNoStream, 0, 0);
    put(dir);

    QByteArray fat;
    fat.reserve(qsizetype(fatSectors) * kSector);
    for (quint32 i = 0; i < streamSectors; ++i) u32(fat, i + 1 < streamSectors ? i + 1 : kEndOfChain);
    u32(fat, kEndOfChain);  // the directory's one sector
    for (quint32 i = 0; i < fatSectors; ++i) u32(fat, kFatSect);
    for (quint32 i = 0; i < difatSectors; ++i) u32(fat, kDifSect);
    while (fat.size() < qsizetype(fatSectors) * kSector) u32(fat, kFreeSect);
    put(fat);

    for (quint32 s = 0; s < difatSectors; ++s) {
        QByteArray d;
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 n = 109 + s * 127 + i;
            u32(d, n < fatSectors ? firstFat + n : kFreeSect);
        }
        u32(d, s + 1 < difatSectors ? firstDifat + s + 1 : kEndOfChain);
        put(d);
    }

    if (!out.commit()) throw WriteError(out.error());
    cells_.reset();
    strings_.reset();
}

}  // namespace xls
