/*
 * Supplies the shared field lookup and an in-memory source that pads rows and keeps picture bytes
 * apart from cell text. paramText turns a form's parameters into text the formatters read.
 */
#include "platform/report/core/DataSource.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace Qt::StringLiterals;

namespace report {

int DataSource::fieldIndex(const QString &name) const {
    // Linear, and the first match wins, so names differing only in case resolve to the earlier
    // one.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

MemoryData::MemoryData(QStringList fields, const QVector<QStringList> &rows) : fields_(std::move(fields)) {
    for (const QStringList &row : rows) addRow(row);
}

void MemoryData::addRow(const QStringList &texts) {
    QStringList row = texts;
    while (row.size() < fields_.size()) row << QString();
    rows_ << row;
}

void MemoryData::setBytes(int row, int column, const QByteArray &bytes) {
    // The row goes in the upper 32 bits and the column in the lower: row 2, column 3 gives
    // 0x0000000200000003.
    bytes_.insert((quint64(quint32(row)) << 32) | quint32(column), bytes);
}

QString MemoryData::text(int row, int column) const {
    return rows_.at(row).value(column);
}

std::optional<QByteArray> MemoryData::bytes(int row, int column) const {
    const auto it = bytes_.constFind((quint64(quint32(row)) << 32) | quint32(column));
    if (it != bytes_.constEnd()) return *it;
    // Without stored bytes the cell's text is returned as UTF-8, and an empty text counts as NULL.
    const QString t = text(row, column);
    if (t.isEmpty()) return std::nullopt;
    return t.toUtf8();
}

QString paramText(const QVariant &value) {
    switch (value.metaType().id()) {
        case QMetaType::QDate:
            return value.toDate().toString(u"yyyy-MM-dd"_s);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        case QMetaType::QTime:
            return value.toTime().toString(u"HH:mm:ss"_s);
        case QMetaType::Double:
        case QMetaType::Float:
            // Fixed notation with ten places keeps exponents out: 2.5 becomes "2.5000000000",
            // which formatNumber reads as plain digits.
            return QString::number(value.toDouble(), 'f', 10);
        default:
            return value.toString();
    }
}

}  // namespace report
