#pragma once
// A statement built from the literal pieces a form holds and the values it inserts.
// Pieces go in as written; a value goes in escaped for the connection, so it stays inside the
// quotes the pieces put around it whatever it holds. A bare value must be a number.
#include "platform/db/Connection.h"

namespace db {

class SqlText {
public:
    explicit SqlText(const Connection &connection) : connection_(connection) {}

    SqlText &lit(const QString &piece);
    SqlText &val(const QString &value);
    SqlText &num(const QString &value);
    SqlText &num(qlonglong value);
    SqlText &bytes(const QByteArray &raw);

    const QByteArray &text() const { return text_; }

    static bool isNumber(const QString &value);

private:
    const Connection &connection_;
    QByteArray text_;
};

}  // namespace db
