// varnelctl: the administrator's command line, on the same rules as the program and without a
// window: the database's upkeep (its schema version, upgrades, backups and restores) and the monthly
// work (the salary import, publication and printouts, the project exports, the disposal list and the
// executives' agenda). Messages are Thai, progress goes to standard error,
// results to standard output, and the exit code tells a script what happened (0 done, 1 failed,
// 2 wrong use, 3 refused: login, role, or work the deployment has not switched on).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "ctl/AccountCommands.h"
#include "ctl/Cli.h"
#include "ctl/OfficeCommands.h"
#include "ctl/PrintCommands.h"
#include "ctl/Progress.h"
#include "ctl/ProjectCommands.h"
#include "ctl/SalaryCommands.h"
#include "platform/core/Settings.h"
#include "platform/db/SchemaVersion.h"
#include "platform/report/core/ReportError.h"
#include "platform/xls/WorkbookReader.h"
#include "platform/xls/WorkbookWriter.h"
#include "salary/core/SlipProtection.h"

using namespace Qt::StringLiterals;
using namespace ctl;

namespace {

// Upgrade files beside the program when installed, else in the source tree it was built from.
QString upgradesFolder(const QCommandLineParser &p) {
    if (p.isSet(u"upgrades"_s)) return p.value(u"upgrades"_s);
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + u"/db/upgrades"_s, dir + u"/../share/varnelapp/db/upgrades"_s,
                                     dir + u"/../../share/varnelapp/db/upgrades"_s})
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
#ifdef VARNEL_SOURCE_DIR
    return QStringLiteral(VARNEL_SOURCE_DIR "/db/upgrades");
#else
    return dir + u"/db/upgrades"_s;
#endif
}

// A database newer than this program knows is not touched, as the program refuses it at the login
// (only `version` and `backup` run on it); an older one is said too when `older`, and the work goes on.
bool knownSchema(db::Connection &c, bool older) {
    bool refuse = false;
    const QString said = db::schemaVersionMessage(db::schemaVersion(c), &refuse);
    if (refuse || (older && !said.isEmpty())) err() << said << "\n";
    return !refuse;
}

int upgrade(db::Connection &c, const QCommandLineParser &p) {
    const QList<int> applied = db::upgradeSchema(c, upgradesFolder(p), [](const db::Upgrade &u) {
        err() << u"กำลังปรับรุ่นฐานข้อมูลเป็นรุ่น %1 (%2) ..."_s.arg(u.version).arg(u.name) << "\n" << Qt::flush;
    });
    err() << (applied.isEmpty() ? u"ฐานข้อมูลเป็นรุ่นล่าสุดแล้ว (รุ่น %1)"_s.arg(db::schemaVersion(c))
                                : u"ปรับรุ่นฐานข้อมูลสำเร็จ เป็นรุ่น %1"_s.arg(applied.last()))
          << "\n";
    return Done;
}

// Each command: the arguments it takes after its name, and who may run it. The database's upkeep
// runs as its maintenance account (--db-user); the office's work as a person (--login), whose menu
// role must open the tab of the forms that do the same work in the program (registry/core/Rights.h).
struct Command {
    int arguments;
    QString tab;  // empty: upkeep
};
const QHash<QString, Command> &commands() {
    static const QHash<QString, Command> table{
        {u"version"_s, {0, {}}},
        {u"upgrade"_s, {0, {}}},
        {u"backup"_s, {1, {}}},
        {u"restore"_s, {1, {}}},
        {u"accounts"_s, {1, {}}},
        {u"publish"_s, {0, u"salary_menu"_s}},
        {u"import-salary"_s, {1, u"salary_menu"_s}},
        {u"print-slips"_s, {3, u"salary_menu"_s}},
        {u"print-accounts"_s, {1, u"salary_menu"_s}},
        {u"export-five-year"_s, {1, u"dxRibbon1Tab1"_s}},
        {u"export-projects"_s, {2, u"dxRibbon1Tab1"_s}},
        {u"print-disposal"_s, {2, u"document_menu"_s}},
        {u"agenda"_s, {2, u"activity_menu"_s}},
    };
    return table;
}

}  // namespace

int main(int argc, char **argv) {
    // Reports are laid out with fonts and painted into PDFs, which takes a GUI application; without a
    // window it runs on the platform that draws off screen, so no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from cron or a plain ssh session there is no session's runtime folder, and the platform's
    // set-up would say so on standard error at every run: a private one for this run, removed after
    // (static: --help and --version end the program through exit()).
    static std::optional<QTemporaryDir> runtimeDir;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace(QDir::tempPath() + u"/varnelctl-runtime-XXXXXX"_s);
        if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
#endif
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"varnelctl"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));

    QCommandLineParser p;
    p.setApplicationDescription(
        u"งานดูแลฐานข้อมูลและงานประจำเดือนของ VarnelAPP โดยไม่ต้องเปิดหน้าต่างโปรแกรม\n\n"
        u"คำสั่ง:\n"
        u"  version              รุ่นของฐานข้อมูลและรุ่นที่โปรแกรมรู้จัก\n"
        u"  upgrade              ปรับรุ่นฐานข้อมูลด้วยไฟล์ปรับรุ่น (สำรองข้อมูลก่อนเสมอ)\n"
        u"  backup FILE          สำรองฐานข้อมูลลงไฟล์ ขณะที่ผู้ใช้ยังทำงานอยู่\n"
        u"  restore FILE         กู้คืนไฟล์สำรองลงฐานข้อมูลว่าง\n"
        u"  accounts FOLDER      สร้างบัญชีฐานข้อมูลให้ผู้ใช้ทุกคนที่ยังไม่มี พร้อมรหัสผ่านใช้ครั้งแรก\n"
        u"                       และพิมพ์ใบแจ้งบัญชีเป็น PDF (ผู้ใช้ตั้งรหัสผ่านเองเมื่อเข้าใช้งานครั้งแรก)\n"
        u"  import-salary FILE   นำเข้าข้อมูลเงินเดือนจากไฟล์ .xls หรือ .xlsx (แผ่นงาน data) งวดที่มีอยู่แล้วต้องใช้ "
        u"--again\n"
        u"  publish              นำข้อมูลเงินเดือนที่รออยู่ขึ้นออนไลน์ แสดงจำนวนรายการ\n"
        u"  print-slips YEAR MONTH FOLDER  สลิปเงินเดือนของงวด ฉบับละหนึ่งไฟล์ PDF (--division เฉพาะกอง)\n"
        u"                                 ใส่รหัสผ่านตาม [slip-protection] แล้วแสดงหลักการตั้งรหัสผ่านในบรรทัดสุดท้าย\n"
        u"  print-accounts FOLDER          ใบแจ้งบัญชีของบัญชีที่ยังใช้รหัสผ่านเริ่มต้น\n"
        u"  export-five-year FILE.xls      ส่งออกข้อมูลโครงการ 5 ปี (โครงการหลัก)\n"
        u"  export-projects YEAR FILE.xls  ส่งออกข้อมูลโครงการฯ ของปีงบประมาณ (--summary สรุปงบประมาณ)\n"
        u"  print-disposal DATE FILE.pdf   รายการเอกสารของกลุ่มงานที่ครบกำหนดจำหน่ายภายในวันที่ (ปปปป-ดด-วว)\n"
        u"  agenda DATE FILE.pdf|FILE.ics  วาระผู้บริหารของวัน (--directors, --executive ชื่อ)\n\n"
        u"การเชื่อมต่อใช้ไฟล์ตั้งค่าเดียวกับโปรแกรม (VARNELAPP_SETTINGS, VARNELAPP_DEPLOY) หรือตัวเลือกด้านล่าง\n"
        u"version upgrade backup restore accounts ใช้บัญชีดูแลฐานข้อมูล (--db-user) คำสั่งอื่นใช้บัญชีของผู้ใช้เอง "
        u"(--login)\n"
        u"รหัสผ่านรับจาก VARNELCTL_PASSWORD / VARNELCTL_DB_PASSWORD หรือพิมพ์ที่หน้าจอ ไม่รับจากบรรทัดคำสั่ง\n"
        u"รหัสออก: 0 สำเร็จ, 1 ไม่สำเร็จหรือไม่มีข้อมูลให้บันทึก (ไม่มีไฟล์), 2 ใช้คำสั่งไม่ถูกต้อง, "
        u"3 ไม่ผ่านการเข้าสู่ระบบหรือไม่มีสิทธิ์"_s);
    p.addHelpOption();
    p.addVersionOption();
    p.addOptions({{u"server"_s, u"เซิร์ฟเวอร์ (host หรือ host:port คั่นด้วย ,)"_s, u"server"_s},
                  {u"port"_s, u"พอร์ต"_s, u"port"_s},
                  {u"database"_s, u"ชื่อฐานข้อมูล"_s, u"name"_s},
                  {u"db-user"_s, u"บัญชีฐานข้อมูล (รหัสผ่านจาก VARNELCTL_DB_PASSWORD)"_s, u"user"_s},
                  {u"login"_s, u"ผู้ใช้ของโปรแกรม (รหัสผ่านจาก VARNELCTL_PASSWORD)"_s, u"name"_s},
                  {u"upgrades"_s, u"โฟลเดอร์ไฟล์ปรับรุ่น"_s, u"folder"_s},
                  {u"again"_s, u"import-salary: นำเข้าซ้ำแม้งวดนั้นมีข้อมูลอยู่แล้ว"_s},
                  {u"division"_s, u"print-slips: เฉพาะกอง/สำนัก/ศูนย์นี้"_s, u"name"_s},
                  {u"summary"_s, u"export-projects: ส่งออกสรุปงบประมาณแทนรายการโครงการ"_s},
                  {u"directors"_s, u"agenda: วาระผู้อำนวยการกลุ่มงาน"_s},
                  {u"executive"_s, u"agenda: เฉพาะผู้บริหารชื่อนี้"_s, u"name"_s}});
    p.addPositionalArgument(
        u"command"_s,
        u"version | upgrade | backup | restore | accounts | import-salary | publish | print-slips | print-accounts | export-five-year | export-projects | print-disposal | agenda"_s);
    // An option it does not know or one without its value is wrong use, as everything else here.
    if (!p.parse(app.arguments())) {
        const QStringList unknown = p.unknownOptionNames();
        static const QRegularExpression quoted(u"'([^']+)'"_s);
        const QString option = quoted.match(p.errorText()).captured(1);
        err() << (!unknown.isEmpty() ? u"ไม่รู้จักตัวเลือก --%1"_s.arg(unknown.join(u", --"_s))
                  : p.errorText().contains(u"Missing value"_s) ? u"ตัวเลือก %1 ต้องมีค่าต่อท้าย"_s.arg(option)
                                                               : u"ตัวเลือก %1 ไม่รับค่า"_s.arg(option))
              << u" ดู varnelctl --help"_s << "\n";
        return WrongUse;
    }
    p.process(app);  // --help and --version
    if (p.isSet(u"port"_s)) {
        bool number = false;
        const int port = p.value(u"port"_s).toInt(&number);
        if (!number || port < 1 || port > 65535) {
            err() << u"พอร์ต \"%1\" ไม่ถูกต้อง: ระบุเป็นตัวเลข 1 ถึง 65535 ดู varnelctl --help"_s.arg(
                         p.value(u"port"_s))
                  << "\n";
            return WrongUse;
        }
    }

    const QStringList args = p.positionalArguments();
    const QString command = args.value(0);
    if (!commands().contains(command) || args.size() != 1 + commands().value(command).arguments) {
        err() << u"ใช้คำสั่งไม่ถูกต้อง ดู varnelctl --help"_s << "\n";
        return WrongUse;
    }
    const QString tab = commands().value(command).tab;
    if (tab.isEmpty() ? !p.isSet(u"db-user"_s) : !p.isSet(u"login"_s)) {
        err() << (tab.isEmpty() ? u"คำสั่ง %1 ต้องใช้บัญชีดูแลฐานข้อมูล: ระบุ --db-user"_s
                                : u"คำสั่ง %1 ต้องเข้าสู่ระบบด้วยบัญชีของผู้ใช้: ระบุ --login"_s)
                     .arg(command)
              << "\n";
        return WrongUse;
    }
    if (const QString problem = settings::deploymentProblem(); !problem.isEmpty()) {
        err() << problem << "\n";
        return Failed;
    }
    // A password rule for slip files that would protect no one is refused before any work.
    if (const QString problem = salary::slipProtectionProblem(settings::deployment()); !problem.isEmpty()) {
        err() << problem << "\n";
        return Failed;
    }
    // The salary work follows the deployment's switch, as the program's salary buttons do.
    if (tab == u"salary_menu"_s && !settings::deployment().salaryButtons) {
        err() << u"หน่วยงานนี้ไม่ได้เปิดใช้งานเงินเดือนในไฟล์ตั้งค่าการติดตั้ง ([salary] Buttons=on) "
                 u"จึงใช้คำสั่ง %1 ไม่ได้ กรุณาติดต่อผู้ดูแลระบบ"_s.arg(command)
              << "\n";
        return Refused;
    }
    try {
        const db::ServerAccount a = account(p);
        db::Connection c;
        if (tab.isEmpty()) {
            try {
                open(c, a, false);
            } catch (const db::DbError &e) {
                if (refusedLogin(e, a.user)) return Refused;
                throw;
            }
            if (command == u"version"_s) {
                out() << db::schemaVersion(c) << " " << db::kSchemaVersion << "\n";
                return Done;
            }
            if (command != u"backup"_s && command != u"restore"_s && !knownSchema(c, false)) return Failed;
            if (command == u"restore"_s) {
                err() << u"กำลังกู้คืน %1 ลงฐานข้อมูล %2 ..."_s.arg(args.at(1), a.database) << "\n";
                Progress progress(err(), u"กำลังกู้คืน"_s, stderrIsTerminal(), Progress::Bytes);
                db::restoreDatabase(c, a, args.at(1), progress.callback());
                progress.end();
                err() << u"กู้คืนข้อมูลสำเร็จ"_s << "\n";
                return Done;
            }
            if (command == u"backup"_s) {
                err() << u"กำลังสำรองฐานข้อมูล %1 ลง %2 ..."_s.arg(a.database, args.at(1)) << "\n";
                Progress progress(err(), u"กำลังสำรองตาราง"_s, stderrIsTerminal());
                db::backupDatabase(a, args.at(1), progress.callback());
                progress.end();
                err() << u"สำรองข้อมูลสำเร็จ"_s << "\n";
                return Done;
            }
            if (command == u"accounts"_s) return makeAccounts(c, args.at(1));
            return upgrade(c, p);
        }
        const std::optional<registry::LoginOutcome> user = loggedIn(c, a, tab);
        if (!user) return Refused;
        if (!knownSchema(c, true)) return Failed;
        if (command == u"import-salary"_s) return importSalary(c, args.at(1), p.isSet(u"again"_s));
        if (command == u"publish"_s) return publishSalary(c);
        if (command == u"print-slips"_s)
            return printSlips(c, args.at(1), args.at(2), p.value(u"division"_s), args.at(3));
        if (command == u"print-accounts"_s) return printAccounts(c, args.at(1));
        if (command == u"export-five-year"_s) return exportFiveYear(c, args.at(1));
        if (command == u"export-projects"_s)
            return exportProjects(c, args.at(1), args.at(2), p.isSet(u"summary"_s));
        if (command == u"print-disposal"_s || command == u"agenda"_s) {
            const QDate date = QDate::fromString(args.at(1), Qt::ISODate);
            if (!date.isValid()) {
                err() << u"ระบุวันที่เป็น ปปปป-ดด-วว (ค.ศ.) เช่น 2026-12-13"_s << "\n";
                return WrongUse;
            }
            if (command == u"print-disposal"_s)
                return printDisposal(c, user->user.orgSubId, date, args.at(2));
            return printAgenda(c, date, p.value(u"executive"_s), p.isSet(u"directors"_s), args.at(2));
        }
        return WrongUse;
    } catch (const db::DbError &e) {
        err() << e.message() << "\n";
        return Failed;
    } catch (const report::ReportError &e) {
        err() << e.message() << "\n";
        return Failed;
    } catch (const xls::WriteError &e) {
        err() << e.message() << "\n";
        return Failed;
    } catch (const xls::ReadError &e) {
        err() << e.message() << "\n";
        return Failed;
    }
}
