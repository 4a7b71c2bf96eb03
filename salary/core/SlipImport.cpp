#include "salary/core/SlipImport.h"

#include <QMap>
#include <QVector>
#include <algorithm>
#include <atomic>
#include <future>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaVersion.h"
#include "platform/db/SqlText.h"
#include "platform/db/TransactionRunner.h"
#include "platform/xls/WorkbookReader.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipWorkbook.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// The schema version that brought slip_period.
constexpr int kPeriodRowsVersion = 4;

// Per column of columns(): whether it is an amount, and how many characters its published column
// holds (-1: not published).
struct ColumnRules {
    QVector<bool> amount;
    QVector<int> width;
};

ColumnRules columnRules(const QHash<QString, int> &widths) {
    ColumnRules rules;
    for (const QString &name : columns()) {
        rules.amount << isAmount(name);
        rules.width << widths.value(name, -1);
    }
    return rules;
}

// A whole amount as wholeAmount reads it, without building any text: nullopt where it has no value.
std::optional<qlonglong> wholeSatang(const QString &cell) {
    qsizetype from = 0, to = cell.size();
    while (from < to && cell.at(from).isSpace()) ++from;
    while (to > from && cell.at(to - 1).isSpace()) --to;
    if (from == to) return 0;
    qsizetype digits = from;
    if (cell.at(digits) == u'+' || cell.at(digits) == u'-') ++digits;
    if (digits == to) return std::nullopt;
    for (qsizetype i = digits; i < to; ++i)
        if (cell.at(i) < u'0' || cell.at(i) > u'9') return std::nullopt;
    bool ok = false;
    const qlonglong n = QStringView(cell).mid(from, to - from).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The rows as they will be written: every amount read once, as satang; the text as it stands.
struct PreparedRows {
    const QList<SlipRow> *rows = nullptr;
    QVector<qlonglong> satang;  // the amounts of every row, row by row in column order
    int amountsPerRow = 0;
    QVector<QString> months;  // each row's month in two digits
    QVector<QString> years;   // each row's year in ASCII digits
    // The period column `i` of row `r` as it is written; the rest as given.
    const QString &value(int r, int i) const {
        return i == 0 ? years.at(r) : i == 1 ? months.at(r) : rows->at(r).at(i);
    }
};

// Checks every value before anything is written and stops at the first that cannot go in.
bool prepareRows(const QList<SlipRow> &rows, const ColumnRules &rules, PreparedRows &prepared,
                 ImportOutcome &out) {
    const QStringList &names = columns();
    const auto refuse = [&](ImportResult result, int r, const QString &column, const QString &value,
                            int width = 0) {
        out = {result, 0, {}, r, column, value, width};
        return true;
    };
    prepared.rows = &rows;
    prepared.amountsPerRow = int(std::count(rules.amount.cbegin(), rules.amount.cend(), true));
    prepared.satang.reserve(rows.size() * prepared.amountsPerRow);
    prepared.months.reserve(rows.size());
    prepared.years.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const SlipRow &row = rows.at(r);
        if (row.size() != names.size()) return refuse(ImportResult::BadRow, r, {}, {});
        prepared.months << twoDigitMonth(row.at(1));
        prepared.years << periodYear(row.at(0));
        for (int i = 0; i < names.size(); ++i) {
            const QString &value = prepared.value(r, i);
            if (rules.amount.at(i)) {
                const std::optional<qlonglong> satang = wholeSatang(value);
                if (!satang) return refuse(ImportResult::BadRow, r, names.at(i), value);
                prepared.satang << *satang;
                continue;
            }
            const int width = rules.width.at(i);
            if (width >= 0 && value.size() > width)
                return refuse(ImportResult::TooWide, r, names.at(i), value, width);
        }
    }
    return false;
}

// The periods of the rows, each once, in key order.
QList<QPair<QString, QString>> periodsOf(const PreparedRows &rows) {
    QMap<QPair<QString, QString>, int> periods;
    for (int r = 0; r < rows.months.size(); ++r) periods[{rows.years.at(r), rows.months.at(r)}] += 1;
    return periods.keys();
}

// Writes the row of each period in slip_period, in key order. An import of the same period at
// another workstation waits here for this one to end on a single server; on a cluster, where locks
// stay on their own node, the two writes of one row conflict when the later one commits, and it
// runs again. The count changes every time, so the row is written even when it is there already.
void writePeriods(db::Connection &connection, const QList<QPair<QString, QString>> &periods) {
    for (const auto &period : periods) {
        db::SqlText sql(connection);
        sql.lit(u"INSERT INTO slip_period (pay_year, pay_month, imports) VALUES (")
            .str(period.first)
            .lit(u", ")
            .str(period.second)
            .lit(u", 1) ON DUPLICATE KEY UPDATE imports = imports + 1");
        connection.execute(sql.text());
    }
}

// The periods of the rows that slip_data already holds. Read after the periods' rows are written,
// so another import of them has ended and its rows are seen. A database from before slip_period
// (an upgrade not yet run) has only a locking read of the period's range, which holds on one server.
QList<PeriodCount> periodsPresent(db::Connection &connection, const QList<QPair<QString, QString>> &periods,
                                  bool lockRange) {
    QList<PeriodCount> present;
    for (const auto &period : periods) {
        db::SqlText sql(connection);
        sql.lit(u"SELECT COUNT(*) AS n FROM slip_data WHERE pay_year=")
            .str(period.first)
            .lit(u" AND pay_month=")
            .str(period.second)
            .lit(lockRange, u" FOR UPDATE", u"");
        db::Query q(connection);
        q.setSql(sql);
        q.open();
        if (const qlonglong n = q.asInt(u"n"_s); n > 0) present.append({period.first, period.second, n});
    }
    return present;
}

// How the rows go to the server: as a local load that writes them already normalised, or, where
// the server takes no local data, as INSERT statements followed by the normalisation.
enum class Batch { Load, Insert };

// Builds batches straight into the connection's bytes: the data of a local load, or an INSERT
// statement. Everything it needs from the connection is taken when it is made, so a batch can be
// built on another thread while the connection runs the one before.
class BatchBuilder {
public:
    BatchBuilder(db::Connection &connection, const PreparedRows &rows, Batch kind) : rows_(rows) {
        const QStringList &names = columns();
        for (const QString &name : names) amount_ << isAmount(name);
        if (kind == Batch::Insert) {
            db::SqlText head(connection);
            head.lit(u"INSERT INTO slip_data(").identList(names).lit(u") VALUES ");
            head_ = head.text();
            rowOpen_ = "('";
            rowSeparator_ = ",";
            fieldSeparator_ = "','";
            rowClose_ = "')";
        } else {
            fieldSeparator_ = "\t";
            rowClose_ = "\n";
        }
        // How each byte is written (the session's character set is single-byte TIS-620): a byte
        // that needs no escaping is copied as it is.
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QByteArray escaped = kind == Batch::Insert ? connection.escape(one) : loadEscaped(char(b));
            escaped_[b] = escaped;
            plain_[b] = escaped == one;
        }
    }

    // The local load of a batch: every amount the normalisation turns into a decimal is read into
    // a variable and written normalised, so each row is written once.
    static QByteArray loadStatement() {
        QStringList targets, sets;
        const QStringList &names = columns();
        for (int i = 0; i < names.size(); ++i) {
            if (!normalisedAmount(names.at(i))) {
                targets << names.at(i);
                continue;
            }
            const QString variable = u"@a%1"_s.arg(i);
            targets << variable;
            sets << names.at(i) + u"="_s + normalisedAmountExpression(variable);
        }
        sets << u"chk_score='Y'"_s;
        return db::Connection::encode(
            u"LOAD DATA LOCAL INFILE 'slip_data' INTO TABLE slip_data CHARACTER SET tis620 "
            u"FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\\n' ("_s +
            targets.join(u","_s) + u") SET "_s + sets.join(u","_s));
    }

    // Rows [from, to) as one batch. Throws DbError for a text TIS-620 cannot hold.
    QByteArray build(int from, int to) const {
        QByteArray out;
        out.reserve(head_.size() + (to - from) * rowBytes_.load(std::memory_order_relaxed) + 4096);
        out += head_;
        const QVector<qlonglong> &satang = rows_.satang;
        qsizetype a = qsizetype(from) * rows_.amountsPerRow;
        for (int r = from; r < to; ++r) {
            const qsizetype rowStart = out.size();
            if (r != from) out += rowSeparator_;
            out += rowOpen_;
            // Amounts as their satang digits and text as it stands: the table keeps both as text.
            for (int i = 0; i < amount_.size(); ++i) {
                if (i) out += fieldSeparator_;
                if (amount_.at(i))
                    out += QByteArray::number(satang.at(a++));
                else
                    appendText(out, rows_.value(r, i));
            }
            out += rowClose_;
            if (r == from) rowBytes_.store(out.size() - rowStart + 64, std::memory_order_relaxed);
        }
        return out;
    }

private:
    // A load's own escaping: its field and line ends, the escape itself and NUL.
    static QByteArray loadEscaped(char c) {
        switch (c) {
            case '\\':
                return "\\\\";
            case '\t':
                return "\\t";
            case '\n':
                return "\\n";
            case '\r':
                return "\\r";
            case '\0':
                return "\\0";
            default:
                return QByteArray(1, c);
        }
    }

    void appendText(QByteArray &sql, const QString &text) const {
        const qsizetype start = sql.size();
        sql.resize(start + text.size());
        char *out = sql.data() + start;
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            unsigned char b;
            if (u < 0x80)
                b = static_cast<unsigned char>(u);
            else if (u >= 0x0E01 && u <= 0x0E3A)
                b = static_cast<unsigned char>(u - 0x0E01 + 0xA1);
            else if (u >= 0x0E3F && u <= 0x0E5B)
                b = static_cast<unsigned char>(u - 0x0E3F + 0xDF);
            else {
                // Code page 874's marks, or a character TIS-620 cannot hold (refused with its name).
                sql.resize(start);
                appendEscaped(sql, db::Connection::encode(text));
                return;
            }
            plain = plain && plain_[b];
            *out++ = char(b);
        }
        if (plain) return;
        const QByteArray bytes = sql.mid(start);
        sql.resize(start);
        appendEscaped(sql, bytes);
    }

    void appendEscaped(QByteArray &sql, const QByteArray &bytes) const {
        for (const char c : bytes) {
            if (plain_[static_cast<unsigned char>(c)])
                sql += c;
            else
                sql += escaped_[static_cast<unsigned char>(c)];
        }
    }

    const PreparedRows &rows_;
    QByteArray head_;
    QByteArray rowOpen_, rowSeparator_, fieldSeparator_, rowClose_;
    QVector<bool> amount_;
    bool plain_[256] = {};
    QByteArray escaped_[256];
    mutable std::atomic<qsizetype> rowBytes_{1024};
};

// Writes every row in batches of kImportBatchRows, the next batch built while the server runs this
// one, and tells `progress` after each.
void writeRows(db::Connection &connection, const PreparedRows &rows, Batch kind,
               const std::function<void(int inserted)> &progress) {
    const BatchBuilder builder(connection, rows, kind);
    const QByteArray load = kind == Batch::Load ? BatchBuilder::loadStatement() : QByteArray();
    const auto total = int(rows.rows->size());
    const auto build = [&](int from) {
        return std::async(std::launch::async, [&builder, from, total] {
            return builder.build(from, std::min(total, from + kImportBatchRows));
        });
    };
    std::future<QByteArray> next;
    if (total > 0) next = build(0);
    for (int from = 0; from < total; from += kImportBatchRows) {
        const int to = std::min(total, from + kImportBatchRows);
        const QByteArray batch = next.get();
        if (to < total) next = build(to);
        const quint64 written =
            kind == Batch::Load ? connection.loadLocal(load, batch) : connection.execute(batch);
        if (written != quint64(to - from))
            throw db::DbError(
                u"บันทึกข้อมูลเงินเดือนได้ %1 จาก %2 รายการ ไม่มีการบันทึกใด ๆ"_s.arg(written).arg(to - from));
        if (progress) progress(to);
    }
}
}  // namespace

QHash<QString, int> publishedWidths(db::Connection &connection) {
    QStringList texts;
    for (const QString &c : columns())
        if (!isAmount(c)) texts << c;
    texts << u"h_name"_s << u"h_position"_s;
    db::SqlText sql(connection);
    sql.lit(u"SELECT ").identList(texts).lit(u" FROM apr_horizontal LIMIT 0");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    QHash<QString, int> widths;
    for (const db::Field &f : q.fields())
        widths.insert(f.orgName.isEmpty() ? f.name : f.orgName, int(f.length));
    return widths;
}

std::optional<QString> wholeAmount(const QString &cell) {
    const std::optional<qlonglong> satang = wholeSatang(cell);
    if (!satang) return std::nullopt;
    return QString::number(*satang);
}

namespace {
// A number of the period as ASCII digits: Thai digits read as digits, spaces around dropped; empty
// when the text is not a number.
QString periodDigits(const QString &text) {
    QString digits = text.trimmed();
    for (QChar &c : digits) {
        if (c.unicode() >= 0x0E50 && c.unicode() <= 0x0E59) c = QChar(u'0' + (c.unicode() - 0x0E50));
        if (c.unicode() < u'0' || c.unicode() > u'9') return {};
    }
    return digits;
}
}  // namespace

QString twoDigitMonth(const QString &month) {
    const QString digits = periodDigits(month);
    if (digits.size() == 1) return u"0"_s + digits;
    if (digits.size() == 2) return digits;
    return month;
}

QString periodYear(const QString &year) {
    const QString digits = periodDigits(year);
    return digits.isEmpty() ? year : digits;
}

ImportOutcome importSlips(db::Connection &connection, const QList<SlipRow> &given, Repeat repeat,
                          const std::function<void(int inserted)> &progress) {
    ImportOutcome refused;
    PreparedRows rows;
    if (prepareRows(given, columnRules(publishedWidths(connection)), rows, refused)) return refused;
    const QList<QPair<QString, QString>> periods = periodsOf(rows);
    const bool periodRows = db::schemaVersion(connection) >= kPeriodRowsVersion;
    return db::inTransaction(connection, [&] {
        ImportOutcome out;
        if (periodRows) writePeriods(connection, periods);
        if (repeat == Repeat::Refuse) {
            out.present = periodsPresent(connection, periods, !periodRows);
            if (!out.present.isEmpty()) {
                out.result = ImportResult::PeriodPresent;
                return out;
            }
        }
        int loaded = 0;
        try {
            writeRows(connection, rows, Batch::Load, [&](int inserted) {
                loaded = inserted;
                if (progress) progress(inserted);
            });
        } catch (const db::DbError &e) {
            // Refused before its first row was written: the same rows go in as INSERTs instead.
            if (loaded > 0 || !db::Connection::localDataRefused(e)) throw;
            writeRows(connection, rows, Batch::Insert, progress);
        }
        // Rows left pending by an earlier import are normalised too, as they always were. Looked for
        // first: a load leaves none, and the update's scan would wait at the first row in "Y", which
        // may be one that another desk is publishing.
        db::Query pending(connection);
        pending.setSql(u"SELECT slip_id FROM slip_data WHERE chk_score='N' LIMIT 1"_s);
        pending.open();
        if (!pending.isEmpty()) connection.execute(normalisationStatement());
        out.rows = quint64(given.size());
        return out;
    });
}

quint64 normalisePending(db::Connection &connection) {
    return db::inTransaction(connection, [&] { return connection.execute(normalisationStatement()); });
}

QString importRefusal(const ImportOutcome &out) {
    const QString where =
        u"แผ่นงาน \"%1\" แถวที่ %2"_s.arg(slipSheetName()).arg(xls::WorkbookReader::sheetRow(out.badRow));
    if (out.badColumn.isEmpty()) return where + u" มีข้อมูลไม่ครบ 79 คอลัมน์ ไม่มีการนำเข้าข้อมูล"_s;
    const QString column = u" คอลัมน์ Column%1"_s.arg(columns().indexOf(out.badColumn) + 1);
    if (out.result == ImportResult::TooWide)
        return where + column +
               u": \"%1\" ยาว %2 ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ %3 ตัวอักษร ไม่มีการนำเข้าข้อมูล"_s.arg(out.badValue)
                   .arg(out.badValue.size())
                   .arg(out.width);
    return where + column +
           u": \"%1\" ไม่ใช่จำนวนเต็ม (จำนวนเงินเป็นสตางค์ ไม่มีทศนิยม) ไม่มีการนำเข้าข้อมูล"_s.arg(out.badValue.left(40));
}

}  // namespace salary
