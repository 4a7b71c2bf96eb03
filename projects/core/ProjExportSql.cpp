/*
 * Holds the statements of the annual project report and the names of their workbooks; both
 * statements read show_project_data for the year bound to year_id.
 */
#include "projects/core/ProjExportSql.h"

using namespace Qt::StringLiterals;

namespace projects {

QString yearProjectsSql() {
    // Grouping by proj_id gives one row per project, whose project text joins name, house,
    // village, address and site, a missing part becoming a space.
    return u"SELECT tmp.*,\n"
           u"GROUP_CONCAT(tmp.proj_name,\n"
           u"IF(tmp.h_name IS NULL,' ',tmp.h_name),\n"
           u"IF(tmp.m_name IS NULL,' ',tmp.m_name),\n"
           u"IF(tmp.full_name IS NULL,' ',tmp.full_name),\n"
           u"IF(tmp.site IS NULL,' ',tmp.site) ) proj_full    \n"
           u"FROM (SELECT * FROM show_project_data) tmp\n"
           u"WHERE proj_year=:year_id\n"
           u"GROUP BY tmp.proj_id\n"
           u"ORDER BY tmp.numb ASC, tmp.numb_sub ASC"_s;
}

QString budgetSummarySql() {
    return u"SELECT proj_numb_name,money,COUNT(proj_id) total,SUM(year_1) y2566,SUM(year_2) "
           u"y2567,SUM(year_3) "
           u"y2568,SUM(year_4) y2569,SUM(year_5) y2570,SUM(year_total) y_total\n"
           u"FROM show_project_data\n"
           u"WHERE proj_numb_name IS NOT NULL\n"
           u"AND proj_year=:year_id\n"
           u"GROUP BY proj_numb_name, money\n"
           u"ORDER BY proj_numb_name ASC, money ASC"_s;
}

// For year "2566" the name is the prefix followed by "2566.xls".
QString projectsWorkbookName(const QString &year) {
    return u"โครงการปีงบประมาณ"_s + year + u".xls"_s;
}

QString summaryWorkbookName(const QString &year) {
    return u"สรุปงบประมาณ"_s + year + u".xls"_s;
}

}  // namespace projects
