#pragma once
// How a form shows a report: preview(layout file, data, parameters, owner). The layout file is read
// first, so a missing or wrong file stops the print with a LayoutError before anything is shown.
//
// The window goes through a seam like the message boxes: the application shows the preview dialog
// modally; a test installs a PreviewRecorder, which keeps what would have been shown and returns.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

#include "platform/report/core/DataSource.h"
#include "platform/report/core/Report.h"

class QWidget;

namespace report {

class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    virtual void show(Report &report, QWidget *owner) = 0;
};

// Replaces the sink (nullptr restores the preview window). The caller keeps ownership.
void setPreviewSink(PreviewSink *sink);

void preview(const QString &layoutFileName, const DataSource &data, const Params &params = {},
             QWidget *owner = nullptr);
void preview(Report &report, QWidget *owner = nullptr);

// Keeps, for each report shown, its layout name and the texts of every page. Recorders nest like
// scopes: destroy them in the reverse order of their construction.
class PreviewRecorder : public PreviewSink {
public:
    struct Shown {
        QString layoutName;
        int pageCount = 0;
        QVector<QStringList> pageTexts;  // per page, the texts in order of placement
        QString allText() const;         // every page's texts, one per line
    };

    PreviewRecorder();            // installs itself
    ~PreviewRecorder() override;  // restores the sink installed before it
    PreviewRecorder(const PreviewRecorder &) = delete;
    PreviewRecorder &operator=(const PreviewRecorder &) = delete;

    std::vector<Shown> shown;
    // Called with the report while it is "shown", to look at pages or render it in a test.
    std::function<void(Report &)> inspect;

    void show(Report &report, QWidget *owner) override;

private:
    PreviewSink *previous_ = nullptr;
};

}  // namespace report
