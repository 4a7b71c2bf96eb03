#pragma once
// The 8-bit texts of BIFF5 workbooks (Excel 95 and older writers) are in the code page that the
// workbook names; Thai offices' workbooks are in 874.
#include <QByteArray>
#include <QString>

namespace xls {

// Decodes `bytes` in Windows code page `codePage` (874 Thai and 1252 Western by our own tables,
// others through Qt where it knows them, Latin-1 otherwise; the UTF-16 code pages, which no 8-bit
// text can be in, as 1252). A byte the code page leaves unassigned becomes U+FFFD.
QString decodeCodePage(const QByteArray &bytes, quint16 codePage);

}  // namespace xls
