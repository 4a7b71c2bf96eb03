#include "platform/core/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <functional>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace files {

namespace {

struct KnownReason {
    int code;             // 0: none of the C library's
    const char *english;  // as Qt or Windows says it, whatever the C library's language
    const char16_t *thai;
};

const KnownReason kReasons[] = {
    {ENOSPC, "No space left on device", u"พื้นที่ในดิสก์เต็ม"},
    {0, "There is not enough space on the disk.", u"พื้นที่ในดิสก์เต็ม"},
#ifdef EDQUOT
    {EDQUOT, "Disk quota exceeded", u"ใช้พื้นที่ในดิสก์เกินโควตาของผู้ใช้"},
#endif
    {EFBIG, "File too large", u"ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"},
    {EACCES, "Permission denied", u"ไม่มีสิทธิ์เขียนไฟล์ในตำแหน่งนี้"},
    {0, "Access is denied.", u"ไม่มีสิทธิ์เขียนไฟล์ในตำแหน่งนี้"},
    {EPERM, "Operation not permitted", u"ระบบไม่อนุญาตให้เขียนไฟล์นี้"},
    {EROFS, "Read-only file system", u"ดิสก์นี้เขียนไม่ได้ (อ่านได้อย่างเดียว)"},
    {ENOENT, "No such file or directory", u"ไม่พบโฟลเดอร์ที่จะบันทึก"},
    {ENOTDIR, "Not a directory", u"ส่วนหนึ่งของที่อยู่ไฟล์ไม่ใช่โฟลเดอร์"},
    {EISDIR, "Is a directory", u"ชื่อนี้เป็นโฟลเดอร์"},
    {0, "Filename refers to a directory", u"ชื่อนี้เป็นโฟลเดอร์"},
    {EIO, "Input/output error", u"อ่านเขียนดิสก์ไม่ได้ (อุปกรณ์ขัดข้อง)"},
    {ENAMETOOLONG, "File name too long", u"ชื่อไฟล์ยาวเกินไป"},
    {EBUSY, "Device or resource busy", u"ไฟล์ถูกใช้งานอยู่"},
    {0, "Unknown error", u"ไม่ทราบสาเหตุ"},
    {0, "The process cannot access the file because it is being used by another process.",
     u"ไฟล์เปิดอยู่ในโปรแกรมอื่น"},
};

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Why writing failed. A write that took only part of the bytes leaves the system's reason unsaid
// ("Unknown error"): the rest, offered once more, makes the system say it.
QString writeFailure(QFileDevice &f) {
    f.flush();
    return f.error() != QFileDevice::NoError ? thaiReason(f.errorString()) : u"เขียนข้อมูลลงไฟล์ได้ไม่ครบ"_s;
}

// Passes every write on to the file and fails the save at the first that does not take every byte:
// a file device says nothing of a short write, and a PDF writer never looks at what write returns.
class CheckedDevice : public QIODevice {
public:
    std::function<QFileDevice *()> file;
    std::function<void(const QString &)> fail;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override {
        QFileDevice *f = file();
        if (!f) return -1;
        qint64 done = 0;
        // After a short write the rest is offered once more, so that the system says why.
        while (done < len) {
            const qint64 n = f->write(data + done, len - done);
            if (n <= 0) {
                fail(writeFailure(*f));
                return -1;
            }
            done += n;
        }
        return len;
    }
};

bool syncToDisk(QFileDevice &f) {
#if defined(Q_OS_WIN)
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

}  // namespace

QString saveFailure(const QString &path, const QString &reason) {
    return u"บันทึกไฟล์ %1 ไม่ได้: %2"_s.arg(QDir::toNativeSeparators(path), reason);
}

QString thaiReason(const QString &text) {
    const QString t = text.trimmed();
    for (const KnownReason &r : kReasons) {
        if (t == QLatin1String(r.english) || (r.code != 0 && t == systemText(r.code)))
            return QString::fromUtf16(r.thai);
    }
    return t.isEmpty() ? u"ไม่ทราบสาเหตุ"_s : t;
}

struct SaveFile::Private {
    QString path;
    std::unique_ptr<QSaveFile> save;  // the usual case
    std::unique_ptr<QFile> direct;    // a target that is not a regular file
    CheckedDevice device;
    QString error;

    QFileDevice *file() const {
        return save ? static_cast<QFileDevice *>(save.get()) : static_cast<QFileDevice *>(direct.get());
    }
    bool fail(const QString &reason) {
        if (error.isEmpty()) error = saveFailure(path, reason);
        if (save) save->cancelWriting();
        save.reset();  // removes the temporary file
        direct.reset();
        return false;
    }
    QString reasonOf(const QFileDevice &f, const QString &otherwise) const {
        return f.error() != QFileDevice::NoError ? thaiReason(f.errorString()) : otherwise;
    }
};

SaveFile::SaveFile(const QString &path) : d(std::make_unique<Private>()) {
    d->path = path;
    d->device.file = [p = d.get()] { return p->file(); };
    d->device.fail = [p = d.get()](const QString &reason) { p->fail(reason); };
}

SaveFile::~SaveFile() = default;

bool SaveFile::open() {
    if (!d->error.isEmpty()) return false;
    const QFileInfo info(d->path);
    if (info.isDir()) return d->fail(u"ชื่อนี้เป็นโฟลเดอร์"_s);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe: renaming over it would replace the device itself.
        d->direct = std::make_unique<QFile>(d->path);
        if (!d->direct->open(QIODevice::WriteOnly)) return d->fail(thaiReason(d->direct->errorString()));
    } else {
        d->save = std::make_unique<QSaveFile>(d->path);
        // Never the target itself, even where no temporary file can be made beside it.
        d->save->setDirectWriteFallback(false);
        if (!d->save->open(QIODevice::WriteOnly)) {
            const QString why = info.exists() && !info.isWritable() ? u"ไฟล์เดิมเป็นไฟล์อ่านอย่างเดียว เขียนทับไม่ได้"_s
                                                                    : thaiReason(d->save->errorString());
            return d->fail(why);
        }
        // Its owner's alone before a byte of it is written.
        d->save->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    d->device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

bool SaveFile::write(const QByteArray &bytes) {
    if (!d->error.isEmpty() || !d->file()) return false;
    return d->device.write(bytes) == bytes.size() && d->error.isEmpty();
}

QIODevice *SaveFile::device() {
    return &d->device;
}

bool SaveFile::commit() {
    QFileDevice *f = d->file();
    if (!d->error.isEmpty() || !f) return false;
    if (!f->flush() || f->error() != QFileDevice::NoError) return d->fail(writeFailure(*f));
    d->device.close();
    if (d->direct) {
        d->direct->close();
        if (d->direct->error() != QFileDevice::NoError) return d->fail(thaiReason(d->direct->errorString()));
        d->direct.reset();
        return true;
    }
    // A full disk may be told only when the data reaches it (network and delayed-allocation disks).
    if (!syncToDisk(*d->save)) {
        const int code = errno;
        return d->fail(thaiReason(systemText(code)));
    }
    if (!d->save->commit())
        return d->fail(d->reasonOf(*d->save, u"แทนที่ไฟล์เดิมไม่ได้ (ไฟล์อาจเปิดอยู่ในโปรแกรมอื่น)"_s));
    d->save.reset();
    return true;
}

void SaveFile::cancel(const QString &reason) {
    d->fail(reason);
}

const QString &SaveFile::path() const {
    return d->path;
}

const QString &SaveFile::error() const {
    return d->error;
}

SaveResult saveBytes(const QString &path, const QByteArray &bytes) {
    SaveFile file(path);
    if (file.open() && file.write(bytes)) file.commit();
    return file.result();
}

}  // namespace files
