/*
 * Shows a laid-out report one page at a time. PageView renders the current Page into an image at
 * the dialog's dots-per-mm scale and draws the search marks over it. PreviewDialog keeps the
 * current index, the Page taken from the Report for it, the zoom and the search state. Every way
 * of moving (buttons, spin box, outline, search) goes through setCurrentPage, which then calls
 * updateControls to set the widgets with their signals blocked and updateView to work out the
 * scale and redraw. A resize filter on the scroll area's viewport redraws the two fit zooms, while
 * printing and PDF output hand page ranges, file paths or a folder to the Report.
 */
#include "platform/report/ui/PreviewDialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/core/FileNames.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Printing.h"

using namespace Qt::StringLiterals;

namespace report {

// The current page as a picture, with the search matches marked.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setObjectName(u"pageView"_s); }

    // Sizes the image to the page's millimetres times the scale, at least 1×1 pixel; a 210 mm wide
    // page at 4 dots/mm gives 840 pixels. The dots per metre are the scale times 1000, so the
    // image carries its own resolution. Marks are in mm like the page, are scaled the same way,
    // and are drawn after the page so they lie over its content.
    void show(const Page &page, double dotsPerMm, const QVector<QRectF> &marks) {
        const QSize size(qMax(1, qRound(page.sizeMm.width() * dotsPerMm)),
                         qMax(1, qRound(page.sizeMm.height() * dotsPerMm)));
        image_ = QImage(size, QImage::Format_RGB32);
        const int dpm = qRound(dotsPerMm * 1000);
        image_.setDotsPerMeterX(dpm);
        image_.setDotsPerMeterY(dpm);
        image_.fill(Qt::white);
        {
            // The painter lives in its own block so it has finished with the image before the
            // widget is resized and repainted.
            QPainter p(&image_);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
            Report::paintPage(p, page, dotsPerMm);
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.setBrush(QColor(255, 230, 0, 90));
            for (const QRectF &r : marks)
                p.drawRect(QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm,
                                  r.height() * dotsPerMm));
        }
        // The widget is the image plus kBorder pixels on each side; paintEvent fills that frame
        // with the palette's dark colour.
        setFixedSize(size + QSize(2 * kBorder, 2 * kBorder));
        update();
    }
    // Used for the empty state; with a null image paintEvent fills only the dark background.
    void clear() {
        image_ = QImage();
        setFixedSize(1, 1);
        update();
    }
    const QImage &image() const { return image_; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), palette().dark());
        if (!image_.isNull()) p.drawImage(kBorder, kBorder, image_);
    }

private:
    static constexpr int kBorder = 8;
    QImage image_;
};

namespace {

// Makes a text-only tool button with the given object name and text, owned by `parent`.
QToolButton *toolButton(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

PreviewDialog::PreviewDialog(Report &report, QWidget *parent) : QDialog(parent), report_(report) {
    setObjectName(u"PreviewDialog"_s);
    // The layout's document title, or the layout name when that title is empty.
    const QString title =
        report.layout().documentTitle.isEmpty() ? report.layout().name : report.layout().documentTitle;
    setWindowTitle(u"ตัวอย่างก่อนพิมพ์ - %1"_s.arg(title));
    resize(1000, 760);

    // The page count is read once. The spin box range, the count label and the outline nodes are
    // all built from it and do not follow later changes to the report.
    pageCount_ = report_.pageCount();

    btnFirst = toolButton(u"btnFirst"_s, u"|◀ หน้าแรก"_s, this);
    btnPrior = toolButton(u"btnPrior"_s, u"◀ ก่อนหน้า"_s, this);
    btnNext = toolButton(u"btnNext"_s, u"ถัดไป ▶"_s, this);
    btnLast = toolButton(u"btnLast"_s, u"หน้าสุดท้าย ▶|"_s, this);
    spnPage = new QSpinBox(this);
    spnPage->setObjectName(u"spnPage"_s);
    // With no pages the range is 0..0, so the spin box can hold current_ + 1 = 0 for index -1.
    spnPage->setRange(pageCount_ > 0 ? 1 : 0, qMax(pageCount_, 0));
    // The page changes only once a typed number is committed, not at each digit.
    spnPage->setKeyboardTracking(false);
    lblPageCount = new QLabel(u"จาก %1"_s.arg(pageCount_), this);
    lblPageCount->setObjectName(u"lblPageCount"_s);
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(u"cmbZoom"_s);
    cmbZoom->addItems(
        {u"พอดีความกว้าง"_s, u"ทั้งหน้า"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"125%"_s, u"150%"_s, u"200%"_s});
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"ค้นหาข้อความ..."_s);
    edtSearch->setClearButtonEnabled(true);
    btnSearch = toolButton(u"btnSearch"_s, u"ค้นหา"_s, this);
    btnPrint = toolButton(u"btnPrint"_s, u"พิมพ์"_s, this);
    btnSavePdf = toolButton(u"btnSavePdf"_s, u"บันทึก PDF"_s, this);
    btnSavePdfFiles = toolButton(u"btnSavePdfFiles"_s, u"บันทึก PDF แยกไฟล์ละฉบับ"_s, this);
    btnSavePdfFiles->setToolTip(u"บันทึกเป็นไฟล์ PDF ฉบับละหนึ่งไฟล์ ลงในโฟลเดอร์ที่เลือก"_s);
    // Shown only for reports that split into files; updateControls still enables or disables it
    // with the others.
    btnSavePdfFiles->setVisible(report.splitsIntoFiles());
    btnClose = toolButton(u"btnClose"_s, u"ปิด"_s, this);

    auto *bar = new QHBoxLayout;
    bar->setObjectName(u"layToolbar"_s);
    for (QWidget *w :
         std::initializer_list<QWidget *>{btnPrint, btnSavePdf, btnSavePdfFiles, btnFirst, btnPrior, spnPage,
                                          lblPageCount, btnNext, btnLast, cmbZoom, edtSearch, btnSearch})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnClose);

    treeOutline = new QTreeWidget(this);
    treeOutline->setObjectName(u"treeOutline"_s);
    treeOutline->setHeaderLabel(u"หน้า"_s);
    treeOutline->setRootIsDecorated(false);
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(pageCount_);
    for (int i = 0; i < pageCount_; ++i) {
        auto *node = new QTreeWidgetItem(QStringList{u"หน้า %1"_s.arg(i + 1)});
        // Each node keeps its 0-based page index in UserRole, which the currentItemChanged handler
        // reads back.
        node->setData(0, Qt::UserRole, i);
        nodes << node;
    }
    treeOutline->addTopLevelItems(nodes);

    scrPage = new QScrollArea(this);
    scrPage->setObjectName(u"scrPage"_s);
    scrPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPage->setBackgroundRole(QPalette::Dark);
    pageView = new PageView(scrPage);
    scrPage->setWidget(pageView);
    // The filter receives the viewport's resizes, which eventFilter uses to refit the fit zooms.
    scrPage->viewport()->installEventFilter(this);

    auto *split = new QSplitter(this);
    split->setObjectName(u"splPreview"_s);
    split->addWidget(treeOutline);
    split->addWidget(scrPage);
    split->setStretchFactor(1, 1);
    split->setSizes({140, 860});

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(split, 1);

    ui::onClick(btnFirst, this, &PreviewDialog::firstClick);
    ui::onClick(btnPrior, this, &PreviewDialog::priorClick);
    ui::onClick(btnNext, this, &PreviewDialog::nextClick);
    ui::onClick(btnLast, this, &PreviewDialog::lastClick);
    ui::onClick(btnSearch, this, &PreviewDialog::searchClick);
    ui::onClick(btnPrint, this, &PreviewDialog::printClick);
    ui::onClick(btnSavePdf, this, &PreviewDialog::savePdfClick);
    ui::onClick(btnSavePdfFiles, this, &PreviewDialog::savePdfFilesClick);
    connect(btnClose, &QToolButton::clicked, this, &QDialog::accept);
    ui::handle(edtSearch, &QLineEdit::returnPressed, this, &PreviewDialog::searchClick);
    // Spin values are 1-based; the handler turns them into the 0-based index.
    connect(spnPage, &QSpinBox::valueChanged, this,
            [this](int value) { ui::guarded([&] { setCurrentPage(value - 1); }); });
    // The combo index maps straight onto Zoom, whose enumerators follow the order of the items
    // added above.
    connect(cmbZoom, &QComboBox::currentIndexChanged, this,
            [this](int index) { ui::guarded([&] { setZoom(Zoom(index)); }); });
    connect(treeOutline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item) ui::guarded([&] { setCurrentPage(item->data(0, Qt::UserRole).toInt()); });
    });

    // Shows the first page, or the empty state when there are none; either way this sets every
    // control and draws the view.
    setCurrentPage(pageCount_ > 0 ? 0 : -1);
}

PreviewDialog::~PreviewDialog() = default;

// Clamps the index to the pages: with 5 pages, 7 becomes 4 and -1 becomes 0. So priorClick on the
// first page leaves the page as it is, but the controls and the view are still refreshed.
void PreviewDialog::setCurrentPage(int index) {
    // No pages: any index is ignored, current_ becomes -1 and the page is emptied.
    if (pageCount_ == 0) {
        current_ = -1;
        page_ = Page();
        updateControls();
        updateView();
        return;
    }
    index = qBound(0, index, pageCount_ - 1);
    if (index != current_) {
        current_ = index;
        page_ = report_.page(index);
        // Marks belong to the page search found last; moving to any other page drops them.
        if (lastFound_ != index) highlights_.clear();
        // A newly shown page starts at its top.
        scrPage->verticalScrollBar()->setValue(0);
    }
    updateControls();
    updateView();
}

void PreviewDialog::setZoom(Zoom zoom) {
    zoom_ = zoom;
    updateControls();
    updateView();
}

// Works out the scale that fits the report's page size, not the current page's, into the viewport
// less a 24-pixel margin, with at least 50 pixels each way. A 924-pixel wide viewport leaves 900,
// and a 210 mm page gives 900 / 210 ≈ 4.29 dots/mm. FitPage takes the smaller of the width and
// height scales.
double PreviewDialog::fitScale() const {
    const QSizeF page = report_.pageSizeMm();
    const QSize room = scrPage->viewport()->size() - QSize(24, 24);
    const double width = qMax(50, room.width()) / page.width();
    if (zoom_ == Zoom::FitWidth) return width;
    return qMin(width, qMax(50, room.height()) / page.height());
}

void PreviewDialog::updateView() {
    // Percents indexed by Zoom; the two fit entries are 0 because those zooms take fitScale
    // instead.
    static const int percents[] = {0, 0, 50, 75, 100, 125, 150, 200};
    if (zoom_ == Zoom::FitWidth || zoom_ == Zoom::FitPage)
        dotsPerMm_ = fitScale();
    else
        dotsPerMm_ = logicalDpiX() / 25.4 * percents[int(zoom_)] / 100.0;
    if (current_ < 0)
        pageView->clear();
    else
        pageView->show(page_, dotsPerMm_, highlights_);
}

void PreviewDialog::updateControls() {
    // Signals are blocked while the controls are set, so setting the spin box, zoom box or outline
    // does not call back into setCurrentPage or setZoom.
    const QSignalBlocker b1(spnPage), b2(cmbZoom), b3(treeOutline);
    const bool any = pageCount_ > 0;
    btnFirst->setEnabled(any && current_ > 0);
    btnPrior->setEnabled(any && current_ > 0);
    btnNext->setEnabled(any && current_ < pageCount_ - 1);
    btnLast->setEnabled(any && current_ < pageCount_ - 1);
    spnPage->setEnabled(any);
    btnPrint->setEnabled(any);
    btnSavePdf->setEnabled(any);
    btnSavePdfFiles->setEnabled(any);
    btnSearch->setEnabled(any);
    // With no pages current_ is -1, so the spin box gets 0, which its 0..0 range allows.
    spnPage->setValue(current_ + 1);
    cmbZoom->setCurrentIndex(int(zoom_));
    // There is no outline node to select when the report has no pages.
    if (any) treeOutline->setCurrentItem(treeOutline->topLevelItem(current_));
}

// Refits only while a fit zoom is active and a page is shown. It redraws only when the new scale
// differs from the drawn one by more than 0.01 dots/mm, so small or repeated resizes do not render
// the page again. The event always goes on to QDialog's filter.
bool PreviewDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scrPage->viewport() && event->type() == QEvent::Resize &&
        (zoom_ == Zoom::FitWidth || zoom_ == Zoom::FitPage) && current_ >= 0) {
        const double scale = fitScale();
        if (qAbs(scale - dotsPerMm_) > 0.01) updateView();
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewDialog::firstClick() {
    setCurrentPage(0);
}
void PreviewDialog::priorClick() {
    setCurrentPage(current_ - 1);
}
void PreviewDialog::nextClick() {
    setCurrentPage(current_ + 1);
}
void PreviewDialog::lastClick() {
    setCurrentPage(pageCount_ - 1);
}

bool PreviewDialog::findNext(const QString &text) {
    const QString needle = text.trimmed();
    // Leading and trailing blanks do not count; an empty needle or a report with no pages finds
    // nothing and shows no message.
    if (needle.isEmpty() || pageCount_ == 0) return false;
    // Again with the same text: go on after the page found last; otherwise start on the current page.
    const int start = (needle == lastSearch_ && lastFound_ == current_) ? current_ + 1 : qMax(current_, 0);
    lastSearch_ = needle;
    for (int i = 0; i < pageCount_; ++i) {
        // The search wraps: with 5 pages and a start of 3 it tries 3, 4, 0, 1, 2, so each page is
        // looked at once.
        const int index = (start + i) % pageCount_;
        // The current page is already held in page_; any other page is asked from the report.
        const Page candidate = index == current_ ? page_ : report_.page(index);
        const QVector<const PlacedItem *> found = candidate.find(needle);
        if (found.isEmpty()) continue;
        QVector<QRectF> marks;
        for (const PlacedItem *item : found) marks << item->rect;
        lastFound_ = index;
        current_ = -1;  // force the page to be taken afresh
        // Because lastFound_ already equals index, setCurrentPage keeps the marks, and with
        // current_ at -1 it takes the page again and scrolls to the top even when the match is on
        // the page already shown.
        setCurrentPage(index);
        // setCurrentPage has drawn the page without the new marks, so they are set here and drawn
        // again.
        highlights_ = marks;
        updateView();
        const QRectF first = marks.first();
        // Scrolls so the first match's centre, in pixels, is in view with margins of half its
        // width plus 20 and its height plus 40.
        scrPage->ensureVisible(
            qRound(first.center().x() * dotsPerMm_), qRound(first.center().y() * dotsPerMm_),
            qRound(first.width() * dotsPerMm_ / 2) + 20, qRound(first.height() * dotsPerMm_) + 40);
        return true;
    }
    // No page has the text: the last find is forgotten so the next search starts on the current
    // page, and the view is redrawn without marks.
    lastFound_ = -1;
    highlights_.clear();
    updateView();
    ui::info(u"ไม่พบข้อความ \"%1\" ในรายงาน"_s.arg(needle));
    return false;
}

void PreviewDialog::searchClick() {
    findNext(edtSearch->text());
}

bool PreviewDialog::savePdf() {
    // Offers the report's file title plus .pdf in the start folder; a name typed without a suffix
    // gets .pdf added.
    QString path =
        ui::saveFileName(u"บันทึกรายงานเป็นไฟล์ PDF"_s,
                         QDir(files::startFolder()).filePath(fileTitle() + u".pdf"_s), u"ไฟล์ PDF (*.pdf)"_s);
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += u".pdf"_s;
    report_.renderWholePdf(path);
    // The folder is remembered only after the whole report has been rendered to the file.
    files::rememberFolderOf(path);
    if (report_.layout().openPdfAfterSave) ui::openWithDesktop(path);
    return true;
}

void PreviewDialog::savePdfClick() {
    savePdf();
}

QStringList PreviewDialog::savePdfFiles() {
    const QString folder = ui::folderName(u"เลือกโฟลเดอร์ที่จะบันทึกไฟล์ PDF ฉบับละหนึ่งไฟล์"_s, files::startFolder());
    if (folder.isEmpty()) return {};
    // Seconds for a large office: the files are counted as they go, and the save may be stopped
    // between two files. A file once started is finished, so every file left there is whole.
    QProgressDialog progress(u"กำลังบันทึกไฟล์ PDF ..."_s, u"ยกเลิก"_s, 0, 1, this);
    progress.setWindowTitle(u"บันทึกไฟล์ PDF ฉบับละหนึ่งไฟล์"_s);
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of 0 shows the progress at once, not after the dialog's usual delay.
    progress.setMinimumDuration(0);
    progress.show();
    // The callback gets the files done and the total; returning false tells writePdfFiles to stop.
    // The maximum starts at 1 and is set on each call, because the total is only known there.
    const Report::FilesWritten files = report_.writePdfFiles(folder, [&progress](int done, int total) {
        if (progress.wasCanceled()) return false;
        progress.setMaximum(total);
        progress.setLabelText(u"กำลังบันทึกไฟล์ PDF %1 จาก %2 ไฟล์"_s.arg(done).arg(total));
        progress.setValue(done);  // lets the window answer the cancel button
        return !progress.wasCanceled();
    });
    progress.hide();
    // A file name inside the chosen folder is passed, as savePdf passes a file path, so the folder
    // of that file is the chosen folder.
    files::rememberFolderOf(QDir(folder).filePath(u"x.pdf"_s));
    // One message: what was written, with the rule of its passwords for the note that goes to the
    // members (never a password); what was not, by member and why, for the data or the folder to be
    // put right.
    QStringList said;
    // Refused parts are listed as given; a failure is prefixed with its owner when one is named.
    said << files.refused;
    for (const Report::FilesWritten::Failure &f : files.failed)
        said << (f.owner.isEmpty() ? f.message : u"ไม่ได้บันทึกไฟล์ของ %1: %2"_s.arg(f.owner, f.message));
    // An empty line separates the problems from the summary.
    if (!said.isEmpty()) said << QString();
    said << u"บันทึกไฟล์ PDF %1 ไฟล์ ในโฟลเดอร์ %2 แล้ว"_s.arg(files.written.size())
                .arg(QDir::toNativeSeparators(folder));
    // 2 refused and 1 failed gives 3 not written; with 10 parts the line reads 3 of 10.
    const qsizetype notWritten = files.refused.size() + files.failed.size();
    if (notWritten > 0) said << u"ไม่ได้บันทึก %1 ไฟล์ จาก %2 ไฟล์"_s.arg(notWritten).arg(files.parts);
    // Parts never reached are those neither written, refused nor failed: with 10 parts, 4 written
    // and 1 failed, 5 remain.
    if (files.cancelled)
        said << u"ยกเลิกการบันทึกแล้ว อีก %1 ไฟล์ยังไม่ได้บันทึก"_s.arg(files.parts - files.written.size() - notWritten);
    // The password rule is shown only when at least one file was written and the report's
    // protection has a rule.
    if (!files.written.isEmpty() && !report_.protection().rule.isEmpty())
        said << u"แต่ละไฟล์ใส่รหัสผ่านไว้: %1"_s.arg(report_.protection().rule);
    // Any refused or failed part makes the message an error report; a cancel alone is only
    // information.
    if (notWritten > 0)
        ui::errorReport(said.join(u'\n'));
    else
        ui::info(said.join(u'\n'));
    // After a cancel this lists only the files finished before it.
    return files.written;
}

void PreviewDialog::savePdfFilesClick() {
    savePdfFiles();
}

void PreviewDialog::printTo(QPrinter *printer) {
    // The printing helper takes the page count and calls back with the first and last page to
    // print, which the report renders onto the device.
    printing::printTo(printer, pageCount_, [this](QPagedPaintDevice *device, int first, int last) {
        report_.render(device, first, last);
    });
}

void PreviewDialog::printClick() {
    // Renders like printTo, behind a print dialog that starts from the layout's page layout and
    // the file title.
    printing::printWithDialog(
        this, fileTitle(), report_.layout().page.pageLayout(), pageCount_,
        [this](QPagedPaintDevice *device, int first, int last) { report_.render(device, first, last); });
}

}  // namespace report
