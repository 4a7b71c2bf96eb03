// Prints the bcrypt hash ("$2y$", cost 10) of the password read from standard input (one line),
// for df_pwd row 1 (the salary-slip portal's default password). The password comes through stdin so that
// it never stands in a command line; the program prints only the hash.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "platform/core/PasswordHash.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QString line = in.readLine();
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) {
        std::fputs("usage: slip-password-hash < file holding the password\n", stderr);
        return 2;
    }
    try {
        const QString hash = password::bcrypt(line, 10);
        std::fputs(hash.toLatin1().constData(), stdout);
        std::fputs("\n", stdout);
    } catch (const std::exception &e) {
        std::fputs(e.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
    return 0;
}
