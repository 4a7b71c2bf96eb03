#pragma once
// Reading a printed PDF back as text, one string a page (pdftotext from poppler-utils).
#include <QString>
#include <QStringList>

namespace testpdf {

// pdftotext gives Thai marks that the font draws with its own shifted glyphs as their private-use
// code points, and SARA AM as its two parts; this puts them back.
QString normalizeThai(QString text);
// The pages' texts, laid out as printed; empty when pdftotext fails.
QStringList pdfPages(const QString &pdf);

}  // namespace testpdf
