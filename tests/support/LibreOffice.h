#pragma once
// Workbooks written by LibreOffice headless (package libreoffice-calc-nogui), for tests that read
// what a current spreadsheet program writes.
#include <QString>

namespace testdb {

// `source` converted to `format` ("xls", "xlsx", "fods", or "ext:Filter name") in `outDir`, with
// LibreOffice's profile in `profileDir` so that suites running at once do not share one; `inFilter`
// names how to read the source when its extension does not say (a CSV's options). The path of the
// file made, or empty with `log` saying why.
QString convertWithLibreOffice(const QString &source, const QString &format, const QString &outDir,
                               const QString &profileDir, QString *log, const QString &inFilter = {});

}  // namespace testdb
