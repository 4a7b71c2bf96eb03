/*
 * Hashes passwords with libxcrypt's crypt_r and checks a typed password against a stored value.
 * hash and bcrypt each get a fresh salted setting from crypt_gensalt_rn, run it through cryptWith,
 * and throw on either failure. verify feeds a stored hash back in as the setting, so only the
 * right password reproduces it, then compares with sameBytes; values that are not hashes are
 * compared as plain text.
 */
#include "platform/core/PasswordHash.h"

#include <crypt.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace password {

namespace {
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    // Runs over the longer input whatever the contents, so timing tells nothing but the length.
    const qsizetype n = std::max(a.size(), b.size());
    // A length mismatch fails from the start: without it, "ab" against "ab\0" would compare equal,
    // since the shorter side is padded with zero bytes.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

QByteArray cryptWith(const QByteArray &plain, const QByteArray &setting) {
    auto data = std::make_unique<crypt_data>();
    const char *out = crypt_r(plain.constData(), setting.constData(), data.get());
    // libxcrypt may report failure as a string starting with '*' rather than null; both become an
    // empty result, which every caller treats as failure.
    if (!out || out[0] == '*') return {};
    return QByteArray(out);
}
}  // namespace

QString hash(const QString &plain) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // A count of 0 lets the library choose yescrypt's default cost; null random bytes make it
    // gather its own.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error(u"สร้างรหัสผ่านแบบเข้ารหัสไม่ได้"_s.toStdString());
    const QByteArray out = cryptWith(plain.toUtf8(), setting);
    if (out.isEmpty()) throw std::runtime_error(u"สร้างรหัสผ่านแบบเข้ารหัสไม่ได้"_s.toStdString());
    return QString::fromLatin1(out);
}

QString bcrypt(const QString &plain, int cost) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2y$", cost, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error(u"สร้างรหัสผ่านแบบเข้ารหัสไม่ได้"_s.toStdString());
    const QByteArray out = cryptWith(plain.toUtf8(), setting);
    if (out.isEmpty()) throw std::runtime_error(u"สร้างรหัสผ่านแบบเข้ารหัสไม่ได้"_s.toStdString());
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored) {
    return stored.startsWith(u"$y$"_s) || stored.startsWith(u"$2b$"_s) || stored.startsWith(u"$2y$"_s) ||
           stored.startsWith(u"$2a$"_s);
}

bool verify(const QString &plain, const QString &stored) {
    // An empty (or NULL) stored password is no password at all: nothing may log in with it.
    if (stored.isEmpty()) return false;
    if (!isHash(stored)) return sameBytes(plain.toUtf8(), stored.toUtf8());
    // The whole stored hash is the setting: crypt_r takes the prefix, cost and salt from it.
    const QByteArray setting = stored.toLatin1();
    const QByteArray out = cryptWith(plain.toUtf8(), setting);
    return !out.isEmpty() && sameBytes(out, setting);
}

}  // namespace password
