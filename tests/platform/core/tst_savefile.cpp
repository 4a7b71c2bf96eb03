// The one way the program writes a file: whole or not at all. A write that fails (a full disk, a
// read-only folder, a folder of the file's name) leaves the old file as it was with nothing beside
// it, and says in Thai which file and why.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/core/SaveFile.h"
#include "tests/support/WriteFailures.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
const QString kFull = u"ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"_s;  // the file size limit's EFBIG
}  // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    // A new file and a replaced one: the bytes, the owner's alone, nothing else left in the folder.
    void writesWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ปฏิทิน.ics"_s);
        for (const QByteArray &bytes : {QByteArray("first"), QByteArray(100000, 'x')}) {
            const files::SaveResult r = files::saveBytes(path, bytes);
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(readFile(path), bytes);
            QCOMPARE(entries(dir.path()), QStringList{u"ปฏิทิน.ics"_s});
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
        }
        // A writer that takes a device, in many small writes.
        files::SaveFile f(path);
        QVERIFY(f.open());
        for (int i = 0; i < 1000; ++i) QCOMPARE(f.device()->write("0123456789"), qint64(10));
        QVERIFY2(f.commit(), qPrintable(f.error()));
        QCOMPARE(readFile(path), QByteArray("0123456789").repeated(1000));
    }

    void failureKeepsOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("bytes");  // written in one call, or in pieces of 1000 through device()
        QTest::newRow("full disk") << u"full"_s << 64 * 1024;
        // A few bytes stay in the file's buffer until the end: the last flush is what fails.
        QTest::newRow("full disk in the last bytes") << u"full"_s << 100;
        QTest::newRow("full disk, through the device") << u"device"_s << 64 * 1024;
        QTest::newRow("read-only folder") << u"read-only"_s << 100;
        QTest::newRow("a folder of the file's name") << u"folder"_s << 100;
    }
    void failureKeepsOldFile() {
        QFETCH(QString, how);
        QFETCH(int, bytes);
#if !defined(Q_OS_UNIX)
        if (how != u"folder"_s) QSKIP("a file size limit and folder permissions are Unix's");
#endif
        QTemporaryDir dir;
        const QByteArray old("old contents");
        QString path = dir.filePath(u"รายงาน.pdf"_s);
        QString reason = kFull;
        bool hasOld = true;
        std::unique_ptr<writefail::Unwritable> readOnly;
        if (how == u"read-only"_s) {
            readOnly = std::make_unique<writefail::Unwritable>(dir.path(), u"รายงาน.pdf"_s, old);
            path = readOnly->target();
            reason = readOnly->reason();
            hasOld = readOnly->hasOld();
        } else if (how == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
            reason = u"ชื่อนี้เป็นโฟลเดอร์"_s;
            hasOld = false;
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QString folder = QFileInfo(path).path();
        const QStringList before = entries(folder);

        files::SaveFile file(path);
        bool ok = false;
        {
#if defined(Q_OS_UNIX)
            std::optional<writefail::FileSizeLimit> limit;
            if (how == u"full"_s || how == u"device"_s) limit.emplace(bytes / 2);
#endif
            ok = file.open();
            if (how == u"device"_s) {
                for (int done = 0; ok && done < bytes; done += 1000)
                    file.device()->write(QByteArray(1000, 'n'));
            } else {
                ok = ok && file.write(QByteArray(bytes, 'n'));
            }
            ok = ok && file.commit();
        }
        QVERIFY(!ok);
        QCOMPARE(file.error(), u"บันทึกไฟล์ %1 ไม่ได้: %2"_s.arg(QDir::toNativeSeparators(path), reason));
        QCOMPARE(file.result().ok(), false);
        if (hasOld) QCOMPARE(readFile(path), old);
        if (how == u"folder"_s) QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(entries(folder), before);
        // Nothing more is written after a failure.
        QVERIFY(!file.write("more"));
        QVERIFY(!file.commit());
    }

    // A target that is not a regular file (a pipe, a device) is written where it is, never replaced
    // by a regular file of the same name, and its failure is said as any other.
    void nonRegularTargetWrittenInPlace() {
#if !defined(Q_OS_UNIX)
        QSKIP("pipes and /dev/full are Unix's");
#else
        QTemporaryDir dir;
        const QString pipe = dir.filePath(u"pipe"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QByteArray received;
        std::thread reader([&] {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY);
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
            ::close(fd);
        });
        const QByteArray bytes(50000, 'p');
        const files::SaveResult r = files::saveBytes(pipe, bytes);
        reader.join();
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(received, bytes);
        QVERIFY(!QFileInfo(pipe).isFile());
        QCOMPARE(entries(dir.path()), QStringList{u"pipe"_s});

        // Only now that a device is known to be written in place: the device that is always full.
        if (!QFileInfo(u"/dev/full"_s).exists() || QFileInfo(u"/dev/full"_s).isFile())
            QSKIP("no /dev/full device here");
        const files::SaveResult full = files::saveBytes(u"/dev/full"_s, "calendar");
        QCOMPARE(full.error, u"บันทึกไฟล์ /dev/full ไม่ได้: พื้นที่ในดิสก์เต็ม"_s);
        QVERIFY(!QFileInfo(u"/dev/full"_s).isFile());
#endif
    }

    // The reasons the system gives, in Thai where they are common; others as given.
    void reasons_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("thai");
        QTest::newRow("full disk") << u"No space left on device"_s << u"พื้นที่ในดิสก์เต็ม"_s;
        QTest::newRow("no permission") << u"Permission denied"_s << u"ไม่มีสิทธิ์เขียนไฟล์ในตำแหน่งนี้"_s;
        QTest::newRow("read-only disk") << u"Read-only file system"_s << u"ดิสก์นี้เขียนไม่ได้ (อ่านได้อย่างเดียว)"_s;
        QTest::newRow("from strerror") << QString::fromLocal8Bit(std::strerror(ENOSPC)) << u"พื้นที่ในดิสก์เต็ม"_s;
        QTest::newRow("other") << u"Stale file handle"_s << u"Stale file handle"_s;
    }
    void reasons() {
        QFETCH(QString, system);
        QFETCH(QString, thai);
        QCOMPARE(files::thaiReason(system), thai);
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
