/*
 * Adapts a db::Query to DataSource: a field is looked up in the query first, then by DataSource's
 * own search.
 */
#include "platform/report/core/QueryData.h"

namespace report {

QStringList QueryData::fieldNames() const {
    QStringList names;
    for (const db::Field &f : query_.fields()) names << f.name;
    return names;
}

int QueryData::fieldIndex(const QString &name) const {
    const int i = query_.fieldIndex(name);
    return i >= 0 ? i : DataSource::fieldIndex(name);
}

}  // namespace report
