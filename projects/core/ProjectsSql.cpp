#include "projects/core/ProjectsSql.h"

#include <QList>
#include <QSet>

#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

using namespace Qt::StringLiterals;

namespace projects {

namespace {

constexpr char16_t kProjectText[] =
    u"GROUP_CONCAT(tmp.proj_name,\n"
    u"IF(tmp.h_name IS NULL,' ',tmp.h_name),\n"
    u"IF(tmp.m_name IS NULL,' ',tmp.m_name),\n"
    u"IF(tmp.full_name IS NULL,' ',tmp.full_name),\n"
    u"IF(tmp.site IS NULL,' ',tmp.site) )";

constexpr char16_t kSelectionHead[] =
    u"SELECT '' AS main_id,tmp.proj_id,\n"
    u"tmp.proj_numb_name,tmp.proj_year,tmp.numb_sub,\n";

constexpr char16_t kSelectionBody[] =
    u" proj_full,\n"
    u"tmp.nation,tmp.money,tmp.ogr_work,\n"
    u"tmp.year_1,tmp.year_2,tmp.year_3,tmp.year_4,tmp.year_5\n"
    u"FROM (SELECT * FROM show_project_data) tmp\n"
    u"WHERE tmp.chk_2566 = 'NO'\n"
    u"AND (tmp.main_id IS NULL \n"
    u"OR tmp.main_id='')\n"
    u"AND tmp.data_imp ='Y'\n";

QString text(const char16_t *piece) {
    return QString::fromUtf16(piece);
}

QStringList numbers(const QList<qlonglong> &ids) {
    QStringList list;
    list.reserve(ids.size());
    for (const qlonglong id : ids) list.append(QString::number(id));
    return list;
}

QList<qlonglong> ids(db::Query &q) {
    QList<qlonglong> list;
    for (q.first(); !q.eof(); q.next()) list.append(q.asInt(u"proj_id"_s));
    return list;
}

// The projects waiting as this transaction first sees them. A plain read: it locks nothing, so it
// never holds a range that the other workstation's flag update has to move rows into.
QList<qlonglong> waitingProjects(db::Connection &c) {
    db::Query q(c);
    q.setSql(
        u"SELECT proj_id FROM regist_project\n"
        u"WHERE chk_2566 = 'NO'\n"
        u"AND (main_id IS NULL \n"
        u"OR main_id='')\n"
        u"AND data_imp ='Y'\n"
        u"ORDER BY proj_id"_s);
    q.open();
    return ids(q);
}

// Locks those projects by their key, in key order, and keeps the ones that are still waiting now
// (a locking read sees the latest committed row, not the first read's snapshot).
QList<qlonglong> lockStillWaiting(db::Connection &c, const QList<qlonglong> &candidates) {
    db::SqlText sql(c);
    sql.lit(u"SELECT proj_id, chk_2566, main_id, data_imp FROM regist_project WHERE proj_id IN (")
        .numList(numbers(candidates))
        .lit(u") ORDER BY proj_id FOR UPDATE");
    db::Query q(c);
    q.setSql(sql);
    q.open();
    QList<qlonglong> locked;
    for (q.first(); !q.eof(); q.next())
        if (q.asString(u"chk_2566"_s) == u"NO"_s && q.asString(u"main_id"_s).isEmpty() &&
            q.asString(u"data_imp"_s) == u"Y"_s)
            locked.append(q.asInt(u"proj_id"_s));
    return locked;
}

// Of the locked projects, those whose entry is in the list already. Appending goes only through
// the lock taken above, so a plain read is enough, and it leaves no gap lock in the list that a
// second workstation's append would have to wait for.
QSet<qlonglong> alreadyListed(db::Connection &c, const QList<qlonglong> &locked) {
    db::SqlText sql(c);
    sql.lit(u"SELECT proj_id FROM tmp_project_2565 WHERE main_id='' AND proj_id IN (")
        .numList(numbers(locked))
        .lit(u")");
    db::Query q(c);
    q.setSql(sql);
    q.open();
    const QList<qlonglong> found = ids(q);
    return QSet<qlonglong>(found.begin(), found.end());
}

quint64 append(db::Connection &c, const QList<qlonglong> &projects) {
    db::SqlText sql(c);
    sql.lit(u"INSERT INTO tmp_project_2565\n(")
        .lit(kSelectionHead)
        .lit(kProjectText)
        .lit(kSelectionBody)
        .lit(u"AND tmp.proj_id IN (")
        .numList(numbers(projects))
        .lit(u")\nGROUP BY tmp.proj_id)");
    return c.execute(sql.text());
}

// Flags exactly the locked projects, by key.
quint64 flag(db::Connection &c, const QList<qlonglong> &projects) {
    db::SqlText sql(c);
    sql.lit(u"UPDATE regist_project SET data_imp='OK'\nWHERE proj_id IN (")
        .numList(numbers(projects))
        .lit(u")");
    return c.execute(sql.text());
}

}  // namespace

QString projectTextExpression() {
    return text(kProjectText);
}

QString selectionSql() {
    return text(kSelectionHead) + text(kProjectText) + text(kSelectionBody) + u"GROUP BY tmp.proj_id"_s;
}

int addNewProjects(db::Connection &connection, const std::function<void()> &betweenStatements,
                   const db::RetryPolicy &policy) {
    return db::inTransaction(
        connection,
        [&]() -> int {
            const QList<qlonglong> candidates = waitingProjects(connection);
            if (candidates.isEmpty()) return 0;
            const QList<qlonglong> locked = lockStillWaiting(connection, candidates);
            if (locked.isEmpty()) return 0;

            // A project whose entry is already in the list (appended before its flag was set back to
            // 'Y') gets no second one; the list's key would refuse it and with it the whole addition.
            const QSet<qlonglong> listed = alreadyListed(connection, locked);
            QList<qlonglong> toAppend;
            for (const qlonglong id : locked)
                if (!listed.contains(id)) toAppend.append(id);

            const quint64 appended = toAppend.isEmpty() ? 0 : append(connection, toAppend);
            if (betweenStatements) betweenStatements();
            const quint64 flagged = flag(connection, locked);
            // Exactly the locked projects get one entry each and their flag, or nothing is kept.
            if (appended != quint64(toAppend.size()) || flagged != quint64(locked.size()))
                throw db::DbError(
                    u"ข้อมูลโครงการเปลี่ยนแปลงระหว่างการนำเข้าบัญชีโครงการ 5 ปี (เพิ่ม %1 รายการ "
                    u"ปรับสถานะ %2 รายการ จาก %3 รายการ) ไม่มีการบันทึกใด ๆ กรุณาลองใหม่อีกครั้ง"_s.arg(appended)
                        .arg(flagged)
                        .arg(locked.size()));
            return int(appended);
        },
        policy);
}

}  // namespace projects
