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
    // A value inside quotes that the pieces around it write.
    SqlText &val(const QString &value);
    // A value with its own quotes: 'value'. The usual way to put a value into a statement.
    SqlText &str(const QString &value);
    // A LIKE pattern that matches text literally (its % _ and the escape character do not act as
    // wildcards), with its own quotes and ESCAPE clause: '%text%' ESCAPE '!'. Holds in every
    // backslash mode of the server.
    enum class Match { Contains, StartsWith };
    SqlText &like(const QString &text, Match match = Match::Contains);
    SqlText &num(const QString &value);
    SqlText &num(qlonglong value);
    SqlText &bytes(const QByteArray &raw);

    const QByteArray &text() const { return text_; }

    static bool isNumber(const QString &value);
    // The text with LIKE's wildcards and the escape character '!' escaped.
    static QString likeEscaped(const QString &text);

private:
    const Connection &connection_;
    QByteArray text_;
};

}  // namespace db
