#pragma once
// The one connection to the MySQL/MariaDB server. Text crosses it as TIS-620 bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/db/DbError.h"

struct st_mysql;
struct st_mysql_res;

namespace db {

class Transaction;

// Codes of DbError beside the server's own.
inline constexpr unsigned int kAccessDenied = 1045;            // unknown account or wrong password
inline constexpr unsigned int kAccessDeniedNoPassword = 1698;  // the same, said of some accounts
inline constexpr unsigned int kPasswordExpired = 1862;         // the password must be changed first
inline constexpr unsigned int kAccountLocked = 4151;           // ACCOUNT LOCK
inline constexpr unsigned int kNoSessionRole = 90001;          // none of the session's roles was granted
inline constexpr unsigned int kEditedElsewhere = 90002;        // the row no longer holds what this desk read

// What a failed open() says of the person's account; None: something else (no server answered,
// TLS, the database).
enum class AccountRefusal {
    None,
    Refused,          // unknown account, wrong password, locked
    PasswordExpired,  // a one-time password to be replaced first
    NoRole,           // granted none of the session's roles
};
AccountRefusal accountRefusal(const DbError &error);

// Encryption of the connection. Required: the session is TLS or it is not opened, and the server's
// certificate must be signed by `ca` and name the host connected to. Paths of PEM files.
struct TlsOptions {
    bool required = false;
    QString ca;
    QString cert;  // a client certificate and its key, when the server asks for one
    QString key;
    bool operator==(const TlsOptions &) const = default;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Changing a setting of an open connection closes it; setting the same value keeps it open.
    // The server may be a list, "db1,db2,db3" (a cluster's nodes), each optionally host:port: they
    // are tried in order when opening, and a lost session is opened again on the next that answers.
    void setServer(const QString &server);
    void setPort(int port);
    void setDatabase(const QString &database);
    void setUser(const QString &user);
    void setPassword(const QString &password);
    void setTls(const TlsOptions &tls);
    TlsOptions tls() const { return tls_; }
    // The cipher of the open session; empty when it is not encrypted.
    QString cipher() const;
    QString server() const { return server_; }
    int port() const { return port_; }
    // The server of the list that the open session reached (its host and port).
    QString currentServer() const;
    QString database() const { return database_; }
    QString user() const { return user_; }
    // Whether the open session's server is MariaDB (else MySQL). Throws DbError when not open.
    bool isMariaDb();

    // A person's own account reaches the program's tables only through a role. When roles are
    // named here, every session (a reopened one too) is opened without a database, enables the
    // first of them that the account was granted (SET ROLE) and only then chooses the database.
    // An account granted none of them is refused with kNoSessionRole.
    void setSessionRoles(const QStringList &preferred);
    // The role the session enabled, and every role it holds through it (nested ones included).
    QString sessionRole() const { return sessionRole_; }
    QStringList enabledRoles() const { return enabledRoles_; }

    // The account's password has expired (an administrator made it for one use): open() throws a
    // DbError with code kPasswordExpired. This sets the person's new password in the server's
    // restricted session for that case and keeps it for the next open(). Throws DbError.
    void renewExpiredPassword(const QString &newPassword);

    // Opens with the settings above (tis620, 60 s connect timeout, read and write timeouts, rows
    // counted as matched rather than changed). Already open and still answering: nothing happens.
    // Throws DbError.
    void open();
    void close();
    bool isOpen() const { return mysql_ != nullptr; }

    // A connection that the server closed (idle timeout, restart, KILL) is opened again once at the
    // next statement outside a transaction. A session that has been idle longer than this is pinged
    // before its next statement, so a write is never sent into a dead session and then retried.
    void setIdleCheck(int milliseconds) { idleCheckMs_ = milliseconds; }
    // How many times a lost session was opened again.
    int reconnects() const { return reconnects_; }

    bool inTransaction() const { return depth_ > 0; }
    // Transactions open on all connections; a message box must not wait while one holds row locks.
    static int openTransactions();

    // Text to TIS-620; throws DbError naming the first character it cannot hold.
    static QByteArray encode(const QString &text);
    // Escaped for this connection (its character set and the server's backslash mode),
    // without the surrounding quotes. Needs an open connection.
    QByteArray escape(const QByteArray &raw) const;

    // Runs one statement; a result set, if any, is read and dropped. Returns affected rows.
    quint64 execute(const QByteArray &sql);
    quint64 execute(const QString &sql) { return execute(encode(sql)); }
    quint64 lastInsertId() const;

    // Runs `sql`, a LOAD DATA LOCAL INFILE statement, with `data` as the file it names. The bytes
    // come from memory: a request for a file at any other time, or for a file the server chose, is
    // answered with nothing, so no file of this computer is ever sent. A local load turns what an
    // INSERT would refuse (a value cut short, a missing field, a refused row) into a warning; the
    // first warning is thrown here as that refusal, so it runs only inside a transaction, which the
    // caller then rolls back. Returns the rows written. Throws DbError, one
    // that localDataRefused() recognises when the server does not take local data (local_infile off).
    quint64 loadLocal(const QByteArray &sql, const QByteArray &data);
    static bool localDataRefused(const DbError &e);

    Transaction transaction();
    // Runs once when the work done so far inside the open transaction (or savepoint) is kept for
    // good (true: the outermost commit) or undone (false: its rollback). Lets what was shown as
    // written go back to pending when the write is undone. Outside a transaction: nothing to wait
    // for, so it is not kept. A hook must not throw.
    void onTransactionEnd(std::function<void(bool committed)> hook);

    // The open session; one that the server closed is opened again first, outside a transaction.
    // Throws DbError when not open.
    st_mysql *handle();
    [[noreturn]] void raise(const char *context = nullptr);  // throws the client's last error

    // Runs a statement and hands its result to `take` (nullptr when it has none). A session lost
    // before the statement reached the server is opened again and the statement sent once more,
    // but only outside a transaction; a read is retried also when the session died under it.
    // Streamed rows are not stored by the client library first: `take` reads them all with
    // mysql_fetch_row as they arrive, and an error that ends them part-way (the statement failing
    // on a later row, the session lost) is thrown once it returns, so that what it kept is dropped.
    using ResultHandler = void (*)(void *context, st_mysql_res *result, st_mysql *mysql);
    enum class Rows { Stored, Streamed };
    void run(const QByteArray &sql, bool readOnly, ResultHandler take, void *context,
             Rows rows = Rows::Stored);

private:
    friend class Transaction;
    struct Endpoint {
        QString host;
        int port;
    };
    QVector<Endpoint> endpoints() const;
    void openFrom(int first);
    void openEndpoint(const Endpoint &endpoint);
    enum class Session { Work, ExpiredPassword };
    st_mysql *connectEndpoint(const Endpoint &endpoint, Session kind);
    void enableRole(st_mysql *m);
    void closeIfOpen();
    void lose();  // the server closed the session: open it again at the next statement
    bool sessionLost(unsigned int code) const;
    void checkIdle();
    void endHooks(int level, bool committed);
    struct EndHook {
        int level;
        std::function<void(bool)> run;
    };
    QVector<EndHook> endHooks_;
    // What loadLocal hands the client library while its statement runs; nothing otherwise.
    struct LocalData {
        const QByteArray *data = nullptr;
        qsizetype sent = 0;
    } local_;
    st_mysql *mysql_ = nullptr;
    bool lost_ = false;
    int depth_ = 0;
    int reconnects_ = 0;
    int current_ = 0;  // index in the server list of the session's server
    int idleCheckMs_ = 10000;
    qint64 lastUsed_ = 0;
    QString server_;
    int port_ = 3306;
    QString database_;
    QString user_;
    QString password_;
    TlsOptions tls_;
    QStringList sessionRoles_;
    QString sessionRole_;
    QStringList enabledRoles_;
};

// Commits when told to; rolls back if it goes out of scope first. Opened inside another
// transaction it becomes a savepoint of it: its commit keeps its work for the outer one to commit.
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
    int level_ = 0;  // 1: the transaction itself; deeper: a savepoint
    bool ended_ = false;
};

}  // namespace db
