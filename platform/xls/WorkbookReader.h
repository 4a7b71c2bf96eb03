#pragma once
// Reads an Excel 97-2003 workbook (.xls) and gives one sheet as a table: the first row names the
// fields, every further row is a record. FreeXL reads the file in a program of its own
// (varnel-xls-reader, beside this one), limited in time and memory: FreeXL can crash on a damaged
// file, and then only that program ends. It hands the sheet back in the form of SheetStream.h, kept
// encoded and decoded a cell at a time, so a sheet shown in a grid is held in memory once.
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/xls/SheetStream.h"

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

// The reader program and how long it may take.
struct ReaderProgram {
    QString path;
    int timeLimitMs = 60000;
    // $VARNEL_XLS_READER when set, else varnel-xls-reader beside the running program, else the one
    // built with this program (tests and benchmarks run from folders of their own).
    static ReaderProgram standard();
};

class WorkbookReader {
public:
    // Reads the sheet named `sheet` of the file through the reader program; throws ReadError, also
    // when the program crashes, runs out of time or memory, or answers with anything but a sheet.
    WorkbookReader(const QString &path, const QString &sheet);
    WorkbookReader(const QString &path, const QString &sheet, const ReaderProgram &program);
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

    // "The file cannot be read", naming the file.
    static QString unreadableMessage(const QString &fileName) {
        return QStringLiteral("ไม่สามารถอ่านไฟล์ %1 ได้ ไฟล์ต้องเป็น Excel 97-2003 (.xls) ที่ไม่เสียหาย").arg(fileName);
    }

private:
    SheetCell cell(int row, int column) const;

    EncodedSheet cells_;
    QString sheet_;
    QStringList fields_;
    int rows_ = 0;
};

}  // namespace xls
