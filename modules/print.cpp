// Printing on paper, in a module of its own: Qt Print Support is loaded only when the user first
// prints from a report preview.
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/Printing.h"

using namespace Qt::StringLiterals;

// Renders the printer's page range (all pages when none is chosen) of a document of pageCount pages.
extern "C" Q_DECL_EXPORT void varnel_print_to(QPrinter *printer, int pageCount,
                                              const printing::RenderPages *render) {
    printer->setFullPage(true);
    int first = 0, last = pageCount - 1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = printer->fromPage() - 1;
        last = qMin(last, printer->toPage() > 0 ? printer->toPage() - 1 : last);
    }
    (*render)(printer, first, last);
}

extern "C" Q_DECL_EXPORT void varnel_print_dialog(QWidget *parent, const QString *docName,
                                                  const QPageLayout *layout, int pageCount,
                                                  const printing::RenderPages *render) {
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a file offers a name made from this, so it must be one the system accepts.
    printer.setDocName(*docName);
    printer.setPageLayout(*layout);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(u"dlgPrint"_s);
    dialog.setMinMax(1, qMax(1, pageCount));
    if (dialog.exec() != QDialog::Accepted) return;
    varnel_print_to(&printer, pageCount, render);
}
