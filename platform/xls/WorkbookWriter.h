#pragma once
// Writes an Excel 97-2003 workbook (.xls: BIFF8 records in an OLE2 compound file) with one sheet:
// a header row, then rows of text and number cells. Cells and the shared string table are encoded
// to two temporary files as rows arrive, so memory stays the same however many rows and distinct
// texts there are; the workbook is assembled by finish() into a temporary file beside the target
// that replaces it only when complete.
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace xls {

class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

class WorkbookWriter {
public:
    enum class Format { General, Integer, Currency };  // Currency shows "#,##0.00"
    struct Column {
        QString header;
        Format format = Format::General;
    };

    static constexpr qint64 MaxRows = 65536;  // BIFF8 row limit, the header row included

    // Refuses (WriteError) a sheet of more than MaxRows - 1 data rows before any file is touched.
    WorkbookWriter(const QString &path, const QList<Column> &columns, qint64 dataRows,
                   const QString &sheetName = QStringLiteral("Sheet1"));
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // One row of cells in column order: a string is text, a number is a number, a null or
    // missing value is an empty cell. More rows than announced are refused.
    void addRow(const QVariantList &cells);
    // Writes the workbook; the target is replaced only when everything was written.
    void finish();

    static QString tooManyRowsMessage(qint64 dataRows);

    // Texts are shared through a cache of those first met, up to this many entries and characters;
    // a text outside it is simply stored again, which costs file size but never memory.
    static constexpr qsizetype StringCacheEntries = 65536;
    static constexpr qsizetype StringCacheChars = 1 << 20;
    // Smaller limits let tests reach a full cache with few rows.
    void limitStringCache(qsizetype entries, qsizetype chars) {
        cacheEntries_ = entries;
        cacheChars_ = chars;
    }

private:
    struct Bucket {
        qint64 pos;        // of the string, from the start of the table
        quint16 inRecord;  // of the string, from the start of its record
    };
    quint32 sharedString(const QString &text);
    void appendString(const QString &s, quint32 index);
    void closeStringRecord();
    void halveBuckets();
    void putCell(int col, const QVariant &value, bool header);
    void flushCells();
    QByteArray globalsHead(quint32 sheetOffset) const;
    QByteArray sheetHead() const;

    QString path_;
    QList<Column> columns_;
    qint64 announced_ = 0;
    QString sheetName_;
    std::unique_ptr<QTemporaryFile> cells_;
    QByteArray pending_;
    quint32 row_ = 0;
    qint64 rowsWritten_ = 0;
    quint32 stringRefs_ = 0;   // text cells
    quint32 stringCount_ = 0;  // entries in the table
    QHash<QString, quint32> stringCache_;
    qsizetype cachedChars_ = 0;
    qsizetype cacheEntries_ = StringCacheEntries;
    qsizetype cacheChars_ = StringCacheChars;
    std::unique_ptr<QTemporaryFile> strings_;  // complete SST and CONTINUE records
    qint64 stringBytes_ = 0;                   // written to strings_
    QByteArray stringRecord_;                  // the record being filled
    bool firstStringRecord_ = true;
    QList<Bucket> buckets_;  // where every bucketSize_-th string starts
    quint32 bucketSize_ = 8;
    QList<int> widths_;  // in characters, per column
    bool finished_ = false;
};

}  // namespace xls
