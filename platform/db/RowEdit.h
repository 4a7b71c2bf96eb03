#pragma once
// An edit of one row made on one desk while other desks may edit the same row: only the columns
// the person changed are written, and only while the row still holds what this desk read, so an
// edit never silently undoes another desk's.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/db/SqlText.h"

namespace db {

class Connection;

// Columns with values, in the order given: a null QVariant is NULL; QDate, QDateTime and QTime are
// written in the server's forms, numbers as numbers, QByteArray as raw bytes, anything else as text.
using ColumnValues = QList<QPair<QString, QVariant>>;

struct RowEdit {
    QString table;
    QString keyColumn;
    qlonglong key = 0;
    ColumnValues read;     // what this desk read of the row: every column its form shows or keeps
    ColumnValues written;  // what the person changed (see changedColumns)
};

enum class EditResult {
    Saved,
    EditedElsewhere,  // the row is there but no longer holds what was read: nothing was written
    Gone,             // no row of that key (that also meets `alsoWhere`)
};

// The columns of `edited` whose value differs from the one `read` (by column name) holds.
ColumnValues changedColumns(const ColumnValues &read, const ColumnValues &edited);

// Writes `edit.written` (and `extraSet`, SQL pieces "col = expr" already built for the connection)
// to the row of `edit.key` where every column of `edit.read` still holds its value (NULL-safe),
// and `alsoWhere` (an SQL condition, e.g. the owner's) holds. Checks that it touched exactly one
// row; otherwise tells a changed row from a gone one. Runs in the caller's transaction or its own.
// Nothing to write and no extra piece: only the check is made.
EditResult writeEdit(Connection &connection, const RowEdit &edit, const SqlText *extraSet = nullptr,
                     const SqlText *alsoWhere = nullptr);

// `value` as a literal for the connection, as ColumnValues says.
void appendValue(SqlText &sql, const QVariant &value);

}  // namespace db
