#pragma once
// Where an error goes that happens outside any handler (a detail list following its master, say):
// the user interface installs the general error report; without one the error is logged.
#include <QString>
#include <exception>

namespace core {

using ErrorSink = void (*)(const QString &text);
void setErrorSink(ErrorSink sink);
void reportError(const QString &text);

// Runs fn and reports what it throws instead of letting it escape; for slots of Qt signals,
// which must never throw. Returns false when fn threw.
template <typename Fn>
bool reportingErrors(Fn &&fn) noexcept {
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ"));
    }
    return false;
}

}  // namespace core
