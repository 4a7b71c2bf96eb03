#pragma once
// The program's own modules: shared libraries beside the program holding what only some forms use
// (charts, the print dialog, PDF locking). They are loaded when first needed, so that starting the
// program does not load and relocate libraries that most sessions never touch.
#include <QFunctionPointer>
#include <QString>

namespace modules {

// The function `symbol` of module `name` (a file name without prefix or suffix, e.g.
// "varnel-charts"), looked for beside the program and then in the build folder. Throws
// std::runtime_error with a Thai message when the module or the function is missing.
QFunctionPointer resolve(const QString &name, const char *symbol);

template <typename Function>
Function function(const QString &name, const char *symbol) {
    return reinterpret_cast<Function>(resolve(name, symbol));
}

}  // namespace modules
