#pragma once
// Display formats of the layouts: the Delphi-style strings the office's reports were written with
// ("#,0.00;-#,0.00", "dd-mm-yyyy", "วันdddd  ที่  d mmmm yyyy", "h:nn"), with Thai day and month names.
#include <QDateTime>
#include <QString>

namespace report {

// A number held as decimal text ("1234.5", "-3", as the database sends it), rounded half away from
// zero on its digits so that amounts never pick up binary rounding errors.
// Sections "positive;negative;zero"; 0 a required digit, # an optional one, '.' the decimal point,
// ',' anywhere in the integer part turns on thousands separators; quoted text and any other character
// is copied. Text that is not a number comes back unchanged.
QString formatNumber(const QString &number, const QString &format);
QString formatNumber(double value, const QString &format);

// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after h), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm a/p ampm, c t tt, quoted text. Names are Thai. buddhistYear shows yy/yyyy in the
// Buddhist Era (year + 543).
QString formatDateTime(const QDateTime &value, const QString &format, bool buddhistYear = false);

// Reads the date and time texts the data holds: "2022-12-26", "2022-12-26 10:30:00", "10:30",
// "26-12-2022", "26/12/2022". Invalid when the text is none of these.
QDateTime parseDateTime(const QString &text);

// A value as the data holds it shown through a display format: a number format when the format has
// digit placeholders (0 or #), otherwise a date and time format. An empty format, or text that does
// not read as what the format expects, shows the text as it is.
QString formatValue(const QString &text, const QString &format, bool buddhistYear = false);

QString thaiMonthName(int month, bool abbreviated = false);    // 1..12
QString thaiDayName(int dayOfWeek, bool abbreviated = false);  // 1 = Monday .. 7 = Sunday

}  // namespace report
