#pragma once
// Reads an Excel 97-2003 workbook (.xls) through FreeXL and gives one sheet as a table: the first
// row names the fields, every further row is a record. Cells are read from FreeXL's own copy on
// demand, so a sheet shown in a grid is held in memory once.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace xls {

// A file that cannot be read as a workbook, a missing sheet or field, a cell of the wrong kind.
// The message is Thai and ready to show.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

class WorkbookReader {
public:
    // Opens the file and selects the sheet named `sheet`; throws ReadError.
    WorkbookReader(const QString &path, const QString &sheet);
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader &) = delete;
    WorkbookReader &operator=(const WorkbookReader &) = delete;

    QString sheetName() const { return sheet_; }
    const QStringList &fieldNames() const { return fields_; }
    int fieldIndex(const QString &name) const { return fields_.indexOf(name); }
    // Throws ReadError naming the fields of `names` that the header lacks.
    void requireFields(const QStringList &names) const;

    int rowCount() const { return rows_; }  // records, the header row not counted
    int columnCount() const { return int(fields_.size()); }

    // Records count from 0. A cell outside the sheet, an empty cell and an empty text are null.
    bool isNull(int row, int column) const;
    // Text as it shows: a whole number without a decimal point, a fraction with its digits.
    QString text(int row, int column) const;
    // A whole number; a null cell reads 0. A fraction or a text is a ReadError naming the sheet's
    // row and the field.
    qlonglong wholeNumber(int row, int column) const;
    // The row number the spreadsheet program shows for record `row`.
    static int sheetRow(int row) { return row + 2; }

private:
    struct Cell;
    Cell cell(unsigned int sheetRowIndex, int column) const;

    const void *handle_ = nullptr;
    QString sheet_;
    QStringList fields_;
    int rows_ = 0;
};

}  // namespace xls
