/*
 * Implements the Field flag tests, the single-block Row, and Query's binding, fetching and typed
 * reading. boundSql scans the text for :name outside quotes and comments and puts in the literal
 * of each parameter. open() sends the result through fetch, which streams the server's rows
 * through takeRows into one Row block each, then makes row 0 current. The as* readers go through
 * currentValue and currentColumn, so they need both the field and a current row. Text is decoded
 * from tis620 unless the field is binary.
 */
#include "platform/db/Query.h"

#include <mysql.h>

#include "platform/core/Tis620.h"

using namespace Qt::StringLiterals;

namespace db {

bool Field::primaryKey() const {
    return flags & PRI_KEY_FLAG;
}
bool Field::autoIncrement() const {
    return flags & AUTO_INCREMENT_FLAG;
}

Row::Row(qsizetype columns) {
    // Header only: word 0 holds the count and each later word is kNull with end 0, so every cell
    // is NULL and empty. For example, 2 columns give 12 bytes.
    block_.resize((columns + 1) * 4);
    const quint32 count = quint32(columns), null = kNull;
    std::memcpy(block_.data(), &count, 4);
    for (qsizetype i = 1; i <= columns; ++i) std::memcpy(block_.data() + i * 4, &null, 4);
}

// Layout example: cells "ab", NULL, "c" give the words 3, 2, kNull|2, 3, followed by the data
// "abc" at offset 16.
Row::Row(qsizetype columns, const char *const *cells, const unsigned long *lengths) {
    const qsizetype head = (columns + 1) * 4;
    qsizetype total = head;
    for (qsizetype i = 0; i < columns; ++i) total += qsizetype(lengths[i]);
    block_ = QByteArray(total, Qt::Uninitialized);
    char *out = block_.data();
    const quint32 count = quint32(columns);
    std::memcpy(out, &count, 4);
    quint32 end = 0;
    for (qsizetype i = 0; i < columns; ++i) {
        // A NULL cell carries the previous cell's end, so the next cell's start (its end with
        // kNull masked off) stays right.
        quint32 w = kNull | end;
        if (cells[i]) {
            std::memcpy(out + head + end, cells[i], lengths[i]);
            end += quint32(lengths[i]);
            w = end;
        }
        std::memcpy(out + (i + 1) * 4, &w, 4);
    }
}

QByteArrayView Row::bytes(qsizetype column) const {
    const qsizetype from = start(column);
    // The length is this cell's end minus its start; a NULL cell ends where it starts, so its view
    // is empty.
    return QByteArrayView(block_.constData() + dataOffset() + from, (word(column + 1) & ~kNull) - from);
}

Value Row::at(qsizetype column) const {
    if (isNull(column)) return std::nullopt;
    return bytes(column).toByteArray();
}

// Rebuilds the block: header and the bytes before the cell, then the new bytes, then the bytes
// after it. Setting "xyz" over "ab" in the example above gives a delta of 1, and the words become
// 3, 3, kNull|3, 4.
void Row::set(qsizetype column, const Value &value) {
    const qsizetype head = dataOffset(), from = start(column);
    const qsizetype oldLength = (word(column + 1) & ~kNull) - from;
    const qsizetype newLength = value ? value->size() : 0;
    const qsizetype delta = newLength - oldLength;
    QByteArray block(block_.size() + delta, Qt::Uninitialized);
    char *out = block.data();
    // This also copies the header words; those from this column on are rewritten below.
    std::memcpy(out, block_.constData(), head + from);
    if (newLength) std::memcpy(out + head + from, value->constData(), newLength);
    std::memcpy(out + head + from + newLength, block_.constData() + head + from + oldLength,
                block_.size() - head - from - oldLength);
    for (qsizetype c = column; c < size(); ++c) {
        quint32 w = word(c + 1);
        w = (w & kNull) | quint32((w & ~kNull) + delta);
        // Only the changed cell's NULL bit follows the new value; later cells keep their own bits
        // and are only shifted.
        if (c == column) w = value ? (w & ~kNull) : (w | kNull);
        std::memcpy(out + (c + 1) * 4, &w, 4);
    }
    block_ = std::move(block);
}

Query::Query(Connection &connection, QObject *parent) : QObject(parent), connection_(&connection) {}

void Query::setSql(const QString &sql) {
    sql_ = sql;
    // Dropping the raw text makes boundSql scan this new text instead of sending the old bytes.
    rawSql_.reset();
}

void Query::setSql(const SqlText &sql) {
    rawSql_ = sql.text();
    // sql_ is only for sql(); boundSql sends the raw bytes untouched, with no parameter
    // substitution.
    sql_ = tis620::decode(sql.text());
}

QString Query::sql() const {
    return sql_;
}

void Query::setParam(const QString &name, const QVariant &value) {
    params_.insert(name, value);
}

QByteArray Query::literal(const QVariant &value) const {
    if (!value.isValid() || value.isNull()) return QByteArrayLiteral("NULL");
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Integers go out as unquoted decimal text.
            return value.toString().toLatin1();
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits let a double read back to the same value; 0.1 is sent as
            // 0.10000000000000001.
            return QByteArray::number(value.toDouble(), 'g', 17);
        case QMetaType::Bool:
            return value.toBool() ? "1" : "0";
        // An invalid date or time is no value: NULL, never '' or a zero date.
        case QMetaType::QDate:
            if (!value.toDate().isValid()) return QByteArrayLiteral("NULL");
            return '\'' + value.toDate().toString(u"yyyy-MM-dd"_s).toLatin1() + '\'';
        case QMetaType::QTime:
            if (!value.toTime().isValid()) return QByteArrayLiteral("NULL");
            return '\'' + value.toTime().toString(u"hh:mm:ss"_s).toLatin1() + '\'';
        case QMetaType::QDateTime:
            if (!value.toDateTime().isValid()) return QByteArrayLiteral("NULL");
            return '\'' + value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s).toLatin1() + '\'';
        case QMetaType::QByteArray:
            // Bytes are escaped as they are, with no character-set encoding.
            return '\'' + connection_->escape(value.toByteArray()) + '\'';
        default:
            // Every other type goes out as text, encoded for the connection, escaped and quoted.
            return '\'' + connection_->escape(Connection::encode(value.toString())) + '\'';
    }
}

namespace {
bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
}  // namespace

QByteArray Query::boundSql() const {
    if (rawSql_) return *rawSql_;
    QByteArray out;
    const QString &s = sql_;
    qsizetype start = 0;  // first character not yet copied
    // Everything between parameters, quoted text and comments included, goes out through flush, so
    // only the parameter positions change.
    auto flush = [&](qsizetype upTo) {
        out += Connection::encode(s.mid(start, upTo - start));
        start = upTo;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Skip a quoted string or name; a doubled quote or a backslash escape stays inside.
            for (++i; i < s.size(); ++i) {
                // A backslash hides the next character inside quotes, but not inside a backtick
                // name.
                if (s.at(i) == u'\\' && c != u'`') {
                    ++i;
                } else if (s.at(i) == c) {
                    // A doubled quote is an escaped quote and stays inside the string.
                    if (i + 1 < s.size() && s.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'#' || (c == u'-' && s.mid(i, 3) == u"-- "_s)) {
            while (i < s.size() && s.at(i) != u'\n') ++i;
        } else if (c == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(u"*/"_s, i + 2);
            // An unclosed comment runs to the end of the text.
            i = end < 0 ? s.size() : end + 1;
        } else if (c == u':' && i + 1 < s.size() && identStart(s.at(i + 1)) &&
                   (i == 0 || (!identChar(s.at(i - 1)) && s.at(i - 1) != u':'))) {
            // Reached only for a colon followed by a letter or _ and not preceded by an identifier
            // character or another colon. In "id = :id" the name is "id", while "a:b" and "::x"
            // are left alone.
            qsizetype j = i + 1;
            while (j < s.size() && identChar(s.at(j))) ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            // A missing parameter throws before anything is sent.
            if (!params_.contains(name)) throw DbError(u"ไม่ได้กำหนดค่าของพารามิเตอร์ :%1"_s.arg(name));
            flush(i);
            out += literal(params_.value(name));
            start = j;
            // The loop's ++i then resumes right after the name.
            i = j - 1;
        }
    }
    flush(s.size());
    return out;
}

namespace {
struct FetchTarget {
    bool wantFields;
    QVector<Field> fields;
    QVector<Row> rows;
};

// The rows arrive as the server sends them and each is copied once into its own block; an error
// that ends them early is thrown by Connection::run after this returns.
void takeRows(void *context, MYSQL_RES *res, MYSQL *) {
    auto *t = static_cast<FetchTarget *>(context);
    // A statement that gives no result set cannot be read as rows.
    if (!res) throw DbError(u"คำสั่งนี้ไม่ได้คืนรายการข้อมูล"_s);
    const unsigned int n = mysql_num_fields(res);
    if (t->wantFields) {
        const MYSQL_FIELD *fs = mysql_fetch_fields(res);
        for (unsigned int i = 0; i < n; ++i) {
            Field f;
            f.name = tis620::decode(fs[i].name, fs[i].name_length);
            f.orgName = tis620::decode(fs[i].org_name, fs[i].org_name_length);
            f.table = tis620::decode(fs[i].table, fs[i].table_length);
            f.orgTable = tis620::decode(fs[i].org_table, fs[i].org_table_length);
            f.type = fs[i].type;
            f.flags = fs[i].flags;
            f.length = fs[i].length;
            f.decimals = fs[i].decimals;
            // Charset 63 is binary, but numeric, date and time columns report it too, so only the
            // other types count as binary data.
            f.binary = fs[i].charsetnr == 63 && !IS_NUM(fs[i].type) && fs[i].type != MYSQL_TYPE_DATE &&
                       fs[i].type != MYSQL_TYPE_DATETIME && fs[i].type != MYSQL_TYPE_TIME &&
                       fs[i].type != MYSQL_TYPE_TIMESTAMP && fs[i].type != MYSQL_TYPE_NEWDATE;
            f.numeric = IS_NUM(fs[i].type);
            t->fields.append(f);
        }
    }
    while (MYSQL_ROW r = mysql_fetch_row(res)) t->rows.append(Row(n, r, mysql_fetch_lengths(res)));
}
}  // namespace

// The fields are moved out only after run returns, so a failure leaves *fields as it was.
QVector<Row> Query::fetch(const QByteArray &sql, QVector<Field> *fields) {
    FetchTarget target{fields != nullptr, {}, {}};
    connection_->run(sql, true, &takeRows, &target, Connection::Rows::Streamed);
    if (fields) *fields = std::move(target.fields);
    return std::move(target.rows);
}

void Query::open() {
    // Closing first means a failing fetch leaves the query inactive and empty, not showing the old
    // rows.
    close();
    rows_ = fetch(boundSql(), &fields_);
    // close() already counted the drop; this counts the new read, so any number kept from before
    // no longer matches.
    ++generation_;
    current_ = 0;
    active_ = true;
    emit opened();
}

void Query::close() {
    const bool was = active_;
    active_ = false;
    rows_.clear();
    fields_.clear();
    ++generation_;
    current_ = 0;
    if (was) emit closed();
}

quint64 Query::exec() {
    const quint64 affected = connection_->execute(boundSql());
    // Read right after the statement, while the connection still reports this statement's id.
    lastInsertId_ = connection_->lastInsertId();
    return affected;
}

int Query::fieldIndex(const QString &name) const {
    // Matching ignores case, and with duplicate names the first field wins.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int Query::requireField(const QString &name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(u"ไม่พบฟิลด์ '%1'"_s.arg(name));
    return i;
}

int Query::currentColumn(const QString &name) const {
    const int column = requireField(name);
    if (eof()) throw DbError(u"ไม่มีรายการข้อมูลปัจจุบัน"_s);
    return column;
}

Value Query::currentValue(const QString &name) const {
    return rows_.at(current_).at(currentColumn(name));
}

QString Query::decodeText(const Field &field, const Value &value) {
    if (!value) return {};
    return decodeText(field, QByteArrayView(*value));
}

// Straight from the row's block into a string of the right size: no copy of the bytes first.
QString Query::decodeText(const Field &field, QByteArrayView bytes) {
    // Binary data maps one byte to one character, so it is never decoded as tis620.
    return field.binary ? QString::fromLatin1(bytes) : tis620::decode(bytes.data(), bytes.size());
}

QString Query::text(int row, int column) const {
    const Row &r = rows_.at(row);
    if (r.isNull(column)) return {};
    return decodeText(fields_.at(column), r.bytes(column));
}

bool Query::isNull(const QString &name) const {
    return rows_.at(current_).isNull(currentColumn(name));
}

QString Query::asString(const QString &name) const {
    return text(int(current_), currentColumn(name));
}

qlonglong Query::asInt(const QString &name) const {
    const Value v = currentValue(name);
    if (!v) return 0;
    bool ok = false;
    // Integer text is tried first; other numeric text is rounded, so "12.5" gives 13 and "abc"
    // throws.
    const qlonglong n = v->trimmed().toLongLong(&ok);
    if (ok) return n;
    const double d = v->trimmed().toDouble(&ok);
    if (ok) return qRound64(d);
    throw DbError(u"ค่า '%1' ของฟิลด์ %2 ไม่ใช่จำนวนเต็ม"_s.arg(tis620::decode(*v), name));
}

double Query::asFloat(const QString &name) const {
    const Value v = currentValue(name);
    if (!v) return 0;
    bool ok = false;
    const double d = v->trimmed().toDouble(&ok);
    if (!ok) throw DbError(u"ค่า '%1' ของฟิลด์ %2 ไม่ใช่ตัวเลข"_s.arg(tis620::decode(*v), name));
    return d;
}

QDate Query::asDate(const QString &name) const {
    const Value v = currentValue(name);
    if (!v) return {};
    // Only the first 10 characters are read, so a date-time gives its date; text that is no valid
    // yyyy-MM-dd date, a zero date included, gives an invalid QDate.
    return QDate::fromString(QString::fromLatin1(v->left(10)), u"yyyy-MM-dd"_s);
}

QTime Query::asTime(const QString &name) const {
    const Value v = currentValue(name);
    if (!v) return {};
    QString s = QString::fromLatin1(*v);
    // A value longer than 8 characters keeps its last 8, the time part of a date-time.
    if (s.size() > 8) s = s.right(8).trimmed();  // a datetime: keep the time
    QTime t = QTime::fromString(s, u"hh:mm:ss"_s);
    // The fallback reads values that have no seconds, such as "09:30".
    return t.isValid() ? t : QTime::fromString(s, u"hh:mm"_s);
}

QDateTime Query::asDateTime(const QString &name) const {
    const Value v = currentValue(name);
    if (!v) return {};
    const QString s = QString::fromLatin1(v->left(19));
    QDateTime dt = QDateTime::fromString(s, u"yyyy-MM-dd hh:mm:ss"_s);
    // Text without a valid time part, such as a plain yyyy-MM-dd date, becomes that date at
    // midnight.
    return dt.isValid() ? dt : QDateTime(QDate::fromString(s.left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
}

QByteArray Query::asBytes(const QString &name) const {
    const Value v = currentValue(name);
    return v ? *v : QByteArray();
}

}  // namespace db
