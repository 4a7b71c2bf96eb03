#pragma once
// A grid over a Dataset: the grid's current row and the dataset's are one.
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "platform/db/Dataset.h"

namespace ui {

struct GridColumn {
    enum class Kind { Text, Icon, RowNumber };
    QString caption;
    QString field;
    Kind kind = Kind::Text;
    QHash<QString, QIcon> icons;  // Icon: value -> icon
    bool editable = false;        // in-place editing, where the grid allows it
    bool wrap = false;            // long text wraps within the column and its row grows to show it
    QString numberFormat;         // a number (also one kept as text) shows in this format, e.g. "#,0.00"
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    static GridColumn text(const QString &caption, const QString &field) {
        GridColumn c;
        c.caption = caption;
        c.field = field;
        return c;
    }
    static GridColumn wrapped(const QString &caption, const QString &field) {
        GridColumn c = text(caption, field);
        c.wrap = true;
        return c;
    }
    // An amount with thousands separators and two decimals, right-aligned.
    static GridColumn amount(const QString &caption, const QString &field) {
        GridColumn c = text(caption, field);
        c.numberFormat = QStringLiteral("#,0.00");
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    }
    static GridColumn icon(const QString &caption, const QString &field, QHash<QString, QIcon> icons) {
        GridColumn c = text(caption, field);
        c.kind = Kind::Icon;
        c.icons = std::move(icons);
        return c;
    }
    static GridColumn rowNumber(const QString &caption) {
        GridColumn c = text(caption, {});
        c.kind = Kind::RowNumber;
        return c;
    }
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(db::Dataset &dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void setEditable(bool editable) { editable_ = editable; }
    db::Dataset &dataset() const { return *dataset_; }
    const QList<GridColumn> &columns() const { return columns_; }

private:
    int fieldColumn(int column) const;
    QString shown(int field, int row, const QString &text) const;
    QPointer<db::Dataset> dataset_;  // a form's datasets go before its grids
    QList<GridColumn> columns_;
    bool editable_ = false;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(db::Dataset &dataset, QList<GridColumn> columns, QWidget *parent = nullptr);
    DatasetModel *gridModel() const { return model_; }
    // Cells become editable in place for columns marked editable (inserting and deleting stay off).
    void setCellEditing(bool on);
    // Sizes the columns to their header and content; done whenever the grid is filled.
    void fitColumns();

signals:
    // A click on a cell, after the clicked row became current.
    void cellClicked(int row, int column);

private:
    void syncFromDataset();
    DatasetModel *model_;
    QList<int> formWidths_;
    bool syncing_ = false;
};

}  // namespace ui
