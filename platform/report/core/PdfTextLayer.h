#pragma once
// The text layer of the report PDFs: reading one back (a search, copy and paste, pdftotext) gives
// the Thai text that was printed, tone marks and SARA AM included. Done by the varnel-pdflock module
// (qpdf), loaded on first use.
#include <QByteArray>

namespace report {

// `pdf`, as Qt's PDF writer made it, with the Thai fonts' shifted marks mapped back to their
// characters and each Thai word marked with its text; the pages look exactly as before. Throws
// ReportError (Thai) when the PDF cannot be read or written, or the module is missing.
QByteArray withThaiTextLayer(const QByteArray &pdf);

}  // namespace report
