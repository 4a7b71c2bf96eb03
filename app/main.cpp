#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/Startup.h"
#include "platform/core/Settings.h"
#include "platform/ui/Messages.h"
#include "salary/core/SlipProtection.h"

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
    // A password rule for slip files that would protect no one stops the program before it connects.
    const QString problem = salary::slipProtectionProblem(settings::deployment());
    if (!problem.isEmpty()) {
        ui::errorReport(problem);
        return 1;
    }
    return startup::run(startup::fromEnvironment());
}
