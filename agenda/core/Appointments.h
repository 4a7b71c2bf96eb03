#pragma once
// Appointments of the executive whom a secretary serves: saving one with its checks, deleting one,
// and the calendar file of a period.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include "platform/db/Connection.h"
#include "platform/db/RowEdit.h"

namespace agenda {

// Whether `mmId` names an executive in service (not a number: no executive).
bool executiveInService(db::Connection &connection, const QString &mmId);

struct Appointment {
    qlonglong id = 0;  // 0: a new appointment
    QDate date;        // invalid: none
    QTime time;        // invalid: none
    QString activity;
    QString place;
    QString units;
    QString dress;
    QString coordinator;
    QString phone;
};

// Whether the appointment says anything: a word in any of its texts (a day and a time alone do not).
bool hasContent(const Appointment &appointment);

enum class SaveResult {
    Saved,
    Empty,            // not a word of text: nothing to store
    NoExecutive,      // the user serves no executive, or the executive is no longer in service
    Gone,             // the appointment was deleted, or is not of the user's executive
    EditedElsewhere,  // another desk changed the appointment since this desk read it: nothing written
};

struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    qlonglong id = 0;  // the appointment written
};

// The appointment's columns as they are written: an empty text, an invalid date or time is NULL.
db::ColumnValues appointmentColumns(const Appointment &appointment);

// Writes the appointment for the executive `mmId` (the user's): a new one is inserted, an existing
// one updated by its key, which must name exactly one appointment of that executive. Empty texts and
// an invalid date or time are stored as NULL; an appointment without any text is not stored.
// `asRead`: an existing appointment as this desk read it (the columns of appointmentColumns, as
// stored); only the columns that differ from it are written, and only while the row still holds it.
// Empty: every column is written.
SaveOutcome saveAppointment(db::Connection &connection, const QString &mmId, const Appointment &appointment,
                            const db::ColumnValues &asRead = {});

enum class DeleteResult { Deleted, Gone };

// Deletes appointment `id` of the executive `mmId`.
DeleteResult deleteAppointment(db::Connection &connection, const QString &mmId, qlonglong id);

struct CalendarFile {
    QByteArray bytes;  // empty when the period holds no appointment with a date
    int events = 0;
};

// The iCalendar file of the appointments of executive `mId` from `from` to `to`, named `name`.
CalendarFile calendarOf(db::Connection &connection, const QString &mId, const QString &name,
                        const QDate &from, const QDate &to, const QDateTime &stamp);

// An executive whose appointments go into a calendar: the key and the name said with them.
struct Executive {
    QString mId;
    QString name;
};
// The appointments of every executive in `executives` from `from` to `to`, in that order, as one
// calendar named `name` (a calendar program imports the first calendar object of a file alone).
// With more than one executive, each event's summary begins with its executive's name.
CalendarFile calendarOf(db::Connection &connection, const QList<Executive> &executives, const QString &name,
                        const QDate &from, const QDate &to, const QDateTime &stamp);

}  // namespace agenda
