/*
 * Writes and deletes one owner's registrations. A new row is inserted in a transaction, with its
 * disposal date computed by the server in the same statement. An existing row goes through
 * db::writeEdit. That call gets the columns as read, the columns to write, an extra year_exp
 * assignment and the owner condition, and its outcome maps onto SaveResult. When an insert returns
 * Unknown, isStored is the call that settles whether the row exists.
 */
#include "documents/core/Registrations.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace documents {

namespace {

const QString kIso = u"yyyy-MM-dd"_s;

void dateOrNull(db::SqlText &sql, const QDate &date) {
    if (date.isValid())
        sql.str(date.toString(kIso));
    else
        sql.lit(u"NULL");
}

// A key of another table: a number, or NULL when none was chosen.
void keyOrNull(db::SqlText &sql, const QVariant &key) {
    // An empty string counts as no choice, the same as a null variant. Any other text goes to
    // num() as it is.
    if (key.isNull() || key.toString().isEmpty())
        sql.lit(u"NULL");
    else
        sql.num(key.toString());
}

// Only a null QString becomes NULL; an empty but non-null string is written as ''.
void textOrNull(db::SqlText &sql, const QString &text) {
    if (text.isNull())
        sql.lit(u"NULL");
    else
        sql.str(text);
}

// The disposal date as an expression: NULL without a date or a type, or when the type is unknown.
void disposalExpression(db::SqlText &sql, const QDate &date, const QVariant &typeId) {
    // For type 3 this gives "(SELECT DATE_ADD(<date>, INTERVAL t.doc_type_limit YEAR) FROM
    // doc_type t WHERE t.doc_type_id = 3)". When no type has that key, the subquery returns no row
    // and the value is NULL.
    if (!date.isValid() || typeId.isNull() || typeId.toString().isEmpty()) {
        sql.lit(u"NULL");
        return;
    }
    sql.lit(u"(SELECT DATE_ADD(").str(date.toString(kIso));
    sql.lit(u", INTERVAL t.doc_type_limit YEAR) FROM doc_type t WHERE t.doc_type_id = ")
        .num(typeId.toString())
        .lit(u")");
}

// A key of another table as it is compared and written: a number, or NULL when none was chosen.
QVariant keyValue(const QVariant &key) {
    // " 12 " gives 12, and blank text gives a null variant. Text such as "x1" throws, so nothing
    // is written with a key that is not a number.
    const QString text = key.isNull() ? QString() : key.toString().trimmed();
    if (text.isEmpty()) return {};
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok) throw db::DbError(u"รหัส \"%1\" ไม่ใช่ตัวเลข จึงไม่ได้บันทึกข้อมูล"_s.arg(text));
    return number;
}

void ownerCondition(db::SqlText &sql, const Owner &owner) {
    // An empty work group is matched with IS NULL, since `= NULL` matches no row. The insert
    // writes NULL for that case too, so the owner still finds the rows it stored.
    sql.lit(u"cid = ").str(owner.cid).lit(u" AND org_sub_id ");
    if (owner.orgSubId.isEmpty())
        sql.lit(u"IS NULL");
    else
        sql.lit(u"= ").num(owner.orgSubId);
}

}  // namespace

db::ColumnValues registrationColumns(const Registration &r, bool withDisposal) {
    // Invalid dates and null strings become null variants, so they compare and write as NULL.
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    const auto text = [](const QString &t) { return t.isNull() ? QVariant() : QVariant(t); };
    db::ColumnValues columns{{u"doc_regist_date"_s, date(r.date)},
                             {u"doc_regist_name"_s, text(r.name)},
                             {u"doc_regist_member"_s, text(r.details)},
                             {u"doc_type_id"_s, keyValue(r.typeId)},
                             {u"doc_room_id"_s, keyValue(r.roomId)}};
    if (withDisposal) columns.append({u"year_exp"_s, date(r.disposal)});
    return columns;
}

SaveOutcome saveRegistration(db::Connection &connection, const Owner &owner, const Registration &r,
                             const Registration &read) {
    db::SqlText sql(connection);
    if (r.id == 0) {
        sql.lit(
            u"INSERT INTO doc_regist (doc_regist_date, doc_regist_name, doc_regist_member, doc_type_id, "
            u"doc_room_id, org_sub_id, cid, year_exp) VALUES (");
        dateOrNull(sql, r.date);
        sql.lit(u", ");
        textOrNull(sql, r.name);
        sql.lit(u", ");
        textOrNull(sql, r.details);
        sql.lit(u", ");
        keyOrNull(sql, r.typeId);
        sql.lit(u", ");
        keyOrNull(sql, r.roomId);
        sql.lit(u", ");
        keyOrNull(sql, owner.orgSubId);
        sql.lit(u", ").str(owner.cid).lit(u", ");
        disposalExpression(sql, r.date, r.typeId);
        sql.lit(u")");
        // Declared outside the lambda so that the catch can still see the key once the commit has
        // failed.
        qlonglong inserted = 0;
        try {
            return db::inTransaction(connection, [&] {
                connection.execute(sql.text());
                // Read right after the insert, before the commit, which is why the key can be
                // known even when the commit's answer is lost.
                inserted = qlonglong(connection.lastInsertId());
                return SaveOutcome{SaveResult::Saved, inserted};
            });
        } catch (const db::DbError &e) {
            // The insert was answered, so its key is known; only the commit's answer was lost. The
            // caller asks the server about that key before anything is sent again.
            if (!e.outcomeUnknown() || inserted == 0) throw;
            return SaveOutcome{SaveResult::Unknown, inserted};
        }
    }

    // The columns read include year_exp, so the write also needs the stored disposal date to be
    // unchanged. The written columns leave year_exp out, so this path never sets it from the form.
    db::RowEdit edit{u"doc_regist"_s, u"doc_regist_id"_s, r.id, registrationColumns(read, true), {}};
    edit.written = db::changedColumns(edit.read, registrationColumns(r));
    // Set once, while the row has none: a later change of the date, the type or the type's period
    // keeps it.
    db::SqlText disposal(connection);
    // IFNULL keeps a disposal date that another desk stored after this desk read the row.
    if (read.disposal.isNull() && r.date.isValid() && !keyValue(r.typeId).isNull()) {
        disposal.lit(u"year_exp = IFNULL(year_exp, ");
        disposalExpression(disposal, r.date, r.typeId);
        disposal.lit(u")");
    }
    db::SqlText owned(connection);
    ownerCondition(owned, owner);
    // writeEdit's three outcomes map one to one onto SaveResult.
    switch (db::writeEdit(connection, edit, &disposal, &owned)) {
        case db::EditResult::Saved:
            return {SaveResult::Saved, r.id};
        case db::EditResult::EditedElsewhere:
            return {SaveResult::EditedElsewhere, r.id};
        case db::EditResult::Gone:
            break;
    }
    return {SaveResult::Gone, r.id};
}

bool isStored(db::Connection &connection, qlonglong id) {
    // The waiting and the failure to reach the server that the header describes are left to
    // db::insertStored.
    return db::insertStored(connection, u"doc_regist"_s, u"doc_regist_id"_s, id);
}

QDate disposalDate(db::Connection &connection, const QDate &date, const QVariant &typeId) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT ");
    // Without a date or a type the statement is "SELECT NULL AS year_exp".
    disposalExpression(sql, date, typeId);
    sql.lit(u" AS year_exp");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QDate() : q.asDate(u"year_exp"_s);
}

DeleteResult deleteRegistration(db::Connection &connection, const Owner &owner, qlonglong id) {
    db::SqlText sql(connection);
    sql.lit(u"DELETE FROM doc_regist WHERE doc_regist_id = ").num(id).lit(u" AND ");
    ownerCondition(sql, owner);
    // One affected row means deleted. Zero means the row is gone or belongs to another owner, and
    // both give Gone.
    const bool deleted = db::inTransaction(connection, [&] { return connection.execute(sql.text()) == 1; });
    return deleted ? DeleteResult::Deleted : DeleteResult::Gone;
}

}  // namespace documents
