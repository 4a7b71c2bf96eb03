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
    // The connection was lost while a write ran: it may or may not have been stored, so it must not
    // be sent again before the data is read anew.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    DbError &setOutcomeUnknown() {
        outcomeUnknown_ = true;
        return *this;
    }

private:
    QString message_;
    unsigned int code_;
    QString column_;
    QString value_;
    bool outcomeUnknown_ = false;
};

}  // namespace db
