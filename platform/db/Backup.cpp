#include "platform/db/Backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/core/FileNames.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {
QString optionValue(const QString &value) {
    QString v = value;
    v.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + v + u'"';
}

// An owner-only option file holding the account, for the client programs' --defaults-extra-file.
std::unique_ptr<QTemporaryFile> optionFile(const ServerAccount &a) {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/varnel-client-XXXXXX.cnf"_s);
    if (!file->open())
        throw DbError(u"สร้างไฟล์ชั่วคราวสำหรับโปรแกรมของฐานข้อมูลไม่ได้: %1"_s.arg(file->errorString()));
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = u"[client]\nuser=%1\npassword=%2\nhost=%3\nport=%4\n"_s.arg(
        optionValue(a.user), optionValue(a.password), optionValue(a.host), QString::number(a.port));
    if (a.tls.required) {
        text += u"ssl-ca=%1\nssl-verify-server-cert\n"_s.arg(optionValue(a.tls.ca));
        if (!a.tls.cert.isEmpty())
            text += u"ssl-cert=%1\nssl-key=%2\n"_s.arg(optionValue(a.tls.cert), optionValue(a.tls.key));
    }
    file->write(text.toUtf8());
    file->flush();
    return file;
}

QString program(const QString &name, const QString &older) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(older);
    if (found.isEmpty()) throw DbError(u"ไม่พบโปรแกรม %1 ของฐานข้อมูล (ติดตั้งแพ็กเกจ mariadb-client)"_s.arg(name));
    return found;
}

void finish(QProcess &p, const QString &what) {
    if (!p.waitForStarted(30000)) throw DbError(u"เริ่ม %1 ไม่ได้: %2"_s.arg(what, p.errorString()));
    p.closeWriteChannel();
    // A large database takes its time; nothing waits on a window meanwhile.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(
            u"%1 ไม่สำเร็จ: %2"_s.arg(what, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}
}  // namespace

void backupDatabase(const ServerAccount &account, const QString &file) {
    const auto options = optionFile(account);
    {
        // Created for its owner alone before a byte of personal data goes in.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(
                u"เขียนไฟล์สำรอง %1 ไม่ได้: %2"_s.arg(QDir::toNativeSeparators(file), out.errorString()));
        files::makeOwnerOnly(file);
    }
    QProcess dump;
    dump.setStandardOutputFile(file, QIODevice::Truncate);
    dump.start(program(u"mariadb-dump"_s, u"mysqldump"_s),
               {u"--defaults-extra-file="_s + options->fileName(), u"--single-transaction"_s, u"--quick"_s,
                u"--default-character-set=tis620"_s, u"--hex-blob"_s, u"--routines"_s, u"--triggers"_s,
                u"--no-tablespaces"_s, u"--skip-lock-tables"_s, account.database});
    try {
        finish(dump, u"การสำรองข้อมูล"_s);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

void restoreDatabase(Connection &connection, const ServerAccount &account, const QString &file) {
    if (!QFile::exists(file)) throw DbError(u"ไม่พบไฟล์สำรอง %1"_s.arg(QDir::toNativeSeparators(file)));
    Query tables(connection);
    tables.setSql(u"SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"_s);
    tables.open();
    if (tables.asInt(u"n"_s) > 0)
        throw DbError(u"ฐานข้อมูล %1 มีตารางอยู่แล้ว กู้คืนได้เฉพาะลงฐานข้อมูลว่าง"_s.arg(account.database));
    const auto options = optionFile(account);
    QProcess load;
    load.setStandardInputFile(file);
    // The dump names no database of its own: it loads into the one chosen here.
    load.start(program(u"mariadb"_s, u"mysql"_s), {u"--defaults-extra-file="_s + options->fileName(),
                                                   u"--default-character-set=tis620"_s, account.database});
    finish(load, u"การกู้คืนข้อมูล"_s);
}

}  // namespace db
