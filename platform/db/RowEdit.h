#pragma once
// An edit of one row made on one desk while other desks may edit the same row: only the columns
// the person changed are written, and only while the row still holds what this desk read, so an
// edit never silently undoes another desk's.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/SqlText.h"

namespace db {

class Connection;
class Dataset;

// Columns with values, in the order given: a null QVariant is NULL; QDate, QDateTime and QTime are
// written in the server's forms, numbers as numbers, QByteArray as raw bytes, anything else as text.
// A text value read is compared byte for byte with what the row holds, bytes by their digest.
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

// After a new row's COMMIT went unanswered: whether the row the insert made is stored, by the key the
// insert was given and the values it was written with (after a server restart a key never committed
// may have gone to another desk's row). A locking read: a write of the row still open on the lost
// session is waited for until the server ends it. Sends nothing else; throws DbError when the server
// cannot be asked.
bool insertStored(Connection &connection, const QString &table, const QString &keyColumn, qlonglong key,
                  const ColumnValues &written = {});

// `value` as a literal for the connection, as ColumnValues says.
void appendValue(SqlText &sql, const QVariant &value);

// For forms that save their list's current row through a service rather than by posting it. Of the
// current row of `dataset`, by column name: the values this desk read (the stored cells, without
// the pending change), and the values it shows now (with it).
ColumnValues readValues(const Dataset &dataset, const QStringList &columns);
ColumnValues shownValues(const Dataset &dataset, const QStringList &columns);

// After the service refused the edit because another desk changed the row: the list is read again,
// its row as now stored becoming what this desk read, and `typed` (the person's changes) is put back
// on it as a pending edit, for Save to apply again. False when the row has left the list (nothing
// is put back then).
bool showStoredKeepTyping(Dataset &dataset, const ColumnValues &typed);

// Whether the current row's pending change is one the person would lose: a field of an edited row
// that differs from what was read, or a field of a new row set to something (typing undone, an
// empty text where none was, is no change).
bool hasTypedChange(const Dataset &dataset);

}  // namespace db
