#pragma once
// The FreeXL side of the workbook reader, run by the reader program (tools/xls_reader.cpp) and not by
// the application: FreeXL 1.0.6 can crash on a damaged file, and a crash there must not take the
// application with it. Kept apart so the fuzz target exercises exactly what the program runs.
#include <QString>

#include "platform/xls/SheetStream.h"

namespace xls {

// Opens the workbook at `path`, finds the sheet named `sheet` (case ignored) and writes all its cells
// to `out`. Throws ReadError (Thai) for a file, password or sheet it cannot use, before any cell is
// written.
void encodeSheet(const QString &path, const QString &sheet, SheetEncoder &out);

}  // namespace xls
