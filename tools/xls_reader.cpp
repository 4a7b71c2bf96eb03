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

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// FreeXL reads a workbook a sector at a time with fseek and fread, and glibc's fseek asks the system
// for the file position every time: some 12,000 system calls for a 6 MB workbook. In this program a
// file opened for reading is read whole and handed over from memory instead. Only this program
// defines fopen, so only the opens made in it (FreeXL's) are served this way.
extern "C" FILE *fopen(const char *path, const char *mode) {
    using Open = FILE *(*)(const char *, const char *);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) return next(path, mode);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return next(path, mode);
    }
    char *data = static_cast<char *>(std::malloc(size_t(st.st_size)));
    size_t have = 0;
    while (data && have < size_t(st.st_size)) {
        const ssize_t n = read(fd, data + have, size_t(st.st_size) - have);
        if (n <= 0) break;
        have += size_t(n);
    }
    close(fd);
    if (!data || have != size_t(st.st_size)) {
        std::free(data);
        return next(path, mode);
    }
    // Kept until the program ends (it reads one workbook), and held here so that a leak checker
    // does not take bytes that a closed stream no longer points at for lost ones.
    static char *kept[4] = {};
    for (char *&slot : kept)
        if (!slot) {
            slot = data;
            break;
        }
    return fmemopen(data, have, "rb");
}
#endif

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
