#pragma once
// What stops a print before anything is shown or written: a layout file that is missing, unreadable
// or malformed, or a layout that asks the data for something it does not have. what() is UTF-8 Thai
// text, ready for the general error report.
#include <QString>
#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// The layout file could not be found, read or understood.
class LayoutError : public ReportError {
public:
    using ReportError::ReportError;
};

}  // namespace report
