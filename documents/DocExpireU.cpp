/*
 * Lists the work group's registered documents whose disposal date has come by a chosen date, and
 * prints that list as a report. On the first show, FormShow puts the current user's org sub id
 * into a hidden label and runs the query. The process button runs the query again with the date
 * box value. The print button hands the open rows to a report preview only when there are rows.
 * DataQr is shared by the grid, each query run and the report, so all three show the same rows.
 */
#include "documents/DocExpireU.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/core/DocumentsSql.h"
#include "platform/db/MyMDU.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

// DataQr is built here on slip(), so it exists before the grid, which is bound to it further down.
TDocExpireFrm::TDocExpireFrm(QWidget *owner) : QDialog(owner), DataQr(slip(), this) {
    setObjectName(u"DocExpireFrm"_s);
    setWindowTitle(u"รายงานเอกสารครบกำหนดจำหน่าย"_s);
    resize(1000, 620);
    DataQr.setObjectName(u"DataQr"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"รายงานเอกสารครบกำหนดจำหน่าย"_s, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    cxGroupBox1 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *conditions = new QHBoxLayout(cxGroupBox1);
    txtDate = new ui::DateBox(QDate::currentDate(), cxGroupBox1);
    txtDate->setObjectName(u"txtDate"_s);
    cxButton1 = ui::button(cxGroupBox1, u"cxButton1"_s, u"ประมวลผล"_s);
    conditions->addWidget(new QLabel(u"ครบกำหนดจำหน่ายภายในวันที่"_s, cxGroupBox1));
    conditions->addWidget(txtDate);
    conditions->addWidget(cxButton1);
    conditions->addStretch();
    body->addWidget(cxGroupBox1);

    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    cxGrid1 = new ui::DataGrid(
        DataQr,
        {ui::GridColumn::rowNumber(u"ลำดับ"_s), ui::GridColumn::text(u"วันที่ลงทะเบียน"_s, u"doc_regist_date"_s),
         ui::GridColumn::text(u"ชื่อรายการ"_s, u"doc_regist_name"_s),
         ui::GridColumn::text(u"ประเภท"_s, u"type_fullname"_s),
         ui::GridColumn::text(u"สถานที่เก็บ"_s, u"doc_room_name"_s),
         ui::GridColumn::text(u"เจ้าของเอกสาร"_s, u"user_fullname"_s),
         ui::GridColumn::text(u"วันจำหน่าย"_s, u"year_exp"_s)},
        cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    // Only columns 0 to 5 get a width; the last column, the disposal date, keeps the grid's own
    // width.
    for (const auto &[c, width] : {std::pair{0, 50}, {1, 110}, {2, 260}, {3, 220}, {4, 150}, {5, 170}})
        cxGrid1->setColumnWidth(c, width);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid1);
    body->addWidget(cxGroupBox2, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    txtSub_id = bar->add(new QLabel(bar));
    txtSub_id->setObjectName(u"txtSub_id"_s);
    // The label stays hidden; it only carries the org sub id into each query.
    txtSub_id->setVisible(false);
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"พิมพ์รายงาน"_s));
    bar->row()->addStretch();
    cxButton3 = bar->add(ui::button(bar, u"cxButton3"_s, u"ปิดฟอร์ม"_s));
    layout->addWidget(bar);

    ui::onClick(cxButton1, this, &TDocExpireFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TDocExpireFrm::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &QDialog::close);
}

void TDocExpireFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ keeps FormShow to the first show, so showing the dialog again keeps the current rows
    // instead of reading them again.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TDocExpireFrm::FormShow() {
    // The id must be set before cxButton1Click, because the query reads it from this label.
    txtSub_id->setText(ui::CurrentUser::orgSubId());
    cxButton1Click();
}

void TDocExpireFrm::cxButton1Click() {
    // The query is closed before its SQL is replaced and then opened again, so the grid holds only
    // the rows for the new date.
    DataQr.close();
    DataQr.setSql(documents::disposalListSql(slip(), txtSub_id->text(), txtDate->date()));
    DataQr.open();
}

void TDocExpireFrm::cxButton2Click() {
    // A query that was never opened and one with no rows both give the same message instead of a
    // report.
    if (!DataQr.isActive() || DataQr.isEmpty()) {
        ui::info(u"ไม่มีเอกสารที่ครบกำหนดจำหน่าย"_s);
        return;
    }
    report::preview(u"Report_DocExpire.rtm"_s, report::QueryData(DataQr), {}, this);
}
