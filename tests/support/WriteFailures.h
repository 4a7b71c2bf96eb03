#pragma once
// Writes that fail, without mounting anything: a file size limit stands for a full disk (a write
// past it fails with EFBIG, the signal that would end the process ignored), and a place where no
// file can be made stands for a read-only folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>

#include <csignal>
#endif

namespace writefail {

#if defined(Q_OS_UNIX)
inline void limitFileSize(qint64 bytes) {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, SIG_IGN);
}

// While it lives, this process writes no file past `bytes`. Keep its scope to the write under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        limitFileSize(bytes);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
};

// The process started next writes no file past `bytes` (nor do the programs it starts).
inline void limitFileSize(QProcess &p, qint64 bytes) {
    p.setChildProcessModifier([bytes] { limitFileSize(bytes); });
}
#endif

// A folder inside `parent` that cannot be written into, holding `name` with `contents` (the old file
// that must stay as it is). Permissions do not stop root: there the target is a path below a regular
// file instead, where nothing can be made and there is no old file (hasOld false).
class Unwritable {
public:
    Unwritable(const QString &parent, const QString &name, const QByteArray &contents) {
        folder_ = QDir(parent).filePath(QStringLiteral("read-only"));
        QDir().mkpath(folder_);
        QFile old(QDir(folder_).filePath(name));
        if (old.open(QIODevice::WriteOnly)) old.write(contents);
        old.close();
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile probe(QDir(folder_).filePath(QStringLiteral("probe")));
        hasOld_ = !probe.open(QIODevice::WriteOnly);
        if (!hasOld_) {
            probe.remove();
            const QString file = QDir(parent).filePath(QStringLiteral("a-file"));
            QFile f(file);
            if (f.open(QIODevice::WriteOnly)) f.write("not a folder");
            target_ = QDir(file).filePath(name);
        } else {
            target_ = QDir(folder_).filePath(name);
        }
    }
    ~Unwritable() { QFile::setPermissions(folder_, QFile::permissions(folder_) | QFileDevice::WriteOwner); }
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;

    QString target() const { return target_; }
    bool hasOld() const { return hasOld_; }
    // The reason the failure gives, in Thai.
    QString reason() const {
        return hasOld_ ? QStringLiteral("ไม่มีสิทธิ์เขียนไฟล์ในตำแหน่งนี้")
                       : QStringLiteral("ส่วนหนึ่งของที่อยู่ไฟล์ไม่ใช่โฟลเดอร์");
    }

private:
    QString folder_, target_;
    bool hasOld_ = false;
};

}  // namespace writefail
