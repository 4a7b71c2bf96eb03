#pragma once
// Where files the user saves start, and names that every desktop system accepts.
#include <QString>

namespace files {

// The name with what Windows or a Unix desktop refuses in a file name ( \ / : * ? " < > | and
// control characters) replaced by "-", without trailing dots or spaces; a reserved device name
// (CON, PRN, NUL, COM1 ...) gets a "_" in front. Never empty.
QString safeName(const QString &name);

// The folder the user saved into last in this session, else the Documents folder.
QString startFolder();
void rememberFolderOf(const QString &filePath);

// Files that may hold personal data (slips, exported lists, backups) are readable by their owner
// alone when the program writes them; the owner can still share them on purpose. True when set.
bool makeOwnerOnly(const QString &filePath);

}  // namespace files
