#pragma once
// Locking a PDF with a password, done by the varnel-pdflock module (qpdf), loaded on first use.
#include <QByteArray>
#include <QString>

namespace report {

// The PDF `pdf` encrypted with AES-256 (the PDF 2.0 handler, R6): it opens with `userPassword`,
// may be printed and its text read, not changed. The owner password is random and kept nowhere.
// Throws ReportError (Thai, without the password) when the PDF cannot be read or written.
QByteArray encryptPdf(const QByteArray &pdf, const QString &userPassword);

}  // namespace report
