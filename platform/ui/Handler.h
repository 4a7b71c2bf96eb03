#pragma once
// Every handler is connected through here: whatever it throws ends the handler and
// reaches the general error report; the form stays open and nothing crosses the event loop.
#include <QAbstractButton>
#include <QObject>
#include <functional>

namespace ui {

// Runs fn; an exception becomes a general error report. Returns false when fn threw.
bool guarded(const std::function<void()> &fn);

template <typename Sender, typename Signal, typename Receiver, typename Method>
QMetaObject::Connection handle(Sender *sender, Signal signal, Receiver *receiver, Method method) {
    return QObject::connect(sender, signal, receiver,
                            [receiver, method](auto &&...) { guarded([&] { (receiver->*method)(); }); });
}

// Whether a form may close now that the user leaves it (Escape, the close box, a close button): a
// form with unsaved typing asks to save, discard or stay first. `save` returns whether the row is
// saved (a refusal is reported by it, or by what it throws, and the form stays open); `discard`
// drops the typing. Nothing changed: closes without asking.
bool mayLeaveUnsaved(bool changed, const std::function<bool()> &save, const std::function<void()> &discard);

// The common case: a button's click runs a handler without arguments.
template <typename Receiver>
QMetaObject::Connection onClick(QAbstractButton *button, Receiver *receiver, void (Receiver::*method)()) {
    return handle(button, &QAbstractButton::clicked, receiver, method);
}

}  // namespace ui
