#pragma once
// Statements of the annual project report: the year's projects with their project text, and the
// budget summary by strategic issue and budget source. Both take the year as parameter `year_id`.
#include <QString>

namespace projects {

QString yearProjectsSql();
// Projects without a strategic issue are left out of the summary (they stay in the project list).
QString budgetSummarySql();

// The workbook names of the two exports: the prefix and the year as typed (none: the prefix alone).
QString projectsWorkbookName(const QString &year);
QString summaryWorkbookName(const QString &year);

}  // namespace projects
