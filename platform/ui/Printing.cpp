/*
 * Forwards printing to two functions looked up by name in the varnel-print module, passing each Qt
 * object by pointer so the module's plain function signatures can carry them.
 */
#include "platform/ui/Printing.h"

#include "platform/core/Modules.h"

using namespace Qt::StringLiterals;

namespace printing {

void printWithDialog(QWidget *parent, const QString &docName, const QPageLayout &layout, int pageCount,
                     const RenderPages &render) {
    // The pointers refer to the caller's arguments, so they stay valid only for the length of this
    // call.
    modules::function<void (*)(QWidget *, const QString *, const QPageLayout *, int, const RenderPages *)>(
        u"varnel-print"_s, "varnel_print_dialog")(parent, &docName, &layout, pageCount, &render);
}

void printTo(QPrinter *printer, int pageCount, const RenderPages &render) {
    modules::function<void (*)(QPrinter *, int, const RenderPages *)>(u"varnel-print"_s, "varnel_print_to")(
        printer, pageCount, &render);
}

}  // namespace printing
