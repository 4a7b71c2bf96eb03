/*
 * Sends every report preview through one replaceable sink. By default it is a maximized modal
 * preview dialog; a PreviewRecorder can be installed instead, which lays out each page and keeps
 * its texts. preview() always counts the pages first, so a layout failure throws before any sink
 * is reached.
 */
#include "platform/report/ui/Preview.h"

#include "platform/report/ui/PreviewDialog.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

class DialogSink final : public PreviewSink {
public:
    void show(Report &report, QWidget *owner) override {
        PreviewDialog dialog(report, owner);
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
        dialog.exec();
    }
};

PreviewSink *installed = nullptr;  // nullptr: the preview dialog

// Built on first use and kept for the program's life.
PreviewSink &sink() {
    static DialogSink dialogSink;
    return installed ? *installed : dialogSink;
}

}  // namespace

void setPreviewSink(PreviewSink *s) {
    installed = s;
}

void preview(Report &report, QWidget *owner) {
    report.pageCount();  // lay out before anything is shown: a failure shows nothing
    sink().show(report, owner);
}

void preview(const QString &layoutFileName, const DataSource &data, const Params &params, QWidget *owner) {
    Report report(layoutFileName, data, params);
    preview(report, owner);
}

QString PreviewRecorder::Shown::allText() const {
    QStringList lines;
    for (const QStringList &page : pageTexts) lines << page;
    return lines.join(u'\n');
}

// The sink in place before it is saved here and put back by the destructor, so nested recorders
// unwind correctly only in reverse order.
PreviewRecorder::PreviewRecorder() : previous_(installed) {
    setPreviewSink(this);
}

PreviewRecorder::~PreviewRecorder() {
    setPreviewSink(previous_);
}

void PreviewRecorder::show(Report &report, QWidget *) {
    Shown s;
    s.layoutName = report.layout().name;
    s.pageCount = report.pageCount();
    // Each page is laid out again from its stored start.
    for (int i = 0; i < s.pageCount; ++i) s.pageTexts << report.page(i).texts();
    if (inspect) inspect(report);
    shown.push_back(std::move(s));
}

}  // namespace report
