/*
 * Runs the requisition dialog for one batch. On first show it reads the user's work group header,
 * the lots in that group's store and the lines already in the batch. Choosing a lot reads its
 * received and used quantities into hidden boxes and keeps their difference in txtTotal. Each
 * quantity change is checked against txtTotal, and the check turns btnSave on or off. Saving goes
 * through supplies::addLine. A save whose result could not be confirmed is kept in lostLine_, and
 * the next save settles it with settleLostLine before sending anything. Deleting goes through
 * supplies::deleteLine and then reloads the lines and the balance.
 */
#include "supplies/ProductOrderU.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "supplies/core/Requisitions.h"
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace {
const QString kNotEnough = u"ยอดคงคลังเหลือน้อยกว่าจำนวนที่ต้องการเบิก!!!"_s;
const QString kChooseLot = u"กรุณาเลือกรายการวัสดุที่ต้องการเบิก"_s;
const QString kNotStored = u"การเชื่อมต่อฐานข้อมูลขาดก่อนบันทึกเสร็จ รายการเบิกนี้ยังไม่ได้บันทึก กรุณากด บันทึก อีกครั้ง"_s;
// Shown both when a save's outcome is unknown and when settling that save still cannot reach the
// server.
const QString kUnreachable =
    u"การเชื่อมต่อฐานข้อมูลขาดขณะบันทึก และยังติดต่อฐานข้อมูลไม่ได้ จึงยังไม่ทราบว่ารายการเบิกนี้บันทึกแล้วหรือไม่ "
    u"ระบบยังไม่ส่งรายการนี้ซ้ำ เมื่อเชื่อมต่อได้แล้วกด บันทึก อีกครั้ง ระบบจะตรวจสอบก่อนบันทึก"_s;

// Parses the trimmed text as a whole number, so " 7 " gives 7. Empty or non-integer text such as
// "" or "12.5" throws runtime_error, and the message quotes the raw text.
qlonglong wholeNumber(const QLineEdit *box) {
    bool ok = false;
    const qlonglong n = box->text().trimmed().toLongLong(&ok);
    if (!ok) throw std::runtime_error(u"'%1' ไม่ใช่ตัวเลขจำนวนเต็ม"_s.arg(box->text()).toStdString());
    return n;
}
}  // namespace

TProductOrderFrm::TProductOrderFrm(QWidget *owner)
    : QDialog(owner),
      OrgQr(slip(), this),
      ProductListQr(slip(), this),
      ListOrderQr(slip(), this),
      ChkQr(slip(), this),
      Chk2Qr(slip(), this) {
    setObjectName(u"ProductOrderFrm"_s);
    setWindowTitle(u"แบบฟอร์ม ขอเบิกวัสดุสำนักงาน"_s);
    resize(980, 600);
    OrgQr.setObjectName(u"OrgQr"_s);
    ProductListQr.setObjectName(u"ProductListQr"_s);
    ListOrderQr.setObjectName(u"ListOrderQr"_s);
    // Edits of batch lines, such as a corrected date, are posted to opitems_order by its id
    // column.
    ListOrderQr.setWriteTable(u"opitems_order"_s, {u"id"_s}, u"o"_s);
    ChkQr.setObjectName(u"ChkQr"_s);
    Chk2Qr.setObjectName(u"Chk2Qr"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"แบบฟอร์ม ขอเบิกวัสดุสำนักงาน"_s, this));

    cxGroupBox1 = new QGroupBox(u"รายการเบิก"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    // Starts disabled: btnAddClick enables it, and lineTyped treats a disabled box as no line
    // typed.
    cxGroupBox1->setEnabled(false);
    auto *grid = new QGridLayout(cxGroupBox1);
    txtOrganize = new QLabel(cxGroupBox1);
    txtOrganize->setObjectName(u"txtOrganize"_s);
    txtOrganize->setStyleSheet(u"color: red; font-weight: bold;"_s);
    txtOrganize->setWordWrap(true);
    txtVN = new ui::DateBox(cxGroupBox1);
    txtVN->setObjectName(u"txtVN"_s);
    // The time is shown because the batch key is built from the full date-time, not only the date.
    txtVN->setTimeShown(true);
    txtVSTDate = new ui::DateBox(QDate::currentDate(), cxGroupBox1);
    txtVSTDate->setObjectName(u"txtVSTDate"_s);
    txtVSTDate->setMinimumWidth(140);
    txtProductList = new ui::LookupCombo(cxGroupBox1);
    txtProductList->setObjectName(u"txtProductList"_s);
    txtProductList->setMinimumWidth(480);
    txtQTY = new QSpinBox(cxGroupBox1);
    txtQTY->setObjectName(u"txtQTY"_s);
    // The range admits zero and negatives. The edit handler checks only the lot choice and the
    // upper bound, so the lower bound is left to addLine's BadQuantity reply.
    txtQTY->setRange(-999999, 999999);
    grid->addWidget(txtOrganize, 0, 0, 1, 4);
    grid->addWidget(new QLabel(u"VN"_s, cxGroupBox1), 1, 0);
    grid->addWidget(txtVN, 1, 1);
    grid->addWidget(new QLabel(u"วันที่เบิก"_s, cxGroupBox1), 1, 2);
    grid->addWidget(txtVSTDate, 1, 3, Qt::AlignLeft);
    grid->addWidget(new QLabel(u"รายการเบิก"_s, cxGroupBox1), 2, 0);
    grid->addWidget(txtProductList, 2, 1, 1, 3);
    grid->addWidget(new QLabel(u"จำนวน"_s, cxGroupBox1), 3, 0);
    grid->addWidget(txtQTY, 3, 1);
    grid->setColumnStretch(3, 1);

    // Working values the handlers keep in controls; never shown.
    const auto hiddenBox = [this](const QString &name, const QString &text) {
        auto *e = new QLineEdit(text, cxGroupBox1);
        e->setObjectName(name);
        e->setVisible(false);
        return e;
    };
    // "0" makes toLongLong give 0, which the quantity check reads as no lot chosen. txtTotal also
    // starts at "0" so that wholeNumber can parse it before any lot is read.
    txtID = hiddenBox(u"txtID"_s, u"0"_s);
    txtQtyA = hiddenBox(u"txtQtyA"_s, {});
    txtQtyB = hiddenBox(u"txtQtyB"_s, {});
    txtTotal = hiddenBox(u"txtTotal"_s, u"0"_s);
    // The captions are parented to the box but never placed in the grid layout, and they stay
    // hidden.
    for (const QString &caption : {u"รับ"_s, u"จ่าย"_s, u"เหลือ"_s})
        (new QLabel(caption, cxGroupBox1))->setVisible(false);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    auto dateColumn = ui::GridColumn::text(u"vstdate"_s, u"vstdate"_s);
    // Only the date column takes cell edits; every other column stays read-only.
    dateColumn.editable = true;
    cxGrid1 = new ui::DataGrid(
        ListOrderQr,
        {ui::GridColumn::text(u"vn"_s, u"vn"_s), dateColumn,
         ui::GridColumn::text(u"product_name"_s, u"product_name"_s), ui::GridColumn::text(u"qty"_s, u"qty"_s),
         ui::GridColumn::text(u"product_units"_s, u"product_units"_s),
         ui::GridColumn::text(u"at_monney"_s, u"at_monney"_s)},
        this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    // A line's date can be corrected in place; its quantity only by deleting and saving it again,
    // so that every quantity passes the balance check.
    cxGrid1->setCellEditing(true);
    cxGrid1->setColumnWidth(0, 140);
    cxGrid1->setColumnWidth(2, 300);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    const auto button = [bar](const QString &name, const QString &caption) {
        return ui::button(bar, name, caption);
    };
    // These labels are filled by FormShow and feed requester() and every SQL text built here.
    std::tie(txtSub_id, txtType, txtCID) = ui::userLabels(bar, false);
    cxButton1 = button(u"cxButton1"_s, u" ลบ"_s);
    btnAdd = button(u"btnAdd"_s, u" เพิ่ม"_s);
    btnEdit = button(u"btnEdit"_s, u"แก้ไข"_s);
    cxButton2 = button(u"cxButton2"_s, u"ยกเลิก"_s);
    btnSave = button(u"btnSave"_s, u" บันทึก"_s);
    cxButton3 = button(u"cxButton3"_s, u" ปิด"_s);
    for (QPushButton *b : {cxButton1, btnAdd, btnEdit, cxButton2, btnSave, cxButton3}) bar->add(b);
    bar->row()->addStretch();
    layout->addWidget(bar);

    // The lookup shows product_list and keys on id, so keyValue gives the chosen lot's id.
    txtProductList->setSource(ProductListQr, u"id"_s, u"product_list"_s);
    ui::handle(txtProductList, &ui::LookupCombo::editValueChanged, this,
               &TProductOrderFrm::txtProductListPropertiesEditValueChanged);
    ui::handle(txtQTY, &QSpinBox::valueChanged, this, &TProductOrderFrm::txtQTYPropertiesEditValueChanged);
    ui::onClick(btnAdd, this, &TProductOrderFrm::btnAddClick);
    ui::onClick(btnSave, this, &TProductOrderFrm::btnSaveClick);
    ui::onClick(cxButton1, this, &TProductOrderFrm::cxButton1Click);
    ui::onClick(cxButton3, this, &TProductOrderFrm::cxButton3Click);
}

// shown_ makes FormShow run on the first show only, so a later reshow keeps the typed state.
void TProductOrderFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

// Until FormShow sets txtVN from the header, the key comes from the DateBox's starting value.
QString TProductOrderFrm::batchKey() const {
    return supplies::batchKey(txtVN->dateTime());
}

// The user labels are copied first because every query below is built from txtSub_id. The lines
// are opened last because batchKey reads txtVN, which is set from the header just before. With no
// header row, txtVN keeps its starting value and txtOrganize stays blank.
void TProductOrderFrm::FormShow() {
    ui::CurrentUser::copyTo(txtSub_id, txtType, txtCID);
    OrgQr.close();
    OrgQr.setSql(supplies::workGroupHeaderSql(slip(), txtSub_id->text()));
    OrgQr.open();
    openLotList();
    if (!OrgQr.isEmpty()) {
        txtOrganize->setText(OrgQr.asString(u"full_text"_s));
        txtVN->setDateTime(OrgQr.asDateTime(u"vn"_s));
    }
    openLines();
}

void TProductOrderFrm::openLotList() {
    ProductListQr.close();
    ProductListQr.setSql(supplies::lotListSql(slip(), txtSub_id->text()));
    ProductListQr.open();
}

void TProductOrderFrm::openLines() {
    ListOrderQr.close();
    ListOrderQr.setSql(supplies::batchLinesSql(slip(), batchKey()));
    ListOrderQr.open();
}

// Setting the quantity to 0 emits valueChanged only when it was non-zero, and that re-runs the
// quantity check.
void TProductOrderFrm::btnAddClick() {
    cxGroupBox1->setEnabled(true);
    txtVSTDate->setDate(QDate::currentDate());
    txtProductList->setFocus();
    txtQTY->setValue(0);
}

// The chosen lot's balance, read again from the database.
void TProductOrderFrm::showBalance() {
    // Each query is closed before setSql so the new SQL text takes effect on open.
    ChkQr.close();
    ChkQr.setSql(supplies::lotSql(slip(), txtID->text()));
    ChkQr.open();
    Chk2Qr.close();
    Chk2Qr.setSql(supplies::lotUsedSql(slip(), txtID->text()));
    Chk2Qr.open();
    txtQtyA->setText(ChkQr.isEmpty() ? QString() : ChkQr.asString(u"qty"_s));
    txtQtyB->setText(Chk2Qr.asString(u"SumQty"_s));
    // Takes the used quantity from the lot's quantity: 50 received and 12 used gives "38". A lot
    // with no row leaves txtQtyA empty, so wholeNumber throws and txtTotal keeps its previous
    // value.
    txtTotal->setText(QString::number(wholeNumber(txtQtyA) - wholeNumber(txtQtyB)));
}

// keyValue gives the lot id, and showBalance then reads that lot's figures by it.
void TProductOrderFrm::txtProductListPropertiesEditValueChanged() {
    txtID->setText(txtProductList->keyValue());
    showBalance();
    // A quantity typed before the lot was changed is checked against the new lot.
    txtQTYPropertiesEditValueChanged();
}

// The refusal says how many are left, so the user can type a quantity that will do.
QString TProductOrderFrm::notEnough() const {
    // With txtTotal "38", the message ends with a new line and the remaining count 38.
    return kNotEnough + u"\nคงเหลือ %1"_s.arg(wholeNumber(txtTotal));
}

// With a total of 38, a quantity of 40 is refused and Save turns off, while 38 turns Save on. A
// quantity of 0 or less goes to the last branch, so Save turns on.
void TProductOrderFrm::txtQTYPropertiesEditValueChanged() {
    // Both "0" and non-numeric text in txtID parse to 0, so either one counts as no lot.
    if (txtQTY->value() > 0 && txtID->text().toLongLong() <= 0) {
        // Nothing is short before a lot is chosen: the user is asked to choose one.
        ui::info(kChooseLot);
        btnSave->setEnabled(false);
    } else if (txtQTY->value() > wholeNumber(txtTotal)) {
        ui::info(notEnough());
        txtQTY->setFocus();
        btnSave->setEnabled(false);
    } else {
        btnSave->setEnabled(true);
    }
}

// The requester is the user's CID and work group id, taken from the footer labels that FormShow
// fills.
supplies::Requester TProductOrderFrm::requester() const {
    return {txtCID->text(), txtSub_id->text()};
}

void TProductOrderFrm::btnSaveClick() {
    saveLine();
}

bool TProductOrderFrm::lineTyped() const {
    // After a save the lot stays chosen with no quantity: that is no line yet.
    return cxGroupBox1->isEnabled() && txtQTY->value() != 0;
}

// changed is worked out before save can run. If the dialog closes without saving,
// ListOrderQr.cancel drops the grid edits. QDialog::reject runs only when mayLeaveUnsaved returns
// true.
void TProductOrderFrm::reject() {
    const auto save = [this] {
        // A date corrected in the grid is written as leaving the line writes it.
        if (db::hasTypedChange(ListOrderQr)) ListOrderQr.post();
        // True when only a grid date was pending, or when the typed line was stored.
        return !lineTyped() || saveLine();
    };
    const bool changed = lineTyped() || db::hasTypedChange(ListOrderQr);
    if (ui::mayLeaveUnsaved(changed, save, [this] { ListOrderQr.cancel(); })) QDialog::reject();
}

// A pending lost line is settled before anything is sent. If it is still unreachable, lostLine_ is
// kept and nothing is sent. If it turns out saved, the form refreshes and returns true without
// sending the typed values again. Any other result clears lostLine_ and sends the typed line as
// new.
bool TProductOrderFrm::saveLine() {
    if (lostLine_) {
        const supplies::LineOutcome lost = supplies::settleLostLine(slip(), *lostLine_);
        if (lost.result == supplies::SaveResult::Unreachable) {
            ui::info(kUnreachable);
            return false;
        }
        lostLine_.reset();
        if (lost.result == supplies::SaveResult::Saved) {
            lineSaved();
            return true;
        }
    }
    // The lot id is 0 when none is chosen; addLine's NoLot reply covers that case.
    const supplies::NewLine line{batchKey(), txtVSTDate->date(), txtID->text().toLongLong(), txtQTY->value()};
    const supplies::LineOutcome out = supplies::addLine(slip(), requester(), line);
    switch (out.result) {
        case supplies::SaveResult::NoLot:
            ui::info(kChooseLot);
            return false;
        case supplies::SaveResult::BadQuantity:
            ui::info(u"จำนวนที่เบิกต้องไม่น้อยกว่า 1"_s);
            txtQTY->setFocus();
            return false;
        case supplies::SaveResult::UnknownLot:
            ui::info(u"ไม่พบรายการวัสดุนี้ในคลังของกลุ่มงาน"_s);
            return false;
        case supplies::SaveResult::NotEnough:
            // Someone else took from the lot meanwhile: show what is left now.
            showBalance();
            ui::info(notEnough());
            txtQTY->setFocus();
            return false;
        case supplies::SaveResult::NotStored:
            ui::info(kNotStored);
            return false;
        case supplies::SaveResult::Unreachable:
            // Keeps the outcome's id along with the requester and line, so settleLostLine can
            // check that exact line later.
            lostLine_ = supplies::LostLine{out.id, requester(), line};
            ui::info(kUnreachable);
            return false;
        case supplies::SaveResult::Saved:
            break;
    }
    lineSaved();
    return true;
}

// The quantity is cleared before the lot list and balance are re-read for the lot that stays
// chosen, because txtID is unchanged. btnAddClick then readies the form for the next line.
void TProductOrderFrm::lineSaved() {
    openLines();
    txtQTY->setValue(0);
    openLotList();
    showBalance();
    btnAddClick();
}

// The user confirms first; a missing current row then throws. The line id is read from the grid's
// current row.
void TProductOrderFrm::cxButton1Click() {
    if (!ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) return;
    if (ListOrderQr.current() < 0) throw std::runtime_error(u"ไม่มีรายการที่จะลบ"_s.toStdString());
    // The batch key may also list lines of another work group or requester, and a line once
    // dispensed stays as the record of what was handed out: only the user's own undispensed line goes.
    const supplies::DeleteResult result =
        supplies::deleteLine(slip(), requester(), ListOrderQr.fieldText(u"id"_s).toLongLong());
    if (result == supplies::DeleteResult::OtherRequester) {
        ui::info(u"ลบได้เฉพาะรายการที่ตนเองขอเบิกซึ่งยังไม่ได้จ่าย"_s);
        return;
    }
    // Every other result apart from OtherRequester gets the work-group message.
    if (result != supplies::DeleteResult::Deleted) {
        ui::info(u"ลบได้เฉพาะรายการของกลุ่มงานตนเองที่ยังไม่ได้จ่าย"_s);
        return;
    }
    openLines();
    // Re-read only when a lot is chosen, since the deleted line may have given stock back to it.
    if (txtID->text().toLongLong() > 0) {
        showBalance();
        txtQTYPropertiesEditValueChanged();
    }
    ui::info(u"ลบข้อมูลสำเร็จ"_s);
}

void TProductOrderFrm::cxButton3Click() {
    close();
}
