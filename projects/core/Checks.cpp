#include "projects/core/Checks.h"

#include <algorithm>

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

    // Only the boxes the person changed, and only while the project holds what their desk read:
    // another desk's correction is never undone by a save made from an older reading. A box showing
    // an empty text changes nothing where the project holds no value.
    const bool withStatus = !status.isEmpty();
    const db::ColumnValues boxes = checkColumns(b, withStatus, status == u"NO"_s);
    db::ColumnValues readAsShown = b.read;
    for (auto &[column, value] : readAsShown)
        if (value.isNull()) value = QString();
    db::RowEdit edit{u"regist_project"_s, u"proj_id"_s, b.id.toLongLong(), b.read,
                     b.read.isEmpty() ? boxes : db::changedColumns(readAsShown, boxes)};
    // The status and its main_id are one decision: written together.
    const auto written = [&](const QString &column) {
        return std::any_of(edit.written.cbegin(), edit.written.cend(),
                           [&](const auto &c) { return c.first == column; });
    };
    if (written(u"chk_2566"_s) && !written(u"main_id"_s))
        for (const auto &[column, value] : boxes)
            if (column == u"main_id"_s) edit.written.append({column, value});
    const db::SqlText flag = importFlagSql(connection, status == u"NO"_s);
    enum class Outcome { Written, Gone, WrongPlace, EditedElsewhere };
    const Outcome out = db::inTransaction(connection, [&] {
        if (!placeHolds(connection, b)) return Outcome::WrongPlace;
        switch (db::writeEdit(connection, edit, withStatus ? &flag : nullptr)) {
            case db::EditResult::Saved:
                return Outcome::Written;
            case db::EditResult::EditedElsewhere:
                return Outcome::EditedElsewhere;
            case db::EditResult::Gone:
                break;
        }
        return Outcome::Gone;  // deleted meanwhile
    });
    if (out == Outcome::WrongPlace) return CheckResult::WrongPlace;
    if (out == Outcome::Gone) return CheckResult::Gone;
    if (out == Outcome::EditedElsewhere) return CheckResult::EditedElsewhere;
    return withStatus ? CheckResult::Saved : CheckResult::CorrectionsSaved;
}

DeleteResult deleteProject(db::Connection &connection, const QString &projId) {
    if (!isKey(projId)) return DeleteResult::Gone;
    db::SqlText sql(connection);
    sql.lit(u"DELETE FROM regist_project WHERE proj_id=").num(projId).lit(u" ");
    const bool deleted = db::inTransaction(connection, [&] { return connection.execute(sql.text()) == 1; });
    return deleted ? DeleteResult::Deleted : DeleteResult::Gone;
}

}  // namespace projects
