#include "projects/core/Checks.h"

#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace projects {

namespace {
bool isKey(const QString &id) {
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}
}  // namespace

CheckResult saveCheck(db::Connection &connection, CheckBoxes b) {
    if (!isKey(b.id)) return CheckResult::NoProject;
    if (b.chw.isEmpty()) return CheckResult::NoProvince;
    if (b.amp.isEmpty()) b.amp = u"00"_s;
    if (b.tmb.isEmpty()) b.tmb = u"00"_s;

    const QString status = b.status;
    if (status == u"YES"_s && b.mainId.isEmpty()) return CheckResult::NoMainId;
    if (!status.isEmpty() && status != u"YES"_s && status != u"NO"_s) return CheckResult::UnknownStatus;

    const db::SqlText sql = status.isEmpty() ? correctionStatementSql(connection, b)
                                             : checkStatementSql(connection, b, status == u"NO"_s);
    // By key, so one row at most; none means it was deleted meanwhile.
    const bool written = db::inTransaction(connection, [&] { return connection.execute(sql.text()) == 1; });
    if (!written) return CheckResult::Gone;
    return status.isEmpty() ? CheckResult::CorrectionsSaved : CheckResult::Saved;
}

DeleteResult deleteProject(db::Connection &connection, const QString &projId) {
    if (!isKey(projId)) return DeleteResult::Gone;
    db::SqlText sql(connection);
    sql.lit(u"DELETE FROM regist_project WHERE proj_id=").num(projId).lit(u" ");
    const bool deleted = db::inTransaction(connection, [&] { return connection.execute(sql.text()) == 1; });
    return deleted ? DeleteResult::Deleted : DeleteResult::Gone;
}

}  // namespace projects
