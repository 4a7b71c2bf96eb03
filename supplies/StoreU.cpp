/*
 * Shows the user's work group stock as a read-only summary. On first show it reads the work group
 * header for the title and loads the store list. A search reopens the list with the typed text.
 * Each load refills two pie charts, one from the remaining column and one from the requisitioned
 * column. In each pie the amounts go largest first: the twelve largest get their own slices and
 * the rest share one.
 */
#include "supplies/StoreU.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Charts.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Widgets.h"
#include "supplies/core/Reports.h"
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace {
// Gives each chart an object name so it can be found by name like the other widgets.
QWidget *pieChart(const QString &name, QWidget *parent) {
    QWidget *view = charts::pieChart(parent);
    view->setObjectName(name);
    return view;
}
}  // namespace

TStoreFrm::TStoreFrm(QWidget *owner) : QDialog(owner), OrgQr(slip(), this), ListQr(slip(), this) {
    setObjectName(u"StoreFrm"_s);
    setWindowTitle(u"สรุปวัสดุคงคลัง"_s);
    resize(869, 527);
    // Sized to the screen as well: without a window manager nothing honours "maximized".
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    OrgQr.setObjectName(u"OrgQr"_s);
    ListQr.setObjectName(u"ListQr"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"สรุปวัสดุคงคลัง :: "_s, this);
    dxBarHeader->setObjectName(u"dxBarHeader"_s);
    layout->addWidget(dxBarHeader);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"รายการวัสดุคงเหลือ"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *left = new QVBoxLayout(cxGroupBox1);
    std::tie(txtSearch, cxButton1) = ui::searchBar(cxGroupBox1, left, u"ค้นหา..."_s, u"ค้นหา..."_s);
    // Quantity columns are right-aligned so their digits line up.
    const auto number = [](const QString &caption, const QString &field) {
        ui::GridColumn c = ui::GridColumn::text(caption, field);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    cxGrid1 = new ui::DataGrid(
        ListQr,
        {ui::GridColumn::text(u"รหัส"_s, u"p_id"_s), ui::GridColumn::text(u"รายการวัสดุ"_s, u"product_name"_s),
         number(u"นำเข้า"_s, u"a_total"_s), number(u"เบิก"_s, u"p_total"_s),
         number(u"คงเหลือ"_s, u"all_total"_s), ui::GridColumn::text(u"หน่วยนับ"_s, u"product_units"_s)},
        cxGroupBox1);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 230);
    // Columns 2 to 4 hold the three quantities and share one width.
    for (int c = 2; c <= 4; ++c) cxGrid1->setColumnWidth(c, 65);
    left->addWidget(cxGrid1, 1);
    body->addWidget(cxGroupBox1, 1);

    cxGroupBox2 = new QGroupBox(u"กราฟแสดงสถิติการเบิกจ่าย"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *right = new QVBoxLayout(cxGroupBox2);
    cxPageControl1 = new QTabWidget(cxGroupBox2);
    cxPageControl1->setObjectName(u"cxPageControl1"_s);
    DBChart1 = pieChart(u"DBChart1"_s, cxPageControl1);
    DBChart2 = pieChart(u"DBChart2"_s, cxPageControl1);
    cxPageControl1->addTab(DBChart1, u"สรุปยอดคงเหลือ"_s);
    cxPageControl1->addTab(DBChart2, u"สรุปยอดเบิก"_s);
    right->addWidget(cxPageControl1);
    body->addWidget(cxGroupBox2, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    std::tie(txtSub_id, txtType, txtCID) = ui::userLabels(bar, false);
    bar->row()->addStretch();
    layout->addWidget(bar);

    ui::onClick(cxButton1, this, &TStoreFrm::cxButton1Click);
    // Pressing Return in the search box runs the same search as the button.
    ui::handle(txtSearch, &QLineEdit::returnPressed, this, &TStoreFrm::cxButton1Click);
}

void TStoreFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

// Runs only once, through showEvent's shown_ check, so OrgQr is opened without closing it first.
// The list opens with an empty search. With no header row, the caption ends after its "::"
// separator.
void TStoreFrm::FormShow() {
    ui::CurrentUser::copyTo(txtSub_id, txtType, txtCID);
    OrgQr.setSql(supplies::workGroupHeaderSql(slip(), txtSub_id->text()));
    OrgQr.open();
    openList({});
    dxBarHeader->setCaption(u"สรุปวัสดุคงคลัง :: "_s +
                            (OrgQr.isEmpty() ? QString() : OrgQr.asString(u"full_text"_s)));
}

void TStoreFrm::cxButton1Click() {
    openList(txtSearch->text());
}

void TStoreFrm::openList(const QString &search) {
    ListQr.close();
    ListQr.setSql(supplies::storeListSql(slip(), txtSub_id->text(), search));
    ListQr.open();
    fillCharts();
}

namespace {
// A pie stays readable with a dozen slices: the largest amounts get their own, the rest share one.
constexpr int kOwnSlices = 12;

// stable_sort orders largest first and keeps list order among equal amounts.
void fillPie(QWidget *pie, QList<QPair<QString, double>> amounts) {
    std::stable_sort(amounts.begin(), amounts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    charts::Slices slices;
    double rest = 0;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        // With exactly 13 amounts all of them get their own slices, because folding one would only
        // rename it. With 14 amounts, the 12 largest get slices and the last two are summed into
        // one.
        if (i < kOwnSlices || amounts.size() == kOwnSlices + 1)
            slices.append(amounts.at(i));
        else
            rest += amounts.at(i).second;
    }
    // Any folded amount is positive, since fillCharts keeps only amounts above zero, so rest is
    // above zero whenever something was folded.
    if (rest > 0) slices.append({u"อื่น ๆ"_s, rest});
    charts::setSlices(pie, slices);
}
}  // namespace

void TStoreFrm::fillCharts() {
    // Only positive amounts make sense as slices.
    QList<QPair<QString, double>> left, used;
    // Field indexes are looked up once, then read for each row.
    const int name = ListQr.fieldIndex(u"product_name"_s), all = ListQr.fieldIndex(u"all_total"_s),
              taken = ListQr.fieldIndex(u"p_total"_s);
    for (int r = 0; r < ListQr.recordCount(); ++r) {
        const double l = ListQr.text(r, all).toDouble(), u = ListQr.text(r, taken).toDouble();
        if (l > 0) left.append({ListQr.text(r, name), l});
        if (u > 0) used.append({ListQr.text(r, name), u});
    }
    fillPie(DBChart1, left);
    fillPie(DBChart2, used);
}

// Passes straight through to charts::slices for the given chart widget.
QList<QPair<QString, double>> TStoreFrm::slices(QWidget *chart) {
    return charts::slices(chart);
}
