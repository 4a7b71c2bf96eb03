#pragma once
// A fresh database per suite on the throwaway server that scripts/test.sh starts.
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace testdb {

struct Server {
    QString host;
    int port = 0;
    QString user;
    QString password;
};
Server server();  // from the VARNEL_TEST_DB_* variables; throws when they are absent

// Drops and creates database `name` in tis620, loads db/schema.sql and, when asked, db/seed.sql,
// then runs `fixtureSql` (UTF-8 text). Returns the database name.
QString create(const QString &name, bool withSeed = true, const QString &fixtureSql = {});

// A person's own account on the test server (ed25519), holding `menuRole` as the program gives it
// (an administrator every menu role with the right to give it); made afresh, so a suite starts
// from a known state. Account names are server-wide: each suite uses names of its own.
struct Person {
    QString name;
    QString password;
};
Person person(const QString &name, const QString &menuRole,
              const QString &password = QStringLiteral("Passw0rd1"));
// Opens the connection on database `name` as the person, their menu role enabled, as the program does.
void connectAs(db::Connection &connection, const QString &database, const Person &who);
// Whether the person can log in (their account there, the password right, not locked or expired,
// a menu role granted).
bool logsIn(const QString &database, const Person &who);

// Runs SQL text through the command-line client on database `name` (UTF-8 text).
void run(const QString &database, const QString &sql);

// Points the connection at database `name` of the test server and opens it.
void connect(db::Connection &connection, const QString &database);

QString sourcePath(const QString &relative);

// The first column of the first row of sql, as text ("<no row>" when there is none).
QString scalar(db::Connection &connection, const QString &sql);

// While it lives, the test server takes LOAD DATA LOCAL or not (local_infile), as a hardened
// server or MySQL 8 out of the box refuses it; the server's own setting comes back afterwards.
class LocalData {
public:
    LocalData(db::Connection &connection, bool taken);
    ~LocalData();
    LocalData(const LocalData &) = delete;
    LocalData &operator=(const LocalData &) = delete;

private:
    db::Connection &connection_;
    QString before_;
};

}  // namespace testdb

class QAbstractItemView;
class QComboBox;
class QWidget;
namespace testui {
// Types text into a widget key by key, as a user would (QTest::keyClicks handles only ASCII).
void type(QWidget *widget, const QString &text);
// Clicks the first cell of a grid's row.
void clickRow(QAbstractItemView *grid, int row);
// Picks an item of a drop-down as the user does (activated is emitted only for the user's choice).
void choose(QComboBox *combo, int index);
// The shown texts of one column of a grid, top to bottom.
QStringList column(const QAbstractItemView *grid, int col);
}  // namespace testui
