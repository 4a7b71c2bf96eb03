#pragma once
// What the workbook reader program does to itself before it opens a file: the platform seam for
// process limits and a binary standard output.
#include <QtGlobal>

namespace xls {

// The address space the reader program may use. A full BIFF8 sheet (65,536 x 256 cells) held by
// FreeXL stays well below it; a damaged file that makes FreeXL allocate without end does not.
constexpr qint64 kReaderMemoryLimit = qint64(1) << 30;

// Caps the address space of this process and turns off core files where the system allows it
// (Unix: setrlimit); elsewhere nothing is limited. True when the cap is in place.
bool limitThisProcess(qint64 addressSpaceBytes);

// FreeXL allocates a workbook a cell at a time: the heap grows in large steps instead of a few pages
// at a time, which spares most of the reader's system calls (glibc; elsewhere nothing changes).
void growHeapInLargeSteps();

// Standard output carries bytes, not text: no line-end translation.
void binaryStandardOutput();

}  // namespace xls
