/*
 * Runs the monthly salary steps. importSalary reads the workbook's slip sheet into rows and hands
 * them to salary::importSlips, which refuses a period already present unless `again` and reports
 * progress by rows inserted. publishSalary hands the waiting rows to publishPending and turns a
 * too-wide value into a message. Both put the row count on standard output and messages on
 * standard error.
 */
#include "ctl/SalaryCommands.h"

#include <QFileInfo>

#include "ctl/Cli.h"
#include "ctl/Progress.h"
#include "salary/core/Publication.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipImport.h"
#include "salary/core/SlipWorkbook.h"

using namespace Qt::StringLiterals;

namespace ctl {

int importSalary(db::Connection &c, const QString &file, bool again) {
    QList<salary::SlipRow> rows;
    try {
        // Only read errors are caught here; the reader is dropped at the end of the try, once the
        // rows are copied out.
        const xls::WorkbookReader book(file, salary::slipSheetName());
        rows = salary::slipRows(book, salary::slipRowCount(book));
    } catch (const xls::ReadError &e) {
        err() << e.message() << "\n";
        return Failed;
    }
    // An empty sheet fails before the database is touched.
    if (rows.isEmpty()) {
        err() << u"ไม่มีข้อมูลในแผ่นงาน \"%1\" ของ %2 ไม่มีการนำเข้าข้อมูล"_s.arg(salary::slipSheetName(),
                                                                        QFileInfo(file).fileName())
              << "\n";
        return Failed;
    }
    // Written whether or not progress is drawn, so a log still shows how many rows were meant.
    err() << u"กำลังนำเข้า %1 รายการจาก %2 ..."_s.arg(rows.size()).arg(file) << "\n" << Qt::flush;
    Progress progress(err(), u"กำลังนำเข้า"_s, stderrIsTerminal());
    const salary::ImportOutcome o =
        salary::importSlips(c, rows, again ? salary::Repeat::Allow : salary::Repeat::Refuse,
                            [&](int inserted) { progress(inserted, rows.size()); });
    // Ended before the outcome's messages so they start on their own line; the destructor would do
    // it only at return.
    progress.end();
    switch (o.result) {
        case salary::ImportResult::PeriodPresent:
            err() << u"ข้อมูลงวดนี้เคยนำเข้าแล้ว"_s << "\n";
            // Each period found is listed with its year, month and the rows it already has.
            for (const salary::PeriodCount &p : o.present)
                err() << u"ปี พ.ศ. %1 เดือน %2 มีอยู่แล้ว %3 รายการ"_s.arg(p.year, p.month).arg(p.rows) << "\n";
            err() << u"ไม่มีการนำเข้าข้อมูล หากต้องการนำเข้าซ้ำ (รายการเดิมยังคงอยู่) ให้ใช้ --again"_s << "\n";
            return Failed;
        case salary::ImportResult::BadRow:
        case salary::ImportResult::TooWide:
            err() << salary::importRefusal(o) << "\n";
            return Failed;
        case salary::ImportResult::Imported:
            break;
    }
    err() << u"นำเข้าข้อมูลสำเร็จ %1 รายการ"_s.arg(o.rows) << "\n";
    out() << o.rows << "\n";
    return Done;
}

int publishSalary(db::Connection &c) {
    // Published as the check form publishes, with no signature when none is in use.
    const salary::PublishOutcome o = salary::publishPending(c, salary::Unsigned::Allow);
    // An empty cid means the overlong value is the paying officer's: h_name says name, any other
    // column position; otherwise it is one row's column, named with year, month and citizen ID.
    if (o.result == salary::PublishResult::TooWide) {
        const QString where =
            o.cid.isEmpty()
                ? (o.column == u"h_name"_s ? u"ชื่อ"_s : u"ตำแหน่ง"_s) + u"ของผู้มีอำนาจจ่ายเงิน"_s
                : u"ข้อมูลปี %1 เดือน %2 เลขประจำตัวประชาชน %3 คอลัมน์ %4"_s.arg(o.year, o.month, o.cid, o.column);
        err() << u"ไม่มีการนำขึ้นออนไลน์: %1 \"%2\" ยาว %3 ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ %4 ตัวอักษร"_s.arg(
                     where, o.value, QString::number(o.value.size()), QString::number(o.width))
              << "\n";
        return Failed;
    }
    // Nothing waiting is still Done, with 0 on standard output.
    err() << (o.rows == 0 ? u"ไม่มีข้อมูลที่รอนำขึ้นออนไลน์"_s : u"นำขึ้นออนไลน์สำเร็จ %1 รายการ"_s.arg(o.rows)) << "\n";
    out() << o.rows << "\n";
    return Done;
}

}  // namespace ctl
