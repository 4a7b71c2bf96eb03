#pragma once
// Every file the program writes (a PDF, a workbook, a calendar, a backup, its settings) is written
// whole or not at all: into a temporary file beside the target, every write, flush and the sync to
// disk checked, and only a complete file put in the target's place. When anything fails the target
// is as it was, the temporary file is gone, and the message names the file and says why, in Thai.
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace files {

// "บันทึกไฟล์ <file> ไม่ได้: <reason>": the one way a file that could not be written is told.
QString saveFailure(const QString &path, const QString &reason);

// The system's words for a failed file operation (QFileDevice::errorString(), strerror()) in Thai
// when they are one of the common reasons: a full disk, no permission, a read-only disk, a missing
// folder ...; other words as the system gave them.
QString thaiReason(const QString &systemText);

// What writing one file came to.
struct SaveResult {
    QString path;
    QString error;  // saveFailure(): names the file and why; empty when the whole file is in place
    bool ok() const { return error.isEmpty(); }
};

// One file, written into a temporary file beside `path` and put in its place by commit(). The file
// is readable by its owner alone (slips, lists and backups hold personal data). A target that exists
// and is not a regular file (a device, a pipe) cannot be replaced: it is written directly, with the
// same checks. After the first failure every call does nothing and returns false; error() says why.
class SaveFile {
public:
    explicit SaveFile(const QString &path);
    // Without a successful commit() the temporary file is removed and the target left as it was.
    ~SaveFile();
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    bool open();
    bool write(const QByteArray &bytes);
    // For writers that take a device and report nothing themselves (QPdfWriter): every write through
    // it is checked, and one that did not take every byte fails commit(). Valid after open().
    QIODevice *device();
    // Flushes, syncs to disk and puts the file in the target's place; false when any of it failed.
    bool commit();
    // Gives up with a reason of the caller's (Thai): the target stays as it was.
    void cancel(const QString &reason);

    const QString &path() const;
    const QString &error() const;  // empty while nothing failed
    SaveResult result() const { return {path(), error()}; }

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// `bytes` as the whole content of `path`, through a SaveFile.
SaveResult saveBytes(const QString &path, const QByteArray &bytes);

}  // namespace files
