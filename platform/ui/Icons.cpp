/*
 * Builds each status icon on its first call and keeps it in a function-local static, so later
 * calls return the same QIcon. Every icon except intoList goes through draw. draw paints a filled
 * disc in the icon's colour on a 20×20 transparent pixmap, then leaves a white round-capped pen
 * and no brush for the glyph lambda. A glyph that fills shapes (person, staff) switches to a white
 * brush and no pen itself. intoList paints its own pixmap with no disc.
 */
#include "platform/ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace ui::icons {

namespace {
QIcon draw(const QColor &color, const std::function<void(QPainter &)> &glyph) {
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The disc at (1,1) with size 18 leaves a one-pixel margin on each side of the 20-pixel
    // pixmap.
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The glyph runs with the white pen set just above, so a line glyph only has to give
    // coordinates.
    glyph(p);
    return QIcon(pix);
}
}  // namespace

QIcon yes() {
    static const QIcon i = draw(QColor(0x2e, 0x9e, 0x44), [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)}));
    });
    return i;
}

QIcon no() {
    static const QIcon i = draw(QColor(0xc6, 0x28, 0x28), [](QPainter &p) {
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    });
    return i;
}

QIcon waiting() {
    static const QIcon i = draw(QColor(0xef, 0x8f, 0x00), [](QPainter &p) {
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(13.5, 12));
    });
    return i;
}

QIcon person() {
    static const QIcon i = draw(QColor(0x42, 0x7f, 0xc2), [](QPainter &p) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(7, 4, 6, 6));
        // Qt angles are in sixteenths of a degree: 0 to 180×16 is the upper half of the ellipse,
        // so the flat edge lies at y = 11 + 10/2 = 16.
        p.drawPie(QRectF(4.5, 11, 11, 10), 0, 180 * 16);
    });
    return i;
}

QIcon staff() {
    static const QIcon i = draw(QColor(0xe0, 0x8e, 0x0b), [](QPainter &p) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        QPainterPath star;
        for (int k = 0; k < 10; ++k) {
            // Even k gives an outer tip at radius 7 and odd k an inner corner at radius 3, each
            // step π/5 (36°) on from straight up. For example, k = 0 gives (10, 3.5) and k = 1
            // gives about (11.76, 8.07).
            const double r = k % 2 ? 3.0 : 7.0, a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(10 + r * std::cos(a), 10.5 + r * std::sin(a));
            // The first point starts the path; every later one extends it, and closeSubpath joins
            // the last point back to the top tip.
            k ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    });
    return i;
}

QIcon unchecked() {
    static const QIcon i = draw(QColor(0x1e, 0x6f, 0xc8), [](QPainter &p) {
        // The 3.0 pen replaces the 2.2 one that draw set.
        p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
    });
    return i;
}

QIcon renewed() {
    static const QIcon i = draw(QColor(0x2e, 0x9e, 0x44), [](QPainter &p) {
        const QRectF r(5, 5, 10, 10);
        // Two 150° arcs starting at 30° and 210° leave gaps from 0° to 30° and from 180° to 210°,
        // where the two filled arrowheads below are drawn.
        p.drawArc(r, 30 * 16, 150 * 16);
        p.drawArc(r, 210 * 16, 150 * 16);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(13.0, 3.8), QPointF(15.8, 8.2), QPointF(11.0, 8.0)}));
        p.drawPolygon(QPolygonF({QPointF(7.0, 16.2), QPointF(4.2, 11.8), QPointF(9.0, 12.0)}));
    });
    return i;
}

QIcon intoList() {
    // The lambda is invoked on the spot because this icon has no disc. p.end() finishes painting
    // before the pixmap is copied into the icon.
    static const QIcon i = [] {
        QPixmap pix(20, 20);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8d, 0x5a, 0x1c), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(
            QPolygonF({QPointF(2.5, 11), QPointF(2.5, 17.5), QPointF(17.5, 17.5), QPointF(17.5, 11)}));
        p.setPen(QPen(QColor(0x1e, 0x6f, 0xc8), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(10, 2), QPointF(10, 13));
        p.drawPolyline(QPolygonF({QPointF(6, 9.5), QPointF(10, 13.5), QPointF(14, 9.5)}));
        p.end();
        return QIcon(pix);
    }();
    return i;
}

QIcon untouched() {
    static const QIcon i = draw(QColor(0x37, 0x37, 0x3c), [](QPainter &p) {
        // Only the pen colour and width change; the brush stays NoBrush from draw.
        p.setPen(QPen(QColor(0x5a, 0xa9, 0xff), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    });
    return i;
}

QIcon toAdd() {
    static const QIcon i = draw(QColor(0x2e, 0x9e, 0x44), [](QPainter &p) {
        p.drawLine(QPointF(10, 5), QPointF(10, 15));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
    });
    return i;
}

}  // namespace ui::icons
