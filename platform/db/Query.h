#pragma once
// A statement on the connection with named parameters (:name), and the rows it returned.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace db {

struct Field {
    QString name;      // as selected (alias)
    QString orgName;   // the column in its table
    QString table;     // alias of the table in the statement
    QString orgTable;  // the table itself; empty for computed columns
    int type = 0;      // enum_field_types
    unsigned int flags = 0;
    unsigned long length = 0;  // the column's width in bytes (characters for tis620)
    unsigned int decimals = 0;
    bool binary = false;  // BLOB/BINARY data: handed over as bytes, never decoded
    bool numeric = false;
    bool primaryKey() const;
    bool autoIncrement() const;
};

using Value = std::optional<QByteArray>;  // raw bytes as the server sent them; nullopt is NULL

// The cells of one row in a single block: their count, the end of each cell's bytes (the top bit
// marks NULL), then the bytes. One allocation per row rather than one per cell keeps a large list
// near the size the server sent.
class Row {
public:
    Row() = default;
    explicit Row(qsizetype columns);  // every cell NULL
    // A row as the client library hands it over: `cells[i]` nullptr is NULL.
    Row(qsizetype columns, const char *const *cells, const unsigned long *lengths);

    qsizetype size() const { return block_.isEmpty() ? 0 : word(0); }
    bool isNull(qsizetype column) const { return word(column + 1) & kNull; }
    // The cell's bytes inside the block (empty for NULL); valid while the row is not changed.
    QByteArrayView bytes(qsizetype column) const;
    Value at(qsizetype column) const;
    void set(qsizetype column, const Value &value);
    friend bool operator==(const Row &a, const Row &b) { return a.block_ == b.block_; }

private:
    static constexpr quint32 kNull = 0x80000000u;
    quint32 word(qsizetype i) const {
        quint32 w;
        std::memcpy(&w, block_.constData() + i * 4, 4);
        return w;
    }
    qsizetype start(qsizetype column) const { return column == 0 ? 0 : word(column) & ~kNull; }
    qsizetype dataOffset() const { return (size() + 1) * 4; }
    QByteArray block_;
};

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection &connection, QObject *parent = nullptr);

    Connection &connection() const { return *connection_; }

    void setSql(const QString &sql);
    void setSql(const SqlText &sql);  // already escaped; not scanned for parameters
    QString sql() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return params_.value(name); }
    // The statement as sent: parameters replaced by escaped literals.
    QByteArray boundSql() const;

    void open();  // runs a SELECT and keeps its rows; the first row is current
    void close();
    bool isActive() const { return active_; }
    quint64 exec();  // runs any other statement; returns affected rows
    quint64 lastInsertId() const { return lastInsertId_; }

    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    void first() { current_ = 0; }
    void next() {
        if (current_ < rows_.size()) ++current_;
    }
    bool eof() const { return current_ >= rows_.size(); }
    int recNo() const { return int(current_); }
    void setRecNo(int row) { current_ = row; }

    const QVector<Field> &fields() const { return fields_; }
    int fieldIndex(const QString &name) const;  // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Values of the current row by field name; NULL reads as empty / 0 / invalid.
    bool isNull(const QString &name) const;
    QString asString(const QString &name) const;
    qlonglong asInt(const QString &name) const;
    double asFloat(const QString &name) const;
    QDate asDate(const QString &name) const;
    QTime asTime(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;
    QByteArray asBytes(const QString &name) const;

    // By row and column, for models and datasets.
    Value value(int row, int column) const { return rows_.at(row).at(column); }
    bool isNull(int row, int column) const { return rows_.at(row).isNull(column); }
    QString text(int row, int column) const;

    static QString decodeText(const Field &field, const Value &value);
    static QString decodeText(const Field &field, QByteArrayView bytes);

signals:
    void opened();
    void closed();

protected:
    int requireField(const QString &name) const;
    int currentColumn(const QString &name) const;  // requireField, on a current row
    Value currentValue(const QString &name) const;
    // The rows of sql (and its fields, when asked); used by open() and to re-read single rows.
    // Throws, leaving `fields` as it was, when the statement fails, also part-way through its rows.
    QVector<Row> fetch(const QByteArray &sql, QVector<Field> *fields);
    QByteArray literal(const QVariant &value) const;

    Connection *connection_;
    QString sql_;
    std::optional<QByteArray> rawSql_;
    QHash<QString, QVariant> params_;
    QVector<Field> fields_;
    QVector<Row> rows_;
    qsizetype current_ = 0;
    bool active_ = false;
    quint64 lastInsertId_ = 0;
    quint64 generation_ = 0;  // counts the times the rows were read anew or dropped
};

}  // namespace db
