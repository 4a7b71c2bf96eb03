#include "platform/ui/DataGrid.h"

#include <QHeaderView>

#include "platform/core/Dates.h"
#include "platform/report/core/Format.h"
#include "platform/ui/Handler.h"

using namespace Qt::StringLiterals;

namespace ui {

DatasetModel::DatasetModel(db::Dataset &dataset, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), dataset_(&dataset), columns_(std::move(columns)) {
    // A refusal of the server names a field as the grid's header does.
    for (const GridColumn &c : std::as_const(columns_))
        if (!c.field.isEmpty() && !c.caption.trimmed().isEmpty())
            dataset.setFieldCaption(c.field, c.caption.trimmed());
    connect(&dataset, &db::Dataset::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Rows are added or dropped one at a time at known places, but the dataset has already
    // changed when it tells us; a reset keeps the views consistent and is cheap for these lists.
    connect(&dataset, &db::Dataset::rowInserted, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&dataset, &db::Dataset::rowRemoved, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&dataset, &db::Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !dataset_ || !dataset_->isActive() ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

int DatasetModel::fieldColumn(int column) const {
    const GridColumn &c = columns_.at(column);
    return c.kind == GridColumn::Kind::RowNumber ? -1 : dataset_->fieldIndex(c.field);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const GridColumn &c = columns_.at(index.column());
    if (c.kind == GridColumn::Kind::RowNumber) {
        if (role == Qt::DisplayRole) return index.row() + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const int field = fieldColumn(index.column());
    if (field < 0) return {};
    const QString text = dataset_->fieldText(index.row(), field);
    switch (role) {
        case Qt::DisplayRole:
            if (c.kind == GridColumn::Kind::Icon) return {};
            if (!c.numberFormat.isEmpty()) return report::formatNumber(text, c.numberFormat);
            return shown(field, index.row(), text);
        case Qt::EditRole:
            return text;
        case Qt::DecorationRole:
            return c.kind == GridColumn::Kind::Icon ? QVariant(c.icons.value(text)) : QVariant();
        case Qt::ToolTipRole:
            return c.kind == GridColumn::Kind::Icon ? QVariant(text) : QVariant();
        case Qt::TextAlignmentRole:
            // Numbers line up on the right unless the form says otherwise.
            if (c.alignment == GridColumn().alignment && dataset_->fields().at(field).numeric)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(c.alignment);
        default:
            return {};
    }
}

// Dates as the office reads them, amounts with thousands separators; other values as stored.
QString DatasetModel::shown(int field, int row, const QString &text) const {
    const db::Field &f = dataset_->fields().at(field);
    const QVariant v = dataset_->fieldValue(row, field);
    switch (v.typeId()) {
        case QMetaType::QDate:
            return dates::numeric(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dates::numeric(dt.date()) + u' ' + dt.time().toString(u"HH:mm"_s);
        }
        case QMetaType::Double: {
            // From the stored decimal text, so an amount never picks up a binary rounding error.
            // A column without fixed decimals (a float) keeps the digits it has.
            if (f.decimals >= 31) return text;
            return report::formatNumber(
                text, f.decimals == 0 ? u"#,0"_s : u"#,0."_s + QString(int(f.decimals), u'0'));
        }
        default:
            return text;
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section < columns_.size() ? columns_.at(section).caption : QString();
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
    if (!index.isValid() || !dataset_) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &c = columns_.at(index.column());
    if (editable_ && c.editable && c.kind == GridColumn::Kind::Text &&
        dataset_->isWritable(fieldColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    return guarded([&] {
        dataset_->setCurrent(index.row());
        if (value.toString() != dataset_->fieldText(index.row(), fieldColumn(index.column())))
            dataset_->setField(fieldColumn(index.column()), value.toString());
    });
}

DataGrid::DataGrid(db::Dataset &dataset, QList<GridColumn> columns, QWidget *parent)
    : QTableView(parent), model_(new DatasetModel(dataset, std::move(columns), this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        if (syncing_ || !now.isValid()) return;
        // A pending row that cannot be posted keeps its place: the grid goes back to it.
        if (!guarded([&] { model_->dataset().setCurrent(now.row()); })) syncFromDataset();
    });
    connect(&dataset, &db::Dataset::currentChanged, this, [this] { syncFromDataset(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        syncFromDataset();
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && model_->dataset().current() == index.row())
            emit cellClicked(index.row(), index.column());
    });
}

void DataGrid::fitColumns() {
    // Each column as wide as its header and content as drawn (Thai shaped), within a maximum so
    // one long text does not push the rest out of sight; long texts wrap within it.
    // A width the form set stays as the column's least width.
    if (formWidths_.isEmpty()) {
        const int byDefault = horizontalHeader()->defaultSectionSize();
        // A stretched last column is as wide as the view, not as the form asked.
        const int last = horizontalHeader()->stretchLastSection() ? model_->columnCount() - 1 : -1;
        for (int c = 0; c < model_->columnCount(); ++c)
            formWidths_ << (c != last && columnWidth(c) != byDefault ? columnWidth(c) : 0);
    }
    const int maxWidth = std::max(160, fontMetrics().averageCharWidth() * 48);
    horizontalHeader()->setStretchLastSection(false);
    resizeColumnsToContents();
    bool wraps = false;
    for (int c = 0; c < model_->columnCount(); ++c) {
        setColumnWidth(c, std::max(formWidths_.value(c), std::min(columnWidth(c), maxWidth)));
        wraps = wraps || model_->columns().at(c).wrap;
    }
    horizontalHeader()->setStretchLastSection(true);
    if (wraps) resizeRowsToContents();
}

void DataGrid::setCellEditing(bool on) {
    model_->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DataGrid::syncFromDataset() {
    const int row = model_->dataset().current();
    const QModelIndex now = currentIndex();
    if (row < 0 || row >= model_->rowCount()) return;
    if (now.isValid() && now.row() == row) return;
    syncing_ = true;
    setCurrentIndex(model_->index(row, now.isValid() ? now.column() : 0));
    scrollTo(currentIndex());
    syncing_ = false;
}

}  // namespace ui
