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
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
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
            const double r = k % 2 ? 3.0 : 7.0, a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(10 + r * std::cos(a), 10.5 + r * std::sin(a));
            k ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    });
    return i;
}

}  // namespace ui::icons
