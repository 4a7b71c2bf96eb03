#pragma once
// The rows of a dataset written to a workbook: one column per field asked for, the header row
// from the captions, every row in the dataset's order, numbers as numbers.
#include <QList>
#include <QString>

#include "platform/db/Dataset.h"
#include "platform/xls/WorkbookWriter.h"

namespace xls {

struct ExportColumn {
    QString header;
    QString field;
    WorkbookWriter::Format format = WorkbookWriter::Format::General;
};

// Writes every row of `rows` to the workbook at `path`; an existing file is replaced only once the
// new one is complete. A numeric column gives number cells; a text column of format Currency or
// Integer gives a number cell where its text is a number (amounts kept as text), a text cell
// otherwise. A closed dataset gives the header row alone. Throws WriteError; a field an open dataset
// lacks is refused before anything is written.
void exportRows(const db::Dataset &rows, const QList<ExportColumn> &columns, const QString &path);

// The user's Documents folder (made when missing), where exported workbooks go.
QString documentsFolder();

}  // namespace xls
