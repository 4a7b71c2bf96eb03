#pragma once
// A query's rows as a report's data: what a form hands to the report engine.
#include "platform/db/Query.h"
#include "platform/report/core/DataSource.h"

namespace report {

class QueryData : public DataSource {
public:
    // The query must stay open while the report is laid out and printed.
    explicit QueryData(const db::Query &query) : query_(query) {}

    QStringList fieldNames() const override;
    int rowCount() const override { return query_.recordCount(); }
    QString text(int row, int column) const override { return query_.text(row, column); }
    std::optional<QByteArray> bytes(int row, int column) const override { return query_.value(row, column); }
    int fieldIndex(const QString &name) const override;

private:
    const db::Query &query_;
};

}  // namespace report
