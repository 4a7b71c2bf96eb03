/*
 * Shows the projects waiting to be added to the five-year list next to that list, adds them when
 * asked, and exports the list. The two datasets are opened on the first show. The add button is
 * enabled only if the waiting list has rows. Each time either dataset opens, its handler rewrites
 * its footer label with the row count. That covers the first show and the re-reads after an
 * addition. The add button hands the work to projects::addNewProjects and then reads both datasets
 * again. The export button writes the five-year grid to a file with a fixed name.
 */
#include "projects/ImportProjectU.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "projects/core/ExportColumns.h"
#include "projects/core/ProjectsSql.h"

using namespace Qt::StringLiterals;

TImportProjectFrm::TImportProjectFrm(QWidget *owner)
    : QDialog(owner), ListQr(slip(), this), ProjectQr(slip(), this) {
    setObjectName(u"ImportProjectFrm"_s);
    setWindowTitle(u"ฟอร์มนำเข้าข้อมูลโครงการใหม่ในปีงบประมาณฯ"_s);
    resize(1280, 760);
    // Sized to the screen as well: without a window manager nothing honours "maximized".
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    // The geometry set just above already fills the screen's free area, and this state request is
    // kept as well.
    setWindowState(Qt::WindowMaximized);
    ListQr.setObjectName(u"ListQr"_s);
    ListQr.setSql(projects::selectionSql());
    ProjectQr.setObjectName(u"ProjectQr"_s);
    ProjectQr.setSql(projects::fiveYearSql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มนำเข้าข้อมูลโครงการใหม่ในปีงบประมาณฯ"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"โครงการใหม่ (รอส่งโครงการหลัก)"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    // Column order matters: the widths below address these columns by index (0 year, 1 project
    // text, 2 unit).
    cxGrid1 = new ui::DataGrid(ListQr,
                               {ui::GridColumn::text(u"ปีงบฯ"_s, u"proj_year"_s),
                                ui::GridColumn::wrapped(u"โครงการฯ"_s, u"proj_full"_s),
                                ui::GridColumn::wrapped(u"หน่วยดำเนินการ"_s, u"ogr_work"_s)},
                               cxGroupBox1);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 250);
    cxGrid1->setColumnWidth(2, 120);
    (new QVBoxLayout(cxGroupBox1))->addWidget(cxGrid1);
    // The stretch factors 3 and 7 give the waiting list about three tenths of the body's width and
    // the five-year list the rest.
    body->addWidget(cxGroupBox1, 3);

    cxGroupBox2 = new QGroupBox(u"ข้อมูลโครงการ 5 ปี (โครงการหลัก) "_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    cxGrid2 = new ui::DataGrid(
        ProjectQr,
        {ui::GridColumn::text(u"รหัสโครงการ"_s, u"main_id"_s),
         ui::GridColumn::text(u"รหัสปีงบฯ"_s, u"proj_id"_s),
         ui::GridColumn::text(u"ข้อมูลปีงบฯ"_s, u"data_year"_s),
         ui::GridColumn::text(u"ประเด็นยุทธศาสตร์"_s, u"id"_s),
         ui::GridColumn::text(u"ภายใต้รหัสโครงการ"_s, u"numb"_s),
         ui::GridColumn::text(u"ภายใต้โครงการ"_s, u"proj_numb_sub_name"_s),
         ui::GridColumn::text(u"ชื่อโครงการ"_s, u"pj_name"_s), ui::GridColumn::text(u"แหล่งงบประมาณ"_s, u"e"_s),
         ui::GridColumn::text(u"ยุทธศาสตร์ชาติ"_s, u"d"_s), ui::GridColumn::text(u"หน่วยดำเนินการ"_s, u"org"_s),
         ui::GridColumn::amount(u"m1"_s, u"m1"_s), ui::GridColumn::amount(u"m2"_s, u"m2"_s),
         ui::GridColumn::amount(u"m3"_s, u"m3"_s), ui::GridColumn::amount(u"m4"_s, u"m4"_s),
         ui::GridColumn::amount(u"m5"_s, u"m5"_s), ui::GridColumn::amount(u"total"_s, u"total"_s)},
        cxGroupBox2);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    // Index 3 is the strategic issue, 5 the parent project's name and 6 the project name.
    cxGrid2->setColumnWidth(3, 170);
    cxGrid2->setColumnWidth(5, 170);
    cxGrid2->setColumnWidth(6, 300);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid2);
    body->addWidget(cxGroupBox2, 7);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    Label1 = bar->add(new QLabel(bar));
    Label1->setObjectName(u"Label1"_s);
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u"นำเข้าโครงการใหม่"_s));
    // The button stays disabled until FormShow finds at least one waiting project.
    cxButton1->setEnabled(false);
    Label2 = bar->add(new QLabel(bar));
    Label2->setObjectName(u"Label2"_s);
    bar->row()->addStretch();
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"ส่งออกข้อมูล Excel"_s));
    layout->addWidget(bar);

    ui::onClick(cxButton1, this, &TImportProjectFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TImportProjectFrm::cxButton2Click);
    // These connections update the labels on every open, not only the first, so the counts stay
    // right after an addition.
    ui::handle(&ListQr, &db::Query::opened, this, &TImportProjectFrm::ListQrAfterOpen);
    ui::handle(&ProjectQr, &db::Query::opened, this, &TImportProjectFrm::ProjectQrAfterOpen);
}

void TImportProjectFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so later shows of the same dialog do not read the
    // lists again.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TImportProjectFrm::FormShow() {
    // Closing before opening forces a fresh query even if the dataset was already open.
    ListQr.close();
    ListQr.open();
    if (ListQr.isEmpty()) {
        cxButton1->setEnabled(false);
        ui::info(u"ไม่มีโครงการที่ต้องนำเข้า!!!"_s);
    } else {
        cxButton1->setEnabled(true);
        // Example: five waiting rows give a message ending in "5" followed by the word for
        // projects.
        ui::info(u"มีโครงการที่ต้องนำเข้า : "_s + QString::number(ListQr.recordCount()) + u" โครงการ"_s);
    }
    ProjectQr.close();
    ProjectQr.open();
}

void TImportProjectFrm::ListQrAfterOpen() {
    // Called through the opened signal, so recordCount reflects the rows just read.
    Label1->setText(u"โครงการใหม่ รอนำเข้า : "_s + QString::number(ListQr.recordCount()) + u" โครงการ"_s);
}

void TImportProjectFrm::ProjectQrAfterOpen() {
    Label2->setText(u"โครงการ 5 ปี : "_s + QString::number(ProjectQr.recordCount()) + u" โครงการ"_s);
}

void TImportProjectFrm::cxButton1Click() {
    // The append and the flag update run together over the projects waiting now (see
    // projects::addNewProjects); both lists are then read again.
    projects::addNewProjects(slip());
    // Each dataset is closed and opened again, so the five-year list shows the appended rows and
    // its label its new count.
    ProjectQr.close();
    ProjectQr.open();
    ListQr.close();
    ListQr.open();
}

void TImportProjectFrm::cxButton2Click() {
    // The six fields named here are the grid's amount columns; every other column is passed
    // without being named.
    ui::exportGridToDocuments(*cxGrid2, exportFileName(),
                              {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"total"_s});
}
