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
// The rows as they will be written: amounts as satang digits, the month in two digits. Stops at the
// first value that cannot go in, before anything is written.
bool prepareRows(const QList<SlipRow> &rows, const QHash<QString, int> &widths, QList<SlipRow> &prepared,
                 ImportOutcome &out) {
    const QStringList &names = columns();
    const auto refuse = [&](ImportResult result, int r, const QString &column, const QString &value,
                            int width = 0) {
        out = {result, 0, {}, r, column, value, width};
        return true;
    };
    prepared.clear();
    prepared.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        SlipRow row = rows.at(r);
        if (row.size() != names.size()) return refuse(ImportResult::BadRow, r, {}, {});
        row[1] = twoDigitMonth(row.at(1));
        for (int i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            if (isAmount(name)) {
                const std::optional<QString> satang = wholeAmount(row.at(i));
                if (!satang) return refuse(ImportResult::BadRow, r, name, row.at(i));
                row[i] = *satang;
                continue;
            }
            const int width = widths.value(name, -1);
            if (width >= 0 && row.at(i).size() > width)
                return refuse(ImportResult::TooWide, r, name, row.at(i), width);
        }
        prepared << row;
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

QHash<QString, int> publishedWidths(db::Connection &connection) {
    QStringList texts;
    for (const QString &c : columns())
        if (!isAmount(c)) texts << c;
    texts << u"h_name"_s << u"h_position"_s;
    db::SqlText sql(connection);
    sql.lit(u"SELECT ");
    for (int i = 0; i < texts.size(); ++i) {
        if (i) sql.lit(u",");
        sql.ident(texts.at(i));
    }
    sql.lit(u" FROM apr_horizontal LIMIT 0");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    QHash<QString, int> widths;
    for (const db::Field &f : q.fields())
        widths.insert(f.orgName.isEmpty() ? f.name : f.orgName, int(f.length));
    return widths;
}

std::optional<QString> wholeAmount(const QString &cell) {
    static const QRegularExpression whole(u"^[+-]?[0-9]+$"_s);
    const QString t = cell.trimmed();
    if (t.isEmpty()) return u"0"_s;
    if (!whole.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QString::number(n);
}

QString twoDigitMonth(const QString &month) {
    const QString t = month.trimmed();
    if (t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128) return u"0"_s + t;
    return month;
}

ImportOutcome importSlips(db::Connection &connection, const QList<SlipRow> &given, Repeat repeat,
                          const std::function<void(int inserted)> &progress) {
    ImportOutcome refused;
    QList<SlipRow> rows;
    if (prepareRows(given, publishedWidths(connection), rows, refused)) return refused;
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
