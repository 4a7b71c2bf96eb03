/*
 * Formats report values with picture strings. formatValue treats a format with 0 or # outside
 * quotes as a number format and any other as a date format. Numbers given as text are rounded on
 * their decimal digits, never through a double. sections splits a format at ';' into positive,
 * negative and zero parts; parsePattern reads one part and applyPattern writes it. Dates are
 * parsed from ISO, day-first or time-only text. They are written code by code with Thai month and
 * day names and an optional Buddhist year.
 */
#include "platform/report/core/Format.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// --- numbers ---

// Splits at ';' outside quotes.
QStringList sections(const QString &format) {
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        // Quote characters are kept in the section, so parsePattern can still tell quoted text
        // from codes.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            // "0.00;(0.00);-" gives three sections; a ';' inside quotes stays part of its section.
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// One number section read from its placeholders. intZeros counts the '0's before the point and
// decMax all placeholders after it. decMin is the position of the last '0' after the point, so
// "0.0#" gives decMin 1 and decMax 2.
struct NumberPattern {
    QString prefix, suffix;
    int intZeros = 0;
    int decMin = 0;
    int decMax = 0;
    bool grouping = false;
};

NumberPattern parsePattern(const QString &section) {
    NumberPattern p;
    bool inNumber = false, afterNumber = false, inDecimals = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        // ',' and '.' belong to the number only until it has ended; after that they are literal
        // suffix text.
        if (placeholder || ((c == u',' || c == u'.') && !afterNumber)) {
            // Text gathered between the two runs stays in the suffix, so "0 0" prints the number
            // followed by a space.
            if (afterNumber) {  // a second run of placeholders: read it as more of the number
                afterNumber = false;
            }
            inNumber = true;
            if (c == u'.') {
                inDecimals = true;
            } else if (c == u',') {
                // A comma after the point neither groups nor adds a place.
                if (!inDecimals) p.grouping = true;
            } else if (inDecimals) {
                ++p.decMax;
                if (c == u'0') p.decMin = p.decMax;
            } else if (c == u'0') {
                ++p.intZeros;
            }
            continue;
        }
        if (inNumber) afterNumber = true;
        (afterNumber ? p.suffix : p.prefix) += c;
    }
    return p;
}

struct Decimal {
    bool negative = false;
    QString intDigits;  // no sign, may be empty
    QString fracDigits;
};

bool parseDecimal(const QString &text, Decimal *out) {
    static const QRegularExpression re(u"^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"_s);
    const auto m = re.match(text);
    if (m.hasMatch() && (m.capturedLength(2) > 0 || m.capturedLength(3) > 0)) {
        out->negative = m.captured(1) == u"-"_s;
        out->intDigits = m.captured(2);
        out->fracDigits = m.captured(3);
        return true;
    }
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(d)) return false;
    // The fixed-notation text always matches the regex, so this recursion ends at once.
    return parseDecimal(QString::number(d, 'f', 12), out);
}

// Rounds to `decimals` places, half away from zero, on the digits themselves.
void roundDecimal(Decimal *d, int decimals) {
    // leftJustified pads the fraction but never shortens it, so the digit after the kept places is
    // still there to decide rounding.
    QString digits = d->intDigits + d->fracDigits.leftJustified(decimals, u'0');
    const int keep = int(d->intDigits.size()) + decimals;
    const bool up = digits.size() > keep && digits.at(keep) >= u'5';
    digits.truncate(keep);
    // Example: 9.96 to one place gives digits "996" and keep 2. The 6 rounds up, carrying through
    // both 9s to "100", which reads back as 10.0.
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) digits.prepend(u'1');
    }
    // With decimals 0, fracDigits ends up empty.
    d->intDigits = digits.left(digits.size() - decimals);
    d->fracDigits = digits.right(decimals);
}

bool isZero(const Decimal &d) {
    for (const QChar c : d.intDigits + d.fracDigits)
        if (c != u'0') return false;
    return true;
}

QString applyPattern(Decimal d, const NumberPattern &p, bool minus) {
    roundDecimal(&d, p.decMax);
    QString integer = d.intDigits;
    while (integer.size() > 1 && integer.startsWith(u'0')) integer.remove(0, 1);
    if (integer == u"0"_s || integer.isEmpty()) integer.clear();
    while (integer.size() < p.intZeros) integer.prepend(u'0');
    if (p.grouping) {
        // Commas go in from the right every three digits: "1234567" becomes "1,234,567".
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3) integer.insert(i, u',');
    }
    QString frac = d.fracDigits;
    while (frac.size() > p.decMin && frac.endsWith(u'0')) frac.chop(1);
    QString number = integer;
    if (!frac.isEmpty()) number += u'.' + frac;
    // "#.##" of zero is empty, as in Delphi: a format that wants a 0 says so with '0'.
    return (minus ? u"-"_s : QString()) + p.prefix + number + p.suffix;
}

// --- dates ---

const char16_t *const kMonths[] = {u"มกราคม",  u"กุมภาพันธ์", u"มีนาคม",  u"เมษายน", u"พฤษภาคม",  u"มิถุนายน",
                                   u"กรกฎาคม", u"สิงหาคม",  u"กันยายน", u"ตุลาคม",  u"พฤศจิกายน", u"ธันวาคม"};
const char16_t *const kMonthsShort[] = {u"ม.ค.", u"ก.พ.", u"มี.ค.", u"เม.ย.", u"พ.ค.", u"มิ.ย.",
                                        u"ก.ค.", u"ส.ค.", u"ก.ย.", u"ต.ค.",  u"พ.ย.", u"ธ.ค."};
// Indexed by QDate::dayOfWeek() - 1, whose day 1 is Monday.
const char16_t *const kDays[] = {u"จันทร์", u"อังคาร", u"พุธ", u"พฤหัสบดี", u"ศุกร์", u"เสาร์", u"อาทิตย์"};
const char16_t *const kDaysShort[] = {u"จ.", u"อ.", u"พ.", u"พฤ.", u"ศ.", u"ส.", u"อา."};

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

bool startsWithCi(const QString &s, qsizetype pos, QLatin1StringView word) {
    return QStringView(s).mid(pos).startsWith(word, Qt::CaseInsensitive);
}

QString formatDateTimeImpl(const QDateTime &value, const QString &format, bool buddhistYear, int depth);

}  // namespace

QString formatNumber(const QString &number, const QString &format) {
    Decimal d;
    if (!parseDecimal(number, &d)) return number;
    const QStringList parts = sections(format);
    // A value whose digits are all zero, such as "-0", is not negative.
    const bool negative = d.negative && !isZero(d);
    QString section = parts.value(0);
    bool minus = negative;
    // A non-empty second section replaces the sign: "#,##0;(#,##0)" prints -5 as "(5)". An empty
    // one, as in "0;;", keeps the first section with a minus.
    if (negative && parts.size() > 1 && !parts.at(1).isEmpty()) {
        section = parts.at(1);
        minus = false;
    }
    const NumberPattern pattern = parsePattern(section);
    Decimal rounded = d;
    // Rounding with the chosen section's places comes first, so -0.004 under "0.00" is zero and
    // prints "0.00" without a minus.
    roundDecimal(&rounded, pattern.decMax);
    if (isZero(rounded)) {
        // Rounded away to nothing: no minus sign, and the zero section when there is one.
        if (parts.size() > 2 && !parts.at(2).isEmpty())
            return applyPattern(rounded, parsePattern(parts.at(2)), false);
        return applyPattern(rounded, parsePattern(parts.value(0)), false);
    }
    return applyPattern(d, pattern, minus);
}

QString formatNumber(double value, const QString &format) {
    if (!qIsFinite(value)) return QString::number(value);
    // Fixed notation keeps exponent text away from parseDecimal. NaN and infinity come out as
    // QString::number writes them.
    return formatNumber(QString::number(value, 'f', 10), format);
}

QString thaiMonthName(int month, bool abbreviated) {
    // A month outside 1–12 gives an empty string.
    if (month < 1 || month > 12) return {};
    return QString::fromUtf16(abbreviated ? kMonthsShort[month - 1] : kMonths[month - 1]);
}

QString thaiDayName(int dayOfWeek, bool abbreviated) {
    if (dayOfWeek < 1 || dayOfWeek > 7) return {};
    return QString::fromUtf16(abbreviated ? kDaysShort[dayOfWeek - 1] : kDays[dayOfWeek - 1]);
}

namespace {

QString formatDateTimeImpl(const QDateTime &value, const QString &format, bool buddhistYear, int depth) {
    const QDate date = value.date();
    const QTime time = value.time();
    // Decided over the whole format, quoted text included, so an "am/pm" anywhere puts every h on
    // a twelve-hour clock.
    const bool twelveHour = format.contains(u"am/pm"_s, Qt::CaseInsensitive) ||
                            format.contains(u"a/p"_s, Qt::CaseInsensitive) ||
                            format.contains(u"ampm"_s, Qt::CaseInsensitive);
    // 2024 with buddhistYear is 2567, and "yy" then prints 67.
    const int year = date.year() + (buddhistYear ? 543 : 0);
    QString out;
    QChar lastToken;  // the previous code, literals skipped: "m" after "h" means minutes
    qsizetype i = 0;
    const qsizetype n = format.size();
    auto run = [&](QChar c) {
        qsizetype k = i;
        while (k < n && format.at(k).toLower() == c) ++k;
        return int(k - i);
    };
    while (i < n) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the format as literal text and ends the loop.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == u'a') {
            const int hour = time.hour();
            if (startsWithCi(format, i, "am/pm"_L1)) {
                out += hour < 12 ? u"AM"_s : u"PM"_s;
                i += 5;
            } else if (startsWithCi(format, i, "a/p"_L1)) {
                out += hour < 12 ? u"A"_s : u"P"_s;
                i += 3;
            } else if (startsWithCi(format, i, "ampm"_L1)) {
                out += hour < 12 ? u"AM"_s : u"PM"_s;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        const int count = run(lc);
        if (lc == u'd') {
            switch (count) {
                case 1:
                    out += QString::number(date.day());
                    break;
                case 2:
                    out += twoDigits(date.day());
                    break;
                case 3:
                    out += thaiDayName(date.dayOfWeek(), true);
                    break;
                case 4:
                    out += thaiDayName(date.dayOfWeek());
                    break;
                case 5:
                    // Nested formats are written at depth 1, where long d runs print nothing and t
                    // or c print themselves, so expansion goes no deeper.
                    if (depth == 0) out += formatDateTimeImpl(value, u"dd/mm/yyyy"_s, buddhistYear, 1);
                    break;
                default:
                    if (depth == 0) out += formatDateTimeImpl(value, u"d mmmm yyyy"_s, buddhistYear, 1);
                    break;
            }
            i += count;
            lastToken = u'd';
        } else if (lc == u'm') {
            // A run longer than four takes only four; the rest is read as a new run on the next
            // pass.
            const int take = qMin(count, 4);
            // "hh:mm" at 14:05 gives "14:05", but "h mmm" prints the month name because three m's
            // are never minutes.
            if (lastToken == u'h' && take <= 2) {
                out += take == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else {
                switch (take) {
                    case 1:
                        out += QString::number(date.month());
                        break;
                    case 2:
                        out += twoDigits(date.month());
                        break;
                    case 3:
                        out += thaiMonthName(date.month(), true);
                        break;
                    default:
                        out += thaiMonthName(date.month());
                        break;
                }
            }
            i += take;
            lastToken = u'm';
        } else if (lc == u'y') {
            // Two or fewer y print the last two digits; three or more print the whole year padded
            // to four.
            out += count <= 2 ? twoDigits(year % 100) : QString::number(year).rightJustified(4, u'0');
            i += count;
            lastToken = u'y';
        } else if (lc == u'h') {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                // Hours 0 and 12 both print as 12 on a twelve-hour clock.
                if (hour == 0) hour = 12;
            }
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
            i += qMin(count, 2);
            lastToken = u'h';
        } else if (lc == u'n') {
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            i += qMin(count, 2);
            lastToken = u'n';
        } else if (lc == u's') {
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            i += qMin(count, 2);
            lastToken = u's';
        } else if (lc == u'z') {
            out += count >= 3 ? QString::number(time.msec()).rightJustified(3, u'0')
                              : QString::number(time.msec());
            // One or two z consume one character and print unpadded milliseconds. Three or more
            // consume three and pad to three digits.
            i += count >= 3 ? 3 : 1;
            lastToken = u'z';
        } else if (lc == u't' && depth == 0) {
            out += formatDateTimeImpl(value, count == 1 ? u"h:nn"_s : u"hh:nn:ss"_s, buddhistYear, 1);
            i += qMin(count, 2);
            lastToken = u't';
        } else if (lc == u'c' && depth == 0) {
            out += formatDateTimeImpl(value, u"dd/mm/yyyy"_s, buddhistYear, 1);
            // Midnight adds no time part.
            if (time != QTime(0, 0)) out += u' ' + formatDateTimeImpl(value, u"hh:nn:ss"_s, buddhistYear, 1);
            ++i;
            lastToken = u'c';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

QString formatDateTime(const QDateTime &value, const QString &format, bool buddhistYear) {
    return formatDateTimeImpl(value, format, buddhistYear, 0);
}

QDateTime parseDateTime(const QString &text) {
    const QString t = text.trimmed();
    // Empty text gives an invalid QDateTime, which formatValue turns back into the text unchanged.
    if (t.isEmpty()) return {};
    static const QRegularExpression iso(
        u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?$"_s);
    static const QRegularExpression dmy(
        u"^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"_s);
    static const QRegularExpression hms(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?$"_s);
    QDate date;
    QTime time(0, 0);
    // first is the hour group, and the minute, second and fraction groups follow it. An absent
    // hour leaves the time at midnight.
    auto readTime = [&](const QRegularExpressionMatch &m, int first) {
        if (m.capturedLength(first) == 0) return true;
        const QString frac = m.captured(first + 3);
        time = QTime(m.captured(first).toInt(), m.captured(first + 1).toInt(), m.captured(first + 2).toInt(),
                     frac.isEmpty() ? 0 : frac.left(3).leftJustified(3, u'0').toInt());
        return time.isValid();
    };
    if (const auto m = iso.match(t); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An impossible date such as 2024-02-30, or a time such as 25:00, makes the whole result
        // invalid.
        if (!date.isValid() || !readTime(m, 4)) return {};
    } else if (const auto m2 = dmy.match(t); m2.hasMatch()) {
        // Day first: "05/03/2024" is 5 March 2024.
        date = QDate(m2.captured(3).toInt(), m2.captured(2).toInt(), m2.captured(1).toInt());
        if (!date.isValid()) return {};
        if (m2.capturedLength(4) > 0) {
            time = QTime(m2.captured(4).toInt(), m2.captured(5).toInt(), m2.captured(6).toInt());
            if (!time.isValid()) return {};
        }
    } else if (const auto m3 = hms.match(t); m3.hasMatch()) {
        // A time of day alone: Delphi's day zero carries it.
        date = QDate(1899, 12, 30);
        if (!readTime(m3, 1)) return {};
    } else {
        return {};
    }
    return QDateTime(date, time);
}

QString formatValue(const QString &text, const QString &format, bool buddhistYear) {
    if (format.isEmpty() || text.isEmpty()) return text;
    // Digit placeholders outside quotes make it a number format.
    bool numeric = false;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            numeric = true;
            break;
        }
    }
    if (numeric) return formatNumber(text, format);
    const QDateTime dt = parseDateTime(text);
    // Text that parses as no date is printed as it stands.
    if (!dt.isValid()) return text;
    return formatDateTime(dt, format, buddhistYear);
}

}  // namespace report
