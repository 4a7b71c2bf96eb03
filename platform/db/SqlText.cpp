#include "platform/db/SqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

SqlText &SqlText::lit(const QString &piece) {
    text_ += Connection::encode(piece);
    return *this;
}

SqlText &SqlText::val(const QString &value) {
    text_ += connection_.escape(Connection::encode(value));
    return *this;
}

SqlText &SqlText::str(const QString &value) {
    text_ += '\'';
    val(value);
    text_ += '\'';
    return *this;
}

QString SqlText::likeEscaped(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_') out += u'!';
        out += c;
    }
    return out;
}

SqlText &SqlText::like(const QString &text, Match match) {
    const QString any = u"%"_s;
    const QString pattern = (match == Match::Contains ? any : QString()) + likeEscaped(text) + any;
    str(pattern);
    text_ += " ESCAPE '!'";
    return *this;
}

SqlText &SqlText::bytes(const QByteArray &raw) {
    text_ += connection_.escape(raw);
    return *this;
}

bool SqlText::isNumber(const QString &value) {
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
