/*
 * Writes iCalendar text. calendar emits the fixed calendar header and one time-zone block, then
 * one VEVENT per event. Every content line goes through foldLine. Text values pass through
 * escapeText before folding, so escape characters are counted in the 75-octet limit. All events
 * share the single DTSTAMP taken from the export moment.
 */
#include "agenda/core/Ical.h"

using namespace Qt::StringLiterals;

namespace ical {

namespace {
// The limit in bytes of a line's content, not counting the ending CRLF.
constexpr int kMaxOctets = 75;

QString utcStamp(const QDateTime &moment) {
    return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
}
}  // namespace

QString escapeText(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "a,b;c" becomes "a\,b\;c": backslash, semicolon and comma each get a backslash before
        // them.
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // A CRLF pair, a lone CR or a lone LF each become one literal \n, so Windows line ends
            // do not double.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out += u"\\n"_s;
        } else if (c == u'\n') {
            out += u"\\n"_s;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray foldLine(const QString &line) {
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    int limit = kMaxOctets;  // continuation lines begin with a space, which counts
    // For 160 ASCII bytes: the first line takes 75, the second a space plus 74, the last a space
    // plus the remaining 11.
    while (utf8.size() - start > limit) {
        qsizetype cut = start + limit;
        // Back up to the first byte of a character: continuation bytes are 10xxxxxx.
        while (cut > start && (uchar(utf8.at(cut)) & 0xC0) == 0x80) --cut;
        out += utf8.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = kMaxOctets - 1;
    }
    out += utf8.mid(start);
    out += "\r\n";
    return out;
}

QByteArray calendar(const QString &name, const QList<Event> &events, const QDateTime &stamp) {
    QByteArray out;
    const auto line = [&out](const QString &text) { out += foldLine(text); };
    line(u"BEGIN:VCALENDAR"_s);
    line(u"VERSION:2.0"_s);
    line(u"PRODID:-//VarnelAPP//Agenda 65.12//TH"_s);
    line(u"CALSCALE:GREGORIAN"_s);
    line(u"METHOD:PUBLISH"_s);
    line(u"X-WR-CALNAME:"_s + escapeText(name));
    line(u"X-WR-TIMEZONE:Asia/Bangkok"_s);
    // Thailand keeps UTC+7 all year, so one STANDARD part describes the zone.
    line(u"BEGIN:VTIMEZONE"_s);
    line(u"TZID:Asia/Bangkok"_s);
    line(u"BEGIN:STANDARD"_s);
    line(u"DTSTART:19700101T000000"_s);
    line(u"TZOFFSETFROM:+0700"_s);
    line(u"TZOFFSETTO:+0700"_s);
    line(u"TZNAME:ICT"_s);
    line(u"END:STANDARD"_s);
    line(u"END:VTIMEZONE"_s);
    // Computed once: every event gets the same export moment in UTC.
    const QString dtstamp = utcStamp(stamp);
    for (const Event &e : events) {
        line(u"BEGIN:VEVENT"_s);
        line(u"UID:"_s + escapeText(e.uid));
        line(u"DTSTAMP:"_s + dtstamp);
        if (e.time.isValid()) {
            // No end is recorded: by RFC 5545 the event then ends when it starts.
            line(u"DTSTART;TZID=Asia/Bangkok:"_s + e.date.toString(u"yyyyMMdd"_s) + u'T' +
                 e.time.toString(u"HHmmss"_s));
        } else {
            line(u"DTSTART;VALUE=DATE:"_s + e.date.toString(u"yyyyMMdd"_s));
            // An all-day event's DTEND is the next day, because the end date is exclusive.
            line(u"DTEND;VALUE=DATE:"_s + e.date.addDays(1).toString(u"yyyyMMdd"_s));
        }
        line(u"SUMMARY:"_s + escapeText(e.summary));
        // An empty location or description is left out, while SUMMARY is always written, even when
        // empty.
        if (!e.location.isEmpty()) line(u"LOCATION:"_s + escapeText(e.location));
        if (!e.description.isEmpty()) line(u"DESCRIPTION:"_s + escapeText(e.description));
        line(u"END:VEVENT"_s);
    }
    line(u"END:VCALENDAR"_s);
    return out;
}

}  // namespace ical
