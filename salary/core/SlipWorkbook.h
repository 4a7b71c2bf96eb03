#pragma once
// The rows of a salary workbook as the import takes them: the sheet "data", fields Column1 to
// Column79, rows up to the first one whose Column1 is empty.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/xls/WorkbookReader.h"
#include "salary/core/SlipImport.h"

namespace salary {

// The sheet that holds the rows.
QString slipSheetName();

// Column1 .. Column79, in slip_data's columns() order.
QStringList slipWorkbookFields();

// How many rows the sheet gives: they end at the first empty Column1. Throws xls::ReadError when a
// field is missing.
int slipRowCount(const xls::WorkbookReader &book);

// The first `rows` rows, every cell as its text (a number cell and a text cell holding a whole
// number alike; a formula cell's last computed value), ready for importSlips. Throws xls::ReadError
// when a field is missing or a cell holds an error value (a formula that could not be computed).
QList<SlipRow> slipRows(const xls::WorkbookReader &book, int rows);

}  // namespace salary
