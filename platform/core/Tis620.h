#pragma once
// TIS-620 (Thai, single byte) to and from QString. The database holds all its text in TIS-620.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tis620 {

QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype length);
// nullopt when the text holds a character that TIS-620 cannot represent.
std::optional<QByteArray> encode(const QString &text);
// The first character of text that TIS-620 cannot represent, or an empty string.
QString firstUnencodable(const QString &text);

}  // namespace tis620
