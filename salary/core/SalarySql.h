#pragma once
// The salary tables' columns and the statements built from them, in one place, so the import, the
// check form and slip printing use the same texts.
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace salary {

// The 79 slip_data columns in workbook order: workbook column N ("ColumnN") feeds columns()[N - 1].
const QStringList &columns();
// True for the 53 amount columns (whole numbers of satang in the workbook).
bool isAmount(const QString &column);
// The amount columns, in column order.
const QStringList &amountColumns();
// The twelve month names, January first, as stored in apr_horizontal and list_month.
const QStringList &monthNames();

// The nested IF that names the month of pay_month ("error" for anything else), followed by the
// alias. With lineBreaks each term ends in CR LF, as the statements of the handlers write it.
QString monthNameExpression(const QString &alias, bool lineBreaks);

// Turns the satang whole numbers (signed) of every row in status "N" into decimal amounts and
// moves the rows to "Y".
QString normalisationStatement();
// Whether the normalisation turns `column` from satang into a decimal amount.
bool normalisedAmount(const QString &column);
// The normalised amount of `satang`, the text of a column or a variable holding its satang.
QString normalisedAmountExpression(const QString &satang);

// The check form's period list: one row per period and status, newest first.
QString periodListStatement();
// The rows of period :pay_year, :pay_month, whatever their status.
QString periodRowsStatement();
// Copies every row in status "Y", of every period, into apr_horizontal with the current signature;
// with `keys`, only those of these slip_id, read by the key (no other row is locked).
QString publicationStatement(const QList<qlonglong> &keys = {});
// Marks the copied rows as published (with `keys`, as above).
QString markPublishedStatement(const QList<qlonglong> &keys = {});
// The current payer signature: the highest id in use.
QString currentSignatureStatement();

// Publishes every row in status "Y" as the check form does, with or without a signature in use
// (publishPending in salary/core/Publication.h). Returns how many rows were published.
quint64 publish(db::Connection &connection, const std::function<void()> &beforeCommit = {});

}  // namespace salary
