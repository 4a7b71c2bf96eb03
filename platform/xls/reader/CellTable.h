#pragma once
// One sheet's cells as a workbook reader finds them, in any order, held compactly until the whole
// sheet is known and then written densely, row by row, in the form of SheetStream.h. Shared by the
// .xls and the .xlsx readers, which run in the reader program on files nobody here made: every
// limit below is checked as cells arrive, so a file that claims more ends in a refusal, not in an
// exhausted memory.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace xls {

class SheetEncoder;

// Why a format reader gave up. The dispatcher (WorkbookFile.cpp) words it in Thai with the file's
// name; `detail` (plain ASCII) goes to the reader program's standard error for whoever debugs.
struct WorkbookDefect {
    enum Kind { Damaged, Encrypted, NoSheet, TooLarge } kind;
    const char *detail;
};
[[noreturn]] inline void defect(WorkbookDefect::Kind kind, const char *detail) {
    throw WorkbookDefect{kind, detail};
}
[[noreturn]] inline void damaged(const char *detail) {
    defect(WorkbookDefect::Damaged, detail);
}

// Cells that hold a value, and the bytes of their texts (UTF-8), one sheet at most.
constexpr qsizetype kMaxValueCells = qsizetype(8) << 20;
constexpr qsizetype kMaxTextBytes = qsizetype(256) << 20;

class CellTable {
public:
    // Rows and columns count from 0. A later value for the same cell replaces the earlier one.
    void number(quint32 row, quint32 column, double value);
    void text(quint32 row, quint32 column, const QString &value);
    void textUtf8(quint32 row, quint32 column, QByteArrayView utf8);
    void boolean(quint32 row, quint32 column, bool value);
    // `code` as BIFF stores it (0x07 #DIV/0!, 0x2A #N/A, ...; see errorText in SheetStream.h).
    void error(quint32 row, quint32 column, quint8 code);
    // A date, a time or both, as a serial day number of the 1900 date system (the reader adds
    // 1462 to a 1904 workbook's numbers): the instant a spreadsheet shows.
    void dateTime(quint32 row, quint32 column, double serial);

    // Writes the sheet: as many rows and columns as reach the last cell with a value; the empty
    // cells between are null.
    void encode(SheetEncoder &out);

private:
    struct Cell {
        quint32 row;
        quint32 column;
        quint32 order;  // arrival, so that the later of two values for one cell wins
        quint8 kind;
        double number;       // Number, DateTime; Boolean and Error keep theirs here too
        quint32 textAt = 0;  // Text: in texts_
        quint32 textSize = 0;
    };
    Cell &add(quint32 row, quint32 column, quint8 kind);

    QList<Cell> cells_;
    QByteArray texts_;
    bool inOrder_ = true;  // each cell after the one before, row by row, as writers write them
};

}  // namespace xls
