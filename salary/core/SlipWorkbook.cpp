/*
 * Reads the salary sheet's rows for the import. slipRowCount finds where the rows end, and
 * slipRows copies that many rows cell by cell in slip_data's column order. Both require every
 * ColumnN field before reading anything.
 */
#include "salary/core/SlipWorkbook.h"

using namespace Qt::StringLiterals;

namespace salary {

QString slipSheetName() {
    return u"data"_s;
}

QStringList slipWorkbookFields() {
    QStringList names;
    for (int n = 1; n <= 79; ++n) names << u"Column%1"_s.arg(n);
    return names;
}

int slipRowCount(const xls::WorkbookReader &book) {
    book.requireFields(slipWorkbookFields());
    const int first = book.fieldIndex(u"Column1"_s);
    int count = 0;
    while (count < book.rowCount() && !book.isNull(count, first)) ++count;
    return count;
}

QList<SlipRow> slipRows(const xls::WorkbookReader &book, int rows) {
    const QStringList fields = slipWorkbookFields();
    book.requireFields(fields);
    QList<int> source;  // the sheet column of each slip_data column
    // Columns are found by field name, so the sheet may hold them in any order.
    for (const QString &f : fields) source << book.fieldIndex(f);
    QList<SlipRow> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        SlipRow row;
        row.reserve(source.size());
        for (int column : source) row << book.value(r, column);
        data << row;
    }
    return data;
}

}  // namespace salary
