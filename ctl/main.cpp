// varnelctl: the administrator's command line, on the same rules as the program and without a
// window. This version carries the database's upkeep: its schema version, upgrades, backups and
// restores. Messages are Thai, progress goes to standard error, and the exit code tells a script
// what happened (0 done, 1 failed, 2 wrong use, 3 refused: login or role).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#if defined(Q_OS_UNIX)
#include <termios.h>
#include <unistd.h>
#endif

#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"
#include "platform/db/Backup.h"
#include "platform/db/SchemaVersion.h"
#include "registry/core/Login.h"

using namespace Qt::StringLiterals;

namespace {
enum Exit { Done = 0, Failed = 1, WrongUse = 2, Refused = 3 };

QTextStream &err() {
    static QTextStream s(stderr);
    return s;
}

// A password from the environment variable, else typed at the terminal without echo.
QString secret(const char *variable, const QString &prompt) {
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    err() << prompt << Qt::flush;
#if defined(Q_OS_UNIX)
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
#if defined(Q_OS_UNIX)
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    err() << "\n";
    return QString::fromStdString(line);
}

// The database account of the program's own settings file, each part overridable by an option.
db::ServerAccount account(const QCommandLineParser &p) {
    const settings::ConnectSettings s = settings::connectSettings(IniFile(settings::connectIniPath()));
    const settings::Deployment d = settings::deployment();
    db::ServerAccount a;
    a.host = p.isSet(u"server"_s) ? p.value(u"server"_s) : s.server;
    a.port = (p.isSet(u"port"_s) ? p.value(u"port"_s) : s.port).toInt();
    a.database = p.isSet(u"database"_s) ? p.value(u"database"_s) : s.database;
    a.user = p.isSet(u"db-user"_s) ? p.value(u"db-user"_s) : s.user;
    a.password =
        p.isSet(u"db-user"_s) ? secret("VARNELCTL_DB_PASSWORD", u"รหัสผ่านบัญชีฐานข้อมูล: "_s) : s.password;
    a.tls = {d.tlsRequired, d.tlsCa, d.tlsCert, d.tlsKey};
    if (a.port <= 0) a.port = 3306;
    return a;
}

void open(db::Connection &c, const db::ServerAccount &a) {
    c.setServer(a.host);
    c.setPort(a.port);
    c.setDatabase(a.database);
    c.setUser(a.user);
    c.setPassword(a.password);
    c.setTls(a.tls);
    c.open();
}

// The administrator of the program logs in as in its login window; only the admin role may.
bool loggedInAsAdministrator(db::Connection &c, const QCommandLineParser &p) {
    const QString name = p.value(u"login"_s);
    if (name.isEmpty()) {
        err() << u"ต้องระบุผู้ใช้ของโปรแกรมด้วย --login (ผู้ดูแลระบบ)"_s << "\n";
        return false;
    }
    const registry::LoginOutcome out =
        registry::checkLogin(c, name, secret("VARNELCTL_PASSWORD", u"รหัสผ่านของ %1: "_s.arg(name)));
    if (out.result != registry::LoginResult::Accepted) {
        err() << u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s << "\n";
        return false;
    }
    if (out.user.role != u"admin"_s) {
        err() << u"ผู้ใช้ %1 ไม่มีสิทธิ์ผู้ดูแลระบบ"_s.arg(name) << "\n";
        return false;
    }
    return true;
}

// Upgrade files beside the program when installed, else in the source tree it was built from.
QString upgradesFolder(const QCommandLineParser &p) {
    if (p.isSet(u"upgrades"_s)) return p.value(u"upgrades"_s);
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + u"/db/upgrades"_s, dir + u"/../share/varnelapp/db/upgrades"_s})
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
#ifdef VARNEL_SOURCE_DIR
    return QStringLiteral(VARNEL_SOURCE_DIR "/db/upgrades");
#else
    return dir + u"/db/upgrades"_s;
#endif
}
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"varnelctl"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    QTextStream out(stdout);

    QCommandLineParser p;
    p.setApplicationDescription(
        u"งานดูแลฐานข้อมูลของ VarnelAPP โดยไม่ต้องเปิดหน้าต่างโปรแกรม\n\n"
        u"คำสั่ง:\n"
        u"  version          รุ่นของฐานข้อมูลและรุ่นที่โปรแกรมรู้จัก\n"
        u"  upgrade          ปรับรุ่นฐานข้อมูลด้วยไฟล์ปรับรุ่น (สำรองข้อมูลก่อนเสมอ)\n"
        u"  backup FILE      สำรองฐานข้อมูลลงไฟล์ ขณะที่ผู้ใช้ยังทำงานอยู่\n"
        u"  restore FILE     กู้คืนไฟล์สำรองลงฐานข้อมูลว่าง\n\n"
        u"การเชื่อมต่อใช้ไฟล์ตั้งค่าเดียวกับโปรแกรม (VARNELAPP_SETTINGS, VARNELAPP_DEPLOY) หรือตัวเลือกด้านล่าง "
        u"รหัสผ่านรับจาก VARNELCTL_PASSWORD / VARNELCTL_DB_PASSWORD หรือพิมพ์ที่หน้าจอ ไม่รับจากบรรทัดคำสั่ง\n"
        u"รหัสออก: 0 สำเร็จ, 1 ไม่สำเร็จ, 2 ใช้คำสั่งไม่ถูกต้อง, 3 ไม่ผ่านการเข้าสู่ระบบหรือไม่มีสิทธิ์"_s);
    p.addHelpOption();
    p.addVersionOption();
    p.addOptions({{u"server"_s, u"เซิร์ฟเวอร์ (host หรือ host:port คั่นด้วย ,)"_s, u"server"_s},
                  {u"port"_s, u"พอร์ต"_s, u"port"_s},
                  {u"database"_s, u"ชื่อฐานข้อมูล"_s, u"name"_s},
                  {u"db-user"_s, u"บัญชีฐานข้อมูล (รหัสผ่านจาก VARNELCTL_DB_PASSWORD)"_s, u"user"_s},
                  {u"login"_s, u"ผู้ใช้ของโปรแกรมที่มีสิทธิ์ผู้ดูแลระบบ (รหัสผ่านจาก VARNELCTL_PASSWORD)"_s, u"name"_s},
                  {u"upgrades"_s, u"โฟลเดอร์ไฟล์ปรับรุ่น"_s, u"folder"_s}});
    p.addPositionalArgument(u"command"_s, u"version | upgrade | backup | restore"_s);
    p.process(app);

    const QStringList args = p.positionalArguments();
    const QString command = args.value(0);
    const bool needsFile = command == u"backup"_s || command == u"restore"_s;
    if (!(command == u"version"_s || command == u"upgrade"_s || needsFile) ||
        args.size() != (needsFile ? 2 : 1)) {
        err() << u"ใช้คำสั่งไม่ถูกต้อง ดู varnelctl --help"_s << "\n";
        return WrongUse;
    }
    try {
        const db::ServerAccount a = account(p);
        db::Connection c;
        open(c, a);
        if (command == u"version"_s) {
            out << db::schemaVersion(c) << " " << db::kSchemaVersion << "\n";
            return Done;
        }
        if (command == u"restore"_s) {
            // An empty database has no users to log in as: the database account's rights decide.
            err() << u"กำลังกู้คืน %1 ลงฐานข้อมูล %2 ..."_s.arg(args.at(1), a.database) << "\n";
            db::restoreDatabase(c, a, args.at(1));
            err() << u"กู้คืนข้อมูลสำเร็จ"_s << "\n";
            return Done;
        }
        if (!loggedInAsAdministrator(c, p)) return Refused;
        if (command == u"backup"_s) {
            err() << u"กำลังสำรองฐานข้อมูล %1 ลง %2 ..."_s.arg(a.database, args.at(1)) << "\n";
            db::backupDatabase(a, args.at(1));
            err() << u"สำรองข้อมูลสำเร็จ"_s << "\n";
            return Done;
        }
        const QList<int> applied = db::upgradeSchema(c, upgradesFolder(p), [](const db::Upgrade &u) {
            err() << u"กำลังปรับรุ่นฐานข้อมูลเป็นรุ่น %1 (%2) ..."_s.arg(u.version).arg(u.name) << "\n" << Qt::flush;
        });
        err() << (applied.isEmpty() ? u"ฐานข้อมูลเป็นรุ่นล่าสุดแล้ว (รุ่น %1)"_s.arg(db::schemaVersion(c))
                                    : u"ปรับรุ่นฐานข้อมูลสำเร็จ เป็นรุ่น %1"_s.arg(applied.last()))
              << "\n";
        return Done;
    } catch (const db::DbError &e) {
        err() << e.message() << "\n";
        return Failed;
    }
}
