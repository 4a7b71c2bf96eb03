#pragma once
// Where the settings files live, and the deployment values that must not be in the source.
#include <QString>

namespace settings {

// connect_p.ini: VARNELAPP_SETTINGS, else $XDG_CONFIG_HOME/varnelapp/connect_p.ini.
QString connectIniPath();

struct Deployment {
    // The start-up profile of the connection.
    QString builtinServer;
    int builtinPort = 3306;
    QString builtinDatabase = QStringLiteral("person");
    QString builtinUser;
    QString builtinPassword;
    // Defaults of the connection settings window when the settings file has no value.
    QString defaultServer;
    QString defaultPort = QStringLiteral("3306");
    QString defaultPassword;
};

// VARNELAPP_DEPLOY, else varnelapp-deploy.ini beside the program.
QString deploymentPath();
Deployment deployment();

}  // namespace settings
