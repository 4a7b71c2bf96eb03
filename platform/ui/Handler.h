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

// The common case: a button's click runs a handler without arguments.
template <typename Receiver>
QMetaObject::Connection onClick(QAbstractButton *button, Receiver *receiver, void (Receiver::*method)()) {
    return handle(button, &QAbstractButton::clicked, receiver, method);
}

}  // namespace ui
