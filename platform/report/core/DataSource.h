#pragma once
// The rows a report prints: field names, a row count, the text of a cell and, for pictures, its raw
// bytes. The engine reads nothing else, so a query, a table in memory or a test fixture all serve.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Empty for NULL.
    virtual QString text(int row, int column) const = 0;
    // nullopt for NULL.
    virtual std::optional<QByteArray> bytes(int row, int column) const = 0;
    // Case-insensitive, as the database treats column names; -1 when absent.
    virtual int fieldIndex(const QString &name) const;
};

// Rows held in memory: for reports built from values a form computes, and for tests.
class MemoryData : public DataSource {
public:
    MemoryData() = default;
    explicit MemoryData(QStringList fields) : fields_(std::move(fields)) {}
    MemoryData(QStringList fields, const QVector<QStringList> &rows);

    void addRow(const QStringList &texts);                        // one text per field
    void setBytes(int row, int column, const QByteArray &bytes);  // a picture cell

    QStringList fieldNames() const override { return fields_; }
    int rowCount() const override { return int(rows_.size()); }
    QString text(int row, int column) const override;
    std::optional<QByteArray> bytes(int row, int column) const override;

private:
    QStringList fields_;
    QVector<QStringList> rows_;
    QHash<quint64, QByteArray> bytes_;  // (row << 32 | column) -> picture bytes
};

// Named values the form sets for the print (a date range, an organisation's name).
using Params = QHash<QString, QVariant>;

// A parameter as text: dates as "yyyy-mm-dd", date-times as "yyyy-mm-dd hh:nn:ss", so display formats
// read them like dates from the database.
QString paramText(const QVariant &value);

}  // namespace report
