/*
 * Builds the export columns from the grid's columns and writes the grid's dataset to a file in the
 * documents folder, then opens it. A write error is rethrown as a Thai message naming the path.
 */
#include "platform/ui/GridExport.h"

#include <QDir>

#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/xls/DatasetExport.h"

using namespace Qt::StringLiterals;

namespace ui {

QString exportGridToDocuments(const DataGrid &grid, const QString &fileName,
                              const QSet<QString> &currencyFields) {
    QList<xls::ExportColumn> columns;
    for (const GridColumn &c : grid.gridModel()->columns()) {
        if (c.field.isEmpty()) continue;  // a row-number column has no data of its own
        xls::ExportColumn e{c.caption, c.field};
        // Only fields named in currencyFields get the currency format; the rest keep the column's
        // default.
        if (currencyFields.contains(c.field)) e.format = xls::WorkbookWriter::Format::Currency;
        columns.append(e);
    }
    const QString path = QDir(xls::documentsFolder()).filePath(fileName);
    try {
        xls::exportRows(grid.gridModel()->dataset(), columns, path);
    } catch (const xls::WriteError &e) {
        // The writer's own message follows after a blank line.
        throw xls::WriteError(
            u"ส่งออกข้อมูลไปที่ไฟล์ %1 ไม่สำเร็จ ไฟล์เดิมยังอยู่ตามเดิม\n"
            u"หากไฟล์นี้เปิดอยู่ในโปรแกรมอื่น (เช่น Excel) กรุณาปิดไฟล์แล้วลองใหม่อีกครั้ง\n\n%2"_s.arg(
                QDir::toNativeSeparators(path), e.message()));
    }
    // Reached only after a successful write, since a thrown error skips it.
    openWithDesktop(path);
    return path;
}

}  // namespace ui
