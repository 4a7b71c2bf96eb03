#include "platform/db/Connection.h"

#include "platform/core/Tis620.h"

#include <errmsg.h>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace db {

Connection::Connection() {
    // The client library must be set up once before connections are opened from several threads.
    static const int initialised = mysql_library_init(0, nullptr, nullptr);
    (void)initialised;
}

Connection::~Connection() { closeIfOpen(); }

void Connection::closeIfOpen() {
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

void Connection::close() { closeIfOpen(); }

#define VARNEL_SETTER(fn, member, type)  \
    void Connection::fn(type value) {   \
        if (member != value) {           \
            closeIfOpen();               \
            member = value;              \
        }                                \
    }
VARNEL_SETTER(setServer, server_, const QString &)
VARNEL_SETTER(setPort, port_, int)
VARNEL_SETTER(setDatabase, database_, const QString &)
VARNEL_SETTER(setUser, user_, const QString &)
VARNEL_SETTER(setPassword, password_, const QString &)
#undef VARNEL_SETTER

void Connection::open() {
    if (mysql_) {
        if (mysql_ping(mysql_) == 0) return;
        closeIfOpen();  // lost: open a new session below
    }
    MYSQL *m = mysql_init(nullptr);
    if (!m) throw DbError(u"ไม่สามารถเตรียมการเชื่อมต่อฐานข้อมูลได้ (หน่วยความจำไม่พอ)"_s);
    const unsigned int timeout = 60;
    const my_bool noReconnect = 0;
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "tis620");
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_OPT_RECONNECT, &noReconnect);
    // Server, user and password are ASCII in practice; UTF-8 keeps anything else intact.
    const QByteArray host = server_.toUtf8(), user = user_.toUtf8(), pass = password_.toUtf8();
    const QByteArray dbName = encode(database_);
    if (!mysql_real_connect(m, host.constData(), user.constData(), pass.constData(), dbName.constData(),
                            static_cast<unsigned int>(port_), nullptr, 0)) {
        const QString text = QString::fromUtf8(mysql_error(m));
        const unsigned int code = mysql_errno(m);
        mysql_close(m);
        throw DbError(text, code);
    }
    mysql_ = m;
}

QByteArray Connection::encode(const QString &text) {
    if (auto bytes = tis620::encode(text)) return *bytes;
    throw DbError(u"ข้อความมีอักขระ \"%1\" ที่ฐานข้อมูล (TIS-620) เก็บไม่ได้ ไม่ได้บันทึกข้อมูล"_s.arg(
        tis620::firstUnencodable(text)));
}

st_mysql *Connection::handle() const {
    if (!mysql_) throw DbError(u"ยังไม่ได้เชื่อมต่อฐานข้อมูล"_s);
    return mysql_;
}

QByteArray Connection::escape(const QByteArray &raw) const {
    MYSQL *m = handle();
    QByteArray out;
    out.resize(raw.size() * 2 + 1);
    const unsigned long n = mysql_real_escape_string(m, out.data(), raw.constData(),
                                                     static_cast<unsigned long>(raw.size()));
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
    if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST) closeIfOpen();
    throw DbError(text, code);
}

quint64 Connection::execute(const QByteArray &sql) {
    MYSQL *m = handle();
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) raise();
    if (MYSQL_RES *res = mysql_store_result(m)) {
        mysql_free_result(res);
        return 0;
    }
    if (mysql_field_count(m) != 0) raise();
    return mysql_affected_rows(m);
}

quint64 Connection::lastInsertId() const { return mysql_insert_id(handle()); }

Transaction Connection::transaction() { return Transaction(*this); }

Transaction::Transaction(Connection &connection) : connection_(&connection) {
    connection_->execute(QByteArrayLiteral("START TRANSACTION"));
}

Transaction::Transaction(Transaction &&other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
}

Transaction::~Transaction() {
    if (!connection_ || !connection_->isOpen()) return;
    try {
        connection_->execute(QByteArrayLiteral("ROLLBACK"));
    } catch (const DbError &) {
        // The session is gone or broken; the server has rolled back already.
    }
}

void Transaction::commit() {
    if (!connection_) return;
    connection_->execute(QByteArrayLiteral("COMMIT"));
    connection_ = nullptr;
}

}  // namespace db
