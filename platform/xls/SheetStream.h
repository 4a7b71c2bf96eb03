#pragma once
// How the workbook reader program hands one sheet back to the application: a short binary stream
// on its standard output. Either the sheet (its size, then every cell row by row) or the Thai
// message of a refusal. The application checks every byte, so a reader that died half-way or wrote
// anything else is told apart from a sheet.
//
//   "VXR1"                                   magic
//   'E' u32 length, UTF-8 message            a refusal, or
//   'S' u32 rows, u16 columns, cells         the sheet, rows * columns cells, the header row first
//   cell: 0 null | 1 f64 number | 2 u32 length, UTF-8 text
//
// Integers are little-endian; nothing may follow the last cell or the message.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace xls {

// BIFF8's limits: a sheet that claims more is damaged.
constexpr quint32 kMaxSheetRows = 65536;
constexpr quint32 kMaxSheetColumns = 256;

struct SheetCell {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    QString text;
};

// Writes the stream through `sink` in pieces; the sink returns false when it cannot take more.
class SheetEncoder {
public:
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    explicit SheetEncoder(Sink sink);

    void refusal(const QString &message);
    void begin(quint32 rows, quint16 columns);
    void null();
    void number(double value);
    void text(const QByteArray &utf8);
    // Hands on what is left; false when the sink failed at any point.
    bool finish();

private:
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
