/*
 * Wraps pdftotext and qpdf, each run as a child process and waited on for up to 60 s, and returns
 * their output as text, pages or positioned words; a timeout or non-zero exit gives an empty or
 * false result. normalizeThai is a separate text pass that mends Thai text extracted from such
 * PDFs.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace testpdf {

QString normalizeThai(QString text) {
    static const char16_t shifted[] = {0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49,
                                       0x0E4A, 0x0E4B, 0x0E4C, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B,
                                       0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48, 0x0E49,
                                       0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A};
    // Code points U+F700 to U+F71A index the 27-entry table by their offset from U+F700; every
    // other character stays as it is.
    for (QChar &c : text)
        if (c.unicode() >= 0xF700 && c.unicode() <= 0xF71A) c = QChar(shifted[c.unicode() - 0xF700]);
    static const QRegularExpression spaceAfterMark(
        u"([\u0E31\u0E34-\u0E3A\u0E47-\u0E4E]) +(?=[\u0E01-\u0E4E])"_s);
    static const QRegularExpression spaceBeforeMark(u" +([\u0E31\u0E34-\u0E3A\u0E47-\u0E4E])"_s);
    static const QRegularExpression saraAm(u"\u0E4D([\u0E48-\u0E4B]?)\u0E32|\u0E32\u0E4D"_s);
    // Spaces around combining marks are removed first, so that the SARA AM pattern below finds the
    // marks next to their letters.
    text.replace(spaceAfterMark, u"\\1"_s);
    text.replace(spaceBeforeMark, u"\\1"_s);
    // For example, U+0E4D U+0E48 U+0E32 becomes U+0E48 U+0E33, with the tone mark kept before the
    // joined vowel; U+0E32 U+0E4D also becomes U+0E33.
    text.replace(saraAm, u"\\1\u0E33"_s);
    return text;
}

QStringList pdfPages(const QString &pdf) {
    return pdfPages(pdf, QString());
}

bool qpdfOpens(const QString &pdf, const QString &password) {
    QProcess p;
    p.start(u"qpdf"_s, {u"--decrypt"_s, u"--password="_s + password, pdf, u"-"_s});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString qpdfEncryption(const QString &pdf) {
    QProcess p;
    p.start(u"qpdf"_s, {u"--show-encryption"_s, pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString &pdf, const QString &password) {
    QProcess p;
    QStringList args{u"-layout"_s};
    // Only a null password leaves out -upw; an empty one is still passed, which is why the
    // one-argument overload passes QString().
    if (!password.isNull()) args << u"-upw"_s << password;
    p.start(u"pdftotext"_s, args << pdf << u"-"_s);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // For example, output "A\fB\f" splits into A, B and an empty piece, and the blank last piece
    // is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QList<Word> pdfWords(const QString &pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QList<Word> words;
    // Starts at -1 so that the first page element makes it 0.
    int page = -1;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"page"_s) {
            ++page;
        } else if (xml.name() == u"word"_s) {
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value(u"xMin"_s).toDouble(), a.value(u"yMin"_s).toDouble());
            const QPointF bottomRight(a.value(u"xMax"_s).toDouble(), a.value(u"yMax"_s).toDouble());
            // readElementText consumes the word element up to its end tag.
            words.append({page, QRectF(topLeft, bottomRight), xml.readElementText()});
        }
    }
    return words;
}

}  // namespace testpdf
