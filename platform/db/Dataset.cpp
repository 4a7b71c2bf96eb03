#include "platform/db/Dataset.h"

#include <mysql.h>

#include <QCryptographicHash>
#include <QPointer>

#include "platform/core/ErrorReport.h"
#include "platform/core/Tis620.h"
#include "platform/db/ServerMessages.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {
QByteArray ident(const QString &name) {
    return '`' + Connection::encode(name).replace('`', "``") + '`';
}

bool isIntegerType(int type) {
    return type == MYSQL_TYPE_TINY || type == MYSQL_TYPE_SHORT || type == MYSQL_TYPE_LONG ||
           type == MYSQL_TYPE_LONGLONG || type == MYSQL_TYPE_INT24 || type == MYSQL_TYPE_YEAR;
}
bool isDecimalType(int type) {
    return type == MYSQL_TYPE_DECIMAL || type == MYSQL_TYPE_NEWDECIMAL || type == MYSQL_TYPE_FLOAT ||
           type == MYSQL_TYPE_DOUBLE;
}
bool isDateType(int type) {
    return type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE;
}
bool isDateTimeType(int type) {
    return type == MYSQL_TYPE_DATETIME || type == MYSQL_TYPE_TIMESTAMP;
}
bool isTimeType(int type) {
    return type == MYSQL_TYPE_TIME;
}
bool isBlobType(int type) {
    return type == MYSQL_TYPE_TINY_BLOB || type == MYSQL_TYPE_BLOB || type == MYSQL_TYPE_MEDIUM_BLOB ||
           type == MYSQL_TYPE_LONG_BLOB;
}
bool hasTypedValues(int type) {
    return isIntegerType(type) || isDecimalType(type) || isDateType(type) || isDateTimeType(type) ||
           isTimeType(type);
}

QDate parseDate(const QString &s) {
    return QDate::fromString(s.left(10), u"yyyy-MM-dd"_s);
}
QTime parseTime(const QString &s) {
    const QTime t = QTime::fromString(s, u"hh:mm:ss"_s);
    return t.isValid() ? t : QTime::fromString(s, u"hh:mm"_s);
}
QDateTime parseDateTime(const QString &s) {
    const QDateTime dt = QDateTime::fromString(s.left(19), u"yyyy-MM-dd hh:mm:ss"_s);
    if (dt.isValid()) return dt;
    const QDate d = parseDate(s);
    return d.isValid() && s.trimmed().size() == 10 ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QString rowGoneMessage() {
    return u"รายการนี้ถูกแก้ไขหรือลบจากเครื่องอื่นแล้ว จึงบันทึกไม่ได้ กรุณาเปิดรายการใหม่แล้วลองอีกครั้ง"_s;
}
}  // namespace

Dataset::Dataset(Connection &connection, QObject *parent) : Query(connection, parent) {}

Dataset::~Dataset() {
    if (master_) master_->details_.removeAll(this);
    for (Dataset *d : std::as_const(details_)) d->master_ = nullptr;
}

void Dataset::setWriteTable(const QString &table, const QStringList &keyColumns, const QString &alias) {
    table_ = table;
    keys_ = keyColumns;
    alias_ = alias;
    primaryKey_.clear();
}

QString Dataset::writeAlias() const {
    if (!alias_.isEmpty() || table_.isEmpty()) return alias_;
    // Undeclared: the table must appear under one alias only, or no column is written.
    QString found;
    for (const Field &f : fields_) {
        if (f.orgTable.compare(table_, Qt::CaseInsensitive) != 0) continue;
        if (found.isEmpty())
            found = f.table;
        else if (found.compare(f.table, Qt::CaseInsensitive) != 0)
            return {};
    }
    return found;
}

bool Dataset::isWritable(int column) const {
    if (column < 0 || column >= fields_.size() || table_.isEmpty()) return false;
    const Field &f = fields_.at(column);
    const QString alias = writeAlias();
    return !f.orgName.isEmpty() && !alias.isEmpty() && f.orgTable.compare(table_, Qt::CaseInsensitive) == 0 &&
           f.table.compare(alias, Qt::CaseInsensitive) == 0;
}

QList<int> Dataset::keyColumns() const {
    if (table_.isEmpty()) throw DbError(u"รายการนี้อ่านได้อย่างเดียว (ไม่ได้กำหนดตารางที่บันทึก)"_s);
    QStringList names = keys_;
    if (names.isEmpty()) {
        if (primaryKey_.isEmpty()) {
            const QVector<Row> rows = const_cast<Dataset *>(this)->fetch(
                "SHOW KEYS FROM " + ident(table_) + " WHERE Key_name = 'PRIMARY'", nullptr);
            // Column 4 is Column_name, rows come in the key's order.
            for (const Row &r : rows)
                if (r.size() > 4 && !r.isNull(4))
                    primaryKey_ << tis620::decode(r.bytes(4).data(), r.bytes(4).size());
        }
        names = primaryKey_;
    }
    if (names.isEmpty()) throw DbError(u"ตาราง %1 ไม่มีคีย์หลัก จึงบันทึกไม่ได้"_s.arg(table_));
    QList<int> columns;
    for (const QString &name : std::as_const(names)) {
        int found = -1;
        for (int c = 0; c < fields_.size() && found < 0; ++c)
            if (isWritable(c) && fields_.at(c).orgName.compare(name, Qt::CaseInsensitive) == 0) found = c;
        if (found < 0) throw DbError(u"ไม่พบคีย์ %1 ของตาราง %2 ในรายการ จึงบันทึกไม่ได้"_s.arg(name, table_));
        columns << found;
    }
    return columns;
}

QStringList Dataset::keyFields() const {
    QStringList names;
    for (int c : keyColumns()) names << fields_.at(c).name;
    return names;
}

void Dataset::setState(State s) {
    if (state_ == s) return;
    state_ = s;
    emit stateChanged(s);
}

void Dataset::dropPending() {
    pending_.clear();
    newRowValues_.clear();
    setState(State::Browse);
}

// What the user typed is written through the usual checks before the rows are read anew or
// dropped, never thrown away without a word; an error leaves it pending and the rows as they are.
void Dataset::settlePending() {
    if (state_ == State::Browse) return;
    if (isModified())
        post();
    else
        cancel();
}

void Dataset::open() {
    settlePending();
    dropPending();
    if (master_)
        setParam(detailField_, master_->current() >= 0 ? master_->fieldValue(masterField_) : QVariant());
    Query::open();
    emit reset();
    emit currentChanged(current());  // details follow through this
}

void Dataset::close() {
    settlePending();
    dropPending();
    Query::close();
    emit reset();
    emit currentChanged(-1);
}

void Dataset::refresh() {
    // A change the user made is written, never silently thrown away by a reopen.
    leaveRow();
    QVector<Value> key;
    QList<int> keys;
    if (current() >= 0 && !table_.isEmpty()) {
        try {
            keys = keyColumns();
        } catch (const DbError &) {
            keys.clear();  // read-only list: reopen at the top
        }
        for (int c : std::as_const(keys)) key << rows_.at(current_).at(c);
    }
    open();
    if (keys.isEmpty()) return;
    for (int r = 0; r < recordCount(); ++r) {
        bool same = true;
        for (qsizetype i = 0; i < keys.size() && same; ++i) same = rows_.at(r).at(keys.at(i)) == key.at(i);
        if (same) {
            setCurrent(r);
            break;
        }
    }
}

void Dataset::requireRow() const {
    if (current() < 0) throw DbError(u"ไม่มีรายการข้อมูลปัจจุบัน"_s);
}

void Dataset::append() {
    if (!isActive()) throw DbError(u"ยังไม่ได้เปิดรายการข้อมูล"_s);
    leaveRow();
    rows_.append(Row(fields_.size()));
    current_ = rows_.size() - 1;
    pending_.clear();
    newRowValues_.clear();
    // A detail row belongs to the master's current row from the start.
    if (master_ && master_->current() >= 0 && hasField(detailField_))
        newRowValues_.insert(fieldIndex(detailField_), master_->fieldValue(masterField_));
    setState(State::Insert);
    emit rowInserted(int(current_));
    emit currentChanged(int(current_));
}

void Dataset::edit() {
    if (state_ != State::Browse || current() < 0) return;
    setState(State::Edit);
}

void Dataset::requestEdit() {
    if (state_ != State::Browse) return;
    if (isEmpty())
        append();
    else
        edit();
}

namespace {
// A stored value read straight from its row's block.
QVariant typedBytes(const Field &f, QByteArrayView value) {
    if (f.binary) return value.toByteArray();
    if (isIntegerType(f.type)) {
        bool ok = false;
        const qlonglong n = value.trimmed().toLongLong(&ok);
        if (ok) return n;
    } else if (isDecimalType(f.type)) {
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        if (ok) return d;
    } else if (isDateType(f.type)) {
        const QDate d = parseDate(QString::fromLatin1(value));
        return d.isValid() ? QVariant(d) : QVariant();  // 0000-00-00 is no date
    } else if (isDateTimeType(f.type)) {
        const QDateTime dt = parseDateTime(QString::fromLatin1(value));
        return dt.isValid() ? QVariant(dt) : QVariant();
    } else if (isTimeType(f.type)) {
        const QTime t = parseTime(QString::fromLatin1(value));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    return tis620::decode(value.data(), value.size());
}
}  // namespace

QVariant Dataset::typed(const Field &f, const Value &value) {
    if (!value) return {};
    return typedBytes(f, QByteArrayView(*value));
}

QByteArray Dataset::valueLiteral(int column, const QVariant &value) const {
    const Field &f = fields_.at(column);
    if (value.isNull() || !value.isValid()) return QByteArrayLiteral("NULL");
    const bool isText = value.typeId() == QMetaType::QString;
    const QString s = isText ? value.toString().trimmed() : QString();
    const auto badValue = [&](const QString &what) {
        return DbError(u"ช่อง %1 ต้องเป็น%2 (\"%3\")"_s.arg(f.name, what, value.toString()));
    };
    if (isDateType(f.type) || isDateTimeType(f.type) || isTimeType(f.type)) {
        if (isText && s.isEmpty()) return QByteArrayLiteral("NULL");
        if (isTimeType(f.type)) {
            const QTime t = isText ? parseTime(s) : value.toTime();
            if (!t.isValid()) throw badValue(u"เวลาที่ถูกต้อง"_s);
            return '\'' + t.toString(u"hh:mm:ss"_s).toLatin1() + '\'';
        }
        QDateTime dt;
        if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().isValid() ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime();
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            dt = parseDateTime(s);
        if (!dt.isValid()) {
            // An empty date box hands over an invalid date: that is no date, not a wrong one.
            if (!isText) return QByteArrayLiteral("NULL");
            throw badValue(u"วันที่ที่ถูกต้อง"_s);
        }
        return '\'' +
               dt.toString(isDateType(f.type) ? u"yyyy-MM-dd"_s : u"yyyy-MM-dd hh:mm:ss"_s).toLatin1() + '\'';
    }
    if (f.numeric) {
        if (isText) {
            if (s.isEmpty()) return QByteArrayLiteral("NULL");
            if (!SqlText::isNumber(s)) throw badValue(u"ตัวเลข"_s);
            return s.toLatin1();
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) throw badValue(u"ตัวเลข"_s);
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? QByteArray::number(d, 'g', 17)
                   : value.toString().toLatin1();
    }
    return literal(value);
}

QVector<QByteArray> Dataset::storedKeyLiterals(int row, const QList<int> &keys) const {
    QVector<QByteArray> literals;
    for (int c : keys) {
        const Value v = rows_.at(row).at(c);
        literals << (v ? '\'' + connection_->escape(*v) + '\'' : QByteArray());
    }
    return literals;
}

QByteArray Dataset::whereKey(const QList<int> &keys, const QVector<QByteArray> &literals) const {
    QByteArray where;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (literals.at(i).isEmpty() || literals.at(i) == "NULL")
            throw DbError(u"รายการนี้ไม่มีค่าคีย์ %1 จึงบันทึกหรือลบไม่ได้"_s.arg(fields_.at(keys.at(i)).name));
        if (!where.isEmpty()) where += " AND ";
        where += ident(fields_.at(keys.at(i)).orgName) + " = " + literals.at(i);
    }
    return where;
}

void Dataset::rereadRow(int row, const QByteArray &where) {
    QList<int> columns;
    QByteArray sql = "SELECT ";
    for (int c = 0; c < fields_.size(); ++c) {
        if (!isWritable(c)) continue;
        if (!columns.isEmpty()) sql += ", ";
        sql += ident(fields_.at(c).orgName);
        columns.append(c);
    }
    sql += " FROM " + ident(table_) + " WHERE " + where;
    const QVector<Row> fresh = fetch(sql, nullptr);
    if (fresh.size() != 1) throw DbError(rowGoneMessage());
    for (qsizetype i = 0; i < columns.size(); ++i) rows_[row].set(columns.at(i), fresh.first().at(i));
}

void Dataset::setNewRowValue(const QString &name, const QVariant &value) {
    if (state_ != State::Insert) return;
    newRowValues_.insert(requireField(name), value);
    emit rowChanged(int(current_));
}

// What was typed becomes the row's shown value: the write has happened, whatever comes next.
void Dataset::keepPendingInRow() {
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        const QVariant &v = it.value();
        Value cell;
        if (v.isNull() || !v.isValid())
            cell = Value();
        else if (v.typeId() == QMetaType::QByteArray)
            cell = v.toByteArray();
        else if (v.typeId() == QMetaType::QDate)
            cell = v.toDate().toString(u"yyyy-MM-dd"_s).toLatin1();
        else if (v.typeId() == QMetaType::QDateTime)
            cell = v.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s).toLatin1();
        else if (v.typeId() == QMetaType::QTime)
            cell = v.toTime().toString(u"hh:mm:ss"_s).toLatin1();
        else  // a display value must not fail a row that is already written
            cell = tis620::encode(v.toString()).value_or(QByteArray());
        rows_[current_].set(it.key(), cell);
    }
}

void Dataset::post() {
    if (state_ == State::Browse) return;
    requireRow();
    // "The column still holds what was read", NULL-safe, against the bytes the server sent.
    const auto readCondition = [this](int column, const Value &read) -> QByteArray {
        const Field &f = fields_.at(column);
        QByteArray stored = ident(f.orgName);
        QByteArray value = read ? '\'' + connection_->escape(*read) + '\'' : QByteArrayLiteral("NULL");
        if (f.binary && isBlobType(f.type)) {
            // A picture is compared by its digest rather than sent back whole.
            stored = "MD5(" + stored + ")";
            if (read) value = '\'' + QCryptographicHash::hash(*read, QCryptographicHash::Md5).toHex() + '\'';
        } else if (f.type == MYSQL_TYPE_FLOAT || f.type == MYSQL_TYPE_DOUBLE) {
            // A binary number is sent as text shorter than its value (FLOAT 1.1 is 1.100000023...):
            // compared as that text, which is the same each time it is read.
            stored = "CONCAT(" + stored + ")";
        } else if (!f.binary && !hasTypedValues(f.type)) {
            // Text byte for byte: the column's collation takes "abc" for "ABC" and would hide another
            // desk's correction of case.
            stored = "CAST(" + stored + " AS BINARY)";
        }
        return stored + " <=> " + value;
    };
    if (beforePost_) beforePost_();
    const QList<int> keys = keyColumns();
    if (state_ == State::Insert)
        for (auto it = newRowValues_.cbegin(); it != newRowValues_.cend(); ++it)
            if (!pending_.contains(it.key())) pending_.insert(it.key(), it.value());
    QList<int> columns = pending_.keys();
    std::sort(columns.begin(), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(), [this](int c) { return !isWritable(c); }),
                  columns.end());
    // Every value is converted and checked before anything is sent.
    QHash<int, QByteArray> literals;
    for (int c : std::as_const(columns)) literals.insert(c, valueLiteral(c, pending_.value(c)));
    const Unposted before{generation_, int(current_), rows_.at(current_), pending_, newRowValues_, state_};

    QVector<QByteArray> newKey;
    if (state_ == State::Insert) {
        QByteArray names, values;
        for (int c : std::as_const(columns)) {
            if (!names.isEmpty()) {
                names += ", ";
                values += ", ";
            }
            names += ident(fields_.at(c).orgName);
            values += literals.value(c);
        }
        try {
            connection_->execute("INSERT INTO " + ident(table_) + " (" + names + ") VALUES (" + values + ")");
        } catch (const DbError &e) {
            if (e.outcomeUnknown()) forgetUnknownInsert();
            rethrowNamingField(e);
        }
        keepUntilCommit(before);
        const quint64 id = connection_->lastInsertId();
        // The row exists from here on: whatever fails below, saving again must not insert it twice.
        for (int c : keys) {
            if (literals.contains(c) && literals.value(c) != "NULL")
                newKey << literals.value(c);
            else if (id)
                newKey << QByteArray::number(id);
            else
                newKey << QByteArray();
        }
        keepPendingInRow();
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (!newKey.at(i).isEmpty() && newKey.at(i).at(0) != '\'')
                rows_[current_].set(keys.at(i), newKey.at(i));
    } else {
        const QVector<QByteArray> oldKey = storedKeyLiterals(int(current_), keys);
        const QByteArray where = whereKey(keys, oldKey);
        if (!columns.isEmpty()) {
            QByteArray set;
            for (int c : std::as_const(columns)) {
                if (!set.isEmpty()) set += ", ";
                set += ident(fields_.at(c).orgName) + " = " + literals.value(c);
            }
            const QByteArray update = "UPDATE " + ident(table_) + " SET " + set + " WHERE ";
            const auto write = [&](const QByteArray &condition) -> quint64 {
                try {
                    return connection_->execute(update + condition);
                } catch (const DbError &e) {
                    rethrowNamingField(e);
                }
            };
            // Other desks edit the same rows: the row is written only while it still holds what this
            // desk read, so their edit made meanwhile is never silently undone.
            const Row read = rows_.at(current_);
            QByteArray still = where;
            for (int c = 0; c < fields_.size(); ++c)
                if (isWritable(c)) still += " AND " + readCondition(c, read.at(c));
            bool elsewhere = false;
            {
                // The key must name exactly one row; anything else is undone and the edit stays pending.
                Transaction tx = connection_->transaction();
                quint64 matched = write(still);
                if (matched != 1) {
                    // Locked as it is read, so nothing changes between this look and a write by key.
                    // No row (or more than one): "row gone", the row left as it was shown.
                    rereadRow(int(current_), where + " FOR UPDATE");
                    bool same = true;
                    for (int c = 0; c < fields_.size() && same; ++c)
                        if (isWritable(c)) same = read.at(c) == rows_.at(current_).at(c);
                    // The row reads exactly as before: no other desk's edit is in the way, only a value
                    // that does not compare equal to itself as read (one the connection's character
                    // set cannot show, say).
                    if (same) matched = write(where);
                    elsewhere = !same;
                    if (!elsewhere && matched != 1) throw DbError(rowGoneMessage());
                }
                if (!elsewhere && !keys_.isEmpty()) {
                    // The values read pick out one row even where a key the form declares names more:
                    // such a key is refused as before, the write undone.
                    QVector<QByteArray> written;
                    for (qsizetype i = 0; i < keys.size(); ++i)
                        written << (literals.contains(keys.at(i)) ? literals.value(keys.at(i))
                                                                  : oldKey.at(i));
                    const QByteArray count =
                        "SELECT 1 FROM " + ident(table_) + " WHERE " + whereKey(keys, written);
                    if (fetch(count + " LIMIT 2", nullptr).size() != 1) throw DbError(rowGoneMessage());
                }
                if (!elsewhere) tx.commit();
            }
            if (elsewhere) {
                // The row now shows what is stored, with the user's typing still pending on top of
                // it: Save applies it again, against these values.
                emit rowChanged(int(current_));
                throw DbError(editedElsewhereMessage(), kEditedElsewhere);
            }
            keepUntilCommit(before);
        }
        for (qsizetype i = 0; i < keys.size(); ++i)
            newKey << (literals.contains(keys.at(i)) ? literals.value(keys.at(i)) : oldKey.at(i));
        keepPendingInRow();
    }
    pending_.clear();
    newRowValues_.clear();
    setState(State::Browse);
    emit rowChanged(int(current_));
    if (std::any_of(newKey.cbegin(), newKey.cend(), [](const QByteArray &k) { return k.isEmpty(); })) return;
    try {
        rereadRow(int(current_), whereKey(keys, newKey));
    } catch (const DbError &e) {
        throw DbError(u"บันทึกแล้ว แต่อ่านรายการที่บันทึกกลับมาไม่ได้: %1"_s.arg(e.message()), e.code());
    }
    emit rowChanged(int(current_));
}

// The new row may have been stored: the rows are read anew so that what the server holds is shown and
// Save cannot send the same row a second time.
void Dataset::forgetUnknownInsert() {
    cancel();
    try {
        open();
    } catch (const DbError &) {
        // Still unreachable: the list stays as it was, without the row that may not exist.
    }
}

void Dataset::keepUntilCommit(const Unposted &before) {
    if (!connection_->inTransaction()) return;
    QPointer<Dataset> self(this);
    connection_->onTransactionEnd([self, before](bool committed) {
        if (!committed && self) self->restore(before);
    });
}

// The write was undone with its transaction: the row is shown as it was before Save, still pending,
// so the user's typing is neither lost nor shown as saved. Rows read anew since then know nothing of it.
void Dataset::restore(const Unposted &before) {
    if (before.generation != generation_ || before.row >= rows_.size()) return;
    rows_[before.row] = before.cells;
    pending_ = before.pending;
    newRowValues_ = before.newRowValues;
    const bool moved = current_ != before.row;
    current_ = before.row;
    setState(before.state);
    emit rowChanged(before.row);
    if (moved) emit currentChanged(before.row);
}

void Dataset::setFieldCaption(const QString &name, const QString &caption) {
    captions_.insert(name.toLower(), caption);
}

void Dataset::rethrowNamingField(const DbError &error) const {
    if (error.column().isEmpty()) throw error;
    QString caption;
    for (const Field &f : fields_)
        if (f.orgName.compare(error.column(), Qt::CaseInsensitive) == 0 && isWritable(fieldIndex(f.name)))
            caption = captions_.value(f.name.toLower());
    if (caption.isEmpty()) throw error;
    throw DbError(refusalMessage(error.code(), {error.column(), error.value()}, caption), error.code(),
                  error.column(), error.value());
}

void Dataset::cancel() {
    if (state_ == State::Insert) {
        const int row = int(current_);
        rows_.removeAt(row);
        pending_.clear();
        newRowValues_.clear();
        current_ = std::max<qsizetype>(0, std::min<qsizetype>(row, rows_.size() - 1));
        setState(State::Browse);
        emit rowRemoved(row);
        emit currentChanged(current());
    } else if (state_ == State::Edit) {
        pending_.clear();
        setState(State::Browse);
        emit rowChanged(int(current_));
    }
}

void Dataset::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    requireRow();
    const QList<int> keys = keyColumns();
    const QByteArray where = whereKey(keys, storedKeyLiterals(int(current_), keys));
    {
        Transaction tx = connection_->transaction();
        const quint64 removed = connection_->execute("DELETE FROM " + ident(table_) + " WHERE " + where);
        if (removed != 1) throw DbError(rowGoneMessage());
        tx.commit();
    }
    const int row = int(current_);
    rows_.removeAt(row);
    pending_.clear();
    current_ = std::max<qsizetype>(0, std::min<qsizetype>(row, rows_.size() - 1));
    setState(State::Browse);
    emit rowRemoved(row);
    emit currentChanged(current());
}

void Dataset::leaveRow() {
    for (Dataset *d : std::as_const(details_)) d->leaveRow();
    if (state_ == State::Browse) return;
    if (pending_.isEmpty())
        cancel();
    else
        post();
}

void Dataset::setCurrent(int row) {
    if (row == current() || row < 0 || row >= recordCount()) return;
    const bool dropsNewRow = state_ == State::Insert && pending_.isEmpty() && current_ < row;
    leaveRow();
    if (dropsNewRow) --row;
    current_ = row;
    emit currentChanged(row);
}

void Dataset::setField(int column, const QVariant &value) {
    if (column < 0 || column >= fields_.size()) throw DbError(u"ไม่พบฟิลด์ลำดับที่ %1"_s.arg(column));
    // Typing into an empty list starts a new row rather than being lost.
    if (current() < 0 && isActive()) append();
    requireRow();
    if (state_ == State::Browse) edit();
    pending_.insert(column, value);
    emit rowChanged(int(current_));
}

void Dataset::setField(const QString &name, const QVariant &value) {
    setField(requireField(name), value);
}

QVariant Dataset::fieldValue(int row, int column) const {
    if (row == current() && (pending_.contains(column) || newRowValues_.contains(column))) {
        const QVariant v = pending_.contains(column) ? pending_.value(column) : newRowValues_.value(column);
        const Field &f = fields_.at(column);
        if (v.typeId() != QMetaType::QString || f.binary) return v;
        // Typed text goes through the same conversion as a stored value, so forms see one type.
        const QString s = v.toString();
        if (!hasTypedValues(f.type)) return v;
        if (s.trimmed().isEmpty()) return {};
        const std::optional<QByteArray> bytes = tis620::encode(s.trimmed());
        const QVariant t = bytes ? typed(f, *bytes) : QVariant();
        // What does not convert stays as typed, so saving can name the field.
        return t.isNull() || t.typeId() == QMetaType::QString ? v : t;
    }
    const Row &r = rows_.at(row);
    return r.isNull(column) ? QVariant() : typedBytes(fields_.at(column), r.bytes(column));
}

QVariant Dataset::fieldValue(const QString &name) const {
    requireRow();
    return fieldValue(current(), requireField(name));
}

QString Dataset::fieldText(int row, int column) const {
    if (row == current() && (pending_.contains(column) || newRowValues_.contains(column))) {
        const QVariant v = pending_.contains(column) ? pending_.value(column) : newRowValues_.value(column);
        if (v.typeId() == QMetaType::QByteArray) return {};
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(u"yyyy-MM-dd"_s);
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
        if (v.typeId() == QMetaType::QTime) return v.toTime().toString(u"hh:mm:ss"_s);
        return v.toString();
    }
    return text(row, column);
}

QString Dataset::fieldText(const QString &name) const {
    requireRow();
    return fieldText(current(), requireField(name));
}

void Dataset::linkTo(Dataset *master, const QString &masterField, const QString &detailField) {
    if (master_) master_->details_.removeAll(this);
    disconnect(masterLink_);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master_) {
        master_->details_.append(this);
        masterLink_ = connect(master_, &Dataset::currentChanged, this, [this] { followMaster(); });
    }
}

void Dataset::followMaster() {
    // Called from the master's signal: nothing may be thrown back through it.
    core::reportingErrors([this] {
        if (isActive()) open();
    });
}

}  // namespace db
