#include "ctl/AccountCommands.h"

#include <QDir>
#include <QRandomGenerator>

#include "ctl/Cli.h"
#include "ctl/ReportFiles.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/report/core/DataSource.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/Report.h"
#include "platform/report/core/ReportError.h"
#include "registry/core/Accounts.h"

using namespace Qt::StringLiterals;

namespace ctl {

namespace {

// Twelve letters and digits from the system's random source, with at least one of each: strong
// enough for its one use, and typed without mistaking one sign for another.
QString oneTimePassword() {
    static const QString letters = u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ"_s;
    static const QString digits = u"23456789"_s;
    const QString all = letters + digits;
    QRandomGenerator *random = QRandomGenerator::system();
    for (;;) {
        QString password;
        for (int i = 0; i < 12; ++i) password += all.at(int(random->bounded(quint32(all.size()))));
        if (registry::passwordProblem({}, password).isEmpty()) return password;
    }
}

}  // namespace

int makeAccounts(db::Connection &c, const QString &folder) {
    db::Query users(c);
    users.setSql(
        u"SELECT user_fullname, user_cid, username, user_chk FROM user_regist WHERE user_status = 'Y' AND "
        u"TRIM(user_chk) <> '' AND username IS NOT NULL AND username <> '' ORDER BY user_id"_s);
    users.open();
    // Accounts made over TLS must keep using it, whatever a desk's deployment file says.
    const bool requireTls = settings::deployment().tlsRequired || !c.cipher().isEmpty();
    report::MemoryData sheets(
        {u"user_fullname"_s, u"user_cid"_s, u"username"_s, u"password"_s, u"user_chk"_s});
    QStringList made, skipped, existing;
    // Nobody could learn the passwords of accounts whose sheets are not written: when the run stops
    // part-way, the accounts it made go again, so that a new run makes them again.
    const auto undo = [&](const QString &why) {
        for (const QString &name : std::as_const(made)) {
            try {
                registry::dropAccount(c, name);
            } catch (const db::DbError &e) {
                err() << e.message() << "\n";
            }
        }
        err() << why << "\n" << u"ยกเลิกบัญชีที่เพิ่งสร้างแล้ว ไม่มีการเปลี่ยนแปลง"_s << "\n";
        return Failed;
    };
    try {
        for (users.first(); !users.eof(); users.next()) {
            const QString name = users.asString(u"username"_s);
            const QString fullName = users.asString(u"user_fullname"_s);
            if (const QString problem = registry::accountNameProblem(name); !problem.isEmpty()) {
                skipped << u"%1: %2"_s.arg(fullName, problem);
                continue;
            }
            const QString role = registry::menuRoleOf(c, users.asString(u"user_chk"_s));
            const QString password = oneTimePassword();
            if (registry::createAccount(c, {name, password, role, false, true, requireTls}) ==
                registry::AccountResult::Exists) {
                // Most likely their own, from an earlier run: said, but not a failure.
                existing << u"%1: มีบัญชี %2 ในฐานข้อมูลอยู่แล้ว"_s.arg(fullName, name);
                continue;
            }
            made << name;
            sheets.addRow(
                {fullName, users.asString(u"user_cid"_s), name, password, users.asString(u"user_chk"_s)});
            err() << u"สร้างบัญชี %1 (%2 จาก %3)"_s.arg(name)
                         .arg(made.size() + skipped.size() + existing.size())
                         .arg(users.recordCount())
                  << "\n"
                  << Qt::flush;
        }
    } catch (const db::DbError &e) {
        return undo(e.message());
    }
    for (const QString &why : std::as_const(existing)) err() << u"ไม่ได้สร้างบัญชี: "_s << why << "\n";
    for (const QString &why : std::as_const(skipped)) err() << u"ไม่ได้สร้างบัญชี: "_s << why << "\n";
    if (made.isEmpty()) {
        err() << u"ไม่มีบัญชีใหม่ให้สร้าง"_s << "\n";
        return skipped.isEmpty() ? Done : Failed;
    }
    try {
        if (!QDir().mkpath(folder)) throw report::ReportError(u"สร้างโฟลเดอร์ %1 ไม่ได้"_s.arg(folder));
        const auto layout = report::Layout::load(u"Report_accounts.rtm"_s);
        report::Report r(layout, sheets);
        const report::Report::FilesWritten files = writeReportFiles(r, folder);
        // The accounts stand with their sheets or not at all.
        QStringList failed;
        for (const auto &f : files.failed) failed << f.message;
        if (!failed.isEmpty()) throw report::ReportError(failed.join(u'\n'));
        for (const QString &path : files.written) out() << path << "\n";
    } catch (const report::ReportError &e) {
        return undo(e.message());
    }
    err() << u"สร้างบัญชีสำเร็จ %1 บัญชี ผู้ใช้ต้องตั้งรหัสผ่านใหม่เมื่อเข้าใช้งานครั้งแรก"_s.arg(made.size()) << "\n";
    return skipped.isEmpty() ? Done : Failed;
}

}  // namespace ctl
