#pragma once
// Reading a printed PDF back as text, one string a page (pdftotext from poppler-utils).
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace testpdf {

// What pdftotext gives of a PDF whose text layer maps the font's shifted Thai marks to their
// private-use code points and SARA AM to its two parts (a PDF not mended as the report engine's
// are), with those put back.
QString normalizeThai(QString text);
// The pages' texts, laid out as printed, exactly as pdftotext reads them; empty when it fails.
QStringList pdfPages(const QString &pdf);
// The same for a PDF locked with a password (pdftotext -upw): empty when the password does not open it.
QStringList pdfPages(const QString &pdf, const QString &password);
// Whether qpdf opens a PDF with `password` (qpdf --decrypt --password=...).
bool qpdfOpens(const QString &pdf, const QString &password);
// What qpdf says of a PDF's encryption: method and permissions (qpdf --show-encryption).
QString qpdfEncryption(const QString &pdf);

// A printed word with its box on the page, in points from the page's top left corner.
struct Word {
    int page = 0;  // from 0
    QRectF box;
    QString text;
};
// Every word of the PDF, page by page in reading order, as pdftotext reads it; empty when it fails.
QList<Word> pdfWords(const QString &pdf);

}  // namespace testpdf
