#include "platform/report/core/PdfProtection.h"

#include <QRandomGenerator>

// This file uses std::shared_ptr and unique_ptr only, none of qpdf's old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {
// 32 random bytes as hex: nobody is meant to know it, so a reader cannot lift the restrictions.
std::string randomOwnerPassword() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toHex().toStdString();
}
}  // namespace

QByteArray encryptPdf(const QByteArray &pdf, const QString &userPassword) {
    try {
        QPDF in;
        in.setSuppressWarnings(true);  // qpdf would otherwise write its warnings to standard error
        in.processMemoryFile("slip.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFWriter w(in);
        w.setOutputMemory();
        const std::string user = userPassword.toStdString();  // R6 passwords are UTF-8
        const std::string owner = randomOwnerPassword();
        w.setR6EncryptionParameters(user.c_str(), owner.c_str(), /*accessibility*/ true, /*extract*/ true,
                                    /*assemble*/ false, /*annotate and form*/ false, /*form filling*/ false,
                                    /*modify other*/ false, qpdf_r3p_full, /*encrypt metadata*/ true);
        w.write();
        const std::unique_ptr<Buffer> out(w.getBuffer());
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &) {
        // qpdf's own text may quote the document; the user is told what failed, in Thai.
        throw ReportError(u"ใส่รหัสผ่านให้ไฟล์ PDF ไม่ได้"_s);
    }
}

}  // namespace report
