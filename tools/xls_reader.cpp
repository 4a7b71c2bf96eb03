// varnel-xls-reader <workbook> <sheet>: reads one sheet of an .xls or .xlsx workbook and writes it to
// standard output in the form of platform/xls/SheetStream.h, or the Thai message of why it cannot.
// The application runs it for every workbook it opens (platform/xls/WorkbookReader.cpp), so that a
// workbook from outside is read under this program's limits of memory and time, and a defect in the
// reading can end only this program, never the application. Exit status 0 when the answer was
// written whole; anything else means the answer is not to be used.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <new>

#include "platform/xls/ReaderProcess.h"
#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"
#include "platform/xls/reader/WorkbookFile.h"

int main(int argc, char **argv) {
    xls::limitThisProcess(xls::kReaderMemoryLimit);
    xls::binaryStandardOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: varnel-xls-reader <workbook.xls|workbook.xlsx> <sheet>\n", stderr);
        return 2;
    }
    xls::SheetEncoder out([](const char *data, qsizetype size) {
        return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
    });
    try {
        xls::encodeSheetFile(args.at(1), args.at(2), out);
    } catch (const xls::ReadError &e) {
        // Nothing of the sheet was written before a refusal.
        out.refusal(e.message());
    } catch (const std::bad_alloc &) {
        std::fputs("varnel-xls-reader: out of memory\n", stderr);
        return 3;
    }
    return out.finish() && std::fflush(stdout) == 0 ? 0 : 1;
}
