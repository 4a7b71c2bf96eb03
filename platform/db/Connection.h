#pragma once
// The one connection to the MySQL/MariaDB server. Text crosses it as TIS-620 bytes.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>

struct st_mysql;

namespace db {

class Transaction;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Changing a setting of an open connection closes it; setting the same value keeps it open.
    void setServer(const QString &server);
    void setPort(int port);
    void setDatabase(const QString &database);
    void setUser(const QString &user);
    void setPassword(const QString &password);
    QString server() const { return server_; }
    int port() const { return port_; }
    QString database() const { return database_; }
    QString user() const { return user_; }

    // Opens with the settings above (tis620, 60 s connect timeout, no automatic reconnect).
    // Already open and still answering: nothing happens. Throws DbError.
    void open();
    void close();
    bool isOpen() const { return mysql_ != nullptr; }

    // Text to TIS-620; throws DbError naming the first character it cannot hold.
    static QByteArray encode(const QString &text);
    // Escaped for this connection (its character set and the server's backslash mode),
    // without the surrounding quotes. Needs an open connection.
    QByteArray escape(const QByteArray &raw) const;

    // Runs one statement; a result set, if any, is read and dropped. Returns affected rows.
    quint64 execute(const QByteArray &sql);
    quint64 execute(const QString &sql) { return execute(encode(sql)); }
    quint64 lastInsertId() const;

    Transaction transaction();

    st_mysql *handle() const;              // throws DbError when not open
    [[noreturn]] void raise(const char *context = nullptr);  // throws the client's last error

private:
    void closeIfOpen();
    st_mysql *mysql_ = nullptr;
    QString server_;
    int port_ = 3306;
    QString database_;
    QString user_;
    QString password_;
};

// Commits when told to; rolls back if it goes out of scope first.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    Transaction(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();
    void commit();

private:
    Connection *connection_;
};

}  // namespace db
