#pragma once
// A query whose current row can be edited and written back: browse, edit and insert states.
// It writes to the one table that its form declares, by that table's whole key; joined and computed
// columns, and columns of another alias of the same table, are read-only. Without a declared
// table it is read-only.
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/db/Query.h"

namespace db {

class Dataset : public Query {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    explicit Dataset(Connection &connection, QObject *parent = nullptr);
    ~Dataset() override;

    // The table written, its key columns (empty: the table's primary key as the server reports it)
    // and its alias in the statement (empty: the one alias under which the table's columns appear).
    void setWriteTable(const QString &table, const QStringList &keyColumns = {}, const QString &alias = {});
    void setWriteTable(const QString &table, const QString &keyColumn) {
        setWriteTable(table, QStringList{keyColumn});
    }
    QString writeTable() const { return table_; }
    // The result fields that hold the key, in key order; throws when one is missing.
    QStringList keyFields() const;
    QString keyField() const { return keyFields().join(u','); }

    // A changed pending row is posted first (an error leaves it pending and nothing read or closed);
    // an unchanged one is dropped. A form that means to throw typing away calls cancel() first.
    void open();
    void close();
    // Reopens keeping the same key current where it still exists. A changed pending row is
    // posted first (an error leaves it pending and nothing reopened); an unchanged one is dropped.
    void refresh();

    State state() const { return state_; }
    bool isPending() const { return state_ != State::Browse; }
    bool isModified() const { return !pending_.isEmpty(); }
    // Whether the pending change sets this field (to any value, its old one included).
    bool isFieldChanged(const QString &name) const { return pending_.contains(fieldIndex(name)); }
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

    // What the current row (or any row) holds now, the pending change included, typed by the
    // column: integers as qlonglong, decimals as double, dates as QDate, date-times as QDateTime,
    // times as QTime, text as QString, binary data as QByteArray; NULL and zero or invalid dates
    // as a null QVariant.
    QVariant fieldValue(const QString &name) const;
    QVariant fieldValue(int row, int column) const;
    QString fieldText(int row, int column) const;
    QString fieldText(const QString &name) const;

    // The rows of this dataset follow `master`: the master's current `masterField` fills the
    // parameter named `detailField`, this dataset reopens whenever that row changes, and a new
    // row starts with it in `detailField`. A second call replaces the first link.
    void linkTo(Dataset *master, const QString &masterField, const QString &detailField);

    // Runs just before a pending row is written: the last chance to fill in fields. What it throws
    // stops the post and leaves the row pending.
    void setBeforePost(std::function<void()> hook) { beforePost_ = std::move(hook); }

    // How the user knows a field (a grid's caption): a refusal of the server names it so.
    void setFieldCaption(const QString &name, const QString &caption);

    // A column value converted by the column's type (see fieldValue).
    static QVariant typed(const Field &field, const Value &value);

signals:
    void currentChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void reset();
    void stateChanged(db::Dataset::State state);

private:
    void setState(State s);
    void requireRow() const;
    QString writeAlias() const;
    QList<int> keyColumns() const;
    QByteArray valueLiteral(int column, const QVariant &value) const;
    QByteArray whereKey(const QList<int> &keys, const QVector<QByteArray> &literals) const;
    QVector<QByteArray> storedKeyLiterals(int row, const QList<int> &keys) const;
    void rereadRow(int row, const QByteArray &where);
    void keepPendingInRow();
    [[noreturn]] void rethrowNamingField(const DbError &error) const;
    void followMaster();
    void dropPending();
    void settlePending();
    void forgetUnknownInsert();
    // A row posted inside a transaction: what to show again if the transaction is rolled back.
    struct Unposted {
        quint64 generation;
        int row;
        Row cells;
        QHash<int, QVariant> pending, newRowValues;
        State state;
    };
    void keepUntilCommit(const Unposted &before);
    void restore(const Unposted &before);

    QString table_;
    QStringList keys_;
    QString alias_;
    std::function<void()> beforePost_;
    QMetaObject::Connection masterLink_;
    QHash<QString, QString> captions_;  // by lower-case field name
    State state_ = State::Browse;
    QHash<int, QVariant> pending_;
    QHash<int, QVariant> newRowValues_;
    Dataset *master_ = nullptr;
    QString masterField_, detailField_;
    mutable QStringList primaryKey_;  // looked up once when the form does not declare it
    QList<Dataset *> details_;
};

}  // namespace db
