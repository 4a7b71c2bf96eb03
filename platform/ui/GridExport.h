#pragma once
// A grid's rows exported to a workbook in the user's Documents folder and then opened with the
// desktop's application for it.
#include <QSet>
#include <QString>

namespace ui {

class DataGrid;

// Writes every row of the grid's dataset (not only those selected), with the grid's columns and
// captions in their order, to `fileName` in the Documents folder; the fields in `currencyFields`
// show as "#,##0.00". The old file of that name is replaced only by a complete new one. Then the
// file is opened through the message seam. A file that cannot be written throws a Thai message
// (the old file stays as it was, and nothing is opened). Returns the file's full path.
QString exportGridToDocuments(const DataGrid &grid, const QString &fileName,
                              const QSet<QString> &currencyFields = {});

}  // namespace ui
