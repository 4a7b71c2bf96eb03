#include "platform/db/Dataset.h"

#include "platform/core/Tis620.h"

#include <QRegularExpression>

#include <mysql.h>

using namespace Qt::StringLiterals;

namespace db {

namespace {
QByteArray ident(const QString &name) { return '`' + Connection::encode(name).replace('`', "``") + '`'; }

bool isDateType(int type) {
    return type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_DATETIME || type == MYSQL_TYPE_TIMESTAMP ||
           type == MYSQL_TYPE_TIME || type == MYSQL_TYPE_NEWDATE;
}
}  // namespace

Dataset::Dataset(Connection &connection, QObject *parent) : Query(connection, parent) {}

Dataset::~Dataset() {
    if (master_) master_->details_.removeAll(this);
    for (Dataset *d : std::as_const(details_)) d->master_ = nullptr;
}

void Dataset::setWriteTable(const QString &table, const QString &keyField) {
    table_ = table;
    key_ = keyField;
    primaryKey_.clear();
}

QString Dataset::writeTable() const {
    if (!table_.isEmpty()) return table_;
    // The first table named after FROM.
    static const QRegularExpression from(u"\\bfrom\\s+`?([A-Za-z0-9_$]+)`?"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Dataset::keyField() const {
    if (!key_.isEmpty()) return key_;
    const QString table = writeTable();
    for (const Field &f : fields_)
        if (f.primaryKey() && f.orgTable.compare(table, Qt::CaseInsensitive) == 0) return f.name;
    // A join does not always flag the key in the result: ask the table.
    if (primaryKey_.isEmpty() && !table.isEmpty()) {
        const QVector<Row> keys = const_cast<Dataset *>(this)->fetch(
            "SHOW KEYS FROM " + ident(table) + " WHERE Key_name = 'PRIMARY'", nullptr);
        if (keys.size() == 1 && keys.first().size() > 4 && keys.first().at(4))
            primaryKey_ = tis620::decode(*keys.first().at(4));
    }
    for (const Field &f : fields_)
        if (f.orgName.compare(primaryKey_, Qt::CaseInsensitive) == 0 &&
            f.orgTable.compare(table, Qt::CaseInsensitive) == 0)
            return f.name;
    return {};
}

int Dataset::keyColumn() const {
    const QString key = keyField();
    const int column = key.isEmpty() ? -1 : fieldIndex(key);
    if (column < 0) throw DbError(u"ไม่พบคีย์ของตาราง %1 ในรายการ จึงบันทึกไม่ได้"_s.arg(writeTable()));
    return column;
}

bool Dataset::isWritable(int column) const {
    if (column < 0 || column >= fields_.size()) return false;
    const Field &f = fields_.at(column);
    return !f.orgName.isEmpty() && f.orgTable.compare(writeTable(), Qt::CaseInsensitive) == 0;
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

void Dataset::open() {
    dropPending();
    if (master_) setParam(detailField_, master_->current() >= 0 ? master_->fieldValue(masterField_) : QVariant());
    Query::open();
    emit reset();
    emit currentChanged(current());  // details follow through this
}

void Dataset::close() {
    dropPending();
    Query::close();
    emit reset();
    emit currentChanged(-1);
}

void Dataset::refresh() {
    QByteArray key;
    const int keyCol = current() >= 0 ? fieldIndex(keyField()) : -1;
    if (keyCol >= 0 && rows_.at(current_).at(keyCol)) key = *rows_.at(current_).at(keyCol);
    open();
    if (keyCol < 0) return;
    for (int r = 0; r < recordCount(); ++r) {
        if (rows_.at(r).at(keyCol) == key) {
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

QByteArray Dataset::valueLiteral(int column, const QVariant &value) const {
    const Field &f = fields_.at(column);
    if (value.isNull() || !value.isValid()) return QByteArrayLiteral("NULL");
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if ((f.numeric || isDateType(f.type)) && s.isEmpty()) return QByteArrayLiteral("NULL");
        if (f.numeric) {
            if (!SqlText::isNumber(s)) throw DbError(u"ช่อง %1 ต้องเป็นตัวเลข (\"%2\")"_s.arg(f.name, s));
            return s.toLatin1();
        }
    }
    return literal(value);
}

void Dataset::rereadRow(int row, const QByteArray &keyLiteral) {
    QList<int> columns;
    QByteArray sql = "SELECT ";
    for (int c = 0; c < fields_.size(); ++c) {
        if (!isWritable(c)) continue;
        if (!columns.isEmpty()) sql += ", ";
        sql += ident(fields_.at(c).orgName);
        columns.append(c);
    }
    sql += " FROM " + ident(writeTable()) + " WHERE " + ident(fields_.at(keyColumn()).orgName) + " = " + keyLiteral;
    const QVector<Row> fresh = fetch(sql, nullptr);
    if (fresh.isEmpty()) return;
    for (qsizetype i = 0; i < columns.size(); ++i) rows_[row][columns.at(i)] = fresh.first().at(i);
}

void Dataset::setNewRowValue(const QString &name, const QVariant &value) {
    if (state_ != State::Insert) return;
    newRowValues_.insert(requireField(name), value);
    emit rowChanged(int(current_));
}

void Dataset::post() {
    if (state_ == State::Browse) return;
    requireRow();
    emit aboutToPost();
    const QString table = writeTable();
    if (table.isEmpty()) throw DbError(u"ไม่ทราบตารางที่จะบันทึก"_s);
    const int keyCol = keyColumn();
    if (state_ == State::Insert)
        for (auto it = newRowValues_.cbegin(); it != newRowValues_.cend(); ++it)
            if (!pending_.contains(it.key())) pending_.insert(it.key(), it.value());
    QList<int> columns = pending_.keys();
    std::sort(columns.begin(), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(), [this](int c) { return !isWritable(c); }),
                  columns.end());

    QByteArray keyLiteral;
    if (state_ == State::Insert) {
        QByteArray names, values;
        for (int c : std::as_const(columns)) {
            if (!names.isEmpty()) {
                names += ", ";
                values += ", ";
            }
            names += ident(fields_.at(c).orgName);
            values += valueLiteral(c, pending_.value(c));
        }
        connection_->execute("INSERT INTO " + ident(table) + " (" + names + ") VALUES (" + values + ")");
        const quint64 id = connection_->lastInsertId();
        keyLiteral = id ? QByteArray::number(id) : valueLiteral(keyCol, pending_.value(keyCol));
    } else {
        const Value &oldKey = rows_.at(current_).at(keyCol);
        if (!oldKey) throw DbError(u"รายการนี้ไม่มีค่าคีย์ จึงบันทึกไม่ได้"_s);
        if (!columns.isEmpty()) {
            QByteArray set;
            for (int c : std::as_const(columns)) {
                if (!set.isEmpty()) set += ", ";
                set += ident(fields_.at(c).orgName) + " = " + valueLiteral(c, pending_.value(c));
            }
            connection_->execute("UPDATE " + ident(table) + " SET " + set + " WHERE " +
                                 ident(fields_.at(keyCol).orgName) + " = '" + connection_->escape(*oldKey) + "'");
        }
        keyLiteral = pending_.contains(keyCol) ? valueLiteral(keyCol, pending_.value(keyCol))
                                               : '\'' + connection_->escape(*oldKey) + '\'';
    }
    // Joined or computed columns of the row cannot be re-read from the table: keep what was typed.
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (isWritable(it.key())) continue;
        const QVariant &v = it.value();
        if (v.isNull())
            rows_[current_][it.key()] = Value();
        else if (v.typeId() == QMetaType::QByteArray)
            rows_[current_][it.key()] = v.toByteArray();
        else  // the row is already written: a display value must not fail it now
            rows_[current_][it.key()] = tis620::encode(v.toString()).value_or(QByteArray());
    }
    rereadRow(int(current_), keyLiteral);
    pending_.clear();
    newRowValues_.clear();
    setState(State::Browse);
    emit rowChanged(int(current_));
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
    const Value &key = rows_.at(current_).at(keyColumn());
    if (!key) throw DbError(u"รายการนี้ไม่มีค่าคีย์ จึงลบไม่ได้"_s);
    connection_->execute("DELETE FROM " + ident(writeTable()) + " WHERE " + ident(fields_.at(keyColumn()).orgName) +
                         " = '" + connection_->escape(*key) + "'");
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
    requireRow();
    if (state_ == State::Browse) edit();
    pending_.insert(column, value);
    emit rowChanged(int(current_));
}

void Dataset::setField(const QString &name, const QVariant &value) { setField(requireField(name), value); }

QVariant Dataset::fieldValue(int row, int column) const {
    if (row == current() && pending_.contains(column)) return pending_.value(column);
    if (row == current() && newRowValues_.contains(column)) return newRowValues_.value(column);
    const Value &v = rows_.at(row).at(column);
    if (!v) return {};
    if (fields_.at(column).binary) return *v;
    return tis620::decode(*v);
}

QVariant Dataset::fieldValue(const QString &name) const {
    requireRow();
    return fieldValue(current(), requireField(name));
}

QString Dataset::fieldText(int row, int column) const {
    if (row == current() && (pending_.contains(column) || newRowValues_.contains(column))) {
        const QVariant v = fieldValue(row, column);
        return v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
    }
    return text(row, column);
}

QString Dataset::fieldText(const QString &name) const {
    requireRow();
    return fieldText(current(), requireField(name));
}

void Dataset::linkTo(Dataset *master, const QString &masterField, const QString &detailField) {
    if (master_) master_->details_.removeAll(this);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master_) {
        master_->details_.append(this);
        connect(master_, &Dataset::currentChanged, this, [this] { followMaster(); });
    }
}

void Dataset::followMaster() {
    if (isActive()) open();
}

}  // namespace db
