/*
 * Turns a workbook file into one encoded sheet. encodeSheetFile checks the path, bounds the file's
 * size and reads it; encodeSheet then tells the format apart by its first bytes, fills a CellTable
 * and encodes it. Any WorkbookDefect thrown along the way has its detail written to standard error
 * and becomes a ReadError with a Thai message naming the file.
 */
#include "platform/xls/reader/WorkbookFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"
#include "platform/xls/reader/BiffWorkbook.h"
#include "platform/xls/reader/CellTable.h"
#include "platform/xls/reader/XlsxWorkbook.h"

using namespace Qt::StringLiterals;

namespace xls {

namespace {
QString tooLargeMessage(const QString &fileName) {
    return u"ไฟล์ %1 มีข้อมูลมากเกินกว่าที่โปรแกรมอ่านได้ กรุณาแยกข้อมูลเป็นหลายไฟล์"_s.arg(fileName);
}
}  // namespace

void encodeSheet(const QByteArray &bytes, const QString &fileName, const QString &sheet, SheetEncoder &out) {
    // The table is filled completely before encode is called, so a refusal that happens while
    // reading leaves `out` untouched.
    CellTable cells;
    try {
        if (looksLikeCompoundFile(bytes))
            readBiffSheet(bytes, sheet, cells);
        else if (looksLikeZip(bytes))
            readXlsxSheet(bytes, sheet, cells);
        else
            damaged("neither an OLE2 compound file nor a zip package");
        // encode runs inside the try, so a WorkbookDefect it throws is worded the same way as one
        // thrown while reading.
        cells.encode(out);
    } catch (const WorkbookDefect &d) {
        // The ASCII detail is written for every kind of defect, before it is turned into the
        // user's message.
        std::fprintf(stderr, "varnel-xls-reader: %s\n", d.detail);
        switch (d.kind) {
            case WorkbookDefect::Encrypted:
                throw ReadError(u"ไฟล์ %1 ถูกป้องกันด้วยรหัสผ่าน กรุณาบันทึกเป็นไฟล์ที่ไม่มีรหัสผ่านก่อน"_s.arg(fileName));
            case WorkbookDefect::NoSheet:
                throw ReadError(u"ไม่พบแผ่นงาน (Sheet) ชื่อ \"%1\" ในไฟล์ %2"_s.arg(sheet, fileName));
            case WorkbookDefect::TooLarge:
                throw ReadError(tooLargeMessage(fileName));
            // Damaged, like any kind without a case of its own, falls through to the general
            // unreadable-file message.
            case WorkbookDefect::Damaged:
                break;
        }
        throw ReadError(WorkbookReader::unreadableMessage(fileName));
    }
}

void encodeSheetFile(const QString &path, const QString &sheet, SheetEncoder &out) {
    const QFileInfo info(path);
    // Only this message names the full path; every later one names just the file's name.
    if (!info.exists()) throw ReadError(u"ไม่พบไฟล์ %1"_s.arg(path));
    if (!info.isFile()) throw ReadError(WorkbookReader::unopenableMessage(info.fileName()));
    if (info.size() > kMaxWorkbookBytes) throw ReadError(tooLargeMessage(info.fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ReadError(WorkbookReader::unopenableMessage(info.fileName()));
    // Read with a bound: the file may have grown since it was measured.
    const QByteArray bytes = file.read(kMaxWorkbookBytes + 1);
    if (bytes.size() > kMaxWorkbookBytes) throw ReadError(tooLargeMessage(info.fileName()));
    // The size is checked first, so an oversized file is refused as too large even if the read
    // also failed.
    if (file.error() != QFileDevice::NoError)
        throw ReadError(u"ไม่สามารถอ่านไฟล์ %1 ได้: %2"_s.arg(info.fileName(), file.errorString()));
    encodeSheet(bytes, info.fileName(), sheet, out);
}

}  // namespace xls
