// libFuzzer target for the workbook reader program's reading code: any bytes as a workbook (the
// reader tells .xls and .xlsx apart by their first bytes, so the seeds of both formats steer it),
// its sheets "data" (as the salary import asks) and "Sheet1" encoded as the program encodes them,
// the answer read back as the application reads it, and every cell decoded. The same bytes are also
// read back as if a reader had answered with them, since the application takes whatever comes. A
// file the reader refuses must end in ReadError and an answer of another form in a failed parse;
// anything else (a crash, a sanitizer report, a leak, another exception) is a finding.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"
#include "platform/xls/reader/WorkbookFile.h"

namespace {
void readAll(const QByteArray &answer) {
    xls::EncodedSheet sheet;
    if (!sheet.parse(answer) || sheet.refused()) return;
    // The first rows and columns are enough to reach every cell kind; the whole sheet would be slow.
    const int rows = std::min(sheet.rows(), 100);
    const int columns = std::min(sheet.columns(), 90);
    for (int r = -1; r <= rows; ++r)
        for (int c = -1; c <= columns; ++c) (void)sheet.cell(r, c);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    readAll(bytes);
    for (const char *sheet : {"data", "Sheet1"}) {
        QByteArray answer;
        xls::SheetEncoder out([&answer](const char *d, qsizetype n) {
            answer.append(d, n);
            return true;
        });
        try {
            xls::encodeSheet(bytes, QStringLiteral("fuzz.xls"), QString::fromLatin1(sheet), out);
        } catch (const xls::ReadError &e) {
            // refused with a message: the expected outcome for damaged input
            out.refusal(e.message());
        }
        out.finish();
        readAll(answer);
    }
    return 0;
}
