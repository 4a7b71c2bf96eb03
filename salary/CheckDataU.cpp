/*
 * Lists the periods of imported salary data with a status icon each, shows the rows of the
 * selected period and the current payer signature, and lets the operator publish or delete a
 * period whose status is "Y". Three datasets on the slip connection feed the two grids and the
 * signature edits. The selected period is copied into hidden edits that every handler reads.
 * Publish and Delete are enabled only while the current line is in status "Y". After either action
 * the period list is reopened and the same line selected again where it is still listed, with the
 * reloading_ flag keeping that reopening from rereading the rows on every row change.
 */
#include "salary/CheckDataU.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "salary/ManagerU.h"
#include "salary/core/Publication.h"
#include "salary/core/SalarySql.h"

using namespace Qt::StringLiterals;

TCheckDataFrm::TCheckDataFrm(QWidget *owner)
    : QDialog(owner), ChkQr(slip(), this), DataQr(slip(), this), SignatureQr(slip(), this) {
    setObjectName(u"CheckDataFrm"_s);
    setWindowTitle(u"ตรวจสอบข้อมูลเงินเดือนเจ้าหน้าที่"_s);
    resize(1200, 720);
    ChkQr.setObjectName(u"ChkQr"_s);
    ChkQr.setSql(salary::periodListStatement());
    DataQr.setObjectName(u"DataQr"_s);
    DataQr.setSql(salary::periodRowsStatement());
    SignatureQr.setObjectName(u"SignatureQr"_s);
    SignatureQr.setSql(salary::currentSignatureStatement());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ตรวจสอบข้อมูลเงินเดือนเจ้าหน้าที่"_s, this));

    // Hidden, read-only edits hold the selected line's year, month, month name and status for the
    // handlers to read.
    const auto hidden = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setVisible(false);
        e->setReadOnly(true);
        return e;
    };
    txtYear = hidden(u"txtYear"_s);
    txtMonth = hidden(u"txtMonth"_s);
    txtMname = hidden(u"txtMname"_s);
    txtStatus = hidden(u"txtStatus"_s);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    auto *left = new QGroupBox(u"ข้อมูลเงินเดือน"_s, split);
    left->setObjectName(u"cxGroupBox1"_s);
    auto *leftLayout = new QVBoxLayout(left);
    // The status column shows an icon by chk_score: "Y" waiting, "A" yes, "N" no.
    cxGrid1 = new ui::DataGrid(
        ChkQr,
        {ui::GridColumn::text(u"ปี"_s, u"pay_year"_s), ui::GridColumn::text(u"เดือน"_s, u"pay_month"_s),
         ui::GridColumn::text(QString(), u"month_name"_s),
         ui::GridColumn::icon(
             u"สถานะ"_s, u"chk_score"_s,
             {{u"Y"_s, ui::icons::waiting()}, {u"A"_s, ui::icons::yes()}, {u"N"_s, ui::icons::no()}})},
        left);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    leftLayout->addWidget(cxGrid1);

    auto *right = new QGroupBox(u"รายละเอียด"_s, split);
    right->setObjectName(u"cxGroupBox2"_s);
    auto *rightLayout = new QVBoxLayout(right);
    auto *signature = new QHBoxLayout;
    const auto shown = [right](const QString &name) {
        auto *e = new QLineEdit(right);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setStyleSheet(u"color: red; background: white;"_s);
        return e;
    };
    cxDBTextEdit1 = shown(u"cxDBTextEdit1"_s);
    ui::bindText(cxDBTextEdit1, SignatureQr, u"full_name"_s);
    cxDBTextEdit2 = shown(u"cxDBTextEdit2"_s);
    ui::bindText(cxDBTextEdit2, SignatureQr, u"position_name"_s);
    const auto column = [right](const QString &caption, QWidget *editor) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(caption, right));
        c->addWidget(editor);
        return c;
    };
    signature->addLayout(column(u"ผู้มีอำนาจจ่ายเงิน"_s, cxDBTextEdit1), 2);
    signature->addLayout(column(u"ตำแหน่ง"_s, cxDBTextEdit2), 2);
    cxButton4 = ui::button(right, u"cxButton4"_s, QString());
    cxButton4->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cxButton4->setToolTip(u"แสดงผู้มีอำนาจจ่ายเงินปัจจุบันอีกครั้ง"_s);
    signature->addWidget(cxButton4, 0, Qt::AlignBottom);
    cxButton3 = ui::button(right, u"cxButton3"_s, u"แก้ไขรายการ"_s);
    signature->addWidget(cxButton3, 0, Qt::AlignBottom);
    signature->addStretch(1);
    rightLayout->addLayout(signature);

    QList<ui::GridColumn> rows;
    // One text column per name in salary::columns(), used as both caption and field, then the
    // status column.
    for (const QString &c : salary::columns()) rows << ui::GridColumn::text(c, c);
    rows << ui::GridColumn::text(u"chk_score"_s, u"chk_score"_s);
    cxGrid2 = new ui::DataGrid(DataQr, rows, right);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    rightLayout->addWidget(cxGrid2, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(split, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"ลบข้อมูล"_s));
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u"นำเข้า/อัพเดต"_s));
    bar->row()->addStretch();
    layout->addWidget(bar);
    // Publish and Delete start disabled.
    setActions(false);

    ui::onClick(cxButton1, this, &TCheckDataFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TCheckDataFrm::cxButton2Click);
    ui::onClick(cxButton3, this, &TCheckDataFrm::cxButton3Click);
    ui::onClick(cxButton4, this, &TCheckDataFrm::cxButton4Click);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
    // The rows follow the selected period, whatever its status.
    // The actions follow the current line too, however it became current (a click or the arrow
    // keys), so they never stay enabled for a line the operator has left.
    connect(&ChkQr, &db::Dataset::currentChanged, this, [this] {
        // While the list reopens in FormShow or reopenLists, each row change is ignored; those
        // callers follow the period once themselves.
        if (reloading_) return;
        ui::guarded([this] {
            followPeriod();
            // following_ is still false while the constructor opens the list, so that first
            // opening never enables the actions.
            if (following_) setActions(txtStatus->text() == u"Y"_s);
        });
    });

    ChkQr.open();
    SignatureQr.open();
    setWindowState(Qt::WindowMaximized);
    following_ = true;  // disabled until the operator moves to a line
}

void TCheckDataFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TCheckDataFrm::FormShow() {
    {
        reloading_ = true;
        // The guard clears the flag even when open throws, so the handler is never left switched
        // off.
        const auto quiet = qScopeGuard([this] { reloading_ = false; });
        ChkQr.close();
        ChkQr.open();
    }
    // Forced, because the list was reread and the period's rows may have changed even if the
    // period did not.
    followPeriod(true);
    SignatureQr.close();
    SignatureQr.open();
}

void TCheckDataFrm::followPeriod(bool force) {
    // With no current line, as in an empty list, all four edits are emptied.
    const bool any = ChkQr.current() >= 0;
    txtYear->setText(any ? ChkQr.fieldText(u"pay_year"_s) : QString());
    txtMonth->setText(any ? ChkQr.fieldText(u"pay_month"_s) : QString());
    txtMname->setText(any ? ChkQr.fieldText(u"month_name"_s) : QString());
    txtStatus->setText(any ? ChkQr.fieldText(u"chk_score"_s) : QString());
    // Lines of one period with two statuses share the rows: reopened only when the period changes.
    if (!force && DataQr.isActive() && shownYear_ == txtYear->text() && shownMonth_ == txtMonth->text())
        return;
    // Moving from (2567, 3, "Y") to (2567, 3, "A") returns above; moving to (2567, 4, …) records
    // the new period here and rereads its rows.
    shownYear_ = txtYear->text();
    shownMonth_ = txtMonth->text();
    DataQr.close();
    DataQr.setParam(u"pay_year"_s, shownYear_);
    DataQr.setParam(u"pay_month"_s, shownMonth_);
    DataQr.open();
}

void TCheckDataFrm::setActions(bool enabled) {
    cxButton1->setEnabled(enabled);
    cxButton2->setEnabled(enabled);
}

void TCheckDataFrm::cxGrid1DBTableView1CellClick() {
    const QString year = txtYear->text();
    const QString monthName = txtMname->text();
    // Only a line in status "Y" can be published or deleted.
    if (txtStatus->text() == u"Y"_s) {
        setActions(true);
        return;
    }
    // Any other status disables both actions, rereads the period's rows and tells the operator,
    // using the year and month name read before, that the period already has the online status.
    setActions(false);
    followPeriod(true);
    ui::info(u"ข้อมูลปี :"_s + year + u" เดือน : "_s + monthName + u" มีสถานะออนไลน์แล้ว"_s);
}

void TCheckDataFrm::reopenLists() {
    // The selected line stays selected where it is still listed; the actions stay enabled only on a
    // line still in status "Y", so a second click never acts on a period the operator did not choose.
    const QString year = txtYear->text(), month = txtMonth->text(), status = txtStatus->text();
    reloading_ = true;
    const auto quiet = qScopeGuard([this] { reloading_ = false; });
    ChkQr.close();
    ChkQr.open();
    bool found = false;
    // A line matches only on all three values, since one period can have two lines with different
    // statuses; the loop stops at the first match.
    for (int r = 0; r < ChkQr.recordCount() && !found; ++r) {
        found = ChkQr.text(r, ChkQr.fieldIndex(u"pay_year"_s)) == year &&
                ChkQr.text(r, ChkQr.fieldIndex(u"pay_month"_s)) == month &&
                ChkQr.text(r, ChkQr.fieldIndex(u"chk_score"_s)) == status;
        if (found) ChkQr.setCurrent(r);
    }
    reloading_ = false;
    // Forced, so the rows are reread even for the same period, which the publish or delete has
    // just changed.
    followPeriod(true);
    // A line that is gone (published or deleted) leaves nothing selected to act on until a click.
    setActions(found && status == u"Y"_s);
}

void TCheckDataFrm::cxButton1Click() {
    // Read before the action, because reopenLists rewrites the edits from whatever line is current
    // afterwards.
    const QString year = txtYear->text();
    const QString monthName = txtMname->text();
    if (!ui::confirm(u"ยืนยันนำเข้าข้อมูล"_s)) return;
    // Published as the form always has, with no signature when none is in use.
    const salary::PublishOutcome out = salary::publishPending(slip(), salary::Unsigned::Allow);
    // Reopened before any message, so the lists and the actions already show the outcome while the
    // operator reads it.
    reopenLists();
    // Nothing was published; the message names the value that is too long.
    if (out.result == salary::PublishResult::TooWide) return ui::info(tooWideText(out));
    // Another workstation may have published or deleted the rows since the list was read.
    if (out.rows == 0)
        return ui::info(u"ไม่มีข้อมูลที่รอนำขึ้นออนไลน์ (อาจนำขึ้นออนไลน์หรือถูกลบจากเครื่องอื่นแล้ว) ไม่มีการเปลี่ยนแปลงใด ๆ"_s);
    ui::info(u"Update ข้อมูลเงินเดือน ประจำ: "_s + year + u"เดือน"_s + monthName + u"  สถานะ : ออนไลน์สำเร็จ"_s);
}

QString TCheckDataFrm::tooWideText(const salary::PublishOutcome &out) {
    // An empty cid means the too-long value belongs to the payer signature: column h_name is the
    // payer's name, and any other column is the position.
    const QString where = out.cid.isEmpty()
                              ? (out.column == u"h_name"_s ? u"ชื่อ"_s : u"ตำแหน่ง"_s) + u"ของผู้มีอำนาจจ่ายเงิน"_s
                              : u"ข้อมูลปี %1 เดือน %2 เลขประจำตัวประชาชน %3 คอลัมน์ %4"_s.arg(out.year, out.month,
                                                                                        out.cid, out.column);
    // The remedy differs: for the signature the payer list is to be edited; for a row the period
    // is to be deleted, the file corrected and imported again.
    const QString fix =
        out.cid.isEmpty() ? u"กรุณาแก้ไขรายการผู้มีอำนาจจ่ายเงินก่อน"_s : u"กรุณาลบข้อมูลงวดนี้ แก้ไขไฟล์ แล้วนำเข้าใหม่"_s;
    // For a 35-character value in a column that holds 30, the message quotes the value and gives
    // 35 and 30.
    return u"ไม่มีการนำขึ้นออนไลน์: %1 \"%2\" ยาว %3 ตัวอักษร เกินกว่าที่ข้อมูลออนไลน์เก็บได้ %4 ตัวอักษร %5"_s.arg(
        where, out.value, QString::number(out.value.size()), QString::number(out.width), fix);
}

void TCheckDataFrm::cxButton2Click() {
    const QString year = txtYear->text();
    const QString monthName = txtMname->text();
    // Declining still reopens the lists, so the actions are recomputed against the data as it now
    // stands.
    if (!ui::confirm(u"Confirm Delete!!!"_s)) return reopenLists();
    // The period is chosen by its month number; the month name appears only in the messages.
    const quint64 deleted = salary::deletePending(slip(), year, txtMonth->text());
    reopenLists();
    // Zero means nothing was pending for that period, and the message says that nothing was
    // deleted.
    if (deleted == 0)
        return ui::info(u"ข้อมูลปี :"_s + year + u" เดือน : "_s + monthName +
                        u" ไม่มีรายการที่รอนำขึ้นออนไลน์ (อาจนำขึ้นออนไลน์หรือถูกลบจากเครื่องอื่นแล้ว) ไม่มีการลบข้อมูลใด ๆ"_s);
    ui::info(u"ลบข้อมูลสำเร็จ !!!"_s);
}

void TCheckDataFrm::cxButton3Click() {
    // The editor is modal and is destroyed when the handler returns; the signature shown here is
    // reread only by cxButton4.
    auto ManagerFrm = std::make_unique<TManagerFrm>(this);
    ManagerFrm->setModal(true);
    ManagerFrm->exec();
}

void TCheckDataFrm::cxButton4Click() {
    // Closing and opening again rereads the current signature.
    SignatureQr.close();
    SignatureQr.open();
}
