#pragma once
// The program's start: the data module, then the main window, which runs the login over itself.
// The connection opens at the login, as the person; the start-up checks run right after it.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace startup {

struct Options {
    // Ends the run as soon as the login window is up (start-up benchmark and tests).
    bool quitAtLogin = false;
};
// VARNELAPP_QUIT_AT_LOGIN=1 sets quitAtLogin.
Options fromEnvironment();

// What the start-up checks found on the database the person logged in to.
struct DatabaseChecks {
    QStringList errors;   // each check's error report, in order
    QString versionInfo;  // an older database: the administrator is to carry it forward
    bool refuse = false;  // a newer database than this program knows: it must not be touched
};
DatabaseChecks checkDatabase(db::Connection &connection);

// Creates the data module, then the main window and the login; runs the event loop. Returns the
// program's exit code.
int run(const Options &options);

}  // namespace startup
