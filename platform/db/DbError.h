#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: a client or server error (with the server's text),
// text the connection's character set cannot hold, a bad parameter.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, unsigned int code = 0, const QString &column = {},
                     const QString &value = {})
        : std::runtime_error(message.toStdString()),
          message_(message),
          code_(code),
          column_(column),
          value_(value) {}
    QString message() const { return message_; }
    unsigned int code() const { return code_; }
    // A refusal the user can mend: the column and the value the server named.
    QString column() const { return column_; }
    QString value() const { return value_; }

private:
    QString message_;
    unsigned int code_;
    QString column_;
    QString value_;
};

}  // namespace db
