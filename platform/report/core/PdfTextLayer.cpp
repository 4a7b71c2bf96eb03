/*
 * Passes a finished PDF through a varnel-pdflock function that rewrites its Thai text layer and
 * returns the result. Any failure reaches the caller as a ReportError, including a module that
 * cannot be loaded.
 */
#include "platform/report/core/PdfTextLayer.h"

#include "platform/core/Modules.h"
#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {
using Mend = bool (*)(const QByteArray *, QByteArray *);

Mend mendFunction() {
    try {
        // The function-local static is looked up on the first call. If the lookup throws, the
        // static stays uninitialised and the next call tries again.
        static const Mend mend = modules::function<Mend>(u"varnel-pdflock"_s, "varnel_pdf_thai_text");
        return mend;
    } catch (const ReportError &) {
        throw;
    } catch (const std::runtime_error &e) {  // the module is missing: said as a failed PDF
        throw ReportError(QString::fromUtf8(e.what()));
    }
}
}  // namespace

QByteArray withThaiTextLayer(const QByteArray &pdf) {
    const Mend mend = mendFunction();
    QByteArray out;
    if (!mend(&pdf, &out)) throw ReportError(u"สร้างข้อความภาษาไทยในไฟล์ PDF ไม่ได้"_s);
    return out;
}

}  // namespace report
