/*
 * Builds the SQL that moves waiting projects into the five-year list (tmp_project_2565) and runs
 * it as one locked transaction. selectionSql supplies the rows, appendSql wraps them in an INSERT,
 * and flagUpdateSql marks the same projects 'OK'. idRestriction and idList narrow these statements
 * to given ids. addNewProjects locks the waiting projects first, skips those already in the list,
 * appends and flags the rest, and commits only when both row counts match the locked set.
 */
#include "projects/ProjectsSql.h"

#include <QSet>

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace projects {

namespace {

// " AND <column> IN (1,2,3)" on a line of its own; the ids are integers, never typed text.
QString idRestriction(const QString &column, const QList<qlonglong> &ids) {
    // With no ids there is no restriction, so the selection takes every waiting project rather
    // than none.
    if (ids.isEmpty()) return {};
    QStringList parts;
    parts.reserve(ids.size());
    for (const qlonglong id : ids) parts.append(QString::number(id));
    // For ids {4,9} this gives "AND tmp.proj_id IN (4,9)" plus a newline, which keeps the GROUP BY
    // that follows on its own line.
    return u"AND "_s + column + u" IN ("_s + parts.join(u',') + u")\n"_s;
}

// With no ids this returns an empty string, so callers must handle an empty list before they use
// it.
QString idList(const QList<qlonglong> &ids) {
    QStringList parts;
    for (const qlonglong id : ids) parts.append(QString::number(id));
    return parts.join(u',');
}

}  // namespace

QString projectTextExpression() {
    return u"GROUP_CONCAT(tmp.proj_name,\n"
           u"IF(tmp.h_name IS NULL,' ',tmp.h_name),\n"
           u"IF(tmp.m_name IS NULL,' ',tmp.m_name),\n"
           u"IF(tmp.full_name IS NULL,' ',tmp.full_name),\n"
           u"IF(tmp.site IS NULL,' ',tmp.site) )"_s;
}

// main_id is selected as an empty literal, so every appended entry has main_id '', which is what
// addNewProjects looks for when it finds existing entries.
QString selectionSql(const QList<qlonglong> &ids) {
    return u"SELECT '' AS main_id,tmp.proj_id,\n"
           u"tmp.proj_numb_name,tmp.proj_year,tmp.numb_sub,\n"_s +
           projectTextExpression() +
           u" proj_full,\n"
           u"tmp.nation,tmp.money,tmp.ogr_work,\n"
           u"tmp.year_1,tmp.year_2,tmp.year_3,tmp.year_4,tmp.year_5\n"
           u"FROM (SELECT * FROM show_project_data) tmp\n"
           u"WHERE tmp.chk_2566 = 'NO'\n"
           u"AND (tmp.main_id IS NULL \n"
           u"OR tmp.main_id='')\n"
           u"AND tmp.data_imp ='Y'\n"_s +
           idRestriction(u"tmp.proj_id"_s, ids) + u"GROUP BY tmp.proj_id"_s;
}

QString appendSql(const QList<qlonglong> &ids) {
    return u"INSERT INTO tmp_project_2565\n("_s + selectionSql(ids) + u")"_s;
}

// The same three conditions as the selection, so the flag reaches exactly the rows that would be
// appended.
QString flagUpdateSql(const QList<qlonglong> &ids) {
    QString text =
        u"UPDATE regist_project SET data_imp='OK'\n"
        u"WHERE chk_2566 = 'NO'\n"
        u"AND (main_id IS NULL \n"
        u"OR main_id='')\n"
        u"AND data_imp ='Y'"_s;
    if (!ids.isEmpty()) text += u"\nAND proj_id IN ("_s + idList(ids) + u")"_s;
    return text;
}

QString lockWaitingSql() {
    return u"SELECT proj_id FROM regist_project\n"
           u"WHERE chk_2566 = 'NO'\n"
           u"AND (main_id IS NULL \n"
           u"OR main_id='')\n"
           u"AND data_imp ='Y'\n"
           u"ORDER BY proj_id\n"
           u"FOR UPDATE"_s;
}

int addNewProjects(db::Connection &connection, const std::function<void()> &betweenStatements) {
    auto transaction = connection.transaction();
    db::Query waiting(connection);
    waiting.setSql(lockWaitingSql());
    waiting.open();
    QList<qlonglong> ids;
    // The ids arrive in ascending order because of the ORDER BY in lockWaitingSql.
    for (waiting.first(); !waiting.eof(); waiting.next()) ids.append(waiting.asInt(u"proj_id"_s));
    if (ids.isEmpty()) {
        // Nothing is waiting: the empty transaction is committed and no entry is reported.
        transaction.commit();
        return 0;
    }

    // A project whose entry is already in the list (appended before its flag was set back to 'Y')
    // gets no second one; the list's key would refuse it and with it the whole addition.
    db::Query present(connection);
    // The existing entries are locked as well, so they cannot change between this check and the
    // append.
    present.setSql(u"SELECT proj_id FROM tmp_project_2565 WHERE main_id='' AND proj_id IN ("_s + idList(ids) +
                   u") FOR UPDATE"_s);
    present.open();
    QSet<qlonglong> already;
    for (present.first(); !present.eof(); present.next()) already.insert(present.asInt(u"proj_id"_s));
    QList<qlonglong> toAppend;
    for (const qlonglong id : ids)
        if (!already.contains(id)) toAppend.append(id);

    // When every waiting project already has its entry, no INSERT runs and appended stays 0, but
    // the flag update still runs.
    quint64 appended = 0;
    if (!toAppend.isEmpty()) appended = connection.execute(appendSql(toAppend));
    if (betweenStatements) betweenStatements();
    // The flag is set for all locked ids, including those whose entry already existed.
    const quint64 flagged = connection.execute(flagUpdateSql(ids));
    // Exactly the locked projects get one entry each and their flag, or nothing is kept.
    if (appended != quint64(toAppend.size()) || flagged != quint64(ids.size()))
        throw db::DbError(
            u"ข้อมูลโครงการเปลี่ยนแปลงระหว่างการนำเข้าบัญชีโครงการ 5 ปี (เพิ่ม %1 รายการ "
            u"ปรับสถานะ %2 รายการ จาก %3 รายการ) ไม่มีการบันทึกใด ๆ กรุณาลองใหม่อีกครั้ง"_s.arg(appended)
                .arg(flagged)
                .arg(ids.size()));
    // Example: 3 projects are locked and 1 is already present, so 2 must be appended and 3
    // flagged. Any other count throws before this commit.
    transaction.commit();
    return int(appended);
}

}  // namespace projects
