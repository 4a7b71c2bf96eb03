#pragma once
// What the project exports write: the statement of the five-year list and, for each export, its
// columns (caption, field, number format) in the order the report grids show them.
#include <QList>
#include <QString>

#include "platform/xls/DatasetExport.h"

namespace projects {

// The five-year list (tmp_project_2565) with each entry's budget total and main project.
QString fiveYearSql();
// The workbook the five-year list is exported to.
QString fiveYearWorkbookName();

QList<xls::ExportColumn> fiveYearColumns();
// The year's projects (yearProjectsSql) and the budget summary (budgetSummarySql).
QList<xls::ExportColumn> yearProjectsColumns();
QList<xls::ExportColumn> budgetSummaryColumns();

}  // namespace projects
