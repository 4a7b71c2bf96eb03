#include "platform/report/core/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

using namespace Qt::StringLiterals;

namespace report {

const FontSubstitutes &defaultFontSubstitutes() {
    // Built once on first call. Keys are lower-cased so makeFont's lookup ignores case.
    static const FontSubstitutes subs = [] {
        FontSubstitutes s;
        const FontSubstitute kinnari{u"Kinnari"_s, 0.65};
        const FontSubstitute laksaman{u"Laksaman"_s, 1.0};
        for (const QString &name : {u"AngsanaUPC"_s, u"Angsana New"_s, u"AngsanaNew"_s})
            s.insert(name.toLower(), kinnari);
        for (const QString &name : {u"TH SarabunPSK"_s, u"TH Sarabun New"_s, u"TH SarabunIT9"_s})
            s.insert(name.toLower(), laksaman);
        return s;
    }();
    return subs;
}

void installFontSubstitutions() {
    // The static initialiser makes the registration happen once, however often makeFont calls
    // this.
    static const bool done = [] {
        const FontSubstitutes &subs = defaultFontSubstitutes();
        for (auto it = subs.cbegin(); it != subs.cend(); ++it)
            QFont::insertSubstitution(it.key(), it->family);
        // The loop registers the lower-case keys; these two lines also register the names as
        // written.
        QFont::insertSubstitution(u"AngsanaUPC"_s, u"Kinnari"_s);
        QFont::insertSubstitution(u"TH SarabunPSK"_s, u"Laksaman"_s);
        return true;
    }();
    Q_UNUSED(done);
}

QFont makeFont(const QString &family, double pointSize, bool bold, bool italic, bool underline,
               const FontSubstitutes &substitutes) {
    installFontSubstitutions();
    QString face = family;
    double size = pointSize;
    // The face itself wherever it is installed; the stand-in only takes the place of a missing one.
    const auto it = substitutes.constFind(family.toLower());
    if (it != substitutes.constEnd() && !QFontDatabase::hasFamily(family)) {
        face = it->family;
        size *= it->scale;
    }
    QFont font(face);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Unhinted advances scale with the resolution: the line breaks measured once hold on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPaintDevice *measureDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 1200 dpi is about 47244 dots per metre. The 1×1 image only carries this resolution for
        // QFontMetricsF.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

double lineHeightMm(const QFont &font) {
    // A height of 200 device pixels is 200 × 25.4 / 1200 ≈ 4.23 mm.
    return measureToMm(QFontMetricsF(font, measureDevice()).height());
}

double textWidthMm(const QFont &font, const QString &text) {
    return measureToMm(QFontMetricsF(font, measureDevice()).horizontalAdvance(text));
}

}  // namespace report
