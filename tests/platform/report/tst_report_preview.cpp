// The preview: how a form shows a report through the seam, and the preview window's navigation,
// zoom, outline, search, save as PDF and print.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/core/FileNames.h"
#include "platform/report/core/ReportError.h"
#include "platform/report/ui/Preview.h"
#include "platform/report/ui/PreviewDialog.h"
#include "platform/ui/Messages.h"

using namespace Qt::StringLiterals;
using report::MemoryData;
using report::PreviewDialog;
using report::Report;
using ui::MessageRecorder;

namespace {

// Ten rows to an A5 page; row 25 names a different item.
const char kLayout[] =
    R"({"title": "ทะเบียนวัสดุ", "page": {"size": "A5"}, "font": {"family": "TH SarabunPSK", "size": 14},
  "bands": {
    "pageHeader": {"height": 12, "elements": [{"type": "param", "name": "office", "left": 0, "top": 0}]},
    "detail": {"height": 16, "elements": [{"type": "field", "field": "item", "left": 0, "top": 0, "width": 100}]},
    "pageFooter": {"height": 10, "elements": [{"type": "system", "value": "pageNofM", "left": 0, "top": 0}]}}})";

// Builds the one-column table the shared layout reads, with rows numbered from 1. At ten rows to a
// page, 25 rows give pages of rows 1–10, 11–20 and 21–25. Row 25, the odd item, therefore lands on
// the third page, at index 2, which the preview, navigation and search tests all check.
MemoryData items(int rows) {
    MemoryData data({u"item"_s});
    for (int i = 1; i <= rows; ++i)
        data.addRow({i == 25 ? u"เครื่องเย็บกระดาษ"_s : u"กระดาษถ่ายเอกสาร %1"_s.arg(i)});
    return data;
}

// Counts pages by running pdftotext with output to stdout ("-") and counting form feeds, since
// pdftotext ends each page with one. A run that outlasts 60 seconds or exits non-zero gives -1, so
// any comparison against a real page count fails rather than passing silently.
int pdfPageCount(const QString &pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    return int(p.readAllStandardOutput().count('\f'));
}

}  // namespace

// QtTest runs these slots in declaration order, with initTestCase before all the others and
// cleanupTestCase after them. Each *_data slot feeds the rows of the slot of the same name without
// that suffix.
class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewGoesThroughTheSeam();
    void missingLayoutShowsNothing();
    void navigation();
    void zoom_data();
    void zoom();
    void searchFindsNextPage();
    void savePdf_data();
    void savePdf();
    void saveStartsWhereUsersLook();
    void savePdfFiles_data();
    void savePdfFiles();
    void savePdfFilesStopsAtAFileItCannotWrite();
    void printsPageRange();
    void everyControlIsNamed();

private:
    // Holds the layout file for the whole run and is deleted with the test object.
    QTemporaryDir dir_;
};

// Writes the shared layout as Report-1.rtm and points VARNELAPP_REPORT_DIR at its folder, so the
// tests can open it by bare name. Report-2.rtm is never written, which missingLayoutShowsNothing
// relies on.
void TestReportPreview::initTestCase() {
    QVERIFY(dir_.isValid());
    QFile f(dir_.filePath(u"Report-1.rtm"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kLayout);
    f.close();
    // QFile::encodeName turns the path into the local 8-bit file-name encoding that an environment
    // variable holds.
    qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(dir_.path()));
}

void TestReportPreview::cleanupTestCase() {
    // Removes the variable so nothing that runs after the tests still sees the temporary folder.
    qunsetenv("VARNELAPP_REPORT_DIR");
}

// While the PreviewRecorder exists, report::preview records what it would show instead of opening
// a window, so the result can be read back here.
void TestReportPreview::previewGoesThroughTheSeam() {
    report::PreviewRecorder recorder;
    int inspected = 0;
    // The inspect hook receives the built Report. Index 2 is the third page, whose number is 3, so
    // page numbers are one-based while indexes start at 0.
    recorder.inspect = [&](Report &r) { inspected = r.page(2).number; };
    const MemoryData data = items(25);
    report::preview(u"Report-1.rtm"_s, data, {{u"office"_s, u"สำนักงานจังหวัดพนาวิไล"_s}});

    // The 25 rows must give exactly one recorded preview of three pages. Page 0 begins with the
    // page header's office parameter, and the pageNofM footer reads "หน้า 3 จาก 3" on the last
    // page.
    QCOMPARE(recorder.shown.size(), size_t(1));
    const auto &shown = recorder.shown.front();
    QCOMPARE(shown.layoutName, u"Report-1.rtm"_s);
    QCOMPARE(shown.pageCount, 3);
    QCOMPARE(shown.pageTexts.size(), 3);
    QCOMPARE(shown.pageTexts[0].first(), u"สำนักงานจังหวัดพนาวิไล"_s);
    QVERIFY(shown.pageTexts[2].contains(u"เครื่องเย็บกระดาษ"_s));
    QVERIFY(shown.allText().contains(u"หน้า 3 จาก 3"_s));
    QCOMPARE(inspected, 3);
}

// Report-2.rtm does not exist, so the first call throws LayoutError. The second call omits the
// office parameter that the page header needs.
void TestReportPreview::missingLayoutShowsNothing() {
    report::PreviewRecorder recorder;
    const MemoryData data = items(3);
    QVERIFY_THROWS_EXCEPTION(report::LayoutError, report::preview(u"Report-2.rtm"_s, data));
    // A parameter the layout needs but the form did not give stops it too.
    QVERIFY_THROWS_EXCEPTION(report::ReportError, report::preview(u"Report-1.rtm"_s, data));
    // Neither failed call reaches the recorder.
    QVERIFY(recorder.shown.empty());
}

// Each step below starts from the page the previous step left, so reordering them changes what
// each comparison means.
void TestReportPreview::navigation() {
    const MemoryData data = items(25);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    dialog.show();
    auto *next = dialog.findChild<QToolButton *>(u"btnNext"_s);
    auto *prior = dialog.findChild<QToolButton *>(u"btnPrior"_s);
    auto *last = dialog.findChild<QToolButton *>(u"btnLast"_s);
    auto *first = dialog.findChild<QToolButton *>(u"btnFirst"_s);
    auto *box = dialog.findChild<QSpinBox *>(u"spnPage"_s);
    auto *outline = dialog.findChild<QTreeWidget *>(u"treeOutline"_s);

    // The outline holds one top-level item per page, titled with the one-based page number.
    QCOMPARE(outline->topLevelItemCount(), 3);
    QCOMPARE(outline->topLevelItem(2)->text(0), u"หน้า 3"_s);
    QCOMPARE(dialog.currentPage(), 0);
    // On the first page the first and prior buttons are disabled. On the last page, next and last
    // are disabled.
    QVERIFY(!prior->isEnabled() && !first->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 1);
    // The spin box shows the one-based number, here 2 while currentPage is index 1, and the
    // outline selection follows the page.
    QCOMPARE(box->value(), 2);
    QCOMPARE(outline->currentItem(), outline->topLevelItem(1));
    QCOMPARE(dialog.page().number, 2);

    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 2);
    QVERIFY(!next->isEnabled() && !last->isEnabled());
    QVERIFY(dialog.page().texts().contains(u"เครื่องเย็บกระดาษ"_s));

    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 0);
    // The spin box and the outline also drive the page: a box value of 3 selects index 2, and
    // picking outline item 1 selects index 1.
    box->setValue(3);
    QCOMPARE(dialog.currentPage(), 2);
    outline->setCurrentItem(outline->topLevelItem(1));
    QCOMPARE(dialog.currentPage(), 1);
    QTest::mouseClick(prior, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 0);
    QCOMPARE(box->value(), 1);
}

// choice is the zoom enum as an int, and the tests assume it equals the combo box index. A percent
// of 0 marks the two modes that fit the page to the window.
void TestReportPreview::zoom_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<double>("percent");  // 0: fitted to the window
    QTest::newRow("fit width") << int(PreviewDialog::Zoom::FitWidth) << 0.0;
    QTest::newRow("fit page") << int(PreviewDialog::Zoom::FitPage) << 0.0;
    QTest::newRow("50%") << int(PreviewDialog::Zoom::P50) << 50.0;
    QTest::newRow("100%") << int(PreviewDialog::Zoom::P100) << 100.0;
    QTest::newRow("200%") << int(PreviewDialog::Zoom::P200) << 200.0;
}

void TestReportPreview::zoom() {
    QFETCH(int, choice);
    QFETCH(double, percent);
    const MemoryData data = items(5);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    // A fixed size and a wait for the window to be exposed give the fitted modes a real viewport
    // to measure.
    dialog.resize(900, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QComboBox *>(u"cmbZoom"_s);
    // Selecting a different index first makes sure the second call is an actual change. A choice
    // of 0 goes through index 4, and any other choice goes through index 0.
    box->setCurrentIndex(choice == 0 ? 4 : 0);  // a change either way
    box->setCurrentIndex(choice);

    QCOMPARE(int(dialog.zoom()), choice);
    const QWidget *view = dialog.findChild<QWidget *>(u"pageView"_s);
    const QWidget *viewport = dialog.findChild<QScrollArea *>(u"scrPage"_s)->viewport();
    // The page view is the page plus a 16 px border. At 100% and a logical DPI of 96, dotsPerMm is
    // 96 / 25.4 ≈ 3.78, so the page is about 559 px and the view about 575 px wide.
    const double pageWidthPx = view->width() - 16;                    // less the border around the page
    QCOMPARE(qRound(pageWidthPx), qRound(148 * dialog.dotsPerMm()));  // an A5 page is 148 mm wide
    if (percent > 0) {
        // Fixed zooms scale screen millimetres by the percent. At 200% and 96 DPI, that gives
        // about 7.56 dots per mm.
        QCOMPARE(dialog.dotsPerMm(), dialog.logicalDpiX() / 25.4 * percent / 100);
    } else if (PreviewDialog::Zoom(choice) == PreviewDialog::Zoom::FitWidth) {
        // Fit width fills the viewport's width to within 40 px without exceeding it.
        QVERIFY(view->width() <= viewport->width() && view->width() > viewport->width() - 40);
    } else {
        // Fit page keeps both sides within the viewport, and the height comes within 40 px of it.
        QVERIFY(view->height() <= viewport->height() && view->width() <= viewport->width());
        QVERIFY(view->height() > viewport->height() - 40);
    }
}

void TestReportPreview::searchFindsNextPage() {
    MessageRecorder messages;
    const MemoryData data = items(25);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    auto *edit = dialog.findChild<QLineEdit *>(u"edtSearch"_s);
    auto *button = dialog.findChild<QToolButton *>(u"btnSearch"_s);

    // "เย็บ" occurs only in row 25, so the search jumps to index 2 with one highlight, the rect of
    // the page's first match.
    edit->setText(u"เย็บ"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 2);
    QCOMPARE(dialog.highlights().size(), 1);
    const auto found = dialog.page().find(u"เย็บ"_s);
    QCOMPARE(dialog.highlights().first(), found.first()->rect);

    // This word is in every row. Because the text is new, the first search stays on the page
    // already shown (index 2). Later searches advance and wrap: 2, then 0, then 1.
    edit->setText(u"กระดาษ"_s);  // on every page: the next one each time, round to the first
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.currentPage(), 2);  // a new text starts on the page shown
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.currentPage(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.currentPage(), 1);
    // The second page holds rows 11–20, each containing the word, which gives 10 highlights.
    QCOMPARE(dialog.highlights().size(), 10);

    QVERIFY(messages.infos().isEmpty());
    // A text found nowhere leaves the page where it was, clears the highlights and reports one
    // info message that quotes the text.
    edit->setText(u"ไม่มีคำนี้"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 1);
    QVERIFY(dialog.highlights().isEmpty());
    QCOMPARE(messages.infos(), QStringList{u"ไม่พบข้อความ \"ไม่มีคำนี้\" ในรายงาน"_s});
}

// answer is what the recorder returns to the save prompt, relative to the output folder. An empty
// answer cancels the prompt and should write nothing.
void TestReportPreview::savePdf_data() {
    QTest::addColumn<QString>("answer");  // relative to a temporary folder; "" cancels
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("error");
    QTest::newRow("chosen name") << u"สรุป.pdf"_s << u"สรุป.pdf"_s << false;
    QTest::newRow("suffix added") << u"สรุป"_s << u"สรุป.pdf"_s << false;
    QTest::newRow("cancelled") << QString() << QString() << false;
    QTest::newRow("folder missing") << u"no/such/folder/x.pdf"_s << QString() << true;
}

void TestReportPreview::savePdf() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, error);
    QTemporaryDir out;
    MessageRecorder messages;
    // A cancelled prompt is answered with a null string, not a path into the output folder.
    messages.fileAnswers = {answer.isEmpty() ? QString() : out.filePath(answer)};
    const MemoryData data = items(25);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    QTest::mouseClick(dialog.findChild<QToolButton *>(u"btnSavePdf"_s), Qt::LeftButton);

    // Exactly one save prompt appears with this title, even when the user cancels.
    QCOMPARE(messages.texts(MessageRecorder::Kind::SaveFile), QStringList{u"บันทึกรายงานเป็นไฟล์ PDF"_s});
    QCOMPARE(messages.errors().size(), error ? 1 : 0);
    if (error)
        QCOMPARE(messages.errors().first(), u"บันทึกไฟล์ %1 ไม่ได้: ไม่พบโฟลเดอร์ที่จะบันทึก"_s.arg(
                                                QDir::toNativeSeparators(out.filePath(answer))));
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    // The saved PDF holds all three pages of the 25 rows.
    if (!written.isEmpty()) QCOMPARE(pdfPageCount(out.filePath(written)), 3);
}

// The save dialog starts in Documents with the report's title as a name every system accepts, then
// in the folder saved into last.
void TestReportPreview::saveStartsWhereUsersLook() {
    // Slash, colon, quote and question mark each become '-', and the trailing ". " is dropped.
    QCOMPARE(files::safeName(u"ใบเบิก 1/2569: \"ด่วน\"?. "_s), u"ใบเบิก 1-2569- -ด่วน--"_s);
    // A reserved device name such as "con" gains a leading underscore.
    QCOMPARE(files::safeName(u"con.pdf"_s), u"_con.pdf"_s);
    QCOMPARE(files::safeName(u"/"_s), u"-"_s);
    // A name left with nothing usable falls back to "รายงาน".
    QCOMPARE(files::safeName(u" .. "_s), u"รายงาน"_s);

    QTemporaryDir out;
    MessageRecorder messages;
    // The first prompt saves ก.pdf into the output folder. The second is cancelled and is checked
    // only for the folder it starts in.
    messages.fileAnswers = {out.filePath(u"ก.pdf"_s), QString()};
    const MemoryData data = items(2);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    auto *save = dialog.findChild<QToolButton *>(u"btnSavePdf"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    const auto &shown = messages.shown;
    QCOMPARE(shown.size(), size_t(2));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The first prompt starts in Documents. Appending "/x" and taking absolutePath compares the
    // two folders in the same form.
    QCOMPARE(QFileInfo(shown.at(0).path).absolutePath(), QFileInfo(documents + u"/x"_s).absolutePath());
    QCOMPARE(QFileInfo(shown.at(0).path).fileName(), dialog.fileTitle() + u".pdf"_s);
    // The second prompt starts in the folder saved into by the first.
    QCOMPARE(QFileInfo(shown.at(1).path).absolutePath(), QFileInfo(out.filePath(u"x"_s)).absolutePath());
}

// A group that starts a new file: one PDF per group into the chosen folder, named from the group's
// first row; a name met twice is kept apart; a group running over two pages stays in one file.
void TestReportPreview::savePdfFiles_data() {
    // The names list holds the expected files in group order. The pages list only records whether
    // each file has one page or more than one.
    QTest::addColumn<QStringList>("people");  // one group (and file) per entry, in order
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("pages");  // per file: 1 one page, 2 more than one
    QTest::newRow("three") << QStringList{u"001"_s, u"002"_s, u"003"_s}
                           << QStringList{u"2569-03_001.pdf"_s, u"2569-03_002.pdf"_s, u"2569-03_003.pdf"_s}
                           << QList<int>{1, 1, 1};
    QTest::newRow("same name twice") << QStringList{u"001"_s, u"001"_s}
                                     << QStringList{u"2569-03_001.pdf"_s, u"2569-03_001_2.pdf"_s}
                                     << QList<int>{1, 1};
    // The '/' in the name becomes '-'. An entry containing '/' also gets a long tail in the data,
    // which the test expects to run past one page.
    QTest::newRow("two pages") << QStringList{u"007/long"_s, u"008"_s}
                               << QStringList{u"2569-03_007-long.pdf"_s, u"2569-03_008.pdf"_s}
                               << QList<int>{2, 1};
    // More files than threads that paint them: each still holds its own person's pages alone.
    QStringList many, manyNames;
    for (int i = 1; i <= 24; ++i) {
        // This gives P001 to P024, zero-padded to three digits.
        many << u"P%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        manyNames << u"2569-03_%1.pdf"_s.arg(many.last());
    }
    many[5] = u"P006/long"_s;
    manyNames[5] = u"2569-03_P006-long.pdf"_s;
    QList<int> manyPages(24, 1);
    manyPages[5] = 2;
    QTest::newRow("many") << many << manyNames << manyPages;
}

void TestReportPreview::savePdfFiles() {
    QFETCH(QStringList, people);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, pages);
    // One row to a page, and each new id starts a new file named from that row's fields. The tail
    // field grows and the band splits, so a long tail continues onto further pages.
    const char layout[] =
        R"({"page": {"size": "A5"}, "groups": [{"field": "id", "newFile": true, "fileName": "{year}-{month}_{cid}"}],
          "bands": {"detail": {"height": 150, "split": true, "elements": [
            {"type": "field", "field": "cid", "left": 0, "top": 0},
            {"type": "field", "field": "tail", "left": 0, "top": 140, "wrap": true, "grow": true, "width": 60}]}}})";
    MemoryData data({u"id"_s, u"year"_s, u"month"_s, u"cid"_s, u"tail"_s});
    // id is the row number, so each entry forms its own group even when two entries share a cid.
    for (int i = 0; i < people.size(); ++i)
        data.addRow({QString::number(i + 1), u"2569"_s, u"03"_s, people.at(i),
                     people.at(i).contains(u'/') ? QString(u"ยาว "_s).repeated(400) : u"-"_s});
    Report r(report::Layout::fromJson(layout, u"files.rtm"_s), data);
    QVERIFY(r.splitsIntoFiles());
    QTemporaryDir out;
    MessageRecorder messages;
    messages.fileAnswers = {out.path()};
    PreviewDialog dialog(r);
    auto *button = dialog.findChild<QToolButton *>(u"btnSavePdfFiles"_s);
    QVERIFY(button && !button->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(messages.errors().isEmpty());
    QCOMPARE(messages.texts(MessageRecorder::Kind::Folder).size(), 1);
    // The folder listing is sorted by name, so the expected names are sorted too before comparing.
    QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected = names;
    expected.sort();
    QCOMPARE(files, expected);
    // fileParts gives each file's page span. The parts must run back to back and end at the
    // report's last page index.
    const QVector<Report::FilePart> parts = r.fileParts();
    QCOMPARE(parts.size(), names.size());
    QCOMPARE(parts.last().lastPage, r.pageCount() - 1);
    for (int i = 0; i < names.size(); ++i) {
        const QString pdf = out.filePath(names.at(i));
        // The span from fileParts must match the pages actually written to that file.
        const int span = parts.at(i).lastPage - parts.at(i).firstPage + 1;
        QCOMPARE(pdfPageCount(pdf), span);
        QCOMPARE(span > 1 ? 2 : 1, pages.at(i));
        if (i > 0) QCOMPARE(parts.at(i).firstPage, parts.at(i - 1).lastPage + 1);
        QProcess p;
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Each file contains its own cid and no other. Entries sharing the same cid are skipped in
        // that check.
        QVERIFY2(text.contains(people.at(i)), qPrintable(names.at(i)));
        for (int j = 0; j < people.size(); ++j)
            if (people.at(j) != people.at(i)) QVERIFY2(!text.contains(people.at(j)), qPrintable(names.at(i)));
    }
    // Cancelling the folder writes nothing; a report without such a group has no such button.
    for (const QString &f : std::as_const(files)) QVERIFY(QFile::remove(out.filePath(f)));
    messages.fileAnswers = {QString()};
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(messages.errors().isEmpty());
    // A layout without a newFile group hides the multi-file save button.
    const MemoryData plain = items(2);
    Report r2(u"Report-1.rtm"_s, plain, {{u"office"_s, u"x"_s}});
    PreviewDialog d2(r2);
    QVERIFY(d2.findChild<QToolButton *>(u"btnSavePdfFiles"_s)->isHidden());
}

// A file that cannot be written (a folder stands in its place) is named in an error; the files
// before it are written whole, none of them is left half-written.
void TestReportPreview::savePdfFilesStopsAtAFileItCannotWrite() {
    const char layout[] =
        R"({"page": {"size": "A5"}, "groups": [{"field": "id", "newFile": true, "fileName": "{cid}"}],
          "bands": {"detail": {"height": 150, "elements": [{"type": "field", "field": "cid", "left": 0, "top": 0}]}}})";
    MemoryData data({u"id"_s, u"cid"_s});
    // Eight rows give one file each, P1.pdf to P8.pdf.
    for (int i = 1; i <= 8; ++i) data.addRow({QString::number(i), u"P%1"_s.arg(i)});
    Report r(report::Layout::fromJson(layout, u"files.rtm"_s), data);
    QTemporaryDir out;
    // A folder named P4.pdf takes that file's place, so writing it must fail.
    QVERIFY(QDir(out.path()).mkdir(u"P4.pdf"_s));
    MessageRecorder messages;
    messages.fileAnswers = {out.path()};
    PreviewDialog dialog(r);
    QTest::mouseClick(dialog.findChild<QToolButton *>(u"btnSavePdfFiles"_s), Qt::LeftButton);
    QCOMPARE(messages.errors().size(), 1);
    QVERIFY2(messages.errors().first().contains(u"P4.pdf"_s), qPrintable(messages.errors().first()));
    // Any regular file left in the folder must read back as exactly one page. A truncated file
    // would make pdftotext fail and return -1.
    for (const QString &name : QDir(out.path()).entryList(QDir::Files))
        QCOMPARE(pdfPageCount(out.filePath(name)), 1);
    // The three files before P4.pdf must all be present.
    for (int i = 1; i <= 3; ++i) QVERIFY(QFile::exists(out.filePath(u"P%1.pdf"_s.arg(i))));
}

void TestReportPreview::printsPageRange() {
    QTemporaryDir out;
    const MemoryData data = items(25);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(u"printed.pdf"_s));
    printer.setPrintRange(QPrinter::PageRange);
    // The range is one-based: pages 2 to 3 of the three pages, so the PDF must hold 2 pages.
    printer.setFromTo(2, 3);
    dialog.printTo(&printer);
    QCOMPARE(pdfPageCount(out.filePath(u"printed.pdf"_s)), 2);
}

void TestReportPreview::everyControlIsNamed() {
    const MemoryData data = items(2);
    Report r(u"Report-1.rtm"_s, data, {{u"office"_s, u"x"_s}});
    PreviewDialog dialog(r);
    // The named controls may sit at any depth in the dialog.
    for (const QString &name :
         {u"btnFirst"_s, u"btnPrior"_s, u"btnNext"_s, u"btnLast"_s, u"spnPage"_s, u"lblPageCount"_s,
          u"cmbZoom"_s, u"edtSearch"_s, u"btnSearch"_s, u"btnPrint"_s, u"btnSavePdf"_s, u"btnClose"_s,
          u"treeOutline"_s, u"scrPage"_s, u"pageView"_s})
        QVERIFY2(dialog.findChild<QWidget *>(name), qPrintable(name));
    // Nothing the user works with is left without a name (the inner parts of a control belong to it).
    for (const QWidget *w : dialog.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
}

// Generates main to run the slots above. The .moc include that follows is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
