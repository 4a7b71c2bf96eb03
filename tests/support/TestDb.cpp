/*
 * Builds a database for each suite, plus accounts, on the throwaway MariaDB server and opens
 * connections to them, along with small helpers that drive Qt widgets in UI tests. Server details
 * come from environment variables, and a missing one throws. SQL scripts go to the mariadb
 * command-line client on stdin, while connect, connectAs and scalar go through db::Connection. A
 * suite calls create before the other helpers use that database.
 */
#include "TestDb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "platform/db/Query.h"
#include "registry/core/Rights.h"

using namespace Qt::StringLiterals;

namespace testdb {

namespace {
QString env(const char *name) {
    const QString v = qEnvironmentVariable(name);
    // An empty value counts as unset, so a variable set to nothing also throws.
    if (v.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test.sh");
    return v;
}

void client(const QStringList &args, const QByteArray &input) {
    QProcess p;
    p.start(u"mariadb"_s, QStringList{u"--defaults-extra-file="_s + env("VARNEL_TEST_CLIENT_CNF"),
                                      u"--default-character-set=utf8mb4"_s} +
                              args);
    if (!p.waitForStarted()) throw std::runtime_error("cannot start the mariadb client");
    p.write(input);
    // Closing stdin lets the client see the end of the script and exit.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash or a non-zero exit throws with the client's stderr in the message.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// The upgrade files above the version schema.sql records, each recorded as varnelctl upgrade does.
QByteArray upgradesAfterSchema() {
    // Built once per process and reused by every create call.
    static const QByteArray sql = [] {
        QByteArray all;
        const QDir dir(sourcePath(u"db/upgrades"_s));
        for (const QString &file : dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name)) {
            // For example, 007_add_x.sql gives version 7 and name add_x: mid(4) drops the number
            // and the underscore, and chopped(4) drops the .sql.
            const int version = file.left(3).toInt();
            if (version <= 2) continue;
            all += readFile(dir.filePath(file)) + '\n';
            all += QStringLiteral("INSERT INTO schema_version (version, name) VALUES (%1, '%2');\n")
                       .arg(version)
                       .arg(file.mid(4).chopped(4))
                       .toUtf8();
        }
        return all;
    }();
    return sql;
}
}  // namespace

Server server() {
    return {env("VARNEL_TEST_DB_HOST"), env("VARNEL_TEST_DB_PORT").toInt(), env("VARNEL_TEST_DB_USER"),
            env("VARNEL_TEST_DB_PASSWORD")};
}

QString sourcePath(const QString &relative) {
    return QStringLiteral(VARNEL_SOURCE_DIR) + u'/' + relative;
}

QString create(const QString &name, bool withSeed, const QString &fixtureSql) {
    const QString db = u"vt_"_s + name;
    // Dropping first means each run starts from an empty database named vt_ plus the suite's name.
    client(
        {},
        (u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 COLLATE tis620_thai_ci;"_s)
            .arg(db)
            .toUtf8());
    QByteArray sql = readFile(sourcePath(u"db/schema.sql"_s));
    if (withSeed) sql += readFile(sourcePath(u"db/seed.sql"_s));
    sql += upgradesAfterSchema();
    sql += fixtureSql.toUtf8();
    // Schema, seed, upgrades and fixture go through one client run in that order, so the fixture
    // runs against the upgraded schema.
    client({db}, sql);
    return db;
}

Person person(const QString &name, const QString &menuRole, const QString &password) {
    // Names are the server's, not the database's: each suite uses names of its own.
    QString sql =
        u"DROP USER IF EXISTS '%1'@'%';\n"
        u"CREATE USER '%1'@'%' IDENTIFIED VIA ed25519 USING PASSWORD('%2');\n"_s.arg(name, password);
    // The administrator is recognised by comparing with adminMenuSet's role; that account then
    // gets every menu role WITH ADMIN OPTION, so it can grant them on.
    const bool admin = menuRole == registry::adminMenuSet().role;
    for (const QString &role : admin ? registry::menuRoles() : QStringList{menuRole})
        if (!role.isEmpty())
            sql +=
                u"GRANT %1 TO '%2'@'%'%3;\n"_s.arg(role, name, admin ? u" WITH ADMIN OPTION"_s : QString());
    client({}, sql.toUtf8());
    return {name, password};
}

namespace {
// Opens the connection on the test server as `user`; a person's session enables their menu role.
void open(db::Connection &connection, const QString &database, const QString &user, const QString &password,
          const QStringList &roles) {
    const Server s = server();
    connection.setServer(s.host);
    connection.setPort(s.port);
    connection.setUser(user);
    connection.setPassword(password);
    connection.setDatabase(database);
    connection.setSessionRoles(roles);
    connection.open();
}
}  // namespace

void connectAs(db::Connection &connection, const QString &database, const Person &who) {
    // Every menu role is asked for in the session, whichever ones the person actually holds.
    open(connection, database, who.name, who.password, registry::menuRoles());
}

bool logsIn(const QString &database, const Person &who) {
    db::Connection person;
    try {
        connectAs(person, database, who);
    } catch (const db::DbError &) {
        return false;
    }
    return true;
}

void run(const QString &database, const QString &sql) {
    client({database}, sql.toUtf8());
}

void connect(db::Connection &connection, const QString &database) {
    const Server s = server();
    open(connection, database, s.user, s.password, {});
}

QString scalar(db::Connection &connection, const QString &sql) {
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? u"<no row>"_s : q.text(0, 0);
}

LocalData::LocalData(db::Connection &connection, bool taken)
    : connection_(connection), before_(scalar(connection, u"SELECT @@GLOBAL.local_infile"_s)) {
    connection_.execute(taken ? u"SET GLOBAL local_infile=1"_s : u"SET GLOBAL local_infile=0"_s);
}

LocalData::~LocalData() {
    try {
        // Any value other than "0", including "<no row>", is put back as 1.
        connection_.execute(before_ == u"0"_s ? u"SET GLOBAL local_infile=0"_s
                                              : u"SET GLOBAL local_infile=1"_s);
    } catch (const db::DbError &e) {
        // Errors are only logged, since a destructor must not throw.
        qWarning("local_infile was not set back: %s", qPrintable(e.message()));
    }
}

}  // namespace testdb

namespace testui {
void type(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        // Key code 0 with the character as the event's text, so that non-ASCII characters arrive
        // as text input.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

void clickRow(QAbstractItemView *grid, int row) {
    // Clicks the centre of the row's column-0 cell, in viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

void choose(QComboBox *combo, int index) {
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand after the
    // index changes.
    emit combo->activated(index);
}

QStringList column(const QAbstractItemView *grid, int col) {
    QStringList out;
    // Reads the view's model row by row with the default display role, in the model's row order.
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}
}  // namespace testui
