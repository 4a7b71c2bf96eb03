/*
 * Gathers cell values as they arrive, in any order, and emits them row by row to a SheetEncoder.
 * Each call appends a small Cell record; text bytes go into one shared buffer, and the cell keeps
 * their offset and length. Position, cell count and text size are checked on every call. encode()
 * sorts only when arrival broke row-major order, and it sizes the sheet by the last non-empty
 * value. It then writes the gaps between values as runs of nulls.
 */
#include "platform/xls/reader/CellTable.h"

#include <algorithm>

#include "platform/xls/SheetStream.h"

namespace xls {

namespace {
enum Kind : quint8 { KNumber, KText, KBoolean, KError, KDateTime };
}

CellTable::Cell &CellTable::add(quint32 row, quint32 column, quint8 kind) {
    if (row >= kMaxSheetRows || column >= kMaxSheetColumns) damaged("cell outside the largest sheet");
    if (cells_.size() >= kMaxValueCells) defect(WorkbookDefect::TooLarge, "too many cells");
    if (!cells_.isEmpty()) {
        const Cell &last = cells_.last();
        // Stays true only while each cell comes strictly after the previous one in row-major
        // order. A repeated cell also clears it, so encode() sorts and keeps the last value.
        inOrder_ = inOrder_ && (row > last.row || (row == last.row && column > last.column));
    }
    // order records the arrival position, so after sorting, a later value for a cell comes after
    // earlier ones.
    cells_.append(Cell{row, column, quint32(cells_.size()), kind, 0});
    return cells_.last();
}

void CellTable::number(quint32 row, quint32 column, double value) {
    add(row, column, KNumber).number = value;
}

void CellTable::text(quint32 row, quint32 column, const QString &value) {
    textUtf8(row, column, value.toUtf8());
}

void CellTable::textUtf8(quint32 row, quint32 column, QByteArrayView utf8) {
    // Checked before anything is added, so texts_ never grows past kMaxTextBytes.
    if (texts_.size() + utf8.size() > kMaxTextBytes) defect(WorkbookDefect::TooLarge, "too much text");
    Cell &c = add(row, column, KText);
    c.textAt = quint32(texts_.size());
    c.textSize = quint32(utf8.size());
    texts_.append(utf8);
}

void CellTable::boolean(quint32 row, quint32 column, bool value) {
    add(row, column, KBoolean).number = value ? 1 : 0;
}

void CellTable::error(quint32 row, quint32 column, quint8 code) {
    add(row, column, KError).number = code;
}

void CellTable::dateTime(quint32 row, quint32 column, double serial) {
    add(row, column, KDateTime).number = serial;
}

void CellTable::encode(SheetEncoder &out) {
    // Row by row, and for one cell the last value that arrived.
    if (!inOrder_)
        std::stable_sort(cells_.begin(), cells_.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row         ? a.row < b.row
                   : a.column != b.column ? a.column < b.column
                                          : a.order < b.order;
        });
    quint32 rows = 0;
    quint32 columns = 0;
    for (const Cell &c : cells_) {
        if (c.kind == KText && c.textSize == 0) continue;  // an empty text is an empty cell
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + 1);
    }
    // Multiplied in 64 bits, because rows * columns may not fit in 32.
    if (qint64(rows) * columns > kMaxSheetCells) defect(WorkbookDefect::TooLarge, "sheet too large");
    out.begin(rows, quint16(columns));
    // The empty cells between two values go as one run, so a sparse sheet costs what its values do.
    quint32 written = 0;
    for (qsizetype i = 0; i < cells_.size(); ++i) {
        const Cell &c = cells_.at(i);
        if (c.row >= rows || c.column >= columns) continue;  // an empty text beyond the last value
        if (i + 1 < cells_.size() && cells_.at(i + 1).row == c.row && cells_.at(i + 1).column == c.column)
            continue;  // a later value for the same cell stands
        // The cell's position in the row-major grid. For example, with 3 columns and values at
        // (0,0) and (1,2): nulls(0) is written first, then at = 5 gives nulls(5 - 1) = 4, and the
        // end gives nulls(6 - 6) = 0.
        const quint32 at = c.row * columns + c.column;
        out.nulls(at - written);
        written = at + 1;
        switch (c.kind) {
            case KNumber:
                out.number(c.number);
                break;
            case KText:
                out.text(QByteArrayView(texts_.constData() + c.textAt, c.textSize));
                break;
            case KBoolean:
                out.boolean(c.number != 0);
                break;
            case KError:
                out.error(quint8(c.number));
                break;
            default:
                out.dateTime(c.number);
                break;
        }
    }
    // Fills the grid after the last value, so the encoder always receives rows * columns cells.
    out.nulls(rows * columns - written);
}

}  // namespace xls
