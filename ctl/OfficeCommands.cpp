/*
 * Runs the office printouts. Each command builds its SQL from the agenda or documents module and
 * opens it on the connection. It then either writes nothing and fails, or hands the rows to a
 * report layout rendered as a PDF. The agenda can instead go out as an iCalendar file, chosen by
 * the target's .ics suffix. That path takes the executives from the rows but has
 * agenda::calendarOf fetch the appointments itself.
 */
#include "ctl/OfficeCommands.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include "agenda/core/AgendaSql.h"
#include "agenda/core/Appointments.h"
#include "ctl/Cli.h"
#include "documents/core/DocumentsSql.h"
#include "platform/core/SaveFile.h"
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
    // The path goes to standard output for a script, the count to standard error with the message.
    out() << file << "\n";
    err() << u"บันทึกไฟล์ %1 แล้ว (%2 รายการ)"_s.arg(file).arg(rows.recordCount()) << "\n";
    return Done;
}

// The appointments of every executive in the agenda, in the agenda's order, in one calendar object:
// a calendar program imports the first object of a file alone. Named by the executive when there is
// one, else by the agenda.
int writeCalendar(db::Connection &c, const db::Query &rows, const QDate &date, bool directors,
                  const QString &file) {
    QList<agenda::Executive> executives;
    QStringList seen;
    // The same m_id may come on several rows; `seen` keeps only its first, so the list follows the
    // order of first appearance, e.g. rows A, B, A give executives A, B.
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString mId = rows.text(r, rows.fieldIndex(u"m_id"_s));
        if (seen.contains(mId)) continue;
        seen << mId;
        executives.append({mId, rows.text(r, rows.fieldIndex(u"m_fullname"_s))});
    }
    // One executive names the calendar after them; none or several take the agenda's name, the
    // directors' one when `directors`.
    const QString name = executives.size() == 1 ? executives.first().name
                         : directors ? u"วาระผู้อำนวยการกลุ่มงาน"_s
                                     : u"วาระผู้บริหาร"_s;
    const agenda::CalendarFile calendar =
        agenda::calendarOf(c, executives, name, date, date, QDateTime::currentDateTime());
    const QByteArray &bytes = calendar.bytes;
    const int events = calendar.events;
    // The emptiness test is on the calendar's bytes, not on the rows: this path skips the rows'
    // isEmpty check that the PDF path makes.
    if (bytes.isEmpty())
        return nothingToWrite(u"ไม่มีข้อมูลนัดงานของวันที่ %1"_s.arg(date.toString(Qt::ISODate)), file);
    // Whole or not at all, the owner's alone, as the program's other files.
    if (const files::SaveResult saved = files::saveBytes(file, bytes); !saved.ok()) {
        err() << saved.error << "\n";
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
    // No row, no file: nothing due fails rather than writing an empty PDF.
    if (rows.isEmpty())
        return nothingToWrite(u"ไม่มีเอกสารที่ครบกำหนดจำหน่ายภายในวันที่ %1"_s.arg(date.toString(Qt::ISODate)), file);
    return writePdf(u"Report_DocExpire.rtm"_s, rows, file);
}

int printAgenda(db::Connection &c, const QDate &date, const QString &executive, bool directors,
                const QString &file) {
    db::Query rows(c);
    // An empty `executive` turns on the every-executive flag, so the two arguments always agree.
    rows.setSql(agenda::agendaSql(c, date, executive.isEmpty(), executive, directors));
    rows.open();
    // The suffix is compared ignoring case, so FILE.ICS also gives a calendar; any other suffix,
    // or none, gives a PDF.
    if (QFileInfo(file).suffix().compare(u"ics"_s, Qt::CaseInsensitive) == 0)
        return writeCalendar(c, rows, date, directors, file);
    if (rows.isEmpty())
        return nothingToWrite(u"ไม่มีข้อมูลนัดงานของวันที่ %1"_s.arg(date.toString(Qt::ISODate)), file);
    return writePdf(directors ? u"Report_Activity3.rtm"_s : u"Report_Activity.rtm"_s, rows, file);
}

}  // namespace ctl
