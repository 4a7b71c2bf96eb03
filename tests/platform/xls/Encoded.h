#pragma once
// What the reader program would hand over, made in the test's own process: `write` encodes into the
// returned bytes as the program encodes onto its standard output.
#include <QByteArray>
#include <functional>

#include "platform/xls/SheetStream.h"

namespace xls::test {

inline QByteArray encoded(const std::function<void(SheetEncoder &)> &write) {
    QByteArray out;
    SheetEncoder encoder([&out](const char *data, qsizetype size) {
        out.append(data, size);
        return true;
    });
    write(encoder);
    encoder.finish();
    return out;
}

}  // namespace xls::test
