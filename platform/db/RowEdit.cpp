/*
 * Builds and runs an edit that writes a row only while it still holds what this desk read.
 * appendValue turns each QVariant into an SQL literal, and appendCondition adds one NULL-safe
 * equality per column read. writeEdit puts the key, the optional alsoWhere and those equalities on
 * an UPDATE, or on a locking SELECT when nothing is written, inside inTransaction, then reads the
 * row again by key alone to tell EditedElsewhere from Gone. insertStored reuses the same
 * condition, and the Dataset helpers read, restore and compare a form's current row around a
 * refused save.
 */
#include "platform/db/RowEdit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Opens the statement and answers only whether it returned a row, so the statements built here
// select the constant 1.
bool anyRow(Connection &connection, const SqlText &sql) {
    Query q(connection);
    q.setSql(sql);
    q.open();
    return !q.isEmpty();
}

// Null matches only null, so a NULL read and an empty text typed count as different; two non-null
// values compare by QVariant equality.
bool sameValue(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

// Text is compared byte for byte: the columns' collations take "abc" for "ABC " and would hide
// another desk's correction of case or spacing. Bytes (a picture) are compared by their digest
// rather than sent back whole.
void appendCondition(SqlText &sql, const ColumnValues &read) {
    // Each read column adds one " AND ..." term using <=>, the NULL-safe equality, so a column
    // read as NULL matches only a cell still NULL. Example: ("name", "abc") adds AND CAST(name AS
    // BINARY) <=> CAST('abc' AS BINARY), with the name and value quoted by SqlText.
    for (const auto &[column, value] : read) {
        const bool text = !value.isNull() && value.typeId() == QMetaType::QString;
        sql.lit(u" AND ");
        // The row's MD5 is compared with the hex digest computed here, so only 32 hex characters
        // go to the server instead of the bytes.
        if (!value.isNull() && value.typeId() == QMetaType::QByteArray) {
            sql.lit(u"MD5(").ident(column).lit(u") <=> ");
            sql.str(QString::fromLatin1(
                QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Md5).toHex()));
            continue;
        }
        if (text) sql.lit(u"CAST(");
        sql.ident(column);
        if (text) sql.lit(u" AS BINARY)");
        sql.lit(u" <=> ");
        if (text) sql.lit(u"CAST(");
        appendValue(sql, value);
        if (text) sql.lit(u" AS BINARY)");
    }
}

}  // namespace

// Checked before the type switch, so a null value becomes NULL whatever type it carries.
void appendValue(SqlText &sql, const QVariant &value) {
    if (value.isNull()) {
        sql.lit(u"NULL");
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            sql.num(value.toLongLong());
            return;
        case QMetaType::Double:
            // With 17 significant digits the double reads back as the same value, e.g. 0.1 is
            // written 0.10000000000000001.
            sql.num(QString::number(value.toDouble(), 'g', 17));
            return;
        case QMetaType::QDate:
            sql.str(value.toDate().toString(u"yyyy-MM-dd"_s));
            return;
        case QMetaType::QDateTime:
            sql.str(value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s));
            return;
        case QMetaType::QTime:
            sql.str(value.toTime().toString(u"hh:mm:ss"_s));
            return;
        case QMetaType::QByteArray:
            sql.lit(u"'").bytes(value.toByteArray()).lit(u"'");
            return;
        default:
            sql.str(value.toString());
    }
}

// For each edited column, read is searched by name; a column absent from read counts as changed.
// Example: read {a:1, b:NULL} and edited {a:1, b:""} yield only b, because null and empty text
// differ.
ColumnValues changedColumns(const ColumnValues &read, const ColumnValues &edited) {
    ColumnValues changed;
    for (const auto &[column, value] : edited) {
        auto it = std::find_if(read.cbegin(), read.cend(), [&](const auto &r) { return r.first == column; });
        if (it == read.cend() || !sameValue(it->second, value)) changed.append({column, value});
    }
    return changed;
}

EditResult writeEdit(Connection &connection, const RowEdit &edit, const SqlText *extraSet,
                     const SqlText *alsoWhere) {
    // where finds the row by key (and alsoWhere) alone, while still also needs every read value;
    // the gap between the two is how the failure results are told apart below.
    SqlText where(connection);
    where.lit(u" WHERE ").ident(edit.keyColumn).lit(u" = ").num(edit.key);
    if (alsoWhere) where.lit(u" AND (").append(*alsoWhere).lit(u")");
    SqlText still(connection);
    still.append(where);
    appendCondition(still, edit.read);

    const bool writes = !edit.written.isEmpty() || (extraSet && !extraSet->text().isEmpty());
    return inTransaction(connection, [&] {
        if (writes) {
            SqlText sql(connection);
            sql.lit(u"UPDATE ").ident(edit.table).lit(u" SET ");
            bool first = true;
            for (const auto &[column, value] : edit.written) {
                if (!first) sql.lit(u", ");
                first = false;
                sql.ident(column).lit(u" = ");
                appendValue(sql, value);
            }
            if (extraSet && !extraSet->text().isEmpty()) {
                if (!first) sql.lit(u", ");
                sql.append(*extraSet);
            }
            sql.append(still);
            // One affected row means the key and every read value matched; any other count falls
            // through to the check by key.
            if (connection.execute(sql.text()) == 1) return EditResult::Saved;
        } else {
            SqlText sql(connection);
            // Nothing to write: FOR UPDATE locks the row it finds until the transaction ends, as
            // the UPDATE would.
            sql.lit(u"SELECT 1 FROM ").ident(edit.table).append(still).lit(u" FOR UPDATE");
            if (anyRow(connection, sql)) return EditResult::Saved;
        }
        // Reached only after a miss: the key still found means the read values no longer hold, no
        // row means it is gone or fails alsoWhere.
        SqlText there(connection);
        there.lit(u"SELECT 1 FROM ").ident(edit.table).append(where);
        return anyRow(connection, there) ? EditResult::EditedElsewhere : EditResult::Gone;
    });
}

bool insertStored(Connection &connection, const QString &table, const QString &keyColumn, qlonglong key,
                  const ColumnValues &written) {
    // Escaping needs the session: a lost one is opened again by the first statement.
    SqlText sql(connection);
    // Same key lookup as writeEdit plus a byte-exact, NULL-safe match on each written column, so a
    // row holding the key with other values answers false.
    sql.lit(u"SELECT 1 FROM ").ident(table).lit(u" WHERE ").ident(keyColumn).lit(u" = ").num(key);
    appendCondition(sql, written);
    sql.lit(u" LOCK IN SHARE MODE");
    return anyRow(connection, sql);
}

ColumnValues readValues(const Dataset &dataset, const QStringList &columns) {
    ColumnValues out;
    for (const QString &column : columns) {
        // Expects each name to be a field of the dataset.
        const int c = dataset.fieldIndex(column);
        // Dataset::typed gives the stored cell its field's type, and that QVariant type decides
        // how appendValue and appendCondition write it.
        out.append({column, Dataset::typed(dataset.fields().at(c), dataset.value(dataset.current(), c))});
    }
    return out;
}

ColumnValues shownValues(const Dataset &dataset, const QStringList &columns) {
    ColumnValues out;
    for (const QString &column : columns) out.append({column, dataset.fieldValue(column)});
    return out;
}

bool showStoredKeepTyping(Dataset &dataset, const ColumnValues &typed) {
    const QStringList keys = dataset.keyFields();
    // The key is captured before cancel and refresh so the reloaded current row can be checked to
    // be the same record.
    const ColumnValues key = shownValues(dataset, keys);
    dataset.cancel();  // the refused change is not posted by the reading below
    dataset.refresh();
    // No current row, or a row with another key, means the record left the list; typed is then not
    // applied.
    if (dataset.current() < 0 || shownValues(dataset, keys) != key) return false;
    for (const auto &[column, value] : typed) dataset.setField(column, value);
    return true;
}

bool hasTypedChange(const Dataset &dataset) {
    if (!dataset.isPending() || !dataset.isModified()) return false;
    const auto blank = [](const QVariant &v) {
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    const int row = dataset.current();
    for (int c = 0; c < dataset.fields().size(); ++c) {
        // Of columns that share a name, the one the name finds stands for them.
        const QString &name = dataset.fields().at(c).name;
        // Skips later columns that repeat a name and columns the dataset reports unchanged.
        if (dataset.fieldIndex(name) != c || !dataset.isFieldChanged(name)) continue;
        const QVariant read = Dataset::typed(dataset.fields().at(c), dataset.value(row, c));
        const QVariant now = dataset.fieldValue(row, c);
        // blank treats NULL and empty text alike: read NULL and now "" is skipped, but read NULL
        // and now "x" returns true.
        if (blank(read) && blank(now)) continue;
        if (blank(read) != blank(now) || read != now) return true;
    }
    return false;
}

}  // namespace db
