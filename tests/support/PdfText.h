#pragma once
// Reading a printed PDF back as text, one string a page (pdftotext from poppler-utils).
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace testpdf {

// pdftotext gives Thai marks that the font draws with its own shifted glyphs as their private-use
// code points, and SARA AM as its two parts; this puts them back.
QString normalizeThai(QString text);
// The pages' texts, laid out as printed; empty when pdftotext fails.
QStringList pdfPages(const QString &pdf);

// A printed word with its box on the page, in points from the page's top left corner.
struct Word {
    int page = 0;  // from 0
    QRectF box;
    QString text;
};
// Every word of the PDF, page by page in reading order; empty when pdftotext fails.
QList<Word> pdfWords(const QString &pdf);

}  // namespace testpdf
