/*
 * Finds the settings and deployment files, an environment variable overriding each location when
 * set and non-empty. deployment() reads the deployment file into a Deployment, turning
 * on/1/yes/true switches into bools and resolving TLS file paths against the deployment file's
 * folder. connectSettings reads connect_p.ini's "setting2" section, falling back to the deployment
 * defaults. deploymentProblem speaks up only when the deployment file exists but cannot be opened.
 */
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/core/IniFile.h"

using namespace Qt::StringLiterals;

namespace settings {

QString connectIniPath() {
    const QString overridden = qEnvironmentVariable("VARNELAPP_SETTINGS");
    if (!overridden.isEmpty()) return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/varnelapp/connect_p.ini"_s;
}

// Where an installed system keeps the deployment file: Unix keeps configuration under /etc (the
// package's conffile, so an upgrade keeps the office's edits); Windows keeps it beside the program.
static QString installedDeploymentPath() {
#if defined(Q_OS_WIN)
    return QCoreApplication::applicationDirPath() + u"/varnelapp-deploy.ini"_s;
#else
    // VARNEL_DEPLOY_DIR is a macro fixed when the program is built, not read at run time.
    return QStringLiteral(VARNEL_DEPLOY_DIR "/varnelapp-deploy.ini");
#endif
}

QString deploymentPath() {
    const QString overridden = qEnvironmentVariable("VARNELAPP_DEPLOY");
    if (!overridden.isEmpty()) return overridden;
    return installedDeploymentPath();
}

QString deploymentProblem() {
    const QFileInfo info(deploymentPath());
    QFile file(info.filePath());
    // An absent file is not a problem (the defaults apply); only a present, unopenable one yields
    // the message with QFile's reason.
    if (!info.exists() || file.open(QIODevice::ReadOnly)) return {};
    return u"อ่านไฟล์ตั้งค่าการติดตั้ง %1 ไม่ได้ (%2) โปรแกรมจึงไม่เชื่อมต่อฐานข้อมูล กรุณาติดต่อผู้ดูแลระบบ"_s.arg(
        QDir::toNativeSeparators(info.filePath()), file.errorString());
}

Deployment deployment() {
    const IniFile ini(deploymentPath());
    Deployment d;
    d.defaultServer = ini.readString(u"defaults"_s, u"Server"_s);
    // The member's initial value is passed as the fallback, so an absent key keeps "3306".
    d.defaultPort = ini.readString(u"defaults"_s, u"Port"_s, d.defaultPort);
    d.defaultDatabase = ini.readString(u"defaults"_s, u"Database"_s, d.defaultDatabase);
    const QString salary = ini.readString(u"salary"_s, u"Buttons"_s).trimmed().toLower();
    // Trimmed and lowercased first, so " Yes " turns it on; "off", empty or any other word leaves
    // it off.
    d.salaryButtons = salary == u"on"_s || salary == u"1"_s || salary == u"yes"_s || salary == u"true"_s;
    const QString tls = ini.readString(u"tls"_s, u"Required"_s).trimmed().toLower();
    d.tlsRequired = tls == u"on"_s || tls == u"1"_s || tls == u"yes"_s || tls == u"true"_s;
    const QDir beside = QFileInfo(deploymentPath()).absoluteDir();
    const auto path = [&](const QString &key) {
        const QString p = ini.readString(u"tls"_s, key).trimmed();
        // With the file at /etc/varnelapp/varnelapp-deploy.ini, CA=certs/ca.pem gives
        // /etc/varnelapp/certs/ca.pem; an absolute path stays as it is, and an empty value stays
        // empty rather than becoming the folder.
        return p.isEmpty() ? p : QDir::cleanPath(beside.absoluteFilePath(p));
    };
    d.tlsCa = path(u"CA"_s);
    d.tlsCert = path(u"Cert"_s);
    d.tlsKey = path(u"Key"_s);
    const auto on = [&](const QString &section, const QString &key) {
        const QString v = ini.readString(section, key).trimmed().toLower();
        return v == u"on"_s || v == u"1"_s || v == u"yes"_s || v == u"true"_s;
    };
    d.slipProtection = on(u"slip-protection"_s, u"Enabled"_s);
    d.slipPasswordPattern = ini.readString(u"slip-protection"_s, u"Pattern"_s).trimmed();
    d.slipProtectCombined = on(u"slip-protection"_s, u"Combined"_s);
    // The raw words are kept beside the bools, since the bools alone cannot tell an absent switch
    // from one set to an unknown value.
    d.slipProtectionSwitch = ini.readString(u"slip-protection"_s, u"Enabled"_s).trimmed();
    d.slipCombinedSwitch = ini.readString(u"slip-protection"_s, u"Combined"_s).trimmed();
    return d;
}

ConnectSettings connectSettings(const IniFile &ini) {
    // The deployment file is read again on each call.
    const Deployment d = deployment();
    const QString section = u"setting2"_s;
    ConnectSettings s;
    s.server = ini.readString(section, u"Server"_s, d.defaultServer);
    s.database = ini.readString(section, u"Database"_s, d.defaultDatabase);
    s.port = ini.readString(section, u"Port"_s, d.defaultPort);
    s.his = ini.readString(section, u"HIS"_s, u"VPN"_s);
    return s;
}

}  // namespace settings
