/*
 * Makes file names that Windows and Unix desktops accept, remembers the folder last saved into
 * during this session, and limits a file's permissions to its owner. The remembered folder is
 * process-wide state: rememberFolderOf sets it and startFolder reads it.
 */
#include "platform/core/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace files {

namespace {
QString g_lastFolder;
}

QString safeName(const QString &name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool refused = c.unicode() < 0x20 || u"\\/:*?\"<>|"_s.contains(c);
        out += refused ? u'-' : c;
    }
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' '))) out.chop(1);
    out = out.trimmed();
    // This is reached only when the input was empty or held nothing but dots and spaces, because
    // refused characters are replaced rather than removed.
    if (out.isEmpty()) return u"รายงาน"_s;
    static const QRegularExpression reserved(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    // An extension does not hide a reserved name, so "nul.txt" becomes "_nul.txt".
    if (reserved.match(out).hasMatch()) out.prepend(u'_');
    return out;
}

QString startFolder() {
    // A remembered folder that has since been deleted is skipped.
    if (!g_lastFolder.isEmpty() && QDir(g_lastFolder).exists()) return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void rememberFolderOf(const QString &filePath) {
    g_lastFolder = QFileInfo(filePath).absolutePath();
}

bool makeOwnerOnly(const QString &filePath) {
    return QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace files
