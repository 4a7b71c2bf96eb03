#pragma once
// Where the settings files live, and the deployment values that must not be in the source.
#include <QString>

class IniFile;

namespace settings {

// connect_p.ini: VARNELAPP_SETTINGS, else $XDG_CONFIG_HOME/varnelapp/connect_p.ini.
QString connectIniPath();

// The values of connect_p.ini's section "setting2", each with its default when the key or the file
// is absent. The port stays text, as typed. No user or password: each person logs in with their own
// account, and a desk keeps no database password.
struct ConnectSettings {
    QString server;
    QString database;
    QString port;
    QString his;
};
ConnectSettings connectSettings(const IniFile &ini);

struct Deployment {
    // Defaults of the connection settings when the settings file has no value ([defaults]).
    QString defaultServer;
    QString defaultPort = QStringLiteral("3306");
    QString defaultDatabase = QStringLiteral("person");
    // [salary] Buttons: the salary tab's five ribbon buttons are enabled ("on"); off unless set.
    bool salaryButtons = false;
    // [tls]: the connection to the database is encrypted and the server's certificate checked
    // (Required=on); the certificate authority that signs the server's certificate, and optionally a
    // client certificate and its key. Relative paths are read from the deployment file's folder.
    bool tlsRequired = false;
    QString tlsCa;
    QString tlsCert;
    QString tlsKey;
    // [slip-protection]: each member's slip file is locked (Enabled=on) with the password that
    // Pattern makes from the slip's own fields (see salary/core/SlipProtection.h); the whole file the
    // office keeps is locked too when Combined=on, with the office's password, which the database
    // keeps where only the salary role reads it (salary/core/OfficeSecrets.h), never on a desk.
    bool slipProtection = false;
    QString slipPasswordPattern;
    bool slipProtectCombined = false;
    // Enabled and Combined as the file writes them (trimmed; empty when absent), so that a section
    // whose intent is unclear (a pattern without Enabled, a value other than on or off) is refused
    // rather than read as off.
    QString slipProtectionSwitch;
    QString slipCombinedSwitch;
};

// VARNELAPP_DEPLOY, else the installed one: /etc/varnelapp/varnelapp-deploy.ini on Unix,
// varnelapp-deploy.ini beside the program on Windows.
QString deploymentPath();
Deployment deployment();
// The Thai refusal when the deployment file is there but cannot be read: its TLS settings would be
// lost without a word. Empty when it is readable or absent.
QString deploymentProblem();

}  // namespace settings
