#include "platform/db/Connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/core/Tis620.h"
#include "platform/db/ServerMessages.h"

using namespace Qt::StringLiterals;

namespace db {

Connection::Connection() {
    // The client library must be set up once before connections are opened from several threads.
    static const int initialised = mysql_library_init(0, nullptr, nullptr);
    (void)initialised;
}

Connection::~Connection() {
    closeIfOpen();
}

void Connection::closeIfOpen() {
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

void Connection::close() {
    closeIfOpen();
    lost_ = false;  // closed on purpose: not to be opened again behind the caller's back
}

#define VARNEL_SETTER(fn, member, type) \
    void Connection::fn(type value) {   \
        if (member != value) {          \
            closeIfOpen();              \
            member = value;             \
        }                               \
    }
VARNEL_SETTER(setServer, server_, const QString &)
VARNEL_SETTER(setPort, port_, int)
VARNEL_SETTER(setDatabase, database_, const QString &)
VARNEL_SETTER(setUser, user_, const QString &)
VARNEL_SETTER(setPassword, password_, const QString &)
VARNEL_SETTER(setTls, tls_, const TlsOptions &)
VARNEL_SETTER(setSessionRoles, sessionRoles_, const QStringList &)
#undef VARNEL_SETTER

QString Connection::cipher() const {
    const char *c = mysql_ ? mysql_get_ssl_cipher(mysql_) : nullptr;
    return c ? QString::fromLatin1(c) : QString();
}

namespace {
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::atomic<int> g_openTransactions{0};
constexpr unsigned int kMustSetPassword = 1820;  // a statement in an expired password's session
const char *const kSessionSetup =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

QString noTlsMessage(const QString &host) {
    return u"เซิร์ฟเวอร์ฐานข้อมูล %1 ไม่รองรับการเชื่อมต่อแบบเข้ารหัส (TLS) ซึ่งการตั้งค่ากำหนดให้ต้องใช้ จึงไม่เชื่อมต่อ"_s.arg(host);
}

// Which check of the encrypted connection failed, said in Thai; empty when the failure is not one of them.
QString tlsRefusal(const QString &clientText, const QString &host) {
    const QString t = clientText.toLower();
    if (t.contains(u"does not support"_s) || t.contains(u"not support ssl"_s) ||
        t.contains(u"ssl is required"_s))
        return noTlsMessage(host);
    if (t.contains(u"hostname"_s) || t.contains(u"host name"_s) || t.contains(u"mismatch"_s) ||
        t.contains(u"validation of ssl server certificate failed"_s))
        return u"ใบรับรองของเซิร์ฟเวอร์ฐานข้อมูลไม่ได้ออกให้กับชื่อเครื่อง %1 ที่เชื่อมต่อ จึงไม่เชื่อมต่อ "
               u"(ตรวจสอบชื่อเซิร์ฟเวอร์ในการตั้งค่า)"_s.arg(host);
    if (t.contains(u"certificate"_s) || t.contains(u"issuer"_s) || t.contains(u"self-signed"_s) ||
        t.contains(u"self signed"_s) || t.contains(u"verify"_s))
        return u"ใบรับรองของเซิร์ฟเวอร์ฐานข้อมูล %1 ไม่ได้ลงนามโดยผู้ออกใบรับรอง (CA) ที่ตั้งค่าไว้ จึงไม่น่าเชื่อถือ "
               u"และไม่เชื่อมต่อ"_s.arg(host);
    return {};
}

bool mariaDbServer(MYSQL *m) {
    return QByteArray(mysql_get_server_info(m)).contains("MariaDB");
}

DbError unknownOutcome(unsigned int code) {
    return DbError(
               u"การเชื่อมต่อฐานข้อมูลขาดขณะบันทึก จึงไม่ทราบว่ารายการนี้บันทึกแล้วหรือไม่ "
               u"กรุณาตรวจสอบรายการที่อ่านใหม่ก่อนบันทึกอีกครั้ง"_s,
               code)
        .setOutcomeUnknown();
}

struct ResultGuard {
    MYSQL_RES *res;
    ~ResultGuard() {
        if (res) mysql_free_result(res);
    }
};

// Closes the handle unless it was handed on.
struct HandleGuard {
    MYSQL *m;
    ~HandleGuard() {
        if (m) mysql_close(m);
    }
};
}  // namespace

int Connection::openTransactions() {
    return g_openTransactions.load();
}

QVector<Connection::Endpoint> Connection::endpoints() const {
    QVector<Endpoint> list;
    for (const QString &part : server_.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty()) continue;
        Endpoint e{entry, port_};
        // host:port names a node on its own port ("127.0.0.1:3502"); a bare IPv6 address has
        // several colons and no port; [v6]:port has one after the bracket.
        const qsizetype colon = entry.lastIndexOf(u':');
        const bool bracketed = entry.startsWith(u'[');
        if (colon > 0 && (bracketed ? entry.at(colon - 1) == u']' : entry.count(u':') == 1)) {
            bool ok = false;
            const int port = entry.mid(colon + 1).toInt(&ok);
            if (ok && port > 0 && port < 65536) e = {entry.left(colon), port};
        }
        if (e.host.startsWith(u'[') && e.host.endsWith(u']')) e.host = e.host.mid(1, e.host.size() - 2);
        list.append(e);
    }
    if (list.isEmpty()) list.append({server_.trimmed(), port_});
    return list;
}

QString Connection::currentServer() const {
    const QVector<Endpoint> list = endpoints();
    const Endpoint &e = list.at(qBound(0, current_, int(list.size()) - 1));
    return u"%1:%2"_s.arg(e.host).arg(e.port);
}

void Connection::open() {
    if (mysql_) {
        if (mysql_ping(mysql_) == 0) return;
        closeIfOpen();  // lost: open a new session below
    }
    openFrom(0);
}

// Tries the servers in turn, starting at `first` and coming round to those before it.
void Connection::openFrom(int first) {
    const QVector<Endpoint> list = endpoints();
    std::optional<DbError> last;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const int index = int((first + i) % list.size());
        try {
            openEndpoint(list.at(index));
            current_ = index;
            return;
        } catch (const DbError &e) {
            last = e;
        }
    }
    throw *last;
}

void Connection::openEndpoint(const Endpoint &endpoint) {
    MYSQL *m = connectEndpoint(endpoint, Session::Work);
    mysql_ = m;
    lost_ = false;
    lastUsed_ = nowMs();
}

// A new session on `endpoint`, handed to the caller. A work session is ready for statements: its
// role enabled and its database chosen. A session for an expired password is the server's
// restricted one, where nothing but setting the password runs.
MYSQL *Connection::connectEndpoint(const Endpoint &endpoint, Session kind) {
    // Everything that can throw before the handle is handed on happens while the guard holds it.
    const QByteArray host = endpoint.host.toUtf8(), user = user_.toUtf8(), pass = password_.toUtf8();
    const QByteArray dbName = encode(database_);
    const bool viaRole = !sessionRoles_.isEmpty() || kind == Session::ExpiredPassword;
    HandleGuard guard{mysql_init(nullptr)};
    MYSQL *m = guard.m;
    if (!m) throw DbError(u"ไม่สามารถเตรียมการเชื่อมต่อฐานข้อมูลได้ (หน่วยความจำไม่พอ)"_s);
    const unsigned int connectTimeout = 60;
    // A statement that waits longer than this on a dead network ends with an error, not a frozen window.
    const unsigned int readTimeout = 300, writeTimeout = 60;
    const my_bool noReconnect = 0;
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "tis620");
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    // Reconnecting is ours to do: the client library's own would drop a transaction without a word.
    mysql_options(m, MYSQL_OPT_RECONNECT, &noReconnect);
    // The one-row checks and the all-or-nothing writes rely on the server refusing a value it
    // would otherwise cut or change; set by the session itself, so it holds on any server and again
    // after a reconnect. Without ONLY_FULL_GROUP_BY, as the reports' statements are written.
    // The restricted session of an expired password refuses every statement but the new password.
    if (kind == Session::Work) mysql_options(m, MYSQL_INIT_COMMAND, kSessionSetup);
    if (kind == Session::ExpiredPassword) {
        const my_bool expiredOk = 1;
        mysql_options(m, MYSQL_OPT_CAN_HANDLE_EXPIRED_PASSWORDS, &expiredOk);
    }
    const QByteArray ca = QFile::encodeName(tls_.ca), cert = QFile::encodeName(tls_.cert),
                     key = QFile::encodeName(tls_.key);
    if (tls_.required) {
        // Never a quiet fall-back to plain text: no TLS, an untrusted certificate or another host's
        // certificate ends the attempt.
        for (const QString &file : {tls_.ca, tls_.cert, tls_.key})
            if (!file.isEmpty() && !QFileInfo(file).isReadable())
                throw DbError(u"อ่านไฟล์ใบรับรองสำหรับการเชื่อมต่อแบบเข้ารหัสไม่ได้: %1"_s.arg(file));
        if (tls_.ca.isEmpty())
            throw DbError(u"การตั้งค่ากำหนดให้เชื่อมต่อแบบเข้ารหัส (TLS) แต่ไม่ได้ระบุไฟล์ผู้ออกใบรับรอง (CA)"_s);
        const my_bool on = 1;
        mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        mysql_ssl_set(m, key.isEmpty() ? nullptr : key.constData(),
                      cert.isEmpty() ? nullptr : cert.constData(), ca.constData(), nullptr, nullptr);
    }
    // Local data comes only from loadLocal's memory (see there): the handler never opens a file.
    const unsigned int localInfile = 1;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_set_local_infile_handler(
        m,
        [](void **info, const char *, void *userdata) -> int {
            auto *local = static_cast<LocalData *>(userdata);
            *info = local;
            if (!local->data) return 1;
            local->sent = 0;
            return 0;
        },
        [](void *info, char *buf, unsigned int size) -> int {
            auto *local = static_cast<LocalData *>(info);
            const qsizetype n = std::min<qsizetype>(size, local->data->size() - local->sent);
            std::memcpy(buf, local->data->constData() + local->sent, size_t(n));
            local->sent += n;
            return int(n);
        },
        [](void *) {},
        [](void *, char *message, unsigned int size) -> int {
            std::snprintf(message, size, "%s", "local data was not offered for this statement");
            return CR_UNKNOWN_ERROR;
        },
        &local_);
    // Affected rows of an UPDATE count the rows its WHERE matched, so a write by key can check that
    // it found its row even when the values did not change.
    // A person's account may use the database only through its role, which a session enables after
    // it opens: such a session opens without a database and chooses it afterwards.
    if (!mysql_real_connect(m, host.constData(), user.constData(), pass.constData(),
                            viaRole ? nullptr : dbName.constData(), static_cast<unsigned int>(endpoint.port),
                            nullptr, CLIENT_FOUND_ROWS)) {
        const QString text = QString::fromUtf8(mysql_error(m));
        if (tls_.required) {
            const QString said = tlsRefusal(text, endpoint.host);
            if (!said.isEmpty()) throw DbError(said, mysql_errno(m));
        }
        // A server that lets an expired password into its restricted session refuses the session's
        // set-up statement instead (1820): the same case for the caller.
        throw DbError(text, mysql_errno(m) == kMustSetPassword ? kPasswordExpired : mysql_errno(m));
    }
    if (tls_.required && !mysql_get_ssl_cipher(m))
        throw DbError(noTlsMessage(endpoint.host), CR_SSL_CONNECTION_ERROR);
    if (kind == Session::Work && viaRole) {
        try {
            enableRole(m);
        } catch (const DbError &e) {
            if (e.code() == kMustSetPassword) throw DbError(e.message(), kPasswordExpired);
            throw;
        }
        if (mysql_select_db(m, dbName.constData()) != 0)
            throw DbError(tis620::decode(QByteArray(mysql_error(m))), mysql_errno(m));
    }
    guard.m = nullptr;
    return m;
}

namespace {
// A statement on a session that is not yet the connection's own.
void statement(MYSQL *m, const QByteArray &sql) {
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throw DbError(tis620::decode(QByteArray(mysql_error(m))), mysql_errno(m));
}

// The rows of a one-column query on such a session.
QStringList column(MYSQL *m, const QByteArray &sql) {
    statement(m, sql);
    const ResultGuard res{mysql_store_result(m)};
    if (!res.res) throw DbError(tis620::decode(QByteArray(mysql_error(m))), mysql_errno(m));
    QStringList out;
    while (MYSQL_ROW row = mysql_fetch_row(res.res)) out << QString::fromUtf8(row[0] ? row[0] : "");
    return out;
}
}  // namespace

void Connection::enableRole(MYSQL *m) {
    // The roles granted to the account itself (not those nested in them), as the server keeps them.
    const QStringList granted =
        column(m, "SELECT ROLE_NAME FROM information_schema.APPLICABLE_ROLES WHERE GRANTEE = CURRENT_USER()");
    const auto chosen = std::find_if(sessionRoles_.cbegin(), sessionRoles_.cend(),
                                     [&](const QString &r) { return granted.contains(r); });
    if (chosen == sessionRoles_.cend())
        throw DbError(u"บัญชี %1 ยังไม่ได้รับสิทธิ์การใช้งานโปรแกรม กรุณาติดต่อผู้ดูแลระบบ"_s.arg(user_), kNoSessionRole);
    QByteArray name = chosen->toUtf8();
    name.replace('`', "``");
    statement(m, "SET ROLE `" + name + "`");
    sessionRole_ = *chosen;
    enabledRoles_ = column(m, "SELECT ROLE_NAME FROM information_schema.ENABLED_ROLES");
}

void Connection::renewExpiredPassword(const QString &newPassword) {
    const QVector<Endpoint> list = endpoints();
    MYSQL *m = connectEndpoint(list.at(qBound(0, current_, int(list.size()) - 1)), Session::ExpiredPassword);
    const HandleGuard guard{m};
    const QByteArray raw = newPassword.toUtf8();
    QByteArray escaped(raw.size() * 2 + 1, Qt::Uninitialized);
    escaped.resize(qsizetype(mysql_real_escape_string(m, escaped.data(), raw.constData(),
                                                      static_cast<unsigned long>(raw.size()))));
    // The server hashes it for the account's own authentication (ed25519 stays ed25519); MySQL 8
    // has no PASSWORD() and sets it by ALTER USER.
    statement(m, mariaDbServer(m) ? "SET PASSWORD = PASSWORD('" + escaped + "')"
                                  : "ALTER USER USER() IDENTIFIED BY '" + escaped + "'");
    closeIfOpen();
    password_ = newPassword;
}

bool Connection::isMariaDb() {
    return mariaDbServer(handle());
}

AccountRefusal accountRefusal(const DbError &error) {
    switch (error.code()) {
        case kAccessDenied:
        case kAccessDeniedNoPassword:
        case kAccountLocked:
            return AccountRefusal::Refused;
        case kPasswordExpired:
            return AccountRefusal::PasswordExpired;
        case kNoSessionRole:
            return AccountRefusal::NoRole;
        default:
            return AccountRefusal::None;
    }
}

bool Connection::sessionLost(unsigned int code) const {
    // 1927: the session was killed (MariaDB); 4031: closed for inactivity (MySQL 8).
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == 1927 || code == 4031;
}

void Connection::lose() {
    closeIfOpen();
    lost_ = true;
}

void Connection::checkIdle() {
    if (!mysql_ || depth_ > 0 || nowMs() - lastUsed_ < idleCheckMs_) return;
    if (mysql_ping(mysql_) != 0 && sessionLost(mysql_errno(mysql_))) lose();
}

MYSQL *Connection::handle() {
    if (!mysql_ && lost_) {
        if (depth_ > 0)
            throw DbError(u"การเชื่อมต่อฐานข้อมูลขาดระหว่างทำรายการ รายการที่ทำค้างไว้ไม่ได้บันทึก"_s, CR_SERVER_LOST);
        // The server that was lost is tried last: a cluster's other nodes hold the same data.
        openFrom(current_ + 1);
        ++reconnects_;
    }
    if (!mysql_) throw DbError(u"ยังไม่ได้เชื่อมต่อฐานข้อมูล"_s);
    return mysql_;
}

void Connection::run(const QByteArray &sql, bool readOnly, ResultHandler take, void *context, Rows rows) {
    checkIdle();
    for (int attempt = 0;; ++attempt) {
        MYSQL *m = handle();
        if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
            const unsigned int code = mysql_errno(m);
            // "Gone away": the statement never reached the server. "Lost": it may have run, so
            // only a read is sent again.
            const bool again = attempt == 0 && depth_ == 0 && sessionLost(code) &&
                               (readOnly || code == CR_SERVER_GONE_ERROR);
            if (again) {
                lose();
                continue;
            }
            if (!readOnly && depth_ == 0 && sessionLost(code)) {
                lose();
                throw unknownOutcome(code);
            }
            raise();
        }
        lastUsed_ = nowMs();
        MYSQL_RES *res = rows == Rows::Streamed ? mysql_use_result(m) : mysql_store_result(m);
        if (!res && mysql_field_count(m) != 0) raise();
        // Freed on every way out; freeing a streamed result that was not read to its end reads and
        // drops the rest, so the session stays usable.
        const ResultGuard guard{res};
        take(context, res, m);
        // A streamed result whose rows stopped early: the error comes only now.
        if (res && rows == Rows::Streamed && mysql_errno(m) != 0) raise();
        return;
    }
}

QByteArray Connection::encode(const QString &text) {
    if (auto bytes = tis620::encode(text)) return *bytes;
    throw DbError(
        u"ข้อความมีอักขระ \"%1\" ที่ฐานข้อมูล (TIS-620) เก็บไม่ได้ ไม่ได้บันทึกข้อมูล"_s.arg(tis620::firstUnencodable(text)));
}

QByteArray Connection::escape(const QByteArray &raw) const {
    // Escaping follows the session's character set and backslash mode: a session the server
    // closed is opened again for it.
    MYSQL *m = const_cast<Connection *>(this)->handle();
    QByteArray out;
    out.resize(raw.size() * 2 + 1);
    const unsigned long n =
        mysql_real_escape_string(m, out.data(), raw.constData(), static_cast<unsigned long>(raw.size()));
    if (n == static_cast<unsigned long>(-1)) throw DbError(u"ข้อความไม่ถูกต้องสำหรับชุดอักขระของการเชื่อมต่อ"_s);
    out.resize(static_cast<qsizetype>(n));
    return out;
}

void Connection::raise(const char *context) {
    MYSQL *m = mysql_;
    if (!m) throw DbError(u"ยังไม่ได้เชื่อมต่อฐานข้อมูล"_s);
    const unsigned int code = mysql_errno(m);
    // Server messages come in the connection's character set.
    QString text = tis620::decode(QByteArray(mysql_error(m)));
    if (text.isEmpty() && context) text = QString::fromUtf8(context);
    ServerRefusal refusal;
    if (readRefusal(code, text, &refusal))
        throw DbError(refusalMessage(code, refusal, {}), code, refusal.column, refusal.value);
    if (sessionLost(code)) {
        const bool inside = depth_ > 0;
        lose();
        if (inside) text = u"การเชื่อมต่อฐานข้อมูลขาดระหว่างทำรายการ รายการที่ทำค้างไว้ไม่ได้บันทึก (%1)"_s.arg(text);
    }
    throw DbError(text, code);
}

quint64 Connection::execute(const QByteArray &sql) {
    quint64 affected = 0;
    run(
        sql, false,
        [](void *ctx, MYSQL_RES *res, MYSQL *m) {
            *static_cast<quint64 *>(ctx) = res ? 0 : mysql_affected_rows(m);
        },
        &affected);
    return affected;
}

quint64 Connection::loadLocal(const QByteArray &sql, const QByteArray &data) {
    // The rows of a load that warns are written before the warning can be read: only a transaction
    // can take them back.
    if (depth_ == 0) throw DbError(u"การนำเข้าข้อมูลทั้งชุดต้องทำภายในรายการเดียว (transaction) ไม่มีการบันทึกใด ๆ"_s);
    local_ = {&data, 0};
    const auto disarm = qScopeGuard([this] { local_ = {}; });
    const quint64 written = execute(sql);
    if (mysql_warning_count(mysql_) == 0) return written;
    struct Warning {
        unsigned int code = 0;
        QString text;
    } first;
    run(
        "SHOW WARNINGS LIMIT 1", true,
        [](void *ctx, MYSQL_RES *res, MYSQL *) {
            if (MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr) {
                auto *w = static_cast<Warning *>(ctx);
                w->code = row[1] ? unsigned(std::strtoul(row[1], nullptr, 10)) : 0;
                w->text = tis620::decode(QByteArray(row[2] ? row[2] : ""));
            }
        },
        &first);
    ServerRefusal refusal;
    if (readRefusal(first.code, first.text, &refusal))
        throw DbError(refusalMessage(first.code, refusal, {}), first.code, refusal.column, refusal.value);
    throw DbError(first.text, first.code);
}

bool Connection::localDataRefused(const DbError &e) {
    // local_infile is off on the server: 4166 (MariaDB), 3948 (MySQL 8), 1148 (older servers).
    return e.code() == 4166 || e.code() == 3948 || e.code() == 1148;
}

quint64 Connection::lastInsertId() const {
    if (!mysql_) throw DbError(u"ยังไม่ได้เชื่อมต่อฐานข้อมูล"_s);
    return mysql_insert_id(mysql_);
}

Transaction Connection::transaction() {
    return Transaction(*this);
}

void Connection::onTransactionEnd(std::function<void(bool committed)> hook) {
    if (depth_ > 0) endHooks_.append({depth_, std::move(hook)});
}

// The transaction or savepoint at `level` ended. A released savepoint hands its hooks to the level
// around it; they run when the outermost transaction ends.
void Connection::endHooks(int level, bool committed) {
    if (committed && level > 1) {
        for (EndHook &h : endHooks_)
            if (h.level >= level) h.level = level - 1;
        return;
    }
    QVector<EndHook> due;
    for (qsizetype i = 0; i < endHooks_.size();) {
        if (endHooks_.at(i).level >= level) {
            due.append(endHooks_.takeAt(i));
        } else {
            ++i;
        }
    }
    // Latest first, so each undoes its own step back to what the one before it saw.
    for (qsizetype i = due.size() - 1; i >= 0; --i) {
        try {
            due.at(i).run(committed);
        } catch (...) {
        }
    }
}

Transaction::Transaction(Connection &connection) : connection_(&connection) {
    level_ = connection.depth_ + 1;
    connection.execute(level_ == 1 ? QByteArrayLiteral("START TRANSACTION")
                                   : "SAVEPOINT varnel_sp" + QByteArray::number(level_));
    ++connection.depth_;
    ++g_openTransactions;
}

Transaction::Transaction(Transaction &&other) noexcept
    : connection_(other.connection_), level_(other.level_), ended_(other.ended_) {
    other.connection_ = nullptr;
}

Transaction::~Transaction() {
    if (!connection_ || ended_) return;
    ended_ = true;
    --connection_->depth_;
    --g_openTransactions;
    connection_->endHooks(level_, false);
    if (!connection_->isOpen()) return;  // the session is gone: the server rolled back already
    try {
        if (level_ == 1) {
            connection_->execute(QByteArrayLiteral("ROLLBACK"));
        } else {
            const QByteArray name = "varnel_sp" + QByteArray::number(level_);
            connection_->execute("ROLLBACK TO SAVEPOINT " + name);
            connection_->execute("RELEASE SAVEPOINT " + name);
        }
    } catch (const DbError &) {
        // The session broke; the server rolls the transaction back with it.
    }
}

void Transaction::commit() {
    if (!connection_ || ended_) return;
    if (level_ == 1) {
        try {
            connection_->execute(QByteArrayLiteral("COMMIT"));
        } catch (const DbError &e) {
            // Lost while committing: the server may have kept the work or not.
            if (connection_->isOpen() || !connection_->lost_) throw;
            ended_ = true;
            --connection_->depth_;
            --g_openTransactions;
            // Shown as written: offering it as pending could store it twice.
            connection_->endHooks(level_, true);
            throw unknownOutcome(e.code());
        }
    } else
        connection_->execute("RELEASE SAVEPOINT varnel_sp" + QByteArray::number(level_));
    ended_ = true;
    --connection_->depth_;
    --g_openTransactions;
    connection_->endHooks(level_, true);
}

}  // namespace db
