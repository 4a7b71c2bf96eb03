#include "projects/core/Checks.h"

#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"

using namespace Qt::StringLiterals;

namespace projects {

namespace {
bool isKey(const QString &id) {
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}

// Most district codes exist in every province: a code kept from another province names a real
// place nobody chose, so the place is checked against the address table before it is written.
bool isUnit(db::Connection &c, const QString &chw, const QString &amp, const QString &tmb) {
    db::SqlText sql(c);
    sql.lit(u"SELECT COUNT(*) AS n FROM thaiaddress WHERE chwpart=")
        .str(chw)
        .lit(u" AND amppart=")
        .str(amp)
        .lit(u" AND tmbpart=")
        .str(tmb);
    db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.asInt(u"n"_s) > 0;
}

bool placeHolds(db::Connection &c, const CheckBoxes &b) {
    if (b.amp == u"00"_s) return b.tmb == u"00"_s;
    if (!isUnit(c, b.chw, b.amp, u"00"_s)) return false;
    return b.tmb == u"00"_s || isUnit(c, b.chw, b.amp, b.tmb);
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
    enum class Outcome { Written, Gone, WrongPlace };
    const Outcome out = db::inTransaction(connection, [&] {
        if (!placeHolds(connection, b)) return Outcome::WrongPlace;
        // By key, so one row at most; none means it was deleted meanwhile.
        return connection.execute(sql.text()) == 1 ? Outcome::Written : Outcome::Gone;
    });
    if (out == Outcome::WrongPlace) return CheckResult::WrongPlace;
    if (out == Outcome::Gone) return CheckResult::Gone;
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
