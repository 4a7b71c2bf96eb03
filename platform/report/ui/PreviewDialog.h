#pragma once
// The on-screen preview of a laid-out report: one page at a time at a chosen zoom, page navigation,
// an outline with a node per page, text search, print and save as PDF. Pages are laid out when they
// are shown, so a long report opens as fast as a short one.
#include <QDialog>
#include <QImage>
#include <QVector>

#include "platform/report/core/Report.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace report {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Zoom choices in the order of the zoom box.
    enum class Zoom { FitWidth, FitPage, P50, P75, P100, P125, P150, P200 };

    explicit PreviewDialog(Report &report, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    Report &report() const { return report_; }
    int pageCount() const { return pageCount_; }
    int currentPage() const { return current_; }  // 0-based; -1 when there are no pages
    void setCurrentPage(int index);
    const Page &page() const { return page_; }

    void setZoom(Zoom zoom);
    Zoom zoom() const { return zoom_; }
    double dotsPerMm() const { return dotsPerMm_; }  // scale the page is drawn at

    // Shows the next page, after the one last found, whose text contains `text`, and marks the matches.
    // Tells the user and returns false when no page has it.
    bool findNext(const QString &text);
    QVector<QRectF> highlights() const { return highlights_; }  // mm, on the current page

    // Asks for a file name through the message seam (the title, in the folder saved into last or in
    // Documents, is offered)
    // and writes every page to it (locked when the report's protection locks the whole file). False
    // when the user cancels.
    bool savePdf();
    // For a report whose groups start new files: asks for a folder through the message seam and
    // writes one PDF per part into it, named by the group's file name (a name met twice gets "_2",
    // "_3" ...), each locked when the report's protection says so. Its progress shows meanwhile,
    // with a cancel button that stops it between two files. One message then says what was
    // written, and lists the parts refused a password and the files that could not be written.
    // Returns the files written; empty when the user cancels the folder.
    QStringList savePdfFiles();
    // The report's title as a file name.
    QString fileTitle() const { return report_.fileTitle(); }
    // Prints the report, or the printer's page range, on a printer already set up.
    void printTo(QPrinter *printer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstClick();
    void priorClick();
    void nextClick();
    void lastClick();
    void searchClick();
    void printClick();
    void savePdfClick();
    void savePdfFilesClick();
    void updateView();
    void updateControls();
    double fitScale() const;

    Report &report_;
    int pageCount_ = 0;
    int current_ = -1;
    Page page_;
    Zoom zoom_ = Zoom::FitWidth;
    double dotsPerMm_ = 1;
    QString lastSearch_;
    int lastFound_ = -1;
    QVector<QRectF> highlights_;

    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrior = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QSpinBox *spnPage = nullptr;
    QLabel *lblPageCount = nullptr;
    QComboBox *cmbZoom = nullptr;
    QLineEdit *edtSearch = nullptr;
    QToolButton *btnSearch = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnSavePdf = nullptr;
    QToolButton *btnSavePdfFiles = nullptr;  // one file per group; shown when the layout asks for files
    QToolButton *btnClose = nullptr;
    QTreeWidget *treeOutline = nullptr;
    QScrollArea *scrPage = nullptr;
    PageView *pageView = nullptr;
};

}  // namespace report
