#pragma once
// Which number formats make a number cell a date or a time, for both workbook formats: a workbook
// stores a date as a plain number and says only through the cell's format that it is one.
#include <QString>

namespace xls {

// The formats every spreadsheet program knows by number without writing them down: 14 to 22 and 45
// to 47, the East Asian ones (27 to 36, 50 to 58) and the Thai ones (71 to 81).
bool isBuiltInDateFormat(int id);

// A format written in the workbook: a date when it holds more date and time letters (y, m, d, h, s)
// than digit places (0, # and ?), once quoted texts, escaped characters and bracketed parts such as
// a colour or a locale ("[$-41E]") are left out; "[h]:mm:ss" counts as a time.
bool isDateFormatCode(const QString &code);

// Days between the two date systems: a 1904 workbook's serial day plus this is the 1900 system's.
constexpr double kDays1904 = 1462;

}  // namespace xls
