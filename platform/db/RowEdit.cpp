#include "platform/db/RowEdit.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {

bool anyRow(Connection &connection, const SqlText &sql) {
    Query q(connection);
    q.setSql(sql);
    q.open();
    return !q.isEmpty();
}

bool sameValue(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

void appendCondition(SqlText &sql, const ColumnValues &read) {
    for (const auto &[column, value] : read) {
        sql.lit(u" AND ").ident(column).lit(u" <=> ");
        appendValue(sql, value);
    }
}

}  // namespace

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
            if (connection.execute(sql.text()) == 1) return EditResult::Saved;
        } else {
            SqlText sql(connection);
            sql.lit(u"SELECT 1 FROM ").ident(edit.table).append(still).lit(u" FOR UPDATE");
            if (anyRow(connection, sql)) return EditResult::Saved;
        }
        SqlText there(connection);
        there.lit(u"SELECT 1 FROM ").ident(edit.table).append(where);
        return anyRow(connection, there) ? EditResult::EditedElsewhere : EditResult::Gone;
    });
}

}  // namespace db
