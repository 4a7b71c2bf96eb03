/*
 * Converts between QDate values and day/month/year text in the shown era. era() caches the
 * deployment's choice of era, shownYear adds the Buddhist offset, numeric and longDate format with
 * it, and parse takes it off typed text again. The settings are read once, on first use, unless
 * setEra has already set the era; later edits to the settings file are not seen in that run.
 */
#include "platform/core/Dates.h"

#include <QRegularExpression>
#include <optional>

#include "platform/core/IniFile.h"
#include "platform/core/Settings.h"

using namespace Qt::StringLiterals;

namespace dates {

namespace {
std::optional<Era> g_era;

const char16_t *const kMonths[12] = {u"มกราคม",  u"กุมภาพันธ์", u"มีนาคม",  u"เมษายน", u"พฤษภาคม",  u"มิถุนายน",
                                     u"กรกฎาคม", u"สิงหาคม",  u"กันยายน", u"ตุลาคม",  u"พฤศจิกายน", u"ธันวาคม"};
constexpr int kBuddhistOffset = 543;
}  // namespace

Era era() {
    // Any value other than "gregorian" (any case, surrounding spaces trimmed) gives Buddhist, and
    // so does a missing key or file.
    if (!g_era) {
        const IniFile ini(settings::deploymentPath());
        const QString value = ini.readString(u"display"_s, u"Era"_s).trimmed();
        g_era = value.compare(u"gregorian"_s, Qt::CaseInsensitive) == 0 ? Era::Gregorian : Era::Buddhist;
    }
    return *g_era;
}

void setEra(Era e) {
    g_era = e;
}

// For example, 2026 is shown as 2569 in the Buddhist era and as 2026 in the Gregorian era.
int shownYear(int gregorianYear, Era e) {
    return gregorianYear + (e == Era::Buddhist ? kBuddhistOffset : 0);
}

QString numeric(const QDate &date) {
    if (!date.isValid()) return {};
    return u"%1/%2/%3"_s.arg(date.day()).arg(date.month()).arg(shownYear(date.year()));
}

QString longDate(const QDate &date) {
    if (!date.isValid()) return {};
    return u"%1 %2 %3"_s.arg(date.day())
        .arg(QString::fromUtf16(kMonths[date.month() - 1]))
        .arg(shownYear(date.year()));
}

Typed parse(const QString &text, const QDate &today) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression form(
        u"^(\\d{1,2})\\s*[/.\\-]\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{2}|\\d{4})$"_s);
    const auto m = form.match(t);
    if (!m.hasMatch()) return {Typed::Invalid, {}};
    const Era e = era();
    int year = m.captured(3).toInt();
    // A two-digit year takes the century of today's shown year. In 2026 with the Buddhist era,
    // 2569 / 100 * 100 = 2500, so "69" becomes 2569 and then 2026; with the Gregorian era it
    // becomes 2069.
    if (m.captured(3).size() == 2) year += shownYear(today.year(), e) / 100 * 100;
    // shownYear(0, e) is the era's offset, either 543 or 0.
    year -= shownYear(0, e);
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    // year < 1 rejects shown years at or below the offset, such as Buddhist "1/1/0500", which
    // would give -43.
    if (!date.isValid() || year < 1) return {Typed::Invalid, {}};
    return {Typed::Valid, date};
}

}  // namespace dates
