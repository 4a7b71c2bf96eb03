#pragma once
// The program's start: the one connection, then the main window, which runs the login over itself.
#include <QString>

class TDataModule1;

namespace startup {

struct Options {
    // Ends the run as soon as the login window is up (start-up benchmark and tests).
    bool quitAtLogin = false;
};
// VARNELAPP_QUIT_AT_LOGIN=1 sets quitAtLogin.
Options fromEnvironment();

// Opens the data module's `slip` with the settings file's profile, the one the login is about to
// use, so that the login finds it open and opens no second connection. When that profile cannot
// connect, the built-in profile is tried; when neither can, throws DbError: the program cannot work.
void openConnection(TDataModule1 &dataModule);

// Creates the data module, opens the connection, then the main window and the login; runs the
// event loop. Returns the program's exit code.
int run(const Options &options);

}  // namespace startup
