#pragma once
// Salted password hashes through libxcrypt: yescrypt for new hashes, bcrypt accepted when verifying.
#include <QString>

namespace password {

QString hash(const QString &plain);  // "$y$..." over the UTF-8 bytes of plain
// A bcrypt hash in the "$2y$" form (the same algorithm as "$2b$", the prefix that PHP systems
// write and check), at the given cost: "$2y$10$" and 53 more characters.
QString bcrypt(const QString &plain, int cost = 10);
bool isHash(const QString &stored);
// A stored hash is checked by libxcrypt; anything else is an old plain-text value,
// compared in constant time. An empty stored value never verifies.
bool verify(const QString &plain, const QString &stored);

}  // namespace password
