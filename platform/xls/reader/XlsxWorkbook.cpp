#include "platform/xls/reader/XlsxWorkbook.h"

namespace xls {

bool looksLikeZip(const QByteArray &file) {
    return file.startsWith("PK\x03\x04");
}

void readXlsxSheet(const QByteArray &, const QString &, CellTable &) {
    damaged("xlsx: not yet");
}

}  // namespace xls
