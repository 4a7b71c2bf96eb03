/*
 * A dialog for choosing a pay period, a division and a name or citizen-number search, listing the
 * matching members and salary rows, and previewing their slips. The constructor binds YearQr,
 * MonthQr and ListQr to the combos, UserQr to the member grid and DataQr to the row grid. ReportQr
 * holds the same rows shaped for the slip layout. Choosing a year enables the month and reloads
 * the divisions. The process button reloads UserQr, DataQr and ReportQr from one filter, a member
 * click narrows DataQr and ReportQr to one citizen number, and PrintOneClick previews ReportQr
 * with the deployment's protection.
 */
#include "salary/PrintU.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/report/core/Layout.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/core/Report.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "salary/core/OfficeSecrets.h"
#include "salary/core/PrintSql.h"
#include "salary/core/SlipProtection.h"

using namespace Qt::StringLiterals;

const QString TPrintFrm::kLayout = u"Report_print_one.rtm"_s;

namespace {
// cxButton2Click shows this message when no year is chosen; when both year and month are missing,
// the month message follows it, so two prompts appear in a row.
const QString kNoYear = u"กรุณาระบุ ข้อมูล ปี ที่จ่ายเงินเดือน!!!"_s;
const QString kNoMonth = u"กรุณาระบุ เดือนที่จ่ายเงินเดือน!!!"_s;
const QString kNothingToPrint = u"ไม่มีข้อมูลสลิปเงินเดือนที่จะพิมพ์"_s;

// A red asterisk set beside the year and month labels, the two values cxButton2Click requires
// before it reloads anything.
QLabel *requiredMark(QWidget *parent) {
    auto *l = new QLabel(u"*"_s, parent);
    l->setStyleSheet(u"color: red;"_s);
    return l;
}
}  // namespace

// Every dataset is built on the slip() connection together with this dialog. Only YearQr, MonthQr
// and SignatureQr get fixed SQL here; ListQr, UserQr, DataQr and ReportQr get theirs from the
// handlers once a period is chosen.
TPrintFrm::TPrintFrm(QWidget *owner)
    : QDialog(owner),
      YearQr(slip(), this),
      MonthQr(slip(), this),
      ListQr(slip(), this),
      UserQr(slip(), this),
      DataQr(slip(), this),
      ReportQr(slip(), this),
      SignatureQr(slip(), this) {
    setObjectName(u"PrintFrm"_s);
    setWindowTitle(u"จัดการรายงานสลิปเงินเดือนสมาชิก"_s);
    resize(1200, 700);
    YearQr.setObjectName(u"YearQr"_s);
    // One row per year, newest first, so the latest published year heads the combo.
    YearQr.setSql(u"SELECT pay_year FROM apr_horizontal\r\nGROUP BY pay_year\r\nORDER BY pay_year DESC"_s);
    MonthQr.setObjectName(u"MonthQr"_s);
    MonthQr.setSql(u"SELECT * FROM list_month"_s);
    ListQr.setObjectName(u"ListQr"_s);
    UserQr.setObjectName(u"UserQr"_s);
    DataQr.setObjectName(u"DataQr"_s);
    ReportQr.setObjectName(u"ReportQr"_s);
    SignatureQr.setObjectName(u"SignatureQr"_s);
    // ORDER BY id DESC with LIMIT 1 keeps only the newest row marked use_status 'Y', or no row
    // when none is marked.
    SignatureQr.setSql(
        u"SELECT *,concat('( ',full_name,' )') as full \r\nFROM h_slip_sign\r\nWHERE use_status='Y'\r\n"
        u"ORDER BY id DESC\r\nLIMIT 1"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"จัดการรายงานสลิปเงินเดือนสมาชิก"_s, this);
    dxBarHeader->setObjectName(u"dxBarHeader"_s);
    layout->addWidget(dxBarHeader);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *conditions = new QHBoxLayout(cxGroupBox1);
    txtYear = new ui::LookupCombo(cxGroupBox1);
    txtYear->setObjectName(u"txtYear"_s);
    txtYear->setSource(YearQr, u"pay_year"_s, u"pay_year"_s);
    txtYear->setMinimumWidth(90);
    txtMonth = new ui::LookupCombo(cxGroupBox1);
    txtMonth->setObjectName(u"txtMonth"_s);
    txtMonth->setSource(MonthQr, u"pay_month_name"_s, u"pay_month_name"_s);
    txtMonth->setMinimumWidth(130);
    txtMonth->setEnabled(false);  // until a year is chosen
    txtDepart = new ui::LookupCombo(cxGroupBox1);
    txtDepart->setObjectName(u"txtDepart"_s);
    txtDepart->setSource(ListQr, u"department"_s, u"department"_s);
    txtDepart->setMinimumWidth(200);
    txtSearch = new QLineEdit(cxGroupBox1);
    txtSearch->setObjectName(u"txtSearch"_s);
    txtSearch->setStyleSheet(u"QLineEdit { color: red; }"_s);
    txtSearch->setMinimumWidth(160);
    cxButton2 = ui::button(cxGroupBox1, u"cxButton2"_s, u"ประมวลผล"_s);
    conditions->addWidget(new QLabel(u"ปี พ.ศ."_s, cxGroupBox1));
    conditions->addWidget(requiredMark(cxGroupBox1));
    conditions->addWidget(txtYear);
    conditions->addWidget(new QLabel(u"เดือน"_s, cxGroupBox1));
    conditions->addWidget(requiredMark(cxGroupBox1));
    conditions->addWidget(txtMonth);
    conditions->addWidget(new QLabel(u"กอง/สำนัก/ศูนย์"_s, cxGroupBox1));
    conditions->addWidget(txtDepart, 1);
    conditions->addWidget(new QLabel(u"ชื่อ - สกุล / เลขบัตรประชาชน"_s, cxGroupBox1));
    conditions->addWidget(txtSearch, 1);
    conditions->addWidget(cxButton2);
    body->addWidget(cxGroupBox1);

    auto *lists = new QHBoxLayout;
    cxGroupBox2 = new QGroupBox(u"ข้อมูลสมาชิก"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    cxGrid1 = new ui::DataGrid(
        UserQr,
        {ui::GridColumn::text(u"CID"_s, u"cid"_s), ui::GridColumn::text(u"FULL NAME"_s, u"fullname"_s)},
        cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 130);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid1);
    lists->addWidget(cxGroupBox2, 2);

    cxGroupBox3 = new QGroupBox(u"ข้อมูลเงินเดือน"_s, this);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    QList<ui::GridColumn> columns;
    for (const QString &f :
         {u"pay_year"_s, u"pay_month"_s, u"pay_month_name"_s, u"cid"_s, u"department"_s, u"ministry"_s})
        columns << ui::GridColumn::wrapped(f, f);
    cxGrid2 = new ui::DataGrid(DataQr, columns, cxGroupBox3);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    // Columns 0 to 4 get fixed widths; column 5 (ministry) takes the rest through the stretched
    // last section.
    for (const auto &[c, width] : {std::pair{0, 70}, {1, 70}, {2, 110}, {3, 130}, {4, 220}})
        cxGrid2->setColumnWidth(c, width);
    cxGrid2->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(cxGroupBox3))->addWidget(cxGrid2);
    lists->addWidget(cxGroupBox3, 3);
    body->addLayout(lists, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    bar->add(new QLabel(u"CID :"_s, bar));
    lblCID = bar->add(new QLabel(bar));
    lblCID->setObjectName(u"lblCID"_s);
    bar->add(new QLabel(u"admin :"_s, bar));
    lblAdmin = bar->add(new QLabel(bar));
    lblAdmin->setObjectName(u"lblAdmin"_s);
    txtCIDin = bar->add(new QLabel(bar));
    txtCIDin->setObjectName(u"txtCIDin"_s);
    // Written only by showCid and read by cxGrid1DBTableView1CellClick as the clicked member's
    // citizen number; it never becomes visible.
    txtCIDin->setVisible(false);
    bar->row()->addStretch();
    lblProtection = bar->add(new QLabel(bar));
    lblProtection->setObjectName(u"lblProtection"_s);
    // Stays hidden until FormShow finds a non-empty protection rule.
    lblProtection->setVisible(false);
    PrintOne = bar->add(ui::button(bar, u"PrintOne"_s, u"สลิปเงินเดือน"_s));
    // Enabled by cxButton2Click once a year is chosen; PrintOneClick still checks ReportQr itself.
    PrintOne->setEnabled(false);
    layout->addWidget(bar);

    // The hidden label follows the member list's current row.
    const auto showCid = [this] {
        // A row below zero means UserQr has no current row, for example after an empty result. The
        // label is then cleared, so a number from an earlier search is not reused.
        const int row = UserQr.current();
        txtCIDin->setText(row < 0 ? QString() : UserQr.fieldText(row, UserQr.fieldIndex(u"cid"_s)));
    };
    connect(&UserQr, &db::Dataset::currentChanged, this, showCid);
    // Connecting reset as well keeps the label in step when a new search reopens UserQr.
    connect(&UserQr, &db::Dataset::reset, this, showCid);

    ui::handle(txtYear, &ui::LookupCombo::editValueChanged, this,
               &TPrintFrm::txtYearPropertiesEditValueChanged);
    ui::handle(txtMonth, &ui::LookupCombo::editValueChanged, this,
               &TPrintFrm::txtMonthPropertiesEditValueChanged);
    ui::handle(txtSearch, &QLineEdit::returnPressed, this, &TPrintFrm::cxButton2Click);
    ui::onClick(cxButton2, this, &TPrintFrm::cxButton2Click);
    ui::onClick(PrintOne, this, &TPrintFrm::PrintOneClick);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
    // The lookups open at construction, so the combos hold data before the dialog is first shown;
    // FormShow reopens them on that first show.
    ui::guarded([this] { openLists(); });
}

// Each close comes before open, so every call reruns the query and picks up newly published years,
// months and signatures.
void TPrintFrm::openLists() {
    YearQr.close();
    YearQr.open();
    MonthQr.close();
    MonthQr.open();
    SignatureQr.close();
    SignatureQr.open();
}

void TPrintFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ limits the maximise, the centring and FormShow to the first show event; later shows
    // leave the window and the lists as they are.
    if (shown_) return;
    shown_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    // Puts the window's centre on the centre of the screen's available area; this is skipped when
    // the widget has no screen.
    if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    ui::guarded([this] { FormShow(); });
}

void TPrintFrm::FormShow() {
    YearQr.close();
    YearQr.open();
    MonthQr.close();
    MonthQr.open();
    lblCID->setText(ui::CurrentUser::cid());
    lblAdmin->setText(ui::CurrentUser::fullName());
    const settings::Deployment deployment = settings::deployment();
    // The rule depends on the deployment and, only when it locks the whole file, on the office
    // password from office_secrets. An empty rule hides the label.
    const QString rule =
        salary::slipProtection(deployment, salary::officePasswordFor(slip(), deployment)).rule;
    lblProtection->setText(rule.isEmpty() ? QString() : u"ไฟล์สลิปใส่รหัสผ่าน: %1"_s.arg(rule));
    lblProtection->setVisible(!rule.isEmpty());
    SignatureQr.close();
    SignatureQr.open();
}

void TPrintFrm::txtYearPropertiesEditValueChanged() {
    // Clearing the year also clears and disables the month, so neither the month nor the division
    // can refer to an earlier year.
    if (txtYear->keyValue().isEmpty()) {
        txtMonth->showKey(QString());
        txtMonth->setEnabled(false);
        // Without a period no division is offered, nor one of the period before kept.
        txtDepart->showKey(QString());
        ListQr.close();
        return;
    }
    txtMonth->setEnabled(true);
    // The divisions of the chosen period; none while no month is chosen.
    ListQr.close();
    ListQr.setSql(salary::divisionsSql(slip(), txtYear->keyValue(), txtMonth->keyValue()));
    ListQr.open();
}

// Reruns divisionsSql with the current year and the newly chosen month; closing first lets the new
// SQL take effect.
void TPrintFrm::txtMonthPropertiesEditValueChanged() {
    ListQr.close();
    ListQr.setSql(salary::divisionsSql(slip(), txtYear->keyValue(), txtMonth->keyValue()));
    ListQr.open();
}

void TPrintFrm::cxButton2Click() {
    const salary::SlipFilter f{txtYear->keyValue(), txtMonth->keyValue(), txtDepart->keyValue(),
                               txtSearch->text()};
    // The three datasets are rebuilt only when both year and month are set. DataQr and ReportQr
    // get the same slipSql and UserQr its member list from the same filter, so both grids and the
    // print agree.
    if (!f.year.isEmpty() && !f.month.isEmpty()) {
        UserQr.close();
        UserQr.setSql(salary::memberListSql(slip(), f));
        UserQr.open();
        DataQr.close();
        DataQr.setSql(salary::slipSql(slip(), f));
        DataQr.open();
        ReportQr.close();
        ReportQr.setSql(salary::slipSql(slip(), f));
        ReportQr.open();
    }
    // The prompts come after the query step. With a year but no month, nothing is reloaded,
    // PrintOne is still enabled and only the month prompt appears.
    if (f.year.isEmpty())
        ui::info(kNoYear);
    else
        PrintOne->setEnabled(true);
    if (f.month.isEmpty()) ui::info(kNoMonth);
}

void TPrintFrm::cxGrid1DBTableView1CellClick() {
    // The search text is left empty because memberSql never reads it; the member is picked by
    // citizen number instead.
    const salary::SlipFilter f{txtYear->keyValue(), txtMonth->keyValue(), txtDepart->keyValue(), {}};
    // memberSql always filters on department, so a click without a division or a year leaves both
    // datasets as they were. An empty month is allowed and widens the query to the whole year.
    if (f.department.isEmpty() || f.year.isEmpty()) return;
    const QString cid = txtCIDin->text();
    DataQr.close();
    // DataQr uses the member-list head and ReportQr the slip head, both narrowed to the citizen
    // number in txtCIDin. The next print therefore covers only this member.
    DataQr.setSql(salary::memberSql(slip(), salary::memberListHead(slip()), f, cid));
    DataQr.open();
    ReportQr.close();
    ReportQr.setSql(salary::memberSql(slip(), salary::slipHead(slip()), f, cid));
    ReportQr.open();
}

void TPrintFrm::PrintOneClick() {
    // The layout first: a missing or wrong file stops here, before anything is shown.
    const auto layout = report::Layout::load(kLayout);
    // An inactive ReportQr (no process run yet) or an empty one shows a message instead of an
    // empty preview.
    if (!ReportQr.isActive() || ReportQr.isEmpty()) {
        ui::info(kNothingToPrint);
        return;
    }
    const report::QueryData data(ReportQr);
    report::Report slips(layout, data);
    const settings::Deployment deployment = settings::deployment();
    // Protection is worked out again at print time, so a deployment or office password changed
    // since FormShow still applies.
    slips.setProtection(salary::slipProtection(deployment, salary::officePasswordFor(slip(), deployment)));
    report::preview(slips, this);
}
