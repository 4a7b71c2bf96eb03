#pragma once
// Dates as the office reads and writes them: the Buddhist-era year by default ("13/12/2569",
// "13 ธันวาคม 2569"), the Gregorian year where the deployment says so. The database keeps ISO
// Gregorian dates; this is the one place that converts between the two.
#include <QDate>
#include <QString>

namespace dates {

enum class Era { Buddhist, Gregorian };

// From the deployment settings ([display] Era=gregorian switches); Buddhist otherwise.
Era era();
void setEra(Era era);  // start-up and tests

// The year as the era shows it.
int shownYear(int gregorianYear, Era era);
inline int shownYear(int gregorianYear) {
    return shownYear(gregorianYear, era());
}

// The program's one numeric form, d/m/yyyy, in the era; empty for an invalid date.
QString numeric(const QDate &date);
// "13 ธันวาคม 2569".
QString longDate(const QDate &date);

// A typed day/month/year: "1/12/2569", "01-12-69", "1.12.2569" (a two-digit year is of the
// current century of the era shown). Blank text is Empty; anything else that is not a real date
// is Invalid.
struct Typed {
    enum Status { Empty, Valid, Invalid } status = Empty;
    QDate date;
};
Typed parse(const QString &text, const QDate &today = QDate::currentDate());

}  // namespace dates
