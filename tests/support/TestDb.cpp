#include "TestDb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace testdb {

namespace {
QString env(const char *name) {
    const QString v = qEnvironmentVariable(name);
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
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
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
    client(
        {},
        (u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET tis620 COLLATE tis620_thai_ci;"_s)
            .arg(db)
            .toUtf8());
    QByteArray sql = readFile(sourcePath(u"db/schema.sql"_s));
    if (withSeed) sql += readFile(sourcePath(u"db/seed.sql"_s));
    sql += fixtureSql.toUtf8();
    client({db}, sql);
    return db;
}

void run(const QString &database, const QString &sql) {
    client({database}, sql.toUtf8());
}

void connect(db::Connection &connection, const QString &database) {
    const Server s = server();
    connection.setServer(s.host);
    connection.setPort(s.port);
    connection.setUser(s.user);
    connection.setPassword(s.password);
    connection.setDatabase(database);
    connection.open();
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
        connection_.execute(before_ == u"0"_s ? u"SET GLOBAL local_infile=0"_s
                                              : u"SET GLOBAL local_infile=1"_s);
    } catch (const db::DbError &e) {
        qWarning("local_infile was not set back: %s", qPrintable(e.message()));
    }
}

}  // namespace testdb

namespace testui {
void type(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

void clickRow(QAbstractItemView *grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

void choose(QComboBox *combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList column(const QAbstractItemView *grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}
}  // namespace testui
