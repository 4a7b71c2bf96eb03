/*
 * Reads and writes named office_secrets rows through bound :name and :value parameters. The office
 * password is returned only when the deployment's slipProtectCombined flag is set.
 */
#include "salary/core/OfficeSecrets.h"

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace salary {

QString officeSecret(db::Connection &connection, const char *name) {
    db::Query q(connection);
    q.setSql(u"SELECT value FROM office_secrets WHERE name = :name"_s);
    q.setParam(u"name"_s, QString::fromLatin1(name));
    q.open();
    // An unknown name gives an empty string rather than an error.
    return q.isEmpty() ? QString() : q.asString(u"value"_s);
}

void setOfficeSecret(db::Connection &connection, const char *name, const QString &value) {
    db::Query q(connection);
    q.setSql(
        u"INSERT INTO office_secrets (name, value) VALUES (:name, :value) ON DUPLICATE KEY UPDATE value = "
        u"VALUES(value)"_s);
    q.setParam(u"name"_s, QString::fromLatin1(name));
    q.setParam(u"value"_s, value);
    q.exec();
}

QString officePasswordFor(db::Connection &connection, const settings::Deployment &deployment) {
    // Without combined protection, the secret is not read at all.
    return deployment.slipProtectCombined ? officeSecret(connection, kSlipOfficePassword) : QString();
}

}  // namespace salary
