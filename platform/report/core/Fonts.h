#pragma once
// Fonts of the layouts. They name the Windows fonts the office used ("AngsanaUPC", "TH SarabunPSK"),
// drawn with themselves where they are installed; where one is missing, a TLWG font of Debian stands
// in. AngsanaUPC is far more compact than Kinnari, so its stand-in is drawn smaller to keep the lines
// of a layout where they were.
// Text is measured on one fixed high-resolution device without hinting, so a page breaks its lines
// the same way on screen, on paper and in a PDF.
#include <QFont>
#include <QHash>
#include <QString>

class QPaintDevice;

namespace report {

struct FontSubstitute {
    QString family;
    double scale = 1.0;  // size factor
};

// Keyed by lower-case family name.
using FontSubstitutes = QHash<QString, FontSubstitute>;

// AngsanaUPC -> Kinnari at 0.65, TH SarabunPSK -> Laksaman (its metric twin) at 1.0, and their
// relatives. Also registered with QFont::insertSubstitution for the rest of the program (Qt turns to
// a substitute only for a family it cannot find).
const FontSubstitutes &defaultFontSubstitutes();
void installFontSubstitutions();

// The font of a layout element: `family` where it is installed, else its stand-in from `substitutes`.
QFont makeFont(const QString &family, double pointSize, bool bold, bool italic, bool underline,
               const FontSubstitutes &substitutes);

QPaintDevice *measureDevice();
constexpr double kMeasureDpi = 1200.0;
inline double measureToMm(double px) {
    return px * 25.4 / kMeasureDpi;
}
inline double mmToMeasure(double mm) {
    return mm * kMeasureDpi / 25.4;
}

double lineHeightMm(const QFont &font);
double textWidthMm(const QFont &font, const QString &text);

}  // namespace report
