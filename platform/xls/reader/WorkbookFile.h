#pragma once
// The reading side of the workbook reader program (tools/xls_reader.cpp): a workbook's bytes, of
// either format, to one sheet in the form of SheetStream.h. Never run inside the application: the
// program's limits stand between a damaged file and the application.
#include <QByteArray>
#include <QString>

namespace xls {

class SheetEncoder;

// A workbook file larger than this is refused before it is read.
constexpr qint64 kMaxWorkbookBytes = qint64(256) << 20;

// Finds the sheet named `sheet` (case ignored) in `bytes`, an .xls (BIFF8 or BIFF5 in an OLE2
// compound file) or an .xlsx workbook told apart by their first bytes, and writes all its cells to
// `out`. Throws ReadError (Thai, naming `fileName`) for a file, password or sheet it cannot use,
// before any cell is written.
void encodeSheet(const QByteArray &bytes, const QString &fileName, const QString &sheet, SheetEncoder &out);

// The same for the file at `path`.
void encodeSheetFile(const QString &path, const QString &sheet, SheetEncoder &out);

}  // namespace xls
