#pragma once
// A statement built from the literal pieces a form holds and the values it inserts.
// Pieces go in as written; a value goes in escaped for the connection, so it stays inside the
// quotes the pieces put around it whatever it holds. A bare value must be a number.
#include <QStringList>
#include <cstddef>
#include <initializer_list>

#include "platform/db/Connection.h"

namespace db {

// A piece of statement text as written in the source. Only a string literal (or a constexpr array)
// converts to it, checked when compiling, so no typed or read value can reach a statement unquoted.
class SqlLiteral {
public:
    template <std::size_t N>
    consteval SqlLiteral(const char16_t (&text)[N]) : text_(text), size_(qsizetype(N) - 1) {}
    QString toString() const { return QString::fromUtf16(text_, size_); }

private:
    const char16_t *text_;
    qsizetype size_;
};

class SqlText {
public:
    explicit SqlText(const Connection &connection) : connection_(connection) {}

    SqlText &lit(SqlLiteral piece);
    // Piece by piece when the text depends on a choice: lit(flag, u"a", u"b").
    SqlText &lit(bool first, SqlLiteral ifTrue, SqlLiteral ifFalse) { return lit(first ? ifTrue : ifFalse); }
    // Another statement's text, built by the same rules.
    SqlText &append(const SqlText &other);
    // A column or table name chosen from the program's own list: letters, digits and _ only,
    // in backquotes. Anything else is refused.
    SqlText &ident(const QString &name);
    // Names as ident() takes them, separated by commas.
    SqlText &identList(const QStringList &names);
    // Numbers separated by commas, for IN (...): each checked to be a number.
    SqlText &numList(const QStringList &values);
    // A value with its own quotes: 'value'. The usual way to put a value into a statement.
    SqlText &str(const QString &value);
    // A LIKE pattern that matches text literally (its % _ and the escape character do not act as
    // wildcards), with its own quotes and ESCAPE clause: '%text%' ESCAPE '!'. Holds in every
    // backslash mode of the server.
    enum class Match { Contains, StartsWith };
    SqlText &like(const QString &text, Match match = Match::Contains);
    // (a LIKE '%text%' ESCAPE '!' OR b LIKE ... ): the text found in any of the columns, literally.
    SqlText &likeAny(std::initializer_list<SqlLiteral> columns, const QString &text,
                     Match match = Match::Contains);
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
