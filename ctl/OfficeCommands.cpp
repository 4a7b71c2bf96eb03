#include "ctl/OfficeCommands.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "agenda/core/AgendaSql.h"
#include "agenda/core/Appointments.h"
#include "ctl/Cli.h"
#include "documents/core/DocumentsSql.h"
#include "platform/db/Query.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/core/Report.h"

using namespace Qt::StringLiterals;

namespace ctl {
namespace {

int writePdf(const QString &layoutName, const db::Query &rows, const QString &file) {
    const report::QueryData data(rows);
    report::Report r(report::Layout::load(layoutName), data);
    r.renderPdf(file);
    out() << file << "\n";
    err() << u"บันทึกไฟล์ %1 แล้ว (%2 รายการ)"_s.arg(file).arg(rows.recordCount()) << "\n";
    return Done;
}

// The calendar of every executive in the agenda, one calendar object each, in the agenda's order:
// a file of several objects is still one iCalendar stream.
int writeCalendar(db::Connection &c, const db::Query &rows, const QDate &date, const QString &file) {
    QStringList seen;
    QByteArray bytes;
    int events = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString mId = rows.text(r, rows.fieldIndex(u"m_id"_s));
        if (seen.contains(mId)) continue;
        seen << mId;
        const agenda::CalendarFile one =
            agenda::calendarOf(c, mId, rows.text(r, rows.fieldIndex(u"m_fullname"_s)), date, date, now);
        bytes += one.bytes;
        events += one.events;
    }
    if (bytes.isEmpty()) {
        err() << u"ไม่มีข้อมูลนัดงาน.."_s << "\n";
        return Failed;
    }
    QSaveFile f(file);
    bool written = f.open(QIODevice::WriteOnly);
    // The owner's alone before a byte of it is written, as the program's other files.
    if (written) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    written = written && f.write(bytes) == bytes.size() && f.commit();
    if (!written) {
        err() << u"บันทึกไฟล์ %1 ไม่ได้"_s.arg(file) << "\n";
        return Failed;
    }
    out() << file << "\n";
    err() << u"บันทึกไฟล์ %1 แล้ว (%2 นัดงาน)"_s.arg(file).arg(events) << "\n";
    return Done;
}

}  // namespace

int printDisposal(db::Connection &c, const QString &orgSubId, const QDate &date, const QString &file) {
    db::Query rows(c);
    rows.setSql(documents::disposalListSql(c, orgSubId, date));
    rows.open();
    if (rows.isEmpty()) {
        err() << u"ไม่มีเอกสารที่ครบกำหนดจำหน่าย"_s << "\n";
        return Failed;
    }
    return writePdf(u"Report_DocExpire.rtm"_s, rows, file);
}

int printAgenda(db::Connection &c, const QDate &date, const QString &executive, bool directors,
                const QString &file) {
    db::Query rows(c);
    rows.setSql(agenda::agendaSql(c, date, executive.isEmpty(), executive, directors));
    rows.open();
    if (QFileInfo(file).suffix().compare(u"ics"_s, Qt::CaseInsensitive) == 0)
        return writeCalendar(c, rows, date, file);
    if (rows.isEmpty()) {
        err() << u"ไม่มีข้อมูลนัดงาน.."_s << "\n";
        return Failed;
    }
    return writePdf(directors ? u"Report_Activity3.rtm"_s : u"Report_Activity.rtm"_s, rows, file);
}

}  // namespace ctl
