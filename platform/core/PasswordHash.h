#pragma once
// Salted password hashes through libxcrypt: yescrypt for new hashes, bcrypt accepted when verifying.
#include <QString>

namespace password {

QString hash(const QString &plain);  // "$y$..." over the UTF-8 bytes of plain
bool isHash(const QString &stored);
// A stored hash is checked by libxcrypt; anything else is an old plain-text value,
// compared in constant time. An empty stored value never verifies.
bool verify(const QString &plain, const QString &stored);

}  // namespace password
