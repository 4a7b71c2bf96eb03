#pragma once
// A small iCalendar (RFC 5545) writer for appointments: one calendar object with one VEVENT per
// appointment, UTF-8 text, CRLF line ends, lines folded at 75 octets, TEXT values escaped.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace ical {

struct Event {
    QString uid;  // stable across exports, so a calendar updates rather than doubles
    QDate date;
    QTime time;  // invalid: an all-day event
    QString summary;
    QString location;
    QString description;
};

// A TEXT value with backslash, semicolon, comma and line breaks escaped.
QString escapeText(const QString &text);
// One content line in UTF-8, folded into lines of at most 75 octets (a multi-byte character is
// never split), each ended by CRLF.
QByteArray foldLine(const QString &line);

// The whole calendar. Times are Thai local time (Asia/Bangkok, UTC+7 all year); `stamp` is the
// moment of the export (DTSTAMP).
QByteArray calendar(const QString &name, const QList<Event> &events, const QDateTime &stamp);

}  // namespace ical
