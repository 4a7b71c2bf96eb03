/*
 * Writes project rows to a spreadsheet. Each command sets its SQL and, for a fiscal year, the
 * year_id parameter. A shared write() then opens the rows, refuses an empty result without making
 * a file, and exports the rows with the matching column list.
 */
#include "ctl/ProjectCommands.h"

#include <QRegularExpression>

#include "ctl/Cli.h"
#include "platform/db/Dataset.h"
#include "platform/xls/DatasetExport.h"
#include "projects/core/ExportColumns.h"
#include "projects/core/ProjExportSql.h"

using namespace Qt::StringLiterals;

namespace ctl {
namespace {

// `none`: what is said when there is no row, and no file is written.
int write(db::Dataset &rows, const QList<xls::ExportColumn> &columns, const QString &file,
          const QString &none) {
    rows.open();
    if (rows.recordCount() == 0) return nothingToWrite(none, file);
    xls::exportRows(rows, columns, file);
    err() << u"ส่งออกข้อมูล %1 รายการ ลง %2 แล้ว"_s.arg(rows.recordCount()).arg(file) << "\n";
    // The row count goes to standard output alone, as the number a script reads.
    out() << rows.recordCount() << "\n";
    return Done;
}

}  // namespace

int exportFiveYear(db::Connection &c, const QString &file) {
    db::Dataset rows(c);
    rows.setSql(projects::fiveYearSql());
    return write(rows, projects::fiveYearColumns(), file, u"ไม่มีข้อมูลโครงการในรายการโครงการ 5 ปี"_s);
}

int exportProjects(db::Connection &c, const QString &year, const QString &file, bool summary) {
    // Exactly four digits: 2567 passes, 67 or 2567a does not, and the check runs before any query.
    static const QRegularExpression fourDigits(u"^\\d{4}$"_s);
    if (!fourDigits.match(year).hasMatch()) {
        err() << u"ระบุปีงบประมาณเป็นปี พ.ศ. สี่หลัก"_s << "\n";
        return WrongUse;
    }
    db::Dataset rows(c);
    rows.setSql(summary ? projects::budgetSummarySql() : projects::yearProjectsSql());
    rows.setParam(u"year_id"_s, year);
    return write(rows, summary ? projects::budgetSummaryColumns() : projects::yearProjectsColumns(), file,
                 u"ไม่มีข้อมูลโครงการของปีงบประมาณ %1"_s.arg(year));
}

}  // namespace ctl
