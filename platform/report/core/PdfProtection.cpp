#include "platform/report/core/PdfProtection.h"

#include "platform/core/Modules.h"
#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace report {

QByteArray encryptPdf(const QByteArray &pdf, const QString &userPassword) {
    using Lock = bool (*)(const QByteArray *, const QByteArray *, QByteArray *);
    static const Lock lock = modules::function<Lock>(u"varnel-pdflock"_s, "varnel_pdf_lock");
    const QByteArray user = userPassword.toUtf8();
    QByteArray locked;
    // qpdf's own text may quote the document; the user is told what failed, in Thai.
    if (!lock(&pdf, &user, &locked)) throw ReportError(u"ใส่รหัสผ่านให้ไฟล์ PDF ไม่ได้"_s);
    return locked;
}

}  // namespace report
