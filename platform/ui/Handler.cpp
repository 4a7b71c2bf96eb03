#include "platform/ui/Handler.h"

#include <exception>

#include "platform/ui/Messages.h"

namespace ui {

bool guarded(const std::function<void()> &fn) {
    QString error;
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ");
    }
    // Reported outside the catch blocks: the report runs an event loop of its own.
    try {
        errorReport(error);
    } catch (...) {
        // The report itself failed; nothing more can be said, and nothing may cross the event loop.
    }
    return false;
}

}  // namespace ui
