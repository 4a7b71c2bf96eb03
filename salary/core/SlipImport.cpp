#include "salary/core/SlipImport.h"

#include <QMap>
#include <QRegularExpression>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/TransactionRunner.h"
#include "salary/SalarySql.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// The first row that cannot go in, before anything is written.
bool findBadRow(const QList<SlipRow> &rows, ImportOutcome &out) {
    static const QRegularExpression whole(u"^-?[0-9]+$"_s);
    const QStringList &names = columns();
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).size() != names.size()) {
            out = {ImportResult::BadRow, 0, {}, r, {}};
            return true;
        }
        for (int i = 0; i < names.size(); ++i)
            if (isAmount(names.at(i)) && !whole.match(rows.at(r).at(i)).hasMatch()) {
                out = {ImportResult::BadRow, 0, {}, r, names.at(i)};
                return true;
            }
    }
    return false;
}

// The periods of the rows that slip_data already holds. Their index range stays locked until the
// commit, so two workstations importing the same new period cannot both find it absent: the later
// one meets a conflict, runs again and then finds the other's rows.
QList<PeriodCount> periodsPresent(db::Connection &connection, const QList<SlipRow> &rows) {
    QMap<QPair<QString, QString>, int> periods;
    for (const SlipRow &row : rows) periods[{row.at(0), row.at(1)}] += 1;
    QList<PeriodCount> present;
    for (auto it = periods.cbegin(); it != periods.cend(); ++it) {
        db::SqlText sql(connection);
        sql.lit(u"SELECT COUNT(*) AS n FROM slip_data WHERE pay_year=")
            .str(it.key().first)
            .lit(u" AND pay_month=")
            .str(it.key().second)
            .lit(u" FOR UPDATE");
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        if (const qlonglong n = q.asInt(u"n"_s); n > 0) present.append({it.key().first, it.key().second, n});
    }
    return present;
}

db::SqlText insertSql(const db::Connection &connection, const QList<SlipRow> &rows, int from, int to) {
    db::SqlText sql(connection);
    sql.lit(u"INSERT INTO slip_data(");
    const QStringList &names = columns();
    for (int i = 0; i < names.size(); ++i) {
        if (i) sql.lit(u",");
        sql.ident(names.at(i));
    }
    sql.lit(u") VALUES ");
    for (int r = from; r < to; ++r) {
        sql.lit(r == from, u"(", u",(");
        // Amounts as their satang digits and text as it stands: the table keeps both as text.
        for (int i = 0; i < names.size(); ++i) {
            if (i) sql.lit(u",");
            sql.str(rows.at(r).at(i));
        }
        sql.lit(u")");
    }
    return sql;
}
}  // namespace

ImportOutcome importSlips(db::Connection &connection, const QList<SlipRow> &rows, Repeat repeat,
                          const std::function<void(int inserted)> &progress) {
    ImportOutcome refused;
    if (findBadRow(rows, refused)) return refused;
    return db::inTransaction(connection, [&] {
        ImportOutcome out;
        if (repeat == Repeat::Refuse) {
            out.present = periodsPresent(connection, rows);
            if (!out.present.isEmpty()) {
                out.result = ImportResult::PeriodPresent;
                return out;
            }
        }
        const auto total = int(rows.size());
        for (int from = 0; from < total; from += kImportBatchRows) {
            const int to = std::min(total, from + kImportBatchRows);
            const quint64 written = connection.execute(insertSql(connection, rows, from, to).text());
            if (written != quint64(to - from))
                throw db::DbError(
                    u"บันทึกข้อมูลเงินเดือนได้ %1 จาก %2 รายการ ไม่มีการบันทึกใด ๆ"_s.arg(written).arg(to - from));
            if (progress) progress(to);
        }
        connection.execute(normalisationStatement());
        out.rows = quint64(total);
        return out;
    });
}

quint64 normalisePending(db::Connection &connection) {
    return db::inTransaction(connection, [&] { return connection.execute(normalisationStatement()); });
}

}  // namespace salary
