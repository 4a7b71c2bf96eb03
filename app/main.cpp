#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/Startup.h"

int main(int argc, char *argv[]) {
    // Answered before any window system is needed, so it works on a server's terminal too.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("VarnelAPP %s\n", VARNEL_VERSION);
            return 0;
        }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VarnelAPP"));
    QApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    return startup::run(startup::fromEnvironment());
}
