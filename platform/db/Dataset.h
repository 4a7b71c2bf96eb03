#pragma once
// A query whose current row can be edited and written back: browse, edit and insert states.
// It writes to one table (the first of its FROM clause unless told otherwise) by that table's key;
// joined and computed columns are read-only.
#include "platform/db/Query.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace db {

class Dataset : public Query {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    explicit Dataset(Connection &connection, QObject *parent = nullptr);
    ~Dataset() override;

    void setWriteTable(const QString &table, const QString &keyField = {});
    QString writeTable() const;
    QString keyField() const;

    void open();
    void close();
    // Reopens keeping the same key current where it still exists.
    void refresh();

    State state() const { return state_; }
    bool isPending() const { return state_ != State::Browse; }
    bool isModified() const { return !pending_.isEmpty(); }
    int current() const { return isEmpty() ? -1 : int(current_); }

    void append();       // leaves the current row, then starts a new empty row at the end
    void edit();         // browsing row -> edit; nothing when there is no row
    void requestEdit();  // pending: nothing; no rows: a new row; else edit
    void post();         // writes the pending row; on error the row stays pending
    void cancel();       // drops the pending change
    void remove();       // deletes the current row from the table
    // Makes another row current: a changed pending row is posted first, an unchanged one dropped.
    void setCurrent(int row);
    void leaveRow();

    // A value the pending new row starts with; unlike setField it does not count as a change,
    // so an untouched new row is still dropped when the user moves on.
    void setNewRowValue(const QString &name, const QVariant &value);

    bool isWritable(int column) const;
    bool isWritable(const QString &name) const { return isWritable(fieldIndex(name)); }
    // Sets a field of the current row; a browsing row goes into edit.
    void setField(const QString &name, const QVariant &value);
    void setField(int column, const QVariant &value);

    // What the current row (or any row) holds now, the pending change included.
    QVariant fieldValue(const QString &name) const;
    QVariant fieldValue(int row, int column) const;
    QString fieldText(int row, int column) const;
    QString fieldText(const QString &name) const;

    // The rows of this dataset follow `master`: the master's current `masterField` fills the
    // parameter named `detailField`, this dataset reopens whenever that row changes, and a new
    // row starts with it in `detailField`.
    void linkTo(Dataset *master, const QString &masterField, const QString &detailField);

signals:
    // Just before a pending row is written: the last chance to fill in fields.
    void aboutToPost();
    void currentChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void reset();
    void stateChanged(db::Dataset::State state);

private:
    void setState(State s);
    void requireRow() const;
    int keyColumn() const;
    QByteArray valueLiteral(int column, const QVariant &value) const;
    void rereadRow(int row, const QByteArray &keyLiteral);
    void followMaster();
    void dropPending();

    QString table_;
    QString key_;
    State state_ = State::Browse;
    QHash<int, QVariant> pending_;
    QHash<int, QVariant> newRowValues_;
    Dataset *master_ = nullptr;
    QString masterField_, detailField_;
    mutable QString primaryKey_;  // looked up once when the result does not flag it
    QList<Dataset *> details_;
};

}  // namespace db
