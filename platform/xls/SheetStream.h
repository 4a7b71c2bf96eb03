#pragma once
// How the workbook reader program hands one sheet back to the application: a short binary stream
// on its standard output. Either the sheet (its size, then every cell row by row) or the Thai
// message of a refusal. The application checks every byte, so a reader that died half-way or wrote
// anything else is told apart from a sheet.
//
//   "VXR2"                                   magic
//   'E' u32 length, UTF-8 message            a refusal, or
//   'S' u32 rows, u16 columns, cells         the sheet, rows * columns cells, the header row first
//   cell: 0 null | 1 f64 number | 2 u32 length, UTF-8 text | 3 u8 boolean (0 or 1)
//         | 4 u8 error code | 5 f64 date and time (serial day of the 1900 date system)
//         | 6 u32 count: that many null cells (2 or more), running on across rows
//
// Integers are little-endian; nothing may follow the last cell or the message.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

namespace xls {

// The largest sheet of either format (.xlsx: 1,048,576 rows, 16,384 columns); a sheet that claims
// more is damaged. What is handed over is also limited to as many cells as a full .xls sheet has.
constexpr quint32 kMaxSheetRows = 1048576;
constexpr quint32 kMaxSheetColumns = 16384;
constexpr qint64 kMaxSheetCells = qint64(65536) * 256;

struct SheetCell {
    // A Boolean holds 0 or 1 in `number`, an Error its code, a DateTime its serial day.
    enum Kind { Null, Number, Text, Boolean, Error, DateTime } kind = Null;
    double number = 0;
    QString text;
};

// What a spreadsheet shows for an error code ("#DIV/0!"); an unknown code shows as "#ERR".
QString errorText(quint8 code);
// The code of an error text as a spreadsheet shows it; -1 when it is none.
int errorCode(const QString &text);

// Writes the stream through `sink` in pieces; the sink returns false when it cannot take more.
class SheetEncoder {
public:
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    explicit SheetEncoder(Sink sink);

    void refusal(const QString &message);
    void begin(quint32 rows, quint16 columns);
    void null();
    void nulls(quint32 count);
    void number(double value);
    void text(QByteArrayView utf8);
    void boolean(bool value);
    void error(quint8 code);
    void dateTime(double serial);
    // Hands on what is left; false when the sink failed at any point.
    bool finish();

private:
    char *grow(qsizetype n);
    void tagged(char tag, double value);
    void flushIfFull();
    Sink sink_;
    QByteArray buffer_;
    bool ok_ = true;
};

// The stream read back. Cells stay in their encoded form and are decoded when asked for, so a
// sheet is held once, in its size on the wire and four bytes a cell for finding it. An answer
// larger than 4 GiB is refused.
class EncodedSheet {
public:
    // False when `bytes` is not a complete stream of the form above.
    bool parse(QByteArray bytes);

    bool refused() const { return refused_; }
    const QString &refusal() const { return refusal_; }
    int rows() const { return rows_; }  // the header row counted
    int columns() const { return columns_; }
    // Row and column from 0 as in the sheet; outside it is a null cell.
    SheetCell cell(int row, int column) const;

private:
    QByteArray bytes_;
    QList<quint32> cellAt_;  // where each cell begins, row by row
    int rows_ = 0;
    int columns_ = 0;
    bool refused_ = false;
    QString refusal_;
};

}  // namespace xls
