#pragma once
// Office Open XML workbooks (.xlsx): a zip package of XML parts.
#include <QByteArray>
#include <QString>

#include "platform/xls/reader/CellTable.h"

namespace xls {

// True when `file` begins as a zip archive does.
bool looksLikeZip(const QByteArray &file);

// Reads every cell of the worksheet named `sheet` (case ignored) into `cells`: shared and inline
// texts, numbers, dates and times by their number format (the 1904 flag honoured), booleans,
// errors, and a formula's cached value. Throws WorkbookDefect.
void readXlsxSheet(const QByteArray &file, const QString &sheet, CellTable &cells);

}  // namespace xls
