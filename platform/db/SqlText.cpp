/*
 * Builds statement text in a byte buffer that grows with each call. Literal pieces go in through
 * Connection::encode as written. Names are checked against a pattern and backquoted, and numbers
 * are checked by isNumber. Strings and LIKE patterns are escaped by the connection inside their
 * own quotes. Each method appends and returns *this, so calls chain in the order the statement
 * reads.
 */
#include "platform/db/SqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

SqlText &SqlText::lit(SqlLiteral piece) {
    text_ += Connection::encode(piece.toString());
    return *this;
}

SqlText &SqlText::append(const SqlText &other) {
    text_ += other.text_;
    return *this;
}

SqlText &SqlText::ident(const QString &name) {
    // The pattern admits no backquote, quote or space and refuses an empty name, so a name can
    // never end the backquotes added below.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!plain.match(name).hasMatch()) throw DbError(u"\"%1\" ไม่ใช่ชื่อคอลัมน์ที่ใช้ได้"_s.arg(name));
    text_ += '`' + name.toLatin1() + '`';
    return *this;
}

SqlText &SqlText::identList(const QStringList &names) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) text_ += ',';
        ident(names.at(i));
    }
    return *this;
}

SqlText &SqlText::numList(const QStringList &values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) text_ += ',';
        // Entries are trimmed first, so " 12" passes; "1e3" or an empty entry throws.
        num(values.at(i).trimmed());
    }
    return *this;
}

SqlText &SqlText::str(const QString &value) {
    text_ += '\'';
    // The connection escapes the encoded bytes, the form the value is sent in.
    text_ += connection_.escape(Connection::encode(value));
    text_ += '\'';
    return *this;
}

QString SqlText::likeEscaped(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // 50%_off becomes 50!%!_off: each wildcard and '!' itself gets the escape character that
        // like() names in its ESCAPE clause.
        if (c == u'!' || c == u'%' || c == u'_') out += u'!';
        out += c;
    }
    return out;
}

SqlText &SqlText::like(const QString &text, Match match) {
    const QString any = u"%"_s;
    // Contains gives '%text%', StartsWith gives 'text%'.
    const QString pattern = (match == Match::Contains ? any : QString()) + likeEscaped(text) + any;
    str(pattern);
    text_ += " ESCAPE '!'";
    return *this;
}

SqlText &SqlText::likeAny(std::initializer_list<SqlLiteral> columns, const QString &text, Match match) {
    text_ += '(';
    bool first = true;
    for (const SqlLiteral &column : columns) {
        if (!first) text_ += " OR ";
        first = false;
        lit(column);
        text_ += " LIKE ";
        like(text, match);
    }
    text_ += ')';
    return *this;
}

SqlText &SqlText::bytes(const QByteArray &raw) {
    text_ += connection_.escape(raw);
    return *this;
}

bool SqlText::isNumber(const QString &value) {
    // Accepts 12, -3., .5 and +0.25; rejects exponents, surrounding spaces and the empty string.
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    return number.match(value).hasMatch();
}

SqlText &SqlText::num(const QString &value) {
    if (!isNumber(value)) throw DbError(u"\"%1\" ไม่ใช่ตัวเลข"_s.arg(value));
    text_ += value.toLatin1();
    return *this;
}

SqlText &SqlText::num(qlonglong value) {
    text_ += QByteArray::number(value);
    return *this;
}

}  // namespace db
