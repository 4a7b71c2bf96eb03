// varnel-xls-reader <workbook.xls> <sheet>: reads one sheet of a workbook through FreeXL and writes it
// to standard output in the form of platform/xls/SheetStream.h, or the Thai message of why it cannot.
// The application runs it for every workbook it opens (platform/xls/WorkbookReader.cpp), so that a
// file on which FreeXL crashes or runs away ends this program, never the application. Exit status 0
// when the answer was written whole; anything else means the answer is not to be used.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <new>

#include "platform/xls/FreexlSheet.h"
#include "platform/xls/ReaderProcess.h"
#include "platform/xls/SheetStream.h"
#include "platform/xls/WorkbookReader.h"

int main(int argc, char **argv) {
    xls::limitThisProcess(xls::kReaderMemoryLimit);
    xls::growHeapInLargeSteps();
    xls::binaryStandardOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: varnel-xls-reader <workbook.xls> <sheet>\n", stderr);
        return 2;
    }
    xls::SheetEncoder out([](const char *data, qsizetype size) {
        return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
    });
    try {
        xls::encodeSheet(args.at(1), args.at(2), out);
    } catch (const xls::ReadError &e) {
        // Nothing of the sheet was written before a refusal.
        out.refusal(e.message());
    } catch (const std::bad_alloc &) {
        std::fputs("varnel-xls-reader: out of memory\n", stderr);
        return 3;
    }
    return out.finish() && std::fflush(stdout) == 0 ? 0 : 1;
}
