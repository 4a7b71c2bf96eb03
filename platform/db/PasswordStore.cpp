#include "platform/db/PasswordStore.h"

#include "platform/core/PasswordHash.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace password {

qlonglong storedWidth(db::Connection &connection) {
    db::Query q(connection);
    q.setSql(
        u"SELECT CHARACTER_MAXIMUM_LENGTH AS width FROM information_schema.COLUMNS "
        u"WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'user_regist' AND COLUMN_NAME = 'password'"_s);
    q.open();
    return q.isEmpty() ? 0 : q.asInt(u"width"_s);
}

namespace {
QString narrowMessage(qlonglong width, qsizetype needed) {
    return u"ช่อง password ของตาราง user_regist เก็บได้เพียง %1 ตัวอักษร แต่รหัสผ่านที่เข้ารหัสแล้วยาว "
           u"%2 ตัวอักษร จึงยังบันทึกรหัสผ่านไม่ได้ กรุณาแจ้งผู้ดูแลระบบให้ขยายช่องนี้"_s.arg(width)
               .arg(needed);
}
}  // namespace

QString columnTooNarrow(db::Connection &connection) {
    const qlonglong width = storedWidth(connection);
    // Every hash this program writes is well under 128 characters: only a narrower column costs a
    // hash to measure.
    if (width <= 0 || width >= 128) return {};  // no such column here: nothing to judge
    const qsizetype needed = hash(QString()).size();
    return width < needed ? narrowMessage(width, needed) : QString();
}

QString hashForStore(db::Connection &connection, const QString &plain) {
    const QString hashed = hash(plain);
    const qlonglong width = storedWidth(connection);
    if (width < hashed.size()) throw db::DbError(narrowMessage(width, hashed.size()));
    return hashed;
}

}  // namespace password
