#pragma once
// What the workbook reader program does to itself before it opens a file: the platform seam for
// process limits and a binary standard output.
#include <QtGlobal>

namespace xls {

// The address space the reader program may use. The largest workbook it reads, with as many cells
// and as much text as the reader takes, stays below it; a reading that went astray does not.
constexpr qint64 kReaderMemoryLimit = qint64(2) << 30;

// Caps the address space of this process and turns off core files where the system allows it
// (Unix: setrlimit); elsewhere nothing is limited. True when the cap is in place.
bool limitThisProcess(qint64 addressSpaceBytes);

// Standard output carries bytes, not text: no line-end translation.
void binaryStandardOutput();

}  // namespace xls
