// Locking PDFs with a password (qpdf), in a module of its own: qpdf and the crypto libraries it
// brings are loaded only when the first PDF is written (the module also mends the PDFs' Thai text
// layer, pdftext.cpp).
#include <QByteArray>
#include <QRandomGenerator>

// This file uses std::shared_ptr and unique_ptr only, none of qpdf's old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <exception>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
// qpdf's output straight into the QByteArray that is written to the file, without the copy that its
// own memory buffer would need.
class ToByteArray : public Pipeline {
public:
    explicit ToByteArray(QByteArray &out) : Pipeline("locked PDF", nullptr), out_(out) {}
    void write(unsigned char const *data, size_t len) override {
        out_.append(reinterpret_cast<const char *>(data), qsizetype(len));
    }
    void finish() override {}

private:
    QByteArray &out_;
};

// 128 random bits: nobody is meant to know it, so a reader cannot lift the restrictions. Short text
// (22 characters), since every character costs in the key derivation of each file.
std::string randomOwnerPassword() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}
}  // namespace

// The PDF encrypted with AES-256 (R6) into `out`; false when qpdf could not read or write it.
// Nothing is thrown across the module's edge.
extern "C" Q_DECL_EXPORT bool varnel_pdf_lock(const QByteArray *pdf, const QByteArray *userPasswordUtf8,
                                              QByteArray *out) {
    try {
        QPDF in;
        in.setSuppressWarnings(true);  // qpdf would otherwise write its warnings to standard error
        in.processMemoryFile("slip.pdf", pdf->constData(), size_t(pdf->size()));
        QPDFWriter w(in);
        out->clear();
        out->reserve(pdf->size() + pdf->size() / 8 + 4096);  // each stream grows by an IV and padding
        ToByteArray sink(*out);
        w.setOutputPipeline(&sink);
        // Every stream kept as the PDF writer made it, only encrypted: nothing decoded or compressed again.
        w.setCompressStreams(false);
        w.setDecodeLevel(qpdf_dl_none);
        const std::string user = userPasswordUtf8->toStdString();  // R6 passwords are UTF-8
        const std::string owner = randomOwnerPassword();
        w.setR6EncryptionParameters(user.c_str(), owner.c_str(), /*accessibility*/ true, /*extract*/ true,
                                    /*assemble*/ false, /*annotate and form*/ false, /*form filling*/ false,
                                    /*modify other*/ false, qpdf_r3p_full, /*encrypt metadata*/ true);
        w.write();
        return true;
    } catch (const std::exception &) {
        out->clear();
        return false;
    }
}
