// libFuzzer target for the workbook reader: any bytes as an .xls file, opened for the sheet "data"
// as the salary import does, then every cell read as text, as null and as a whole number. A file
// the reader refuses must end in ReadError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/xls/WorkbookReader.h"

namespace {
QString scratchPath() {
    // FreeXL reads from a path: one scratch file per fuzzing process.
    static const QString path = QStringLiteral("/tmp/fuzz_workbookreader.%1.xls").arg(getpid());
    return path;
}

void readAll(const xls::WorkbookReader &reader) {
    // The first rows and columns are enough to reach every cell kind; the whole sheet would be slow.
    const int rows = std::min(reader.rowCount(), 100);
    const int columns = std::min(reader.columnCount(), 90);
    for (int r = -1; r <= rows; ++r)
        for (int c = -1; c <= columns; ++c) {
            (void)reader.isNull(r, c);
            (void)reader.text(r, c);
            try {
                (void)reader.wholeNumber(r, c);
            } catch (const xls::ReadError &) {
            }
        }
    try {
        reader.requireFields({QStringLiteral("Column1"), QStringLiteral("Column79")});
    } catch (const xls::ReadError &) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    {
        QFile file(scratchPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    for (const char *sheet : {"data", "Sheet1"}) {
        try {
            const xls::WorkbookReader reader(scratchPath(), QString::fromLatin1(sheet));
            readAll(reader);
        } catch (const xls::ReadError &) {
            // refused with a message: the expected outcome for damaged input
        }
    }
    return 0;
}
