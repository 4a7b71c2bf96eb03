// The text layer of the report PDFs: read back with pdftotext, each Thai word comes out as it was
// typed, tone marks, shifted vowels and SARA AM included, in every font the layouts use; the mended
// PDF draws the same pages as Qt's own.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/report/core/Fonts.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/PdfTextLayer.h"
#include "platform/report/core/Report.h"
#include "tests/support/PdfText.h"

using namespace Qt::StringLiterals;

namespace {

// Marks over and under every kind of letter: low tone marks (no vowel above), marks moved left on
// the tall letters, SARA AM after a tone mark, YO YING and THO THAN without their tails, the
// stacked vowel and tone, and Thai digits and punctuation beside them.
const QStringList kWords = {
    u"จ่ายเงินเดือน"_s,   u"ผู้ว่าราชการจังหวัด"_s,
    u"ค่าน้ำประปา"_s,    u"ประจำปี"_s,
    u"ฝ่ายปกครองฟื้นฟู"_s, u"ปิ่นโต"_s,
    u"กตัญญู"_s,         u"ฐานันดร"_s,
    u"ทั้งนี้ที่ซึ่ง"_s,       u"ก็ได้"_s,
    u"ญี่ปุ่น"_s,          u"ฯลฯ"_s,
    u"๒๕๖๙"_s,         u"เงินเดือน/ค่าจ้างประจำ(ตกเบิก)"_s,
};

QString layoutJson(const QString &family, bool bold) {
    QString elements;
    for (int i = 0; i < kWords.size(); ++i)
        elements += u"%1{\"type\": \"label\", \"text\": \"%2\", \"left\": 0, \"top\": %3}"_s.arg(
            i ? u", "_s : QString(), kWords.at(i), QString::number(i * 10));
    return uR"({"page": {"width": 150, "height": 200, "margins": 10},
        "font": {"family": "%1", "size": 16, "bold": %2},
        "bands": {"detail": {"height": 150, "elements": [%3]}}})"_s.arg(family, bold ? u"true"_s : u"false"_s,
                                                                        elements);
}

// pdftotext's text as it reads it, without any mending.
QString readBack(const QString &pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage pageImage(const QString &pdf, const QString &prefix) {
    QProcess p;
    p.start(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QImage(prefix + u".png"_s);
}

}  // namespace

class TestThaiText : public QObject {
    Q_OBJECT
private slots:
    void wordsReadBackAsTyped_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("AngsanaUPC (Kinnari)") << u"AngsanaUPC"_s << false;
        QTest::newRow("TH SarabunPSK (Laksaman)") << u"TH SarabunPSK"_s << false;
        QTest::newRow("TH SarabunPSK bold") << u"TH SarabunPSK"_s << true;
        QTest::newRow("Garuda") << u"Garuda"_s << false;
    }
    void wordsReadBackAsTyped() {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        report::MemoryData data({u"n"_s});
        data.addRow({u"1"_s});
        report::Report r(report::Layout::fromJson(layoutJson(family, bold).toUtf8(), u"thai.rtm"_s), data);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"thai.pdf"_s);
        r.renderPdf(pdf);

        const QString text = readBack(pdf);
        QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines) line = line.remove(u'\f').trimmed();
        lines.removeAll(QString());
        QCOMPARE(lines, kWords);
        // The words as lines of their own, and nothing of the fonts' private glyph names between.
        for (const QChar c : text) QVERIFY2(c.unicode() < 0xE000 || c.unicode() > 0xF8FF, qPrintable(text));
    }

    // The mended PDF draws exactly what Qt drew; Qt's own text layer gave the shifted marks as
    // private-use characters (what pdftotext drops).
    void pagesLookTheSame() {
        QByteArray drawn;
        {
            QBuffer buffer(&drawn);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            QPainter painter(&writer);
            painter.setFont(
                report::makeFont(u"AngsanaUPC"_s, 20, false, false, false, report::defaultFontSubstitutes()));
            for (int i = 0; i < kWords.size(); ++i)
                painter.drawText(QPointF(600, 1000 + i * 600), kWords.at(i));
        }
        QTemporaryDir dir;
        const auto save = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        save(u"qt.pdf"_s, drawn);
        save(u"mended.pdf"_s, report::withThaiTextLayer(drawn));

        QVERIFY(!readBack(dir.filePath(u"qt.pdf"_s)).contains(u"จ่ายเงินเดือน"_s));
        const QString mended = readBack(dir.filePath(u"mended.pdf"_s));
        for (const QString &word : kWords) QVERIFY2(mended.contains(word), qPrintable(word));

        const QImage before = pageImage(dir.filePath(u"qt.pdf"_s), dir.filePath(u"qt"_s));
        const QImage after = pageImage(dir.filePath(u"mended.pdf"_s), dir.filePath(u"mended"_s));
        QVERIFY(!before.isNull());
        QCOMPARE(after.size(), before.size());
        QVERIFY(after == before);
    }
};

QTEST_MAIN(TestThaiText)
#include "tst_thaitext.moc"
