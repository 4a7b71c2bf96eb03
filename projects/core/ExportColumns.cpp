/*
 * Builds what the project exports write: for each export a list of columns, each a caption, a
 * field of the exported rows and, for money, the currency format. The five-year list also gets its
 * statement and workbook name here. The order of each list is the order of the columns in the
 * sheet.
 */
#include "projects/core/ExportColumns.h"

using namespace Qt::StringLiterals;

namespace projects {

namespace {
constexpr auto kAmount = xls::WorkbookWriter::Format::Currency;
}

QString fiveYearSql() {
    // A missing or empty yearly amount counts as 0, so one blank year does not make the whole
    // total null.
    return u"SELECT a.*,\n"
           u"(IF(a.m1 is null OR a.m1='' ,0,a.m1)+\n"
           u"IF(a.m2 is null OR a.m2='' ,0,a.m2)+\n"
           u"IF(a.m3 is null OR a.m3='' ,0,a.m3)+\n"
           u"IF(a.m4 is null OR a.m4='' ,0,a.m4)+\n"
           u"IF(a.m5 is null OR a.m5='' ,0,a.m5)) as total ,\n"
           u"b.proj_numb_sub_name,b.proj_yut_numb\n"
           u"FROM tmp_project_2565 a\n"
           u"LEFT JOIN proj_numb_sub b ON b.proj_numb_sub_id=a.numb\n"
           u"ORDER BY a.id ASC,b.proj_numb_sub_name ASC"_s;
}

QString fiveYearWorkbookName() {
    return u"project5year.xls"_s;
}

QList<xls::ExportColumn> fiveYearColumns() {
    QList<xls::ExportColumn> c{
        {u"รหัสโครงการ"_s, u"main_id"_s},   {u"รหัสปีงบฯ"_s, u"proj_id"_s},
        {u"ข้อมูลปีงบฯ"_s, u"data_year"_s},   {u"ประเด็นยุทธศาสตร์"_s, u"id"_s},
        {u"ภายใต้รหัสโครงการ"_s, u"numb"_s}, {u"ภายใต้โครงการ"_s, u"proj_numb_sub_name"_s},
        {u"ชื่อโครงการ"_s, u"pj_name"_s},    {u"แหล่งงบประมาณ"_s, u"e"_s},
        {u"ยุทธศาสตร์ชาติ"_s, u"d"_s},        {u"หน่วยดำเนินการ"_s, u"org"_s}};
    // The five yearly amounts and their total use the field name as caption and are written as
    // currency.
    for (const QString &f : {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"total"_s})
        c.append({f, f, kAmount});
    return c;
}

QList<xls::ExportColumn> yearProjectsColumns() {
    QList<xls::ExportColumn> c{
        {u"รหัสโครงการ"_s, u"proj_id"_s},
        {u"โครงการปีงบฯ"_s, u"proj_year"_s},
        {u"ประเด็นการพัฒนา"_s, u"proj_numb_name"_s},
        {u"โครงการหลัก"_s, u"proj_numb_sub_name"_s},
        {u"บ้าน"_s, u"h_name"_s},
        {u"หมู่"_s, u"m_name"_s},
        {u"ตำบล"_s, u"tmb"_s},
        {u"อำเภอ"_s, u"amp"_s},
        {u"จังหวัด"_s, u"chw"_s},
        {u"full_address"_s, u"full_name"_s},
        {u"โครงการ"_s, u"proj_full"_s},
        {u"ยถทธศาสตร์ชาติ"_s, u"nation"_s},
        {u"แหล่งงบประมาณ"_s, u"money"_s},
        {u"หน่วยดำเนินการ"_s, u"ogr_work"_s},
    };
    // The captions follow the fields: year_1 is "2566", up to year_5 as "2570".
    for (int i = 1; i <= 5; ++i) c.append({QString::number(2565 + i), u"year_%1"_s.arg(i), kAmount});
    c.append({u"รวมงบประมาณ"_s, u"year_total"_s, kAmount});
    c.append({u"โครงการเดิม"_s, u"chk_2566"_s});
    c.append({u"main_id"_s, u"main_id"_s});
    c.append({u"รายละเอียด"_s, u"chk_detail"_s});
    return c;
}

QList<xls::ExportColumn> budgetSummaryColumns() {
    QList<xls::ExportColumn> c{{u"ประเด็นการพัฒนา"_s, u"proj_numb_name"_s},
                               {u"แหล่งงบประประมาณ"_s, u"money"_s},
                               {u"จำนวนโครงการ"_s, u"total"_s}};
    const QStringList captions{u"พ.ศ 2566"_s, u"พ.ศ 2567"_s, u"พ.ศ. 2568"_s, u"พ.ศ. 2569"_s, u"พ.ศ. 2570"_s};
    // Field y2566 up to y2570 match the aliases of the budget summary statement, each under a
    // fixed caption.
    for (int i = 0; i < 5; ++i) c.append({captions.at(i), u"y%1"_s.arg(2566 + i), kAmount});
    c.append({u"สรุปงบประมาณ"_s, u"y_total"_s, kAmount});
    return c;
}

}  // namespace projects
