/*
 * Turns a dataset into workbook rows. Each requested column is first resolved to a field index, so
 * a missing field stops the export before the writer exists; then each record's values are read in
 * column order and passed to WorkbookWriter. Text in a column whose format is not General becomes
 * a number when it parses as one.
 */
#include "platform/xls/DatasetExport.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace xls {

void exportRows(const db::Dataset &rows, const QList<ExportColumn> &columns, const QString &path) {
    QList<WorkbookWriter::Column> sheetColumns;
    QList<int> fields;
    // A closed list (nothing processed yet) holds no rows and no fields: the header alone.
    const bool open = rows.isActive();
    for (const ExportColumn &c : columns) {
        // A closed dataset keeps -1 for every column; nothing reads it, since the row count below
        // is then 0.
        const int index = open ? rows.fieldIndex(c.field) : -1;
        if (open && index < 0)
            throw WriteError(u"ไม่พบข้อมูลคอลัมน์ \"%1\" (%2) ที่จะส่งออก"_s.arg(c.header, c.field));
        fields.append(index);
        sheetColumns.append({c.header, c.format});
    }
    const int count = open ? rows.recordCount() : 0;
    WorkbookWriter writer(path, sheetColumns, count);
    QVariantList cells;
    for (int row = 0; row < count; ++row) {
        cells.clear();
        for (int i = 0; i < fields.size(); ++i) {
            QVariant v = rows.fieldValue(row, fields.at(i));
            if (v.typeId() == QMetaType::QString && columns.at(i).format != WorkbookWriter::Format::General) {
                bool ok = false;
                // Trimming lets " 12.5 " become 12.5, while "1,250" fails to parse and stays a
                // text cell.
                const double d = v.toString().trimmed().toDouble(&ok);
                if (ok) v = d;
            }
            cells.append(v);
        }
        writer.addRow(cells);
    }
    writer.finish();
}

QString documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty writable location falls back to a Documents folder under home; mkpath also succeeds
    // when the folder already exists.
    if (folder.isEmpty()) folder = QDir::home().filePath(u"Documents"_s);
    if (!QDir().mkpath(folder))
        throw WriteError(u"สร้างโฟลเดอร์ %1 ไม่ได้"_s.arg(QDir::toNativeSeparators(folder)));
    return folder;
}

}  // namespace xls
