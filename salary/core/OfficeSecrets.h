#pragma once
// Secrets of the salary work that no desk keeps: the database holds them in office_secrets, which
// only the salary role may read (db/upgrades/003-accounts.sql).
#include <QString>

#include "platform/core/Settings.h"
#include "platform/db/Connection.h"

namespace salary {

// The password that new and reset slip accounts start with, in clear, for the account sheets.
inline constexpr auto kSlipDefaultPassword = "slip_default_password";
// The password of the whole slip file the office keeps ([slip-protection] Combined=on).
inline constexpr auto kSlipOfficePassword = "slip_office_password";

// The secret's value; empty when it is not set.
QString officeSecret(db::Connection &connection, const char *name);
// Sets it (an administrator's upkeep; the demo and tests set theirs so).
void setOfficeSecret(db::Connection &connection, const char *name, const QString &value);

// The office password when the deployment locks the whole file, else empty.
QString officePasswordFor(db::Connection &connection, const settings::Deployment &deployment);

}  // namespace salary
