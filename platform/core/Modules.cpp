/*
 * Loads the program's optional shared libraries on demand and looks up functions in them. load
 * keeps each library that loads successfully in a mutex-guarded map for the rest of the run. It
 * tries the program folder first and then the build folder when one was compiled in. resolve turns
 * a missing library or symbol into a std::runtime_error that carries the loader's messages.
 */
#include "platform/core/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace modules {

namespace {

// Loaded modules stay loaded for the rest of the run: the forms keep objects made by them.
QLibrary *load(const QString &name, QString *tried) {
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    const QMutexLocker lock(&mutex);
    // A repeated request returns the cached library. Failed loads are not cached, so every call
    // retries them.
    if (const auto found = loaded.find(name); found != loaded.end()) return found->second.get();
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef VARNEL_MODULES_BUILT
    folders << QStringLiteral(VARNEL_MODULES_BUILT);  // tests and benchmarks run from other folders
#endif
    for (const QString &folder : std::as_const(folders)) {
        auto library = std::make_unique<QLibrary>(QDir(folder).filePath(name));
        // A library is stored only once it has loaded. Otherwise its error is appended for that
        // folder, and the unique_ptr frees it.
        if (library->load()) return (loaded[name] = std::move(library)).get();
        *tried += u"\n"_s + library->errorString();
    }
    return nullptr;
}

}  // namespace

QFunctionPointer resolve(const QString &name, const char *symbol) {
    QString tried;
    QLibrary *library = load(name, &tried);
    if (!library)
        throw std::runtime_error(
            u"ไม่พบส่วนประกอบ %1 ของโปรแกรม กรุณาติดตั้งโปรแกรมใหม่%2"_s.arg(name, tried).toStdString());
    // This returns null when the library does not export the symbol.
    const QFunctionPointer function = library->resolve(symbol);
    if (!function)
        throw std::runtime_error(u"ส่วนประกอบ %1 ของโปรแกรมไม่ตรงรุ่นกับโปรแกรม (%2) กรุณาติดตั้งโปรแกรมใหม่"_s
                                     .arg(name, QString::fromLatin1(symbol))
                                     .toStdString());
    return function;
}

}  // namespace modules
