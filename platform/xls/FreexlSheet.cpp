/*
 * Reads one sheet through FreeXL and streams it cell by cell into a SheetEncoder. All checks on
 * the file (existence, open, password, sheet lookup, dimensions) run before begin(), so a refusal
 * is thrown before any cell is encoded. Handle closes the workbook on every path, including each
 * throw.
 */
#include "platform/xls/FreexlSheet.h"

#include <freexl.h>

#include <QFile>
#include <QFileInfo>

#include "platform/xls/WorkbookReader.h"

using namespace Qt::StringLiterals;

namespace xls {

namespace {
// FreeXL expects a close even after a failed open.
struct Handle {
    const void *h = nullptr;
    // Runs on every exit, also when freexl_open failed and `h` may be unset.
    ~Handle() { freexl_close(h); }
};
}  // namespace

void encodeSheet(const QString &path, const QString &sheet, SheetEncoder &out) {
    // Messages show only the file name; the not-found message shows the full path.
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) throw ReadError(u"ไม่พบไฟล์ %1"_s.arg(path));
    const QString unreadable = WorkbookReader::unreadableMessage(name);
    Handle book;
    // encodeName gives the path in the file system's local encoding.
    if (freexl_open(QFile::encodeName(path).constData(), &book.h) != FREEXL_OK) throw ReadError(unreadable);
    unsigned int info = 0;
    // An encrypted workbook opens, but its cells would be noise.
    if (freexl_get_info(book.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN)
        throw ReadError(u"ไฟล์ %1 ถูกป้องกันด้วยรหัสผ่าน กรุณาบันทึกเป็นไฟล์ที่ไม่มีรหัสผ่านก่อน"_s.arg(name));
    unsigned int sheets = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) throw ReadError(unreadable);
    int found = -1;
    // Stops at the first case-insensitive match; a sheet whose name cannot be read is passed over
    // rather than failing the file.
    for (unsigned int i = 0; i < sheets && found < 0; ++i) {
        const char *sheetName = nullptr;
        if (freexl_get_worksheet_name(book.h, static_cast<unsigned short>(i), &sheetName) == FREEXL_OK &&
            sheetName && QString::fromUtf8(sheetName).compare(sheet, Qt::CaseInsensitive) == 0)
            found = int(i);
    }
    if (found < 0) throw ReadError(u"ไม่พบแผ่นงาน (Sheet) ชื่อ \"%1\" ในไฟล์ %2"_s.arg(sheet, name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.h, static_cast<unsigned short>(found)) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.h, &rows, &columns) != FREEXL_OK)
        throw ReadError(unreadable);
    // The same limits EncodedSheet::parse applies; a sheet claiming more is refused here as
    // unreadable rather than encoded.
    if (rows > kMaxSheetRows || columns > kMaxSheetColumns) throw ReadError(unreadable);

    out.begin(rows, columns);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            // Exactly one cell is written per position, so rows × columns cells reach the stream
            // as the format requires; a cell FreeXL cannot return becomes null.
            if (freexl_get_cell_value(book.h, r, c, &value) != FREEXL_OK) {
                out.null();
                continue;
            }
            switch (value.type) {
                case FREEXL_CELL_INT:
                    // The integer is widened to the stream's only number type, a double.
                    out.number(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    out.number(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // FreeXL hands dates and times over as text, so they are sent as text cells, not
                // as the DateTime tag.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // A missing text pointer gives empty text, which cell() reads back as Null.
                    out.text(value.value.text_value ? QByteArray(value.value.text_value) : QByteArray());
                    break;
                default:
                    out.null();
                    break;
            }
        }
}

}  // namespace xls
