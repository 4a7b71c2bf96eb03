#pragma once
// Import of one month's salary rows into slip_data, all or nothing: every row inserted and the
// amounts normalised in one transaction, or nothing written.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"

namespace salary {

// How many rows one INSERT carries.
inline constexpr int kImportBatchRows = 250;

// One workbook row: the 79 slip_data values in columns() order, each amount as its satang digits.
using SlipRow = QStringList;

// A period of the rows that slip_data already holds, with how many rows it has there.
struct PeriodCount {
    QString year;
    QString month;
    qlonglong rows = 0;
};

enum class ImportResult {
    Imported,
    PeriodPresent,  // a period of the rows is already in slip_data; nothing written
    BadRow,         // a row without its 79 values or with an amount that is no whole number
    TooWide,        // a text longer than the published table holds in its column
};
struct ImportOutcome {
    ImportResult result = ImportResult::Imported;
    quint64 rows = 0;            // rows inserted
    QList<PeriodCount> present;  // PeriodPresent: the periods found, by year and month
    int badRow = -1;             // BadRow, TooWide: the first row refused (0 = the first row given)
    QString badColumn;           // BadRow, TooWide: its column, empty when values are missing
    QString badValue;            // BadRow, TooWide: the value refused
    int width = 0;               // TooWide: how many characters the published column holds
};

// What the operator is told of a BadRow or TooWide outcome, in Thai: the sheet row, the column, the
// value and why nothing was imported.
QString importRefusal(const ImportOutcome &out);

// Whether rows of a period that slip_data already holds may be added again.
enum class Repeat { Refuse, Allow };

// The width in characters of each text column of the published table (apr_horizontal) that a
// slip_data column is copied into, as the server declares it; also "h_name" and "h_position".
QHash<QString, int> publishedWidths(db::Connection &connection);

// A workbook amount as its satang digits: a whole number with an optional sign, spaces around it
// allowed; an empty cell is 0. Anything else (a fraction, other text) has no value.
std::optional<QString> wholeAmount(const QString &cell);

// The month as the period columns hold it: two ASCII digits ("3", " 03 " and Thai "๐๓" are "03"),
// so that publication names it and the period checks and the slip form find it. Other text stays
// as given.
QString twoDigitMonth(const QString &month);
// The year the same way: its digits in ASCII ("๒๕๖๙" is "2569"), spaces around dropped.
QString periodYear(const QString &year);

// Inserts `rows` (status "N") and then normalises every row in "N" to "Y". Rows are checked before
// anything is written: every amount is read as a whole number and every text must fit the column it
// is published into, so one row can never stop a later publication. `progress` hears how many rows are
// inserted so far; it only shows progress, and hears it again from the start if the transaction has to run
// again.
ImportOutcome importSlips(db::Connection &connection, const QList<SlipRow> &rows, Repeat repeat,
                          const std::function<void(int inserted)> &progress = {});

// The amount normalisation alone (satang digits to decimals, "N" to "Y"). Returns the rows moved.
quint64 normalisePending(db::Connection &connection);

}  // namespace salary
