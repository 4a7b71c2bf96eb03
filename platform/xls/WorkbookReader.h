#pragma once
// Reads an Excel workbook (.xls, BIFF8 or BIFF5; or .xlsx) and gives one sheet as a table: the first
// row names the fields, every further row is a record; each cell has its type and whole value, a
// formula cell its last computed value. The file is read in a program of its own
// (varnel-xls-reader, beside this one), limited in time and memory, so that a workbook from outside
// can cost at most a refusal, never the application. It hands the sheet back in the form of
// SheetStream.h, kept encoded and decoded a cell at a time, so a sheet shown in a grid is held in
// memory once.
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
    // Text as it shows: a whole number without a decimal point, a fraction with its digits, a
    // date and time in ISO form ("2026-12-13", "08:30:00", "2026-12-13 08:30:00"), TRUE or FALSE,
    // an error value as "#DIV/0!".
    QString text(int row, int column) const;
    // The same, for a value to be stored: an error value is a ReadError naming the cell.
    QString value(int row, int column) const;
    // A whole number; a null cell reads 0. A fraction, a text, a boolean, a date or an error value
    // is a ReadError naming the sheet's row and the field.
    qlonglong wholeNumber(int row, int column) const;
    // The cell with its type and whole value; row -1 is the header row.
    SheetCell cell(int row, int column) const;
    // The row number the spreadsheet program shows for record `row`.
    static int sheetRow(int row) { return row + 2; }

    // "The file cannot be opened for reading" (no permission to read it, or a folder of that name),
    // naming it: nothing is known of its content, so it is not said to be damaged.
    static QString unopenableMessage(const QString &fileName) {
        return QStringLiteral(
                   "เปิดไฟล์ %1 เพื่ออ่านไม่ได้ ผู้ใช้นี้ไม่มีสิทธิ์อ่านไฟล์ หรือชื่อนี้ไม่ใช่ไฟล์ "
                   "กรุณาตรวจสอบไฟล์และสิทธิ์การอ่าน")
            .arg(fileName);
    }
    // "The file cannot be read", naming the file.
    static QString unreadableMessage(const QString &fileName) {
        return QStringLiteral("ไม่สามารถอ่านไฟล์ %1 ได้ ไฟล์ต้องเป็น Excel (.xls หรือ .xlsx) ที่ไม่เสียหาย")
            .arg(fileName);
    }

private:
    QString where(int row, int column) const;
    QString errorCellMessage(int row, int column, const SheetCell &c) const;
    EncodedSheet cells_;
    QString sheet_;
    QStringList fields_;
    int rows_ = 0;
};

}  // namespace xls
