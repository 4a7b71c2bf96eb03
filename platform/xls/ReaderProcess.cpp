#include "platform/xls/ReaderProcess.h"

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#elif defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#endif

// AddressSanitizer reserves terabytes of address space for its shadow before main: under it the
// memory cap would stop every allocation, so a sanitized build runs without it.
#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_ADDRESS_SANITIZER
#endif
#endif

namespace xls {

bool limitThisProcess(qint64 addressSpaceBytes) {
#if defined(Q_OS_UNIX)
#if !defined(VARNEL_ADDRESS_SANITIZER)
    bool limited = false;
    struct rlimit memory = {};
    if (getrlimit(RLIMIT_AS, &memory) == 0) {
        // A limit can only be lowered: a lower hard limit already in place stays.
        const rlim_t wanted = rlim_t(addressSpaceBytes);
        if (memory.rlim_max == RLIM_INFINITY || memory.rlim_max > wanted) memory.rlim_max = wanted;
        memory.rlim_cur = memory.rlim_max;
        limited = setrlimit(RLIMIT_AS, &memory) == 0;
    }
#else
    Q_UNUSED(addressSpaceBytes);
    const bool limited = false;
#endif
    // A crash is reported to the application by the exit status; a core file would only fill the disk.
    struct rlimit core = {0, 0};
    setrlimit(RLIMIT_CORE, &core);
    return limited;
#else
    Q_UNUSED(addressSpaceBytes);
    return false;
#endif
}

void binaryStandardOutput() {
#if defined(Q_OS_WIN)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace xls
