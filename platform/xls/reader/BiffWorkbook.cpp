/*
 * Reads one worksheet of an .xls file into a CellTable. CompoundFile checks the OLE2 header,
 * gathers the allocation table from the header and the DIFAT sectors, reads the directory and the
 * mini stream, and then returns a named stream. Workbook walks that stream's BIFF records through
 * two helpers: RecordStream joins each record to its CONTINUE records, and PieceReader reads
 * fields and strings across those pieces. The globals supply the code page, the date mode, the
 * formats, the per-XF date flags, the shared strings and the sheet offsets. readSheet then seeks
 * to the sheet's BOF and turns each cell record into a CellTable call.
 */
#include "platform/xls/reader/BiffWorkbook.h"

#include <QBitArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSysInfo>
#include <QVarLengthArray>
#include <QtEndian>
#include <cstring>

#include "platform/xls/reader/NumberFormats.h"
#include "platform/xls/reader/TextCodePages.h"

namespace xls {

namespace {

// Fields are little-endian in both the compound file and BIFF. These helpers read them at any
// alignment; each caller first checks that the bytes are there.
quint16 u16At(const char *p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32At(const char *p) {
    return qFromLittleEndian<quint32>(p);
}
// Copies the bits instead of casting the pointer, so a double at an unaligned address is read
// without undefined behaviour.
double f64At(const char *p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// The OLE2 compound file: a small file system of sectors chained through an allocation table.
// Every sector number read from the file is checked against the file, and every chain is walked
// with a record of the sectors it has passed, so that a chain that loops ends in a refusal.

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Marks a skipped slot in the header's and the DIFAT's lists of allocation table sectors. It is
// also the default sibling and child of a directory entry.
constexpr quint32 kFreeSector = 0xFFFFFFFF;
// The header itself names up to this many allocation table sectors; any more are listed in DIFAT
// sectors.
constexpr int kHeaderDifatEntries = 109;
constexpr int kDirEntrySize = 128;
constexpr int kMiniSectorSize = 64;
const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Keeps a reference to the file bytes, not a copy, so the file must outlive it. The constructor
// reads everything needed, and stream() then only walks the directory and one chain.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray &file);
    // The stream of the root storage named `name` (case ignored); false when there is none.
    bool stream(const QString &name, QByteArray &out) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;  // 1 storage, 2 stream, 5 root
        quint32 left = kFreeSector, right = kFreeSector, child = kFreeSector;
        // The first sector of the entry's stream, in the mini table or the regular table depending
        // on the stream's size.
        quint32 start = 0;
        quint64 size = 0;
    };
    // The bytes of the chain from `start`, at most `limit` of them (the whole chain when the
    // limit is larger); `table` is the allocation table, `unit` the size of its sectors.
    QByteArray chain(quint32 start, qint64 limit, const QList<quint32> &table, bool mini) const;
    // Sector n lies at (n + 1) * sectorSize_ because the header fills the first sector-sized slot:
    // with 512-byte sectors, sector 2 starts at 1536. The caller makes sure the sector is inside
    // the file.
    void appendSector(QByteArray &out, quint32 sector) const;
    // Splits the bytes into 32-bit little-endian entries; a trailing partial entry is dropped.
    QList<quint32> tableFrom(const QByteArray &bytes) const;

    const QByteArray &file_;
    int sectorSize_ = 512;
    quint32 sectors_ = 0;  // sectors the file holds after the header
    // Streams smaller than this live in the mini stream. The value is taken from the header.
    quint32 miniCutoff_ = 4096;
    QList<quint32> fat_;
    QList<quint32> miniFat_;
    // The root entry's stream. It is cut into 64-byte mini sectors that miniFat_ chains together.
    QByteArray ministream_;
    QList<Entry> entries_;
};

CompoundFile::CompoundFile(const QByteArray &file) : file_(file) {
    if (file.size() < 512 || std::memcmp(file.constData(), kSignature, 8) != 0)
        damaged("no compound file signature");
    const char *h = file.constData();
    if (u16At(h + 0x1C) != 0xFFFE) damaged("compound file byte order");
    const quint16 shift = u16At(h + 0x1E);
    // Only shifts 9 and 12 are accepted, which gives 512- or 4096-byte sectors; the mini sector
    // shift must be 6, which gives 64 bytes.
    if (shift != 9 && shift != 12) damaged("compound file sector size");
    if (u16At(h + 0x20) != 6) damaged("compound file mini sector size");
    sectorSize_ = 1 << shift;
    if (file.size() <= sectorSize_) damaged("compound file without sectors");
    // A partial last sector counts as a whole one: 1600 bytes with 512-byte sectors give (1600 -
    // 512 + 511) / 512 = 3 sectors after the header.
    sectors_ = quint32((file.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_);
    const quint32 fatSectors = u32At(h + 0x2C);
    const quint32 firstDir = u32At(h + 0x30);
    miniCutoff_ = u32At(h + 0x38);
    const quint32 firstMiniFat = u32At(h + 0x3C);
    quint32 difat = u32At(h + 0x44);
    // The table needs at least one sector and cannot have more sectors than the file holds.
    if (fatSectors == 0 || fatSectors > sectors_) damaged("compound file allocation table size");

    // The allocation table's own sectors: 109 named in the header, the rest in a chain of DIFAT
    // sectors, each ending with the number of the next.
    QList<quint32> fatSectorList;
    // Free slots are skipped, and reading stops once the header's count of table sectors is
    // reached.
    for (int i = 0; i < kHeaderDifatEntries && quint32(fatSectorList.size()) < fatSectors; ++i) {
        const quint32 s = u32At(h + 0x4C + 4 * i);
        if (s != kFreeSector) fatSectorList << s;
    }
    // Marks the DIFAT sectors already passed, so a DIFAT chain that points back into itself is
    // refused instead of looping forever.
    QBitArray seen{int(sectors_)};
    // Each DIFAT sector holds sectorSize_ / 4 entries, and the last one names the next DIFAT
    // sector. A 512-byte sector therefore lists 127 table sectors.
    const int perDifat = sectorSize_ / 4 - 1;
    while (quint32(fatSectorList.size()) < fatSectors && difat != kEndOfChain && difat != kFreeSector) {
        if (difat >= sectors_ || seen.testBit(int(difat))) damaged("compound file DIFAT chain");
        seen.setBit(int(difat));
        QByteArray sector;
        appendSector(sector, difat);
        for (int i = 0; i < perDifat && quint32(fatSectorList.size()) < fatSectors; ++i) {
            const quint32 s = u32At(sector.constData() + 4 * i);
            if (s != kFreeSector) fatSectorList << s;
        }
        difat = u32At(sector.constData() + 4 * perDifat);
    }
    if (quint32(fatSectorList.size()) < fatSectors) damaged("compound file allocation table incomplete");
    QByteArray fatBytes;
    fatBytes.reserve(qsizetype(fatSectors) * sectorSize_);
    for (const quint32 s : fatSectorList) {
        // Checked here because appendSector reads wherever the sector number points.
        if (s >= sectors_) damaged("compound file allocation table sector");
        appendSector(fatBytes, s);
    }
    fat_ = tableFrom(fatBytes);

    // The directory, then the mini stream (held by the root entry) and its allocation table.
    const QByteArray dir = chain(firstDir, file.size(), fat_, false);
    // Entries are 128 bytes each; the loop ignores a partial entry at the end.
    if (dir.size() < kDirEntrySize) damaged("compound file directory");
    for (qsizetype at = 0; at + kDirEntrySize <= dir.size(); at += kDirEntrySize) {
        const char *e = dir.constData() + at;
        Entry entry;
        const quint16 nameBytes = u16At(e + 0x40);
        // nameBytes counts the UTF-16 terminator: "Workbook" has 18 bytes, read as 18 / 2 - 1 = 8
        // characters. A length out of range leaves the name empty, so the entry matches none of
        // the names looked up here.
        if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0)
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), nameBytes / 2 - 1);
        entry.type = quint8(e[0x42]);
        entry.left = u32At(e + 0x44);
        entry.right = u32At(e + 0x48);
        entry.child = u32At(e + 0x4C);
        entry.start = u32At(e + 0x74);
        // Version 3 files may leave garbage in the size's high half.
        entry.size = shift == 9 ? u32At(e + 0x78) : qFromLittleEndian<quint64>(e + 0x78);
        entries_ << entry;
    }
    // Entry 0 must be the root, and stream() starts its walk from the root's child.
    const Entry &root = entries_.first();
    if (root.type != 5) damaged("compound file root entry");
    // The mini stream and mini table are read only when the root has a stream. Otherwise both stay
    // empty, and any mini stream of nonzero size is refused by stream() as larger than what is
    // available.
    if (root.size > 0) {
        // Bounding the claimed size by the file size keeps an absurd value from deciding how much
        // to read.
        if (root.size > quint64(file.size())) damaged("compound file mini stream size");
        ministream_ = chain(root.start, qint64(root.size), fat_, false);
        // A chain shorter than the root's size means sectors are missing.
        if (quint64(ministream_.size()) < root.size) damaged("compound file mini stream cut short");
        miniFat_ = tableFrom(chain(firstMiniFat, file.size(), fat_, false));
    }
}

void CompoundFile::appendSector(QByteArray &out, quint32 sector) const {
    const qint64 at = (qint64(sector) + 1) * sectorSize_;
    // have falls below sectorSize_ only for the last sector of a file that does not end on a
    // sector boundary.
    const qint64 have = qMin<qint64>(sectorSize_, file_.size() - at);
    out.append(file_.constData() + at, qsizetype(have));
    // The last sector may be cut short by a writer that did not pad it.
    if (have < sectorSize_) out.append(qsizetype(sectorSize_ - have), '\0');
}

QList<quint32> CompoundFile::tableFrom(const QByteArray &bytes) const {
    QList<quint32> table(bytes.size() / 4);
    for (qsizetype i = 0; i < table.size(); ++i) table[i] = u32At(bytes.constData() + 4 * i);
    return table;
}

QByteArray CompoundFile::chain(quint32 start, qint64 limit, const QList<quint32> &table, bool mini) const {
    // Mini chains count 64-byte units inside the mini stream; other chains count sectors of the
    // file.
    const qint64 unit = mini ? kMiniSectorSize : sectorSize_;
    const quint32 count = mini ? quint32(ministream_.size() / kMiniSectorSize) : sectors_;
    // Sized to the smaller of the table and the sector count. The test that catches a loop then
    // also refuses any sector number beyond either one.
    QBitArray seen(int(qMin<qsizetype>(table.size(), count)));
    QList<quint32> sectors;
    // The walk stops at end of chain or once enough sectors cover limit. The next number is looked
    // up only after the current one has passed the range check.
    for (quint32 sector = start; sector != kEndOfChain && qint64(sectors.size()) * unit < limit;
         sector = table.at(sector)) {
        if (sector >= quint32(seen.size()) || seen.testBit(int(sector)))
            damaged("compound file sector chain");
        seen.setBit(int(sector));
        sectors << sector;
    }
    // For example, a 700-byte stream in two 512-byte sectors gives min(700, 1024) = 700.
    const qint64 size = qMin(limit, qint64(sectors.size()) * unit);
    // Writers lay a stream out in consecutive sectors: then it is read where it lies in the file,
    // which stays in memory as long as the reading.
    bool consecutive = !mini && !sectors.isEmpty();
    for (qsizetype i = 1; consecutive && i < sectors.size(); ++i)
        consecutive = sectors.at(i) == sectors.at(i - 1) + 1;
    // The view is used only when it lies wholly inside the file. Otherwise the sectors are copied,
    // and a cut-short last sector is padded.
    if (consecutive) {
        const qint64 at = (qint64(sectors.first()) + 1) * sectorSize_;
        if (at + size <= file_.size())
            return QByteArray::fromRawData(file_.constData() + at, qsizetype(size));
    }
    QByteArray out;
    out.reserve(qsizetype(sectors.size() * unit));
    for (const quint32 sector : sectors) {
        if (mini)
            out.append(ministream_.constData() + qsizetype(sector) * kMiniSectorSize, kMiniSectorSize);
        else
            appendSector(out, sector);
    }
    // Drops the unused tail of the last sector.
    out.truncate(qsizetype(size));
    return out;
}

bool CompoundFile::stream(const QString &name, QByteArray &out) const {
    // The root's children form a tree through left, right and child links; walked with a stack,
    // every entry at most once.
    QBitArray seen(int(entries_.size()));
    // Starting from the root's child, the walk follows only left and right links. It therefore
    // finds only streams that sit directly in the root storage.
    QList<quint32> pending{entries_.first().child};
    while (!pending.isEmpty()) {
        const quint32 id = pending.takeLast();
        // Out-of-range ids, including kFreeSector, are skipped, and so are entries already
        // visited; a link cycle therefore ends.
        if (id >= quint32(entries_.size()) || seen.testBit(int(id))) continue;
        seen.setBit(int(id));
        const Entry &e = entries_.at(id);
        pending << e.left << e.right;
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // The size decides where the stream lives: below the cutoff it is in the mini stream,
        // otherwise it is in the file's sectors.
        const bool mini = e.size < miniCutoff_;
        const qint64 available = mini ? ministream_.size() : file_.size();
        if (e.size > quint64(available)) damaged("compound file stream size");
        out = chain(e.start, qint64(e.size), mini ? miniFat_ : fat_, mini);
        if (quint64(out.size()) < e.size) damaged("compound file stream cut short");
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// BIFF records. A record longer than its format allows goes on in CONTINUE records; a record is
// read together with them as a list of pieces.

enum RecordType : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    RString = 0x00D6,
    Xf = 0x00E0,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

using Pieces = QVarLengthArray<QByteArrayView, 2>;  // most records have one: no allocation

// The views point into the bytes the RecordStream read, so a Record is valid only while those
// bytes live.
struct Record {
    quint16 type = 0;
    Pieces pieces;  // the record's data, then each CONTINUE's
    // The record's own body; the CONTINUE pieces after it are reached through PieceReader.
    QByteArrayView data() const { return pieces.first(); }
};

// Reads records in order from `at`. Each next() takes one record together with all CONTINUE
// records that directly follow it.
class RecordStream {
public:
    RecordStream(const QByteArray &bytes, qsizetype at) : bytes_(bytes), at_(at) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    Record next() {
        Record r;
        QByteArrayView data;
        r.type = header(data);
        r.pieces.append(data);
        // A CONTINUE is folded in only when a whole 4-byte header is left; a shorter tail is
        // refused by the next header() call.
        while (bytes_.size() - at_ >= 4 && u16At(bytes_.constData() + at_) == Continue) {
            header(data);
            r.pieces.append(data);
        }
        return r;
    }

private:
    // Reads the 4-byte header (type and length) and checks that the body fits. It then points data
    // at the body, moves past it and returns the type.
    quint16 header(QByteArrayView &data) {
        if (bytes_.size() - at_ < 4) damaged("record header cut short");
        const quint16 type = u16At(bytes_.constData() + at_);
        const quint16 length = u16At(bytes_.constData() + at_ + 2);
        if (bytes_.size() - at_ - 4 < length) damaged("record cut short");
        data = QByteArrayView(bytes_.constData() + at_ + 4, length);
        at_ += 4 + length;
        return type;
    }
    const QByteArray &bytes_;
    qsizetype at_;
};

// Reads through a record's pieces. Plain fields run on from one piece into the next; the
// characters of a string start each new piece with a byte that says how that piece holds them.
class PieceReader {
public:
    // skip moves past the fixed fields that come before a string, and it may cross into later
    // pieces.
    explicit PieceReader(const Record &r, qsizetype skip = 0) : pieces_(r.pieces) { bytes(skip); }

    quint8 u8() {
        ensure();
        return quint8(pieces_.at(piece_).at(at_++));
    }
    quint16 u16() {
        const quint8 lo = u8();
        // Built from single bytes, so a field split between two pieces still reads correctly.
        return quint16(lo | (u8() << 8));
    }
    quint32 u32() {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    // Past `n` bytes, kept in `out` when given.
    void bytes(qint64 n, QByteArray *out = nullptr) {
        while (n > 0) {
            ensure();
            // Each step ends at the end of the current piece at the latest; ensure() then moves on
            // to the next piece.
            const qint64 step = qMin<qint64>(n, pieces_.at(piece_).size() - at_);
            if (out) out->append(pieces_.at(piece_).data() + at_, qsizetype(step));
            at_ += step;
            n -= step;
        }
    }
    QByteArray raw(qint64 n) {
        QByteArray out;
        bytes(n, &out);
        return out;
    }
    // A BIFF8 string: its length (one or two bytes), flags, rich-text runs and extended data.
    QString unicode(bool shortLength) {
        // Flag bits: 0x01 means two-byte characters, 0x04 means extended data follows, and 0x08
        // means formatting runs follow.
        const quint16 length = shortLength ? u8() : u16();
        const quint8 flags = u8();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 extended = (flags & 0x04) ? u32() : 0;
        QString text = characters(length, flags & 0x01);
        // Each formatting run takes 4 bytes. The runs and the extended data follow the characters
        // and are skipped.
        bytes(qint64(runs) * 4);
        bytes(extended);
        return text;
    }
    QString characters(quint32 count, bool wide) {
        QString text;
        text.reserve(count);
        while (quint32(text.size()) < count) {
            if (at_ >= pieces_.at(piece_).size()) {
                // The characters go on in the next piece, which says anew how it holds them.
                if (piece_ + 1 >= pieces_.size()) damaged("string cut short");
                ++piece_;
                at_ = 0;
                // Only bit 0 of this byte is used: when it is set, the remaining characters take
                // two bytes each. For example, with 5 characters and 3 one-byte characters left in
                // the piece, those 3 are read as Latin-1, and this byte decides how the last 2 are
                // read.
                wide = u8() & 0x01;
                continue;
            }
            const QByteArrayView p = pieces_.at(piece_);
            const qsizetype width = wide ? 2 : 1;
            // The number of whole characters the piece still holds, capped at the number still
            // wanted.
            const qsizetype fit = qMin<qsizetype>(count - text.size(), (p.size() - at_) / width);
            // fit is 0 only when one byte is left for a two-byte character.
            if (fit == 0) damaged("string character split");
            if (wide) {
                const qsizetype had = text.size();
                text.resize(had + fit);
                std::memcpy(text.data() + had, p.data() + at_, size_t(fit) * 2);  // UTF-16LE, as we are
                // On big-endian hosts, each copied unit is swapped to host order.
                if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
                    for (qsizetype i = had; i < text.size(); ++i)
                        text[i] = QChar(qFromLittleEndian(text[i].unicode()));
            } else {
                // One-byte characters are Latin-1, so each byte maps to the code point of the same
                // value.
                text += QLatin1String(p.data() + at_, fit);
            }
            at_ += fit * width;
        }
        return text;
    }

private:
    // Moves to the start of the next piece when the current one is used up, including past pieces
    // of length 0. It refuses when no piece is left.
    void ensure() {
        while (at_ >= pieces_.at(piece_).size()) {
            if (piece_ + 1 >= pieces_.size()) damaged("record cut short");
            ++piece_;
            at_ = 0;
        }
    }
    const Pieces &pieces_;
    qsizetype piece_ = 0;
    qsizetype at_ = 0;
};

// An RK packs a number into 32 bits. If bit 1 is set, the upper 30 bits are a signed integer;
// otherwise they are the high bits of a double whose low half is zero. If bit 0 is set, the value
// is divided by 100. Example: for 0x193, bit 1 is set, 0x193 >> 2 = 100, and bit 0 is set, giving
// 1.0.
double rkValue(quint32 rk) {
    double value;
    if (rk & 0x02) {
        // Shifted as a signed value, so negative integers keep their sign.
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// offset is the position of the sheet's BOF record in the workbook stream. readSheet accepts only
// type 0.
struct SheetEntry {
    QString name;
    quint32 offset;
    quint8 type;
};

// What the workbook globals say: the version, the strings, the formats and the sheets.
class Workbook {
public:
    // Reads the globals at construction, after which readSheet can be called. Holds a reference to
    // stream, which must outlive the Workbook.
    explicit Workbook(const QByteArray &stream) : stream_(stream) { readGlobals(); }
    void readSheet(const QString &name, CellTable &cells) const;

private:
    void readGlobals();
    void readSharedStrings(const Record &r);
    QString text(const Record &r, qsizetype skip, bool shortLength = false) const;
    void put(CellTable &cells, quint32 row, quint32 column, quint16 xf, double value) const;

    const QByteArray &stream_;
    bool biff8_ = true;
    // Used only for BIFF5 texts, which are bytes in this code page. A CODEPAGE record replaces the
    // value.
    quint16 codePage_ = 1252;
    bool date1904_ = false;
    QList<QByteArray> sst_;  // as UTF-8, converted once however many cells share a string
    // The total number of UTF-8 bytes in sst_, compared against kMaxTextBytes as the table grows.
    qsizetype sstBytes_ = 0;
    // Maps a format index to its format code, taken from FORMAT records.
    QHash<quint16, QString> formats_;
    // For each XF index, whether its number format shows a date. It is filled only after all the
    // globals are read.
    QList<bool> xfIsDate_;
    QList<SheetEntry> sheets_;
};

// skip is the string's offset in the record, and shortLength selects a one-byte character count.
QString Workbook::text(const Record &r, qsizetype skip, bool shortLength) const {
    PieceReader in(r, skip);
    if (biff8_) return in.unicode(shortLength);
    const quint16 length = shortLength ? in.u8() : in.u16();
    // BIFF5 strings have no flags byte: a length, then that many bytes in the workbook's code
    // page.
    return decodeCodePage(in.raw(length), codePage_);
}

void Workbook::readGlobals() {
    RecordStream in(stream_, 0);
    Record bof = in.next();
    // The stream must begin with a BOF of at least 4 bytes, holding the version and then the
    // substream type.
    if (bof.type != Bof || bof.data().size() < 4) damaged("workbook stream without BOF");
    const quint16 version = u16At(bof.data().data());
    if (version == 0x0600)
        biff8_ = true;
    else if (version == 0x0500)
        biff8_ = false;
    else
        damaged("BIFF version neither 5 nor 8");
    if (u16At(bof.data().data() + 2) != 0x0005) damaged("workbook stream does not begin with the globals");
    QList<quint16> xfFormats;
    while (!in.atEnd()) {
        const Record r = in.next();
        const QByteArrayView d = r.data();
        // The globals end at their EOF; the sheets are reached later through the BOUNDSHEET
        // offsets.
        if (r.type == Eof) break;
        switch (r.type) {
            // A FILEPASS record means the workbook is encrypted, and it is refused.
            case FilePass:
                defect(WorkbookDefect::Encrypted, "FILEPASS");
            case CodePage:
                if (d.size() >= 2) codePage_ = u16At(d.data());
                break;
            case DateMode:
                if (d.size() >= 2) date1904_ = u16At(d.data()) != 0;
                break;
            case Format:
                // A FORMAT record holds its index and then its code; in BIFF5 the code has a
                // one-byte length.
                if (d.size() >= 3) formats_.insert(u16At(d.data()), text(r, 2, !biff8_));
                break;
            case Xf:
                if (d.size() < 4) damaged("XF record");
                // XF records are numbered by their order, so the position in this list is the XF
                // index that cells refer to. The format index sits at offset 2.
                xfFormats << u16At(d.data() + 2);
                break;
            case BoundSheet:
                if (d.size() < 7) damaged("BOUNDSHEET record");
                // BOUNDSHEET holds the stream offset at 0, the sheet type at byte 5, and the name
                // with a one-byte length at 6.
                sheets_ << SheetEntry{text(r, 6, true), u32At(d.data()), quint8(d.at(5))};
                break;
            case Sst:
                if (biff8_) readSharedStrings(r);
                break;
            default:
                break;
        }
    }
    // Resolved after the loop, so a FORMAT that comes after its XF still counts. A format index
    // with no FORMAT record is judged as a built-in format number.
    for (const quint16 f : xfFormats)
        xfIsDate_ << (formats_.contains(f) ? isDateFormatCode(formats_.value(f)) : isBuiltInDateFormat(f));
}

void Workbook::readSharedStrings(const Record &r) {
    PieceReader in(r);
    in.u32();  // references to the table
    const quint32 count = in.u32();
    // Every string takes three bytes at least: a count the record cannot hold is damage.
    qint64 total = 0;
    for (const QByteArrayView p : r.pieces) total += p.size();
    // For example, a count of 1,000,000 with 100,000 bytes of records is refused before reserve()
    // allocates for it.
    if (qint64(count) * 3 > total) damaged("SST count larger than its records");
    sst_.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // Converted to UTF-8 once, so every LABELSST cell that uses the string copies bytes
        // without converting again.
        sst_ << in.unicode(false).toUtf8();
        sstBytes_ += sst_.last().size();
        if (sstBytes_ > kMaxTextBytes) defect(WorkbookDefect::TooLarge, "shared strings too large");
    }
}

void Workbook::put(CellTable &cells, quint32 row, quint32 column, quint16 xf, double value) const {
    // An XF index beyond the table, or one whose format is not a date, gives a plain number. In
    // 1904 date mode, a date's serial is shifted by kDays1904.
    if (xf < xfIsDate_.size() && xfIsDate_.at(xf))
        cells.dateTime(row, column, date1904_ ? value + kDays1904 : value);
    else
        cells.number(row, column, value);
}

void Workbook::readSheet(const QString &name, CellTable &cells) const {
    const SheetEntry *found = nullptr;
    // Only worksheets (type 0) are matched, and the first sheet with the name wins.
    for (const SheetEntry &s : sheets_)
        if (s.type == 0 && s.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = &s;
            break;
        }
    if (!found) defect(WorkbookDefect::NoSheet, "no such worksheet");
    // The offset must fall inside the stream; after that, RecordStream refuses any record that
    // runs past the end.
    if (found->offset >= quint32(stream_.size())) damaged("sheet offset beyond the stream");
    RecordStream in(stream_, qsizetype(found->offset));
    if (in.next().type != Bof) damaged("sheet without BOF");
    int nested = 0;  // charts and other substreams inside the sheet, skipped whole
    // Set by a formula whose result is text. The STRING record that carries the text must come
    // before the next cell record, because every cell record clears the flag.
    bool stringPending = false;
    quint32 pendingRow = 0, pendingColumn = 0;
    while (!in.atEnd()) {
        const Record r = in.next();
        const QByteArrayView d = r.data();
        if (r.type == Bof) {
            ++nested;
            continue;
        }
        // Example: sheet BOF, then a chart BOF (nested becomes 1), the chart's EOF (nested drops
        // back to 0), and the sheet's EOF (nested was 0, so the loop ends).
        if (r.type == Eof) {
            if (nested-- == 0) break;
            continue;
        }
        if (nested > 0) continue;
        // Every cell record begins with its row and column.
        const bool cellRecord = r.type == Number || r.type == Rk || r.type == MulRk || r.type == Label ||
                                r.type == RString || r.type == LabelSst || r.type == BoolErr ||
                                r.type == Formula;
        // Records that are neither cells nor STRING leave a pending formula text waiting.
        if (!cellRecord && r.type != String) continue;
        if (r.type == String) {
            // A STRING record that does not follow a text formula is ignored.
            if (stringPending) cells.text(pendingRow, pendingColumn, text(r, 0));
            stringPending = false;
            continue;
        }
        stringPending = false;
        if (d.size() < 6) damaged("cell record too short");
        const quint32 row = u16At(d.data());
        const quint32 column = u16At(d.data() + 2);
        const quint16 xf = u16At(d.data() + 4);
        switch (r.type) {
            case Number:
                if (d.size() < 14) damaged("NUMBER record");
                put(cells, row, column, xf, f64At(d.data() + 6));
                break;
            case Rk:
                if (d.size() < 10) damaged("RK record");
                put(cells, row, column, xf, rkValue(u32At(d.data() + 6)));
                break;
            case MulRk: {
                if (d.size() < 12) damaged("MULRK record");
                // MULRK holds the row, the first column, then 6-byte XF/RK pairs, and finally a
                // 2-byte last column. For example, 18 bytes give (18 - 6) / 6 = 2 cells in
                // consecutive columns.
                const qsizetype count = (d.size() - 6) / 6;
                for (qsizetype i = 0; i < count; ++i) {
                    // Entry i starts at 4 + 6 * i, with the XF index at p and the RK at p + 2.
                    const char *p = d.data() + 4 + 6 * i;
                    put(cells, row, column + quint32(i), u16At(p), rkValue(u32At(p + 2)));
                }
                break;
            }
            case Label:
            case RString:
                // LABEL and RSTRING keep their text at offset 6, with a two-byte length.
                cells.text(row, column, text(r, 6));
                break;
            case LabelSst: {
                if (d.size() < 10) damaged("LABELSST record");
                const quint32 index = u32At(d.data() + 6);
                // A BIFF5 workbook reads no shared strings, so any LABELSST in it is refused here.
                if (index >= quint32(sst_.size())) damaged("LABELSST index beyond the shared strings");
                cells.textUtf8(row, column, sst_.at(index));
                break;
            }
            case BoolErr:
                if (d.size() < 8) damaged("BOOLERR record");
                // Byte 7 tells an error from a boolean, and byte 6 holds the error code or the
                // boolean value.
                if (d.at(7))
                    cells.error(row, column, quint8(d.at(6)));
                else
                    cells.boolean(row, column, d.at(6) != 0);
                break;
            case Formula: {
                if (d.size() < 20) damaged("FORMULA record");
                const char *result = d.data() + 6;
                // The 8-byte result at offset 6 is a double unless its last two bytes are 0xFFFF.
                // In that case byte 0 gives the kind of result and byte 2 its value.
                if (u16At(result + 6) != 0xFFFF) {
                    put(cells, row, column, xf, f64At(result));
                    break;
                }
                switch (quint8(result[0])) {
                    case 0:  // a text, in the STRING record that follows
                        stringPending = true;
                        pendingRow = row;
                        pendingColumn = column;
                        break;
                    case 1:
                        cells.boolean(row, column, result[2] != 0);
                        break;
                    case 2:
                        cells.error(row, column, quint8(result[2]));
                        break;
                    case 3:
                        // Kind 3 is a formula whose result is an empty text.
                        cells.text(row, column, QString());
                        break;
                    default:
                        damaged("FORMULA result of unknown kind");
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

// Checks only the signature and parses nothing.
bool looksLikeCompoundFile(const QByteArray &file) {
    return file.size() >= 8 && std::memcmp(file.constData(), kSignature, 8) == 0;
}

void readBiffSheet(const QByteArray &file, const QString &sheet, CellTable &cells) {
    // The container refers to file, and the stream may be a view into it. Both live only for this
    // call; the cells copy the texts they keep.
    const CompoundFile container(file);
    QByteArray stream;
    if (!container.stream(QStringLiteral("Workbook"), stream) &&
        !container.stream(QStringLiteral("Book"), stream)) {
        // A workbook saved with a password to open by a current spreadsheet program.
        QByteArray ignored;
        // Looked up only when no workbook stream exists, and its bytes are not used.
        if (container.stream(QStringLiteral("EncryptedPackage"), ignored))
            defect(WorkbookDefect::Encrypted, "encrypted package");
        damaged("compound file without a workbook stream");
    }
    const Workbook book(stream);
    book.readSheet(sheet, cells);
}

}  // namespace xls
