/*
 * Lets the user pick a fiscal year, then reads that year's projects and a budget summary, and
 * exports either grid to a workbook. Changing the year only closes both datasets and gives them
 * the new year_id parameter. The process button is what opens them and fills the project-count
 * caption. Each export button builds a file name from the year text, passes it through
 * files::safeName, and names that grid's amount fields for the export. The constructor ends by
 * running the year handler once, so the parameters always match the combo before any processing.
 */
#include "projects/ProjExportU.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/core/FileNames.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Widgets.h"
#include "projects/core/ProjExportSql.h"

using namespace Qt::StringLiterals;

TProjExportFrm::TProjExportFrm(QWidget *owner) : QDialog(owner), ListQr(slip(), this), MoneyQr(slip(), this) {
    setObjectName(u"ProjExportFrm"_s);
    setWindowTitle(u"ฟอร์มรายงาน/การส่งออกข้อมูล"_s);
    resize(1280, 800);
    // Sized to the screen as well: without a window manager nothing honours "maximized".
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    ListQr.setObjectName(u"ListQr"_s);
    MoneyQr.setObjectName(u"MoneyQr"_s);
    ListQr.setSql(projects::yearProjectsSql());
    MoneyQr.setSql(projects::budgetSummarySql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"ฟอร์มรายงาน/การส่งออกข้อมูล"_s, this);
    dxBarHeader->setObjectName(u"dxBarHeader"_s);
    layout->addWidget(dxBarHeader);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *top = new QHBoxLayout(cxGroupBox1);
    auto *yearColumn = new QVBoxLayout;
    yearColumn->addWidget(new QLabel(u"ระบุปีงบประมาณ"_s, cxGroupBox1));
    txtYear = new QComboBox(cxGroupBox1);
    txtYear->setObjectName(u"txtYear"_s);
    // Because the combo is editable, the user can type a year beyond the five listed; whatever
    // text is current becomes the parameter.
    txtYear->setEditable(true);
    txtYear->addItems({u"2566"_s, u"2567"_s, u"2568"_s, u"2569"_s, u"2570"_s});
    // No year is selected at the start. The user must pick or type one before processing means
    // anything.
    txtYear->setCurrentIndex(-1);
    txtYear->setMinimumWidth(140);
    yearColumn->addWidget(txtYear);
    top->addLayout(yearColumn);
    cxButton1 = ui::button(cxGroupBox1, u"cxButton1"_s, u"ประมวลผลข้อมูล"_s);
    cxButton5 = ui::button(cxGroupBox1, u"cxButton5"_s, u"ส่งออกข้อมูลโครงการฯ"_s);
    cxButton2 = ui::button(cxGroupBox1, u"cxButton2"_s, u"ส่งออกข้อมูลสรุปงบประมาณ"_s);
    // Aligning the buttons to the bottom puts them on the same line as the combo, which sits under
    // its label.
    for (QPushButton *b : {cxButton1, cxButton5, cxButton2}) top->addWidget(b, 0, Qt::AlignBottom);
    top->addStretch();
    body->addWidget(cxGroupBox1);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(u"cxPageControl1"_s);
    auto *projectsPage = new QWidget(cxPageControl1);
    projectsPage->setObjectName(u"cxTabSheet1"_s);
    auto *projectsLayout = new QVBoxLayout(projectsPage);
    auto *projectsBox = new QGroupBox(u"รายละเอียดโครงการ"_s, projectsPage);
    projectsBox->setObjectName(u"cxGroupBox2"_s);
    auto *projectsBoxLayout = new QVBoxLayout(projectsBox);
    QList<ui::GridColumn> projectColumns{
        ui::GridColumn::text(u"รหัสโครงการ"_s, u"proj_id"_s),
        ui::GridColumn::text(u"โครงการปีงบฯ"_s, u"proj_year"_s),
        ui::GridColumn::text(u"ประเด็นการพัฒนา"_s, u"proj_numb_name"_s),
        ui::GridColumn::text(u"โครงการหลัก"_s, u"proj_numb_sub_name"_s),
        ui::GridColumn::text(u"บ้าน"_s, u"h_name"_s),
        ui::GridColumn::text(u"หมู่"_s, u"m_name"_s),
        ui::GridColumn::text(u"ตำบล"_s, u"tmb"_s),
        ui::GridColumn::text(u"อำเภอ"_s, u"amp"_s),
        ui::GridColumn::text(u"จังหวัด"_s, u"chw"_s),
        ui::GridColumn::text(u"full_address"_s, u"full_name"_s),
        ui::GridColumn::text(u"โครงการ"_s, u"proj_full"_s),
        ui::GridColumn::text(u"ยถทธศาสตร์ชาติ"_s, u"nation"_s),
        ui::GridColumn::text(u"แหล่งงบประมาณ"_s, u"money"_s),
        ui::GridColumn::text(u"หน่วยดำเนินการ"_s, u"ogr_work"_s),
    };
    // Example: i = 1 gives the caption "2566" for field year_1, and i = 5 gives "2570" for year_5.
    // The captions therefore run 2566 to 2570.
    for (int i = 1; i <= 5; ++i)
        projectColumns << ui::GridColumn::text(QString::number(2565 + i), u"year_%1"_s.arg(i));
    // These four columns come after the five year columns, so year_total is the grid's twentieth
    // column.
    projectColumns << ui::GridColumn::text(u"รวมงบประมาณ"_s, u"year_total"_s)
                   << ui::GridColumn::text(u"โครงการเดิม"_s, u"chk_2566"_s)
                   << ui::GridColumn::text(u"main_id"_s, u"main_id"_s)
                   << ui::GridColumn::text(u"รายละเอียด"_s, u"chk_detail"_s);
    cxGrid1 = new ui::DataGrid(ListQr, projectColumns, projectsBox);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    projectsBoxLayout->addWidget(cxGrid1);
    projectsLayout->addWidget(projectsBox);
    cxPageControl1->addTab(projectsPage, u"รายงานข้อมูลโครงการฯ ที่ดำเนินการในปีงบประมาณ"_s);

    auto *summaryPage = new QWidget(cxPageControl1);
    summaryPage->setObjectName(u"cxTabSheet2"_s);
    auto *summaryLayout = new QVBoxLayout(summaryPage);
    cxGrid2 = new ui::DataGrid(
        MoneyQr,
        {ui::GridColumn::text(u"ประเด็นการพัฒนา"_s, u"proj_numb_name"_s),
         ui::GridColumn::text(u"แหล่งงบประประมาณ"_s, u"money"_s),
         ui::GridColumn::text(u"จำนวนโครงการ"_s, u"total"_s), ui::GridColumn::text(u"พ.ศ 2566"_s, u"y2566"_s),
         ui::GridColumn::text(u"พ.ศ 2567"_s, u"y2567"_s), ui::GridColumn::text(u"พ.ศ. 2568"_s, u"y2568"_s),
         ui::GridColumn::text(u"พ.ศ. 2569"_s, u"y2569"_s), ui::GridColumn::text(u"พ.ศ. 2570"_s, u"y2570"_s),
         ui::GridColumn::text(u"สรุปงบประมาณ"_s, u"y_total"_s)},
        summaryPage);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    summaryLayout->addWidget(cxGrid2);
    cxPageControl1->addTab(summaryPage, u"สรุปข้อมูลงบประมาณฯ"_s);
    // The projects tab is shown first, and its row count feeds lblCount.
    cxPageControl1->setCurrentIndex(0);
    body->addWidget(cxPageControl1, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    lblCount = bar->add(new QLabel(u"จำนวนโครงการฯ ทั้งหมด : - โครงการ"_s, bar));
    lblCount->setObjectName(u"lblCount"_s);
    bar->row()->addStretch();
    layout->addWidget(bar);

    // On an editable combo, currentTextChanged also fires while the user types, so each keystroke
    // closes both datasets and resets their parameter.
    ui::handle(txtYear, &QComboBox::currentTextChanged, this, &TProjExportFrm::txtYearPropertiesChange);
    ui::onClick(cxButton1, this, &TProjExportFrm::cxButton1Click);
    ui::onClick(cxButton5, this, &TProjExportFrm::cxButton5Click);
    ui::onClick(cxButton2, this, &TProjExportFrm::cxButton2Click);
    // Run once here so both datasets carry the combo's current text as year_id before the first
    // processing.
    txtYearPropertiesChange();
}

// A changed year empties both grids until the next processing.
void TProjExportFrm::txtYearPropertiesChange() {
    // The dataset is closed before its parameter changes, so no grid keeps showing rows of another
    // year.
    ListQr.close();
    ListQr.setParam(u"year_id"_s, txtYear->currentText());
    MoneyQr.close();
    MoneyQr.setParam(u"year_id"_s, txtYear->currentText());
}

void TProjExportFrm::cxButton1Click() {
    // Close then open reruns both queries with the parameter that txtYearPropertiesChange last
    // set.
    ListQr.close();
    ListQr.open();
    MoneyQr.close();
    MoneyQr.open();
    // The count is read after ListQr has opened, so it is the number of project rows for the
    // chosen year.
    lblCount->setText(u"จำนวนโครงการฯ ทั้งหมด : %1 โครงการ"_s.arg(ListQr.recordCount()));
}

namespace {
// Turns the list of amount field names into a set; any duplicate name appears only once.
QSet<QString> amounts(const QStringList &fields) {
    return QSet<QString>(fields.cbegin(), fields.cend());
}
}  // namespace

void TProjExportFrm::cxButton5Click() {
    // The workbook name comes from the year text; safeName is applied to that name before it is
    // used as a file name.
    ui::exportGridToDocuments(
        *cxGrid1, files::safeName(projects::projectsWorkbookName(txtYear->currentText())),
        amounts({u"year_1"_s, u"year_2"_s, u"year_3"_s, u"year_4"_s, u"year_5"_s, u"year_total"_s}));
}

void TProjExportFrm::cxButton2Click() {
    // Same flow as the project export, with the summary grid and its per-year fields y2566 to
    // y2570 and y_total.
    ui::exportGridToDocuments(
        *cxGrid2, files::safeName(projects::summaryWorkbookName(txtYear->currentText())),
        amounts({u"y2566"_s, u"y2567"_s, u"y2568"_s, u"y2569"_s, u"y2570"_s, u"y_total"_s}));
}
