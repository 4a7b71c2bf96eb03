#pragma once
// Printing on paper through the varnel-print module, without linking Qt Print Support.
#include <QString>
#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace printing {

// Draws pages first..last (from 0) of the document on the device.
using RenderPages = std::function<void(QPagedPaintDevice *device, int first, int last)>;

// The system's print dialog for a document of pageCount pages; prints the chosen pages when the
// user accepts it.
void printWithDialog(QWidget *parent, const QString &docName, const QPageLayout &layout, int pageCount,
                     const RenderPages &render);
// Prints on a printer already set up: its page range, or every page.
void printTo(QPrinter *printer, int pageCount, const RenderPages &render);

}  // namespace printing
