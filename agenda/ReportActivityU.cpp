/*
 * A dialog that lists one day's appointments for a report group's executives and prints them. The
 * constructor builds the selection bar, the grid over DataQr and the print bar, then opens ListQr,
 * the active executives that feed the name lookup. Process checks the date and the executive
 * choice, builds DataQr's statement with agendaSql and opens it, and the grid shows the result.
 * Print previews DataQr's rows in one of two report layouts. DataQr is closed at the start of
 * every Process, so a refused selection leaves nothing on screen and nothing to print.
 */
#include "agenda/ReportActivityU.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "agenda/core/AgendaSql.h"
#include "platform/db/MyMDU.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

TReportActivityFrm::TReportActivityFrm(QWidget *owner)
    : QDialog(owner), ListQr(slip(), this), DataQr(slip(), this) {
    setObjectName(u"ReportActivityFrm"_s);
    setWindowTitle(u"วาระผู้บริหาร"_s);
    resize(1200, 700);
    ListQr.setObjectName(u"ListQr"_s);
    // Only executives with status 'Y' are offered, ordered by position and then by id, so the
    // lookup lists them in rank order.
    ListQr.setSql(
        u"SELECT m_id,m_fullname,m_position FROM mn_items \nWHERE m_status='Y' \n"
        u"ORDER BY m_position ASC ,m_id ASC"_s);
    DataQr.setObjectName(u"DataQr"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"วาระผู้บริหาร"_s, this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *conditions = new QHBoxLayout(cxGroupBox1);
    cxDateEdit1 = new ui::DateBox(QDate(), cxGroupBox1);
    cxDateEdit1->setObjectName(u"cxDateEdit1"_s);
    cxDateEdit1->setAllowEmpty(true);  // empty until the user picks the day
    cxDateEdit1->setMinimumWidth(130);
    cxLookupComboBox1 = new ui::LookupCombo(cxGroupBox1);
    cxLookupComboBox1->setObjectName(u"cxLookupComboBox1"_s);
    // The lookup shows m_fullname and also uses it as its key, so keyValue() returns the name that
    // agendaSql compares with i.m_fullname, not an id.
    cxLookupComboBox1->setSource(ListQr, u"m_fullname"_s, u"m_fullname"_s);
    cxLookupComboBox1->setMinimumWidth(240);
    cxCheckBox1 = new QCheckBox(u"ทั้งหมด"_s, cxGroupBox1);
    cxCheckBox1->setObjectName(u"cxCheckBox1"_s);
    // Checked at start, so a first Process needs only a date.
    cxCheckBox1->setChecked(true);
    cxCheckBox2 = new QCheckBox(u"เฉพาะ ผอ.กลุ่ม"_s, cxGroupBox1);
    cxCheckBox2->setObjectName(u"cxCheckBox2"_s);
    cxButton1 = ui::button(cxGroupBox1, u"cxButton1"_s, u"ประมวลผล"_s);
    conditions->addWidget(new QLabel(u"กรุณาระบุวันที่"_s, cxGroupBox1));
    conditions->addWidget(cxDateEdit1);
    conditions->addWidget(new QLabel(u"ผู้บริหาร"_s, cxGroupBox1));
    conditions->addWidget(cxLookupComboBox1);
    conditions->addWidget(cxCheckBox1);
    conditions->addWidget(cxCheckBox2);
    conditions->addWidget(cxButton1);
    conditions->addStretch();
    body->addWidget(cxGroupBox1);

    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    QList<ui::GridColumn> columns;
    for (const QString &f :
         {u"m_position"_s, u"m_fullname"_s, u"vstdate"_s, u"vsttime"_s, u"activity_list"_s, u"place_name"_s,
          u"units"_s, u"bodyset_id"_s, u"sub_phone"_s, u"join_man"_s, u"m_numb"_s})
        columns << ui::GridColumn::text(f, f);
    cxGrid1 = new ui::DataGrid(DataQr, columns, cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid1);
    body->addWidget(cxGroupBox2, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"พิมพ์รายงาน"_s));
    bar->row()->addStretch();
    layout->addWidget(bar);

    // Both boxes share one handler, which looks only at the first box: toggling the directors-only
    // box clears or focuses the lookup according to the "all" box.
    ui::handle(cxCheckBox1, &QCheckBox::toggled, this, &TReportActivityFrm::cxCheckBox1PropertiesChange);
    ui::handle(cxCheckBox2, &QCheckBox::toggled, this, &TReportActivityFrm::cxCheckBox1PropertiesChange);
    ui::onClick(cxButton1, this, &TReportActivityFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TReportActivityFrm::cxButton2Click);
    ui::guarded([this] { ListQr.open(); });
}

void TReportActivityFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Maximised on every show, after the base class has handled the event.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TReportActivityFrm::cxCheckBox1PropertiesChange() {
    // Checking "all" blanks the shown name; the lookup still keeps whatever key it holds, and
    // cxButton1Click ignores it while "all" is checked. Unchecking moves focus to the lookup so a
    // name can be picked.
    if (cxCheckBox1->isChecked())
        cxLookupComboBox1->showKey(QString());
    else
        cxLookupComboBox1->setFocus();
}

void TReportActivityFrm::cxButton1Click() {
    // A refused selection leaves nothing of the last one to be printed by mistake.
    DataQr.close();
    // The date is checked first; with both date and name missing, only the date message appears.
    if (cxDateEdit1->isEmpty()) {
        ui::info(u"กรุณาระบุวันที่"_s);
        return;
    }
    const bool all = cxCheckBox1->isChecked();
    // A name is needed only when "all" is unchecked; an empty key then stops here with DataQr
    // still closed.
    if (!all && cxLookupComboBox1->keyValue().isEmpty()) {
        ui::info(u"กรุณาเลือกผู้บริหาร"_s);
        return;
    }
    // The directors-only box selects group Report2, otherwise Report1; the name is passed even
    // with "all" checked, and agendaSql then leaves it out.
    DataQr.setSql(agenda::agendaSql(slip(), cxDateEdit1->date(), all, cxLookupComboBox1->keyValue(),
                                    cxCheckBox2->isChecked()));
    DataQr.open();
}

void TReportActivityFrm::cxButton2Click() {
    // isActive is false after a refused or never-run Process, and isEmpty covers a day without
    // appointments.
    if (!DataQr.isActive() || DataQr.isEmpty()) {
        ui::info(u"ไม่มีข้อมูลนัดงาน.."_s);
        return;
    }
    // The layout follows the box at the moment of printing.
    const QString layout = cxCheckBox2->isChecked() ? u"Report_Activity3.rtm"_s : u"Report_Activity.rtm"_s;
    // The rows come from the group chosen at the last Process, while the layout follows the box as
    // it is now.
    report::preview(layout, report::QueryData(DataQr), {}, this);
}
