/*
 * Decides whether a number format shows a date or a time, either by its built-in number or by
 * reducing its written code to the letters that matter and counting date letters against digit
 * places.
 */
#include "platform/xls/reader/NumberFormats.h"

namespace xls {

bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

bool isDateFormatCode(const QString &code) {
    // Leave out quoted texts, the character after \, _ or *, and the separators that both kinds use.
    QString reduced;
    // Escaped drops only the one character after a backslash, underscore or asterisk; Quoted drops
    // everything up to the closing quote.
    enum { Plain, Quoted, Escaped } state = Plain;
    for (const QChar c : code) {
        if (state == Quoted) {
            if (c == u'"') state = Plain;
        } else if (state == Escaped) {
            state = Plain;
        } else if (c == u'"') {
            state = Quoted;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            state = Escaped;
        } else if (!QStringView(u"$-+/(): ").contains(c)) {
            reduced += c;
        }
    }
    // Then the bracketed parts: colours, conditions, locales, elapsed hours.
    QString plain;
    // Brackets are tracked one level deep: a "[" inside brackets is dropped, and a "]" outside
    // them is kept as a plain character.
    int depth = 0;
    for (const QChar c : reduced) {
        if (c == u'[' && depth == 0)
            depth = 1;
        else if (c == u']' && depth == 1)
            depth = 0;
        else if (depth == 0)
            plain += c;
    }
    if (plain.compare(u"General", Qt::CaseInsensitive) == 0 || plain == u"@" || plain == u"0.00E+00" ||
        plain == u"##0.0E+0")
        return false;
    int dates = 0;
    int digits = 0;
    for (const QChar c : plain) {
        if (QStringView(u"ymdhsYMDHS").contains(c))
            ++dates;
        else if (c == u'0' || c == u'#' || c == u'?')
            ++digits;
    }
    // A tie counts as no date. For example, "yyyy-mm-dd" reduces to "yyyymmdd", with 8 letters and
    // no digit places, so it is a date; "[h]:mm:ss" reduces to "mmss", 4 to 0, a time; "0.00" has
    // 3 digit places and no letters, so it is not a date.
    return dates > digits;
}

}  // namespace xls
