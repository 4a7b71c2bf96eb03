#include "documents/core/Registrations.h"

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
    if (key.isNull() || key.toString().isEmpty())
        sql.lit(u"NULL");
    else
        sql.num(key.toString());
}

void textOrNull(db::SqlText &sql, const QString &text) {
    if (text.isNull())
        sql.lit(u"NULL");
    else
        sql.str(text);
}

// The disposal date as an expression: NULL without a date or a type, or when the type is unknown.
void disposalExpression(db::SqlText &sql, const QDate &date, const QVariant &typeId) {
    if (!date.isValid() || typeId.isNull() || typeId.toString().isEmpty()) {
        sql.lit(u"NULL");
        return;
    }
    sql.lit(u"(SELECT DATE_ADD(").str(date.toString(kIso));
    sql.lit(u", INTERVAL t.doc_type_limit YEAR) FROM doc_type t WHERE t.doc_type_id = ")
        .num(typeId.toString())
        .lit(u")");
}

void ownedBy(db::SqlText &sql, const Owner &owner) {
    sql.lit(u" AND cid = ").str(owner.cid).lit(u" AND org_sub_id ");
    if (owner.orgSubId.isEmpty())
        sql.lit(u"IS NULL");
    else
        sql.lit(u"= ").num(owner.orgSubId);
}

}  // namespace

SaveOutcome saveRegistration(db::Connection &connection, const Owner &owner, const Registration &r) {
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
        return db::inTransaction(connection, [&] {
            connection.execute(sql.text());
            return SaveOutcome{SaveResult::Saved, qlonglong(connection.lastInsertId())};
        });
    }

    sql.lit(u"UPDATE doc_regist SET doc_regist_date = ");
    dateOrNull(sql, r.date);
    sql.lit(u", doc_regist_name = ");
    textOrNull(sql, r.name);
    sql.lit(u", doc_regist_member = ");
    textOrNull(sql, r.details);
    sql.lit(u", doc_type_id = ");
    keyOrNull(sql, r.typeId);
    sql.lit(u", doc_room_id = ");
    keyOrNull(sql, r.roomId);
    // Set once: a later change of the date, the type or the type's period keeps it.
    sql.lit(u", year_exp = IFNULL(year_exp, ");
    disposalExpression(sql, r.date, r.typeId);
    sql.lit(u") WHERE doc_regist_id = ").num(r.id);
    ownedBy(sql, owner);
    return db::inTransaction(connection, [&] {
        const quint64 matched = connection.execute(sql.text());
        return SaveOutcome{matched == 1 ? SaveResult::Saved : SaveResult::Gone, r.id};
    });
}

QDate disposalDate(db::Connection &connection, const QDate &date, const QVariant &typeId) {
    db::SqlText sql(connection);
    sql.lit(u"SELECT ");
    disposalExpression(sql, date, typeId);
    sql.lit(u" AS year_exp");
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QDate() : q.asDate(u"year_exp"_s);
}

DeleteResult deleteRegistration(db::Connection &connection, const Owner &owner, qlonglong id) {
    db::SqlText sql(connection);
    sql.lit(u"DELETE FROM doc_regist WHERE doc_regist_id = ").num(id);
    ownedBy(sql, owner);
    const bool deleted = db::inTransaction(connection, [&] { return connection.execute(sql.text()) == 1; });
    return deleted ? DeleteResult::Deleted : DeleteResult::Gone;
}

}  // namespace documents
