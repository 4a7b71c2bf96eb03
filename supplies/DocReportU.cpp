/*
 * A dialog that summarises office-supply issues for the current user's work group and organisation
 * over an optional date range. Six queries share slip()'s connection, and each is closed, given
 * SQL from a supplies builder, and reopened; grids and the vn box follow their queries. On first
 * show, FormShow loads the user labels and the work-group header. Process fills the three lists
 * and copies OrgQr's org_id into the hidden txtG_id, which the organisation report then reads.
 * Clicking a batch narrows the line list to its vn, and each print button requeries and previews a
 * template or reports no data.
 */
#include "supplies/DocReportU.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/core/Dates.h"
#include "platform/db/MyMDU.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "supplies/core/Reports.h"
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace {
// Shown instead of a preview when a report query returns no rows.
const QString kNoData = u"ไม่มีข้อมูล!!!"_s;

// The box starts empty and accepts empty, so a fresh dialog has both ends of the range open.
ui::DateBox *dateBox(const QString &name, QWidget *parent) {
    auto *box = new ui::DateBox(QDate(), parent);
    box->setObjectName(name);
    box->setAllowEmpty(true);  // an empty box leaves its end of the range open
    box->setDate(QDate());
    box->setMinimumWidth(120);
    return box;
}

}  // namespace

TDocReportFrm::TDocReportFrm(QWidget *owner)
    : QDialog(owner),
      OrgQr(slip(), this),
      GroupQr(slip(), this),
      ListOrderQr(slip(), this),
      OrgGrQr(slip(), this),
      Report1Qr(slip(), this),
      Report2Qr(slip(), this) {
    setObjectName(u"DocReportFrm"_s);
    setWindowTitle(u"สรุปรายงานการเบิก-จ่าย วัสดุสำนักงาน"_s);
    resize(1028, 556);
    OrgQr.setObjectName(u"OrgQr"_s);
    GroupQr.setObjectName(u"GroupQr"_s);
    ListOrderQr.setObjectName(u"ListOrderQr"_s);
    OrgGrQr.setObjectName(u"OrgGrQr"_s);
    Report1Qr.setObjectName(u"Report1Qr"_s);
    Report2Qr.setObjectName(u"Report2Qr"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"สรุปรายงานเบิก :: "_s, this);
    dxBarHeader->setObjectName(u"dxBarHeader"_s);
    layout->addWidget(dxBarHeader);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    cxGroupBox3 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    auto *conditions = new QHBoxLayout(cxGroupBox3);
    txtDate1 = dateBox(u"txtDate1"_s, cxGroupBox3);
    txtDate2 = dateBox(u"txtDate2"_s, cxGroupBox3);
    const auto button = [](const QString &name, const QString &caption, QWidget *parent) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Keeps Enter typed in a date box from pressing one of the dialog's buttons.
        b->setAutoDefault(false);
        return b;
    };
    cxButton1 = button(u"cxButton1"_s, u"ประมวลผล"_s, cxGroupBox3);
    cxButton4 = button(u"cxButton4"_s, u"พิมพ์รายงานหน่วยงาน"_s, cxGroupBox3);
    cxButton2 = button(u"cxButton2"_s, u"พิมพ์รายงานกลุ่มงาน"_s, cxGroupBox3);
    conditions->addWidget(new QLabel(u"วันที่เริ่มต้น"_s, cxGroupBox3));
    conditions->addWidget(txtDate1);
    conditions->addWidget(new QLabel(u"ถึง"_s, cxGroupBox3));
    conditions->addWidget(txtDate2);
    conditions->addWidget(cxButton1);
    conditions->addWidget(cxButton4);
    conditions->addWidget(cxButton2);
    conditions->addStretch();
    body->addWidget(cxGroupBox3);

    auto *lists = new QHBoxLayout;
    cxGroupBox1 = new QGroupBox(u"ข้อมูลเบิก"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *left = new QVBoxLayout(cxGroupBox1);
    // Lists GroupQr's batches; the status column draws chk "N" as waiting and "Y" as done.
    cxGrid1 =
        new ui::DataGrid(GroupQr,
                         {ui::GridColumn::text(u"วันที่เบิก"_s, u"vstdate"_s),
                          ui::GridColumn::text(u"ผู้ขอเบิก"_s, u"user_fullname"_s),
                          ui::GridColumn::icon(u"สถานะ"_s, u"chk"_s,
                                               {{u"N"_s, ui::icons::waiting()}, {u"Y"_s, ui::icons::yes()}})},
                         cxGroupBox1);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 90);
    cxGrid1->setColumnWidth(1, 170);
    left->addWidget(cxGrid1);
    lists->addWidget(cxGroupBox1, 2);

    const auto number = [](const QString &caption, const QString &field) {
        ui::GridColumn c = ui::GridColumn::text(caption, field);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(u"cxPageControl1"_s);
    cxTabSheet1 = new QWidget(cxPageControl1);
    cxTabSheet1->setObjectName(u"cxTabSheet1"_s);
    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, cxTabSheet1);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    // Shows ListOrderQr, which both Process and a click on a batch refill.
    cxGrid2 = new ui::DataGrid(
        ListOrderQr,
        {ui::GridColumn::text(u"วันที่ขอเบิก"_s, u"vstdate"_s), ui::GridColumn::text(u"รหัสขอเบิก"_s, u"vn"_s),
         ui::GridColumn::text(u"รายการ"_s, u"product_name"_s), number(u"จำนวน"_s, u"qty"_s),
         ui::GridColumn::text(u"หน่วยนับ"_s, u"product_units"_s),
         ui::GridColumn::text(u"user_fullname"_s, u"user_fullname"_s)},
        cxGroupBox2);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    // Widths for the first five columns; the sixth keeps its default.
    for (const auto &[c, width] : {std::pair{0, 85}, {1, 125}, {2, 210}, {3, 55}, {4, 65}})
        cxGrid2->setColumnWidth(c, width);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid2);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGroupBox2);
    cxPageControl1->addTab(cxTabSheet1, u"ระดับกลุ่มงาน"_s);

    cxTabSheet2 = new QWidget(cxPageControl1);
    cxTabSheet2->setObjectName(u"cxTabSheet2"_s);
    cxGroupBox4 = new QGroupBox(u"รายละเอียด"_s, cxTabSheet2);
    cxGroupBox4->setObjectName(u"cxGroupBox4"_s);
    // Shows OrgGrQr, the organisation's totals per product.
    cxGrid3 = new ui::DataGrid(
        OrgGrQr,
        {ui::GridColumn::text(u"หน่วยงาน"_s, u"org_sort_name"_s),
         ui::GridColumn::text(u"รายการ"_s, u"product_name"_s), number(u"จำนวน"_s, u"total"_s),
         ui::GridColumn::text(u"หน่วยนับ"_s, u"product_units"_s)},
        cxGroupBox4);
    cxGrid3->setObjectName(u"cxGrid3"_s);
    cxGrid3->setColumnWidth(1, 280);
    (new QVBoxLayout(cxGroupBox4))->addWidget(cxGrid3);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGroupBox4);
    cxPageControl1->addTab(cxTabSheet2, u"ระดับหน่วยงาน"_s);
    cxPageControl1->setCurrentIndex(0);
    lists->addWidget(cxPageControl1, 3);
    body->addLayout(lists, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    // The three labels are filled by CurrentUser::copyTo in FormShow; txtSub_id's text is the work
    // group every work-group query filters by.
    std::tie(txtSub_id, txtType, txtCID) = ui::userLabels(bar, false);
    txtG_id = bar->add(new QLabel(bar));
    txtG_id->setObjectName(u"txtG_id"_s);
    // Hidden: it carries the org_id from Process to the organisation report.
    txtG_id->setVisible(false);
    bar->row()->addStretch();
    txtVN = bar->add(new QLineEdit(bar));
    txtVN->setObjectName(u"txtVN"_s);
    txtVN->setReadOnly(true);
    // Read-only; it shows the vn of GroupQr's current record through the binding below, and a
    // click on a batch reads it.
    txtVN->setStyleSheet(u"QLineEdit { color: white; background: #d32f2f; font-weight: bold; }"_s);
    txtVN->setFixedWidth(160);
    layout->addWidget(bar);

    ui::bindText(txtVN, GroupQr, u"vn"_s);
    ui::onClick(cxButton1, this, &TDocReportFrm::cxButton1Click);
    ui::onClick(cxButton4, this, &TDocReportFrm::cxButton4Click);
    ui::onClick(cxButton2, this, &TDocReportFrm::cxButton2Click);
    // Runs through ui::guarded like FormShow.
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
}

// shown_ limits centring and loading to the first show, so showing the dialog again keeps its
// position and data.
void TDocReportFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Centres on the available area of the screen the dialog is on.
    if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    ui::guarded([this] { FormShow(); });
}

// An empty box leaves its end of the range open.
supplies::DateRange TDocReportFrm::range() const {
    // An empty box becomes a null QDate, which the SQL builders take as an open end.
    return {txtDate1->isEmpty() ? QDate() : txtDate1->date(),
            txtDate2->isEmpty() ? QDate() : txtDate2->date()};
}

// The header caption gets OrgQr's full_text, or nothing after the prefix when the query returns no
// row.
void TDocReportFrm::FormShow() {
    ui::CurrentUser::copyTo(txtSub_id, txtType, txtCID);
    OrgQr.close();
    OrgQr.setSql(supplies::workGroupHeaderSql(slip(), txtSub_id->text()));
    OrgQr.open();
    dxBarHeader->setCaption(u"สรุปรายงานเบิก :: "_s +
                            (OrgQr.isEmpty() ? QString() : OrgQr.asString(u"full_text"_s)));
}

// Both messages are modal information boxes around the queries; the lists and txtG_id change only
// between them.
void TDocReportFrm::cxButton1Click() {
    ui::info(u"การประมวลผลข้อมูลต้องใช้เวลาสักครู่ !!!"_s);
    GroupQr.close();
    GroupQr.setSql(supplies::dispensedBatchesSql(slip(), txtSub_id->text(), range()));
    GroupQr.open();
    ListOrderQr.close();
    ListOrderQr.setSql(supplies::dispensedLinesSql(slip(), txtSub_id->text(), range()));
    ListOrderQr.open();
    // OrgQr was loaded at first show. When it is empty, txtG_id becomes empty and the organisation
    // totals query gets an empty id.
    txtG_id->setText(OrgQr.isEmpty() ? QString() : OrgQr.asString(u"org_id"_s));
    OrgGrQr.close();
    OrgGrQr.setSql(supplies::organizationTotalsSql(slip(), txtG_id->text(), range()));
    OrgGrQr.open();
    ui::info(u"ประมวลผลข้อมูลสำเร็จ"_s);
}

void TDocReportFrm::cxGrid1DBTableView1CellClick() {
    ListOrderQr.close();
    // Filters by txtVN's text, GroupQr's current vn, together with the work group and the same
    // range as Process.
    ListOrderQr.setSql(supplies::dispensedBatchLinesSql(slip(), txtSub_id->text(), range(), txtVN->text()));
    ListOrderQr.open();
}

// The work-group report (report 1), whatever the button's caption says.
void TDocReportFrm::cxButton4Click() {
    Report1Qr.close();
    // Filters by work group, so it does not need Process to have run first; the range is passed
    // both as dates and as the numeric form of each box's date.
    Report1Qr.setSql(supplies::workGroupReportSql(slip(), txtSub_id->text(), range(),
                                                  dates::numeric(txtDate1->date()),
                                                  dates::numeric(txtDate2->date())));
    Report1Qr.open();
    if (Report1Qr.isEmpty()) {
        ui::info(kNoData);
        return;
    }
    // Previews the Report-1.rtm template over Report1Qr's rows with no extra parameters.
    report::preview(u"Report-1.rtm"_s, report::QueryData(Report1Qr), {}, this);
}

// The organization report (report 2), for the organization of the last Process.
void TDocReportFrm::cxButton2Click() {
    // The printed range shows the dates as typed, and an empty box as empty, not as the open end.
    Report2Qr.close();
    // txtG_id is empty until Process has run, so printing this report first queries an empty
    // organisation id.
    Report2Qr.setSql(supplies::organizationReportSql(slip(), txtG_id->text(), range(),
                                                     dates::numeric(txtDate1->date()),
                                                     dates::numeric(txtDate2->date())));
    Report2Qr.open();
    if (Report2Qr.isEmpty()) {
        ui::info(kNoData);
        return;
    }
    report::preview(u"Report-2.rtm"_s, report::QueryData(Report2Qr), {}, this);
}
