/*
 * Stores, deletes and exports one executive's appointments. saveAppointment refuses an appointment
 * without text, then, inside one transaction, checks that the executive is in service. It inserts
 * a new row with assignments, or sends only the changed columns to db::writeEdit, guarded by the
 * values as read and by m_id. deleteAppointment removes a row only when both its id and its
 * executive match. calendarOf reads each executive's period with periodSql and turns the rows into
 * ical::Event values; description gathers agency, dress code and coordinator for them.
 */
#include "agenda/core/Appointments.h"

#include <QStringList>

#include "agenda/core/AgendaSql.h"
#include "agenda/core/Ical.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace agenda {

namespace {

// An empty text is written as SQL NULL, not '', the same rule appointmentColumns uses, so a row
// inserted here and a row compared later agree on what a blank field holds.
void textOrNull(db::SqlText &sql, const QString &value) {
    if (value.isEmpty())
        sql.lit(u"NULL");
    else
        sql.str(value);
}

// The appointment's columns and values: `vstdate` = '2026-12-24', ...
void assignments(db::SqlText &sql, const Appointment &a) {
    sql.lit(u"vstdate = ");
    // An invalid date or time becomes an empty string on the way in, and so NULL.
    textOrNull(sql, a.date.isValid() ? a.date.toString(u"yyyy-MM-dd"_s) : QString());
    sql.lit(u", vsttime = ");
    textOrNull(sql, a.time.isValid() ? a.time.toString(u"HH:mm:ss"_s) : QString());
    sql.lit(u", activity_list = ");
    textOrNull(sql, a.activity);
    sql.lit(u", place_name = ");
    textOrNull(sql, a.place);
    sql.lit(u", units = ");
    textOrNull(sql, a.units);
    sql.lit(u", bodyset_id = ");
    textOrNull(sql, a.dress);
    sql.lit(u", join_man = ");
    textOrNull(sql, a.coordinator);
    sql.lit(u", sub_phone = ");
    textOrNull(sql, a.phone);
}

// What a calendar shows under the appointment: agency, dress code and coordinator.
QString description(const db::Query &q) {
    QStringList parts;
    const auto add = [&parts](const QString &label, const QString &value) {
        // Values that are only whitespace are dropped, and kept values are trimmed.
        if (!value.trimmed().isEmpty()) parts << label + u": "_s + value.trimmed();
    };
    add(u"หน่วยงาน"_s, q.asString(u"units"_s));
    add(u"เครื่องแต่งกาย"_s, q.asString(u"bodyset_id"_s));
    QString coordinator = q.asString(u"join_man"_s).trimmed();
    const QString phone = q.asString(u"sub_phone"_s).trimmed();
    // The phone joins the coordinator: with no coordinator the result is the phone label followed
    // by the number; with a coordinator "A" it is "A", a space, the label and the number.
    if (!phone.isEmpty()) coordinator += (coordinator.isEmpty() ? u"โทร. "_s : u" โทร. "_s) + phone;
    add(u"ผู้ประสานงาน"_s, coordinator);
    // With no parts the result is empty, and the calendar writer then omits DESCRIPTION.
    return parts.join(u'\n');
}

}  // namespace

bool executiveInService(db::Connection &connection, const QString &mmId) {
    // A key that is not a number is answered without a query, so num() is given only numbers.
    if (!db::SqlText::isNumber(mmId)) return false;
    db::SqlText sql(connection);
    sql.lit(u"SELECT COUNT(*) AS n FROM mn_items WHERE m_id = ").num(mmId).lit(u" AND m_status = 'Y'");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    // Only a count of exactly one is true: an unknown id or a status other than 'Y' gives zero.
    return q.asInt(u"n"_s) == 1;
}

bool hasContent(const Appointment &a) {
    // Only the six texts count: a date and a time alone do not make an appointment.
    for (const QString *text : {&a.activity, &a.place, &a.units, &a.dress, &a.coordinator, &a.phone})
        if (!text->trimmed().isEmpty()) return true;
    return false;
}

db::ColumnValues appointmentColumns(const Appointment &a) {
    // The same empty-text-to-NULL rule as textOrNull, so the compared values match the written
    // ones.
    const auto text = [](const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); };
    return {{u"vstdate"_s, a.date.isValid() ? QVariant(a.date) : QVariant()},
            {u"vsttime"_s, a.time.isValid() ? QVariant(a.time) : QVariant()},
            {u"activity_list"_s, text(a.activity)},
            {u"place_name"_s, text(a.place)},
            {u"units"_s, text(a.units)},
            {u"bodyset_id"_s, text(a.dress)},
            {u"join_man"_s, text(a.coordinator)},
            {u"sub_phone"_s, text(a.phone)}};
}

SaveOutcome saveAppointment(db::Connection &connection, const QString &mmId, const Appointment &appointment,
                            const db::ColumnValues &asRead) {
    // A row that says nothing would only stand in the day's list and the printed agenda as a blank.
    if (!hasContent(appointment)) return SaveOutcome{SaveResult::Empty, 0};
    // The lambda's SaveOutcome is the result of inTransaction, and so of this function.
    return db::inTransaction(connection, [&] {
        SaveOutcome out;
        // An appointment without an executive in service would be stored where no list shows it.
        if (!executiveInService(connection, mmId)) {
            out.result = SaveResult::NoExecutive;
            return out;
        }
        db::SqlText sql(connection);
        // Id 0 marks a new appointment, written with every column.
        if (appointment.id == 0) {
            sql.lit(u"INSERT INTO mn_activity_detail SET m_id = ").num(mmId).lit(u", ");
            assignments(sql, appointment);
            connection.execute(sql.text());
            // The result stays Saved, and the id is the one the server just assigned.
            out.id = qlonglong(connection.lastInsertId());
            return out;
        }
        // Only what the person changed, and only while the appointment holds what their desk read:
        // another desk's change is never undone by a save made from an older reading.
        const db::RowEdit edit{u"mn_activity_detail"_s, u"id"_s, appointment.id, asRead,
                               db::changedColumns(asRead, appointmentColumns(appointment))};
        // This condition goes to writeEdit as the extra clause, so the row is touched only while
        // it belongs to this executive.
        sql.lit(u"m_id = ").num(mmId);
        // For EditedElsewhere and Gone, out.id stays 0.
        switch (db::writeEdit(connection, edit, nullptr, &sql)) {
            case db::EditResult::Saved:
                out.id = appointment.id;
                break;
            case db::EditResult::EditedElsewhere:
                out.result = SaveResult::EditedElsewhere;
                break;
            case db::EditResult::Gone:
                out.result = SaveResult::Gone;
                break;
        }
        return out;
    });
}

DeleteResult deleteAppointment(db::Connection &connection, const QString &mmId, qlonglong id) {
    // A key that is not a number is reported as Gone, without touching the database.
    if (!db::SqlText::isNumber(mmId)) return DeleteResult::Gone;
    return db::inTransaction(connection, [&] {
        db::SqlText sql(connection);
        sql.lit(u"DELETE FROM mn_activity_detail WHERE id = ").num(id).lit(u" AND m_id = ").num(mmId);
        // Exactly one affected row means Deleted; zero, whether from a wrong id or another
        // executive's row, means Gone.
        return connection.execute(sql.text()) == 1 ? DeleteResult::Deleted : DeleteResult::Gone;
    });
}

CalendarFile calendarOf(db::Connection &connection, const QString &mId, const QString &name,
                        const QDate &from, const QDate &to, const QDateTime &stamp) {
    // A list of one executive, so the summaries are not prefixed with the name.
    return calendarOf(connection, QList<Executive>{{mId, name}}, name, from, to, stamp);
}

CalendarFile calendarOf(db::Connection &connection, const QList<Executive> &executives, const QString &name,
                        const QDate &from, const QDate &to, const QDateTime &stamp) {
    QList<ical::Event> events;
    for (const Executive &executive : executives) {
        // One query per executive: events follow the executives' order, then periodSql's date,
        // time and id order.
        db::Query q(connection);
        q.setSql(periodSql());
        q.setParam(u"m_id"_s, executive.mId);
        q.setParam(u"date1"_s, from);
        q.setParam(u"date2"_s, to);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            ical::Event e;
            // The id of the row makes the uid, so exporting the same appointment again gives the
            // same uid.
            e.uid = u"activity-%1@varnelapp"_s.arg(q.asString(u"id"_s));
            e.date = q.asDate(u"vstdate"_s);
            if (!e.date.isValid()) continue;  // an appointment without a date has no place in a calendar
            // A NULL time becomes an invalid time, and so an all-day event.
            const QTime t = q.isNull(u"vsttime"_s) ? QTime() : q.asTime(u"vsttime"_s);
            // Midnight is what an untouched time box holds: the appointment has no time of its own.
            e.time = t == QTime(0, 0) ? QTime() : t;
            e.summary = q.asString(u"activity_list"_s);
            // In a calendar of several executives, whose appointment it is.
            if (executives.size() > 1) e.summary = u"%1: %2"_s.arg(executive.name, e.summary);
            e.location = q.asString(u"place_name"_s);
            e.description = description(q);
            events << e;
        }
    }
    CalendarFile out;
    out.events = int(events.size());
    // With no events, bytes stays empty and events is 0, so the caller can tell that the period
    // had nothing with a date.
    if (!events.isEmpty()) out.bytes = ical::calendar(name, events, stamp);
    return out;
}

}  // namespace agenda
