#include "ctl/PrintCommands.h"

#include <QDir>
#include <stdexcept>

#include "ctl/Cli.h"
#include "ctl/ReportFiles.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/QueryData.h"
#include "salary/core/MemberSql.h"
#include "salary/core/OfficeSecrets.h"
#include "salary/core/PrintSql.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipProtection.h"

using namespace Qt::StringLiterals;

namespace ctl {
namespace {

// The month name that published rows carry: from its number or as given.
QString monthName(const QString &month) {
    bool number = false;
    const int m = month.toInt(&number);
    if (number) return m >= 1 && m <= 12 ? salary::monthNames().at(m - 1) : QString();
    return salary::monthNames().contains(month) ? month : QString();
}

bool folderReady(const QString &folder) {
    if (QDir().mkpath(folder)) return true;
    err() << u"สร้างโฟลเดอร์ %1 ไม่ได้"_s.arg(folder) << "\n";
    return false;
}

// The paths written on standard output, then the rule of their passwords when they are locked (for
// the note that goes to the members). Every file that can be written is; those refused their
// password or that could not be written are listed at the end, by member, and fail the command.
int write(report::Report &r, const QString &folder) {
    const report::Report::FilesWritten files = writeReportFiles(r, folder);
    for (const QString &path : files.written) out() << path << "\n";
    if (!r.protection().rule.isEmpty()) out() << r.protection().rule << "\n";
    err() << u"บันทึกไฟล์ PDF %1 ไฟล์ ในโฟลเดอร์ %2 แล้ว"_s.arg(files.written.size())
                 .arg(QDir::toNativeSeparators(folder))
          << "\n";
    for (const QString &why : files.refused) err() << why << "\n";
    for (const report::Report::FilesWritten::Failure &f : files.failed)
        err() << (f.owner.isEmpty() ? f.message : u"ไม่ได้บันทึกไฟล์ของ %1: %2"_s.arg(f.owner, f.message)) << "\n";
    if (!files.refused.isEmpty())
        err() << u"ไม่ได้บันทึก %1 ไฟล์ แก้ข้อมูลของสมาชิกแล้วพิมพ์ใหม่"_s.arg(files.refused.size()) << "\n";
    if (!files.failed.isEmpty())
        err() << u"ไม่ได้บันทึก %1 ไฟล์ แก้ไขที่โฟลเดอร์ %2 แล้วพิมพ์ใหม่"_s.arg(files.failed.size())
                     .arg(QDir::toNativeSeparators(folder))
              << "\n";
    return files.refused.isEmpty() && files.failed.isEmpty() ? Done : Failed;
}

}  // namespace

int printSlips(db::Connection &c, const QString &year, const QString &month, const QString &division,
               const QString &folder) {
    const QString name = monthName(month);
    if (year.isEmpty() || name.isEmpty()) {
        err() << u"ระบุปี พ.ศ. และเดือน (1 ถึง 12 หรือชื่อเดือน) ที่จ่ายเงินเดือน"_s << "\n";
        return WrongUse;
    }
    // The layout first: a missing or wrong file stops here, before anything is read or written.
    const auto layout = report::Layout::load(u"Report_print_one.rtm"_s);
    db::Query slips(c);
    slips.setSql(salary::slipSql(c, {year, name, division, {}}));
    slips.open();
    if (slips.recordCount() == 0) {
        err() << u"ไม่มีข้อมูลสลิปเงินเดือนที่จะพิมพ์"_s << "\n";
        return Failed;
    }
    if (!folderReady(folder)) return Failed;
    err() << u"กำลังพิมพ์สลิปเงินเดือน %1 ฉบับ ..."_s.arg(slips.recordCount()) << "\n" << Qt::flush;
    const report::QueryData data(slips);
    report::Report r(layout, data);
    const settings::Deployment deployment = settings::deployment();
    r.setProtection(salary::slipProtection(deployment, salary::officePasswordFor(c, deployment)));
    return write(r, folder);
}

int printAccounts(db::Connection &c, const QString &folder) {
    salary::DefaultPassword dp;
    try {
        dp = salary::defaultPassword(c);
    } catch (const std::runtime_error &e) {
        err() << QString::fromStdString(e.what()) << "\n";
        return Failed;
    }
    const auto layout = report::Layout::load(u"Report_print_userAll.rtm"_s);
    db::Query accounts(c);
    accounts.setSql(salary::accountSheetAllSql(c, dp.hash));
    accounts.open();
    if (accounts.recordCount() == 0) {
        err() << u"ไม่มีบัญชีที่ยังใช้รหัสผ่านเริ่มต้น จึงไม่มีใบแจ้งบัญชีให้พิมพ์"_s << "\n";
        return Failed;
    }
    if (!folderReady(folder)) return Failed;
    const report::QueryData data(accounts);
    report::Report r(layout, data, {{u"default_password"_s, dp.password}});
    return write(r, folder);
}

}  // namespace ctl
