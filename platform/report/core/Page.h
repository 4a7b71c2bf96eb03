#pragma once
// One laid-out page: what stands where, in millimetres from the sheet's top left corner. The painter
// draws it; the preview searches it; tests read it instead of a PDF.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/report/core/Layout.h"

namespace report {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct PlacedItem {
    enum class Kind { Text, Image, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect;                       // mm; a horizontal line has height 0, a vertical one width 0
    QStringList lines;                 // Text: as broken into lines
    double textTop = 0;                // Text: mm, top of the first line (valign moves it within rect)
    QByteArray imageBytes;             // Image from a field; empty when the layout holds the picture
    QImage image;                      // Image from a field, decoded (null: not a picture)
    const Element *element = nullptr;  // font, alignment, pen, fill (owned by the layout)
    BandKind band = BandKind::Detail;
    int level = -1;  // group of a group band
    int row = -1;    // data row the band printed

    QString text() const { return lines.join(u'\n'); }
};

struct Page {
    int number = 0;  // 1-based
    QSizeF sizeMm;
    QVector<PlacedItem> items;

    // The texts in order of placement, for searching and tests.
    QStringList texts() const;
    // Items whose text contains `needle` (case-insensitive).
    QVector<const PlacedItem *> find(const QString &needle) const;
};

}  // namespace report
