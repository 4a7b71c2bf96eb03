#include "platform/db/Backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

#include "platform/core/SaveFile.h"
#include "platform/db/Query.h"
#include "platform/db/ServerMessages.h"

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

// `said`: what the tool wrote on its standard error before, when it was read as it came.
void finish(QProcess &p, const QString &what, const QByteArray &said = {}) {
    if (!p.waitForStarted(30000)) throw DbError(u"เริ่ม %1 ไม่ได้: %2"_s.arg(what, p.errorString()));
    p.closeWriteChannel();
    // A large database takes its time; nothing waits on a window meanwhile.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(
            u"%1 ไม่สำเร็จ: %2"_s.arg(what, QString::fromLocal8Bit(said + p.readAllStandardError()).trimmed()));
}

// How many tables and views a dump of the account's database goes through.
int tableCount(const ServerAccount &a) {
    Connection c;
    c.setServer(a.host);
    c.setPort(a.port);
    c.setDatabase(a.database);
    c.setUser(a.user);
    c.setPassword(a.password);
    c.setTls(a.tls);
    c.open();
    Query n(c);
    n.setSql(u"SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"_s);
    n.open();
    return n.asInt(u"n"_s);
}

// The dump's own notes (--verbose) as they come: each table it starts is one step of `progress`;
// anything else it says is kept in `said` for the message when it fails.
void followDump(QProcess &dump, const Progress &progress, int tables, QByteArray &said) {
    auto pending = std::make_shared<QByteArray>();
    auto done = std::make_shared<int>(0);
    progress(0, tables);
    QObject::connect(&dump, &QProcess::readyReadStandardError, &dump,
                     [&dump, &progress, &said, pending, done, tables] {
                         *pending += dump.readAllStandardError();
                         qsizetype end;
                         while ((end = pending->indexOf('\n')) >= 0) {
                             const QByteArray line = pending->left(end + 1);
                             pending->remove(0, end + 1);
                             if (!line.startsWith("-- "))
                                 said += line;
                             else if (line.startsWith("-- Retrieving table structure"))
                                 progress(std::min(++*done, tables), tables);
                         }
                     });
}
}  // namespace

void backupDatabase(const ServerAccount &account, const QString &file, const Progress &progress) {
    const auto options = optionFile(account);
    const int tables = progress ? tableCount(account) : 0;
    // Whole or not at all, its owner's alone (files::SaveFile): an earlier backup of the same name
    // stays as it was until this one is complete, and is kept when this one fails.
    files::SaveFile out(file);
    if (!out.open()) throw DbError(out.error());
    QProcess dump;
    // The dump comes through a pipe, each piece written with a check; a piece that cannot be written
    // stops the dump.
    QObject::connect(&dump, &QProcess::readyReadStandardOutput, &dump, [&dump, &out] {
        if (!out.write(dump.readAllStandardOutput())) dump.kill();
    });
    QByteArray said;
    if (progress) followDump(dump, progress, tables, said);
    dump.start(program(u"mariadb-dump"_s, u"mysqldump"_s),
               {u"--defaults-extra-file="_s + options->fileName(), u"--single-transaction"_s, u"--quick"_s,
                u"--default-character-set=tis620"_s, u"--hex-blob"_s, u"--routines"_s, u"--triggers"_s,
                u"--no-tablespaces"_s, u"--skip-lock-tables"_s, progress ? u"--verbose"_s : u"--comments"_s,
                account.database});
    try {
        finish(dump, u"การสำรองข้อมูล"_s, said);
    } catch (const DbError &) {
        if (!out.error().isEmpty()) throw DbError(out.error());  // the file's failure stopped the dump
        throw;
    }
    if (!out.write(dump.readAllStandardOutput()) || !out.commit()) throw DbError(out.error());
}

namespace {
constexpr unsigned int kSyntaxError = 1064;

// The start of a file that varnelctl backup wrote: mariadb-dump's heading (after the line by which
// newer dumps turn the client's sandbox mode on) and the backup's character set.
bool backupHeader(const QByteArray &head) {
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray heading =
        lines.value(lines.value(0).startsWith("/*M!999999\\- enable the sandbox mode") ? 1 : 0);
    return (heading.startsWith("-- MariaDB dump ") || heading.startsWith("-- MySQL dump ")) &&
           head.contains("\n/*!40101 SET NAMES tis620 */;");
}

// Views, triggers and routines carry the account that made them (DEFINER=`root`@`localhost`), which
// the restoring account may not be allowed to name (error 1227) and this server may not have: left
// out, the object is the restoring account's. The program's views run with the invoker's rights,
// so that changes nothing of what they show. Only the lines that open such an object are looked at:
// the rows' data never start so.
QByteArray withoutDefiner(const QByteArray &line) {
    if (!(line.startsWith("/*!") || line.startsWith("CREATE ")) || !line.contains("DEFINER=")) return line;
    static const QRegularExpression definer(
        uR"(DEFINER=(?:`(?:[^`]|``)*`|'(?:[^']|'')*'|[^@\s]+)@(?:`(?:[^`]|``)*`|'(?:[^']|'')*'|[^\s*]+)\s*)"_s);
    return QString::fromLatin1(line).remove(definer).toLatin1();
}

// The client's error as the administrator needs it: the file's line and what was wrong there,
// short (the client repeats the whole statement, which may be a megabyte of rows).
QString restoreFailure(const QString &said, qint64 lines, const QString &file) {
    static const QRegularExpression error(uR"(^ERROR(?: (\d+))?(?: \(\w+\))? at line (\d+)[^:]*: (.*)$)"_s,
                                          QRegularExpression::MultilineOption);
    const auto shortened = [](const QString &text) {
        return text.size() > 200 ? text.left(200) + u" ..."_s : text;
    };
    const QRegularExpressionMatch m = error.match(said);
    if (!m.hasMatch()) {
        const QString first = said.trimmed().section(u'\n', 0, 0);
        return u"กู้คืนข้อมูลจากไฟล์ %1 ไม่สำเร็จ หยุดที่บรรทัดที่ %2: %3"_s.arg(file).arg(lines).arg(
            first.isEmpty() ? u"โปรแกรม mariadb หยุดทำงานกลางคัน"_s : shortened(first));
    }
    const QString line = m.captured(2), text = m.captured(3).trimmed();
    if (m.captured(1).isEmpty() && text.contains(u"sandbox"_s))
        return u"บรรทัดที่ %1 ของไฟล์ %2 เป็นคำสั่งของโปรแกรม mariadb ไม่ใช่คำสั่ง SQL จึงหยุดกู้คืน "
               u"(ไฟล์สำรองของ varnelctl backup ไม่มีคำสั่งเช่นนี้)"_s.arg(line, file);
    const unsigned int code = m.captured(1).toUInt();
    QString reason = shortened(text);
    ServerRefusal refusal;
    if (code == kSyntaxError)
        reason = u"คำสั่ง SQL ผิดรูปแบบหรือขาดหายไปบางส่วน"_s;
    else if (readRefusal(code, text, &refusal))
        reason = refusalMessage(code, refusal, {});
    return u"กู้คืนข้อมูลจากไฟล์ %1 ไม่สำเร็จ ที่บรรทัดที่ %2: %3 (รหัส %4)"_s.arg(file, line, reason, m.captured(1));
}

// Statements that drop what the session's database holds, views first, each name quoted by the
// server itself; none for an empty database.
QStringList dropStatements(Connection &connection) {
    Query q(connection);
    q.setSql(
        u"SELECT s FROM ("
        u"SELECT IF(TABLE_TYPE = 'VIEW', 0, 1) AS k, CONCAT(IF(TABLE_TYPE = 'VIEW', 'DROP VIEW IF EXISTS ', "
        u"'DROP TABLE IF EXISTS '), '`', REPLACE(TABLE_NAME, '`', '``'), '`') AS s "
        u"FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
        u"UNION ALL SELECT 2, CONCAT('DROP ', ROUTINE_TYPE, ' IF EXISTS `', REPLACE(ROUTINE_NAME, '`', "
        u"'``'), '`') "
        u"FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()) o ORDER BY k"_s);
    q.open();
    QStringList statements;
    for (q.first(); !q.eof(); q.next()) statements << q.asString(u"s"_s);
    return statements;
}

// Empties the database a restore failed on: it was empty before.
void removeRestored(Connection &connection) {
    connection.execute(u"SET SESSION FOREIGN_KEY_CHECKS = 0"_s);
    for (const QString &statement : dropStatements(connection)) connection.execute(statement);
    connection.execute(u"SET SESSION FOREIGN_KEY_CHECKS = 1"_s);
}
}  // namespace

void restoreDatabase(Connection &connection, const ServerAccount &account, const QString &file,
                     const Progress &progress) {
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFile::exists(file)) throw DbError(u"ไม่พบไฟล์สำรอง %1"_s.arg(shown));
    if (!dropStatements(connection).isEmpty())
        throw DbError(u"ฐานข้อมูล %1 มีตารางอยู่แล้ว กู้คืนได้เฉพาะลงฐานข้อมูลว่าง"_s.arg(account.database));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw DbError(u"อ่านไฟล์สำรอง %1 ไม่ได้"_s.arg(shown));
    if (!backupHeader(in.peek(8192)))
        throw DbError(
            u"ไฟล์ %1 ไม่ใช่ไฟล์สำรองที่ทำด้วย varnelctl backup (ไม่มีส่วนหัวของไฟล์สำรอง) จึงไม่กู้คืน"_s.arg(shown));
    const auto options = optionFile(account);
    QProcess load;
    load.setStandardOutputFile(QProcess::nullDevice());
    // The dump names no database of its own: it loads into the one chosen here. In sandbox mode the
    // client runs SQL alone: a line such as "\! command" in the file stops the load instead of
    // running a program.
    load.start(program(u"mariadb"_s, u"mysql"_s),
               {u"--defaults-extra-file="_s + options->fileName(), u"--sandbox"_s,
                u"--default-character-set=tis620"_s, account.database});
    if (!load.waitForStarted(30000))
        throw DbError(u"เริ่มโปรแกรม mariadb เพื่อกู้คืนข้อมูลไม่ได้: %1"_s.arg(load.errorString()));
    const qint64 size = in.size();
    qint64 lines = 0, sent = 0, shownAt = 0;
    bool complete = false;
    if (progress) progress(0, size);
    // Fed a line at a time, so that the line numbers are the file's; a client that stops reading (it
    // failed) ends the feeding.
    while (load.state() == QProcess::Running && !in.atEnd()) {
        const QByteArray line = in.readLine();
        ++lines;
        sent += line.size();
        if (!line.trimmed().isEmpty()) complete = line.startsWith("-- Dump completed");
        load.write(withoutDefiner(line));
        if (load.bytesToWrite() > 4 * 1024 * 1024)
            while (load.bytesToWrite() > 0 && load.waitForBytesWritten(-1)) {
            }
        if (progress && (sent - shownAt >= 1024 * 1024 || in.atEnd())) {
            progress(sent, size);
            shownAt = sent;
        }
    }
    load.closeWriteChannel();
    // A large database takes its time; nothing waits on a window meanwhile.
    const bool loaded =
        load.waitForFinished(-1) && load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0;
    QString failure;
    if (!loaded)
        failure = restoreFailure(QString::fromLocal8Bit(load.readAllStandardError()), lines, shown);
    else if (!complete)  // cut at the end of a statement, it loads without an error: its last line tells
        failure =
            u"ไฟล์สำรอง %1 ไม่ครบ: จบที่บรรทัดที่ %2 โดยไม่มีบรรทัดปิดท้ายของไฟล์สำรอง "
            u"(ไฟล์อาจถูกตัดหรือคัดลอกมาไม่ครบ)"_s.arg(shown)
                .arg(lines);
    if (failure.isEmpty()) return;
    // What the file made goes again: the database is as empty as it was, ready for another try.
    try {
        removeRestored(connection);
        failure += u"\nลบสิ่งที่กู้คืนไปแล้วบางส่วนออกแล้ว ฐานข้อมูล %1 ว่างเหมือนก่อนกู้คืน"_s.arg(account.database);
    } catch (const DbError &e) {
        failure += u"\nลบสิ่งที่กู้คืนไปแล้วบางส่วนออกจากฐานข้อมูล %1 ไม่ได้: %2"_s.arg(account.database, e.message());
    }
    throw DbError(failure);
}

}  // namespace db
