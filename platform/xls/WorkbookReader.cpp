#include "platform/xls/WorkbookReader.h"

#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

namespace xls {

struct WorkbookReader::Cell {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    bool integral = false;  // stored as an integer (FreeXL's INT), not as a double
    QString text;
};

WorkbookReader::WorkbookReader(const QString &path, const QString &sheet) : sheet_(sheet) {
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) throw ReadError(u"ไม่พบไฟล์ %1"_s.arg(path));
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle_);
    const QString unreadable = u"ไม่สามารถอ่านไฟล์ %1 ได้ ไฟล์ต้องเป็น Excel 97-2003 (.xls) ที่ไม่เสียหาย"_s.arg(name);
    if (opened != FREEXL_OK) {
        freexl_close(handle_);  // FreeXL expects a close even after a failed open
        handle_ = nullptr;
        throw ReadError(unreadable);
    }
    try {
        unsigned int info = 0;
        // An encrypted workbook opens, but its cells would be noise.
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN)
            throw ReadError(u"ไฟล์ %1 ถูกป้องกันด้วยรหัสผ่าน กรุณาบันทึกเป็นไฟล์ที่ไม่มีรหัสผ่านก่อน"_s.arg(name));
        unsigned int sheets = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
            throw ReadError(unreadable);
        int found = -1;
        for (unsigned int i = 0; i < sheets && found < 0; ++i) {
            const char *sheetName = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &sheetName) == FREEXL_OK &&
                sheetName && QString::fromUtf8(sheetName).compare(sheet, Qt::CaseInsensitive) == 0)
                found = int(i);
        }
        if (found < 0) throw ReadError(u"ไม่พบแผ่นงาน (Sheet) ชื่อ \"%1\" ในไฟล์ %2"_s.arg(sheet, name));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(found)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
            throw ReadError(unreadable);
        // Excel 97-2003 holds at most 65,536 rows and 256 columns; more is a damaged file.
        if (rows > 65536 || columns > 256) throw ReadError(unreadable);
        rows_ = rows > 0 ? int(rows) - 1 : 0;
        for (int c = 0; c < int(columns); ++c) {
            const Cell head = cell(0, c);
            fields_ << (head.kind == Cell::Text ? head.text.trimmed() : text(-1, c));
        }
    } catch (...) {
        freexl_close(handle_);
        throw;
    }
}

WorkbookReader::~WorkbookReader() {
    freexl_close(handle_);
}

void WorkbookReader::requireFields(const QStringList &names) const {
    QStringList missing;
    for (const QString &n : names)
        if (!fields_.contains(n)) missing << n;
    if (missing.isEmpty()) return;
    const QString shown =
        missing.size() > 5 ? missing.mid(0, 5).join(u", "_s) + u" …"_s : missing.join(u", "_s);
    throw ReadError(u"แผ่นงาน \"%1\" ไม่มีคอลัมน์ที่ต้องใช้ %2 คอลัมน์: %3\nแถวแรกต้องเป็นชื่อคอลัมน์ %4 ถึง %5"_s.arg(sheet_)
                        .arg(missing.size())
                        .arg(shown, names.first(), names.last()));
}

WorkbookReader::Cell WorkbookReader::cell(unsigned int sheetRowIndex, int column) const {
    Cell out;
    if (column < 0 || column >= 256) return out;
    FreeXL_CellValue value;
    if (freexl_get_cell_value(handle_, sheetRowIndex, static_cast<unsigned short>(column), &value) !=
        FREEXL_OK)
        return out;
    switch (value.type) {
        case FREEXL_CELL_INT:
            out.kind = Cell::Number;
            out.number = value.value.int_value;
            out.integral = true;
            break;
        case FREEXL_CELL_DOUBLE:
            out.kind = Cell::Number;
            out.number = value.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            out.text = value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
            out.kind = out.text.isEmpty() ? Cell::Null : Cell::Text;
            break;
        default:
            break;
    }
    return out;
}

namespace {
// Doubles hold every whole number up to 2^53 exactly; beyond it a "whole" value may be rounded.
constexpr double kExactLimit = 9007199254740992.0;
bool whole(double d) {
    return std::isfinite(d) && std::fabs(d) < kExactLimit && d == std::floor(d);
}
}  // namespace

bool WorkbookReader::isNull(int row, int column) const {
    return row < -1 || row >= rows_ || cell(unsigned(row + 1), column).kind == Cell::Null;
}

QString WorkbookReader::text(int row, int column) const {
    if (row < -1 || row >= rows_) return {};
    const Cell c = cell(unsigned(row + 1), column);
    switch (c.kind) {
        case Cell::Null:
            return {};
        case Cell::Text:
            return c.text;
        case Cell::Number:
            if (whole(c.number)) return QString::number(qlonglong(c.number));
            return QString::number(c.number, 'g', 15);
    }
    return {};
}

qlonglong WorkbookReader::wholeNumber(int row, int column) const {
    if (row < 0 || row >= rows_) return 0;
    const Cell c = cell(unsigned(row + 1), column);
    const QString field =
        column >= 0 && column < fields_.size() ? fields_.at(column) : u"%1"_s.arg(column + 1);
    const QString where = u"แผ่นงาน \"%1\" แถวที่ %2 คอลัมน์ %3"_s.arg(sheet_).arg(sheetRow(row)).arg(field);
    if (c.kind == Cell::Null) return 0;
    if (c.kind == Cell::Text) throw ReadError(u"%1: \"%2\" ไม่ใช่ตัวเลขจำนวนเต็ม"_s.arg(where, c.text.left(40)));
    if (!whole(c.number))
        throw ReadError(u"%1: %2 ไม่ใช่จำนวนเต็ม (จำนวนเงินต้องเป็นสตางค์ ไม่มีทศนิยม)"_s.arg(where).arg(
            QString::number(c.number, 'g', 15)));
    return qlonglong(c.number);
}

}  // namespace xls
