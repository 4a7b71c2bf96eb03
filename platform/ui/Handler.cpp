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

bool mayLeaveUnsaved(bool changed, const std::function<bool()> &save, const std::function<void()> &discard) {
    if (!changed) return true;
    bool leave = false;
    guarded([&] {
        switch (unsavedChange()) {
            case UnsavedAnswer::Save:
                leave = save();
                break;
            case UnsavedAnswer::Discard:
                discard();
                leave = true;
                break;
            case UnsavedAnswer::Stay:
                break;
        }
    });
    return leave;
}

}  // namespace ui
