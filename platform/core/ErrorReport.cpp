#include "platform/core/ErrorReport.h"

#include <QtGlobal>

namespace core {

namespace {
ErrorSink g_sink = nullptr;
}

void setErrorSink(ErrorSink sink) {
    g_sink = sink;
}

void reportError(const QString &text) {
    if (!g_sink) {
        qCritical("%s", qPrintable(text));
        return;
    }
    try {
        g_sink(text);
    } catch (...) {
        qCritical("%s", qPrintable(text));  // the report itself failed; the text is not lost
    }
}

}  // namespace core
