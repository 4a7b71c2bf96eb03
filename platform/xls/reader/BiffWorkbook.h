#pragma once
// Excel 97-2003 (.xls): the BIFF8 or BIFF5 workbook stream inside an OLE2 compound file.
#include <QByteArray>
#include <QString>

#include "platform/xls/reader/CellTable.h"

namespace xls {

// True when `file` begins as an OLE2 compound file does.
bool looksLikeCompoundFile(const QByteArray &file);

// Reads every cell of the worksheet named `sheet` (case ignored) into `cells`: texts, numbers, dates
// and times by their cell format, booleans, errors, and a formula's last computed value. Throws
// WorkbookDefect.
void readBiffSheet(const QByteArray &file, const QString &sheet, CellTable &cells);

}  // namespace xls
