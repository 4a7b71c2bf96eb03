#include "platform/core/Settings.h"

#include "platform/core/IniFile.h"

#include <QCoreApplication>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace settings {

QString connectIniPath() {
    const QString overridden = qEnvironmentVariable("VARNELAPP_SETTINGS");
    if (!overridden.isEmpty()) return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/varnelapp/connect_p.ini"_s;
}

QString deploymentPath() {
    const QString overridden = qEnvironmentVariable("VARNELAPP_DEPLOY");
    if (!overridden.isEmpty()) return overridden;
    return QCoreApplication::applicationDirPath() + u"/varnelapp-deploy.ini"_s;
}

Deployment deployment() {
    const IniFile ini(deploymentPath());
    Deployment d;
    d.builtinServer = ini.readString(u"builtin"_s, u"Server"_s);
    d.builtinPort = ini.readString(u"builtin"_s, u"Port"_s, u"3306"_s).toInt();
    d.builtinDatabase = ini.readString(u"builtin"_s, u"Database"_s, d.builtinDatabase);
    d.builtinUser = ini.readString(u"builtin"_s, u"Username"_s);
    d.builtinPassword = ini.readString(u"builtin"_s, u"Password"_s);
    d.defaultServer = ini.readString(u"defaults"_s, u"Server"_s);
    d.defaultPort = ini.readString(u"defaults"_s, u"Port"_s, d.defaultPort);
    d.defaultPassword = ini.readString(u"defaults"_s, u"Password"_s);
    return d;
}

}  // namespace settings
