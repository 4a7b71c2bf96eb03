/*
 * Stock-receipt form built on ui::MasterDataForm. The left list, ProductQr, holds catalogue items
 * from supplies::itemsSql; clicking one reloads that item's lots for the user's work group into
 * OpitemQr and its stock figure from TotalQr. Add appends a lot prefilled with today, the user's
 * ids, the fiscal year from YearQr and the selected item. Save turns the editors into a
 * supplies::LotInput and sends it through supplies::saveLot, never through the dataset's own post,
 * which the before-post hook refuses on every call. When a save's outcome is unknown because the
 * server became unreachable, the lot is held in lostLot_, and the next Save settles it before
 * sending anything new.
 */
#include "supplies/ProductDetialU.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "supplies/core/Receipts.h"
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace {
// Shown when saveLot answers QtyBelowOne.
const QString kQtyAtLeastOne = u"จำนวนต้องไม่น้อยกว่า 1"_s;
// Shown for NotStored: the write did not complete, so pressing Save again sends the lot anew.
const QString kNotStored = u"การเชื่อมต่อฐานข้อมูลขาดก่อนบันทึกเสร็จ รายการรับเข้านี้ยังไม่ได้บันทึก กรุณากด บันทึก อีกครั้ง"_s;
// Shown for Unreachable from both saveLot and settleLostLot; the lot is held in lostLot_ and is
// not sent again until settled.
const QString kUnreachable =
    u"การเชื่อมต่อฐานข้อมูลขาดขณะบันทึก และยังติดต่อฐานข้อมูลไม่ได้ จึงยังไม่ทราบว่ารายการรับเข้านี้บันทึกแล้วหรือไม่ "
    u"ระบบยังไม่ส่งรายการนี้ซ้ำ เมื่อเชื่อมต่อได้แล้วกด บันทึก อีกครั้ง ระบบจะตรวจสอบก่อนบันทึก"_s;
// Thrown by OpitemQr's before-post hook. The text points to the item list, because
// cxGrid1DBTableView1CellClick cancels the pending lot.
const QString kSaveFirst =
    u"รายการรับเข้าที่แก้ไขยังไม่ได้บันทึก กรุณากด บันทึก ก่อน "
    u"(หรือคลิกรายการวัสดุด้านซ้ายเพื่อยกเลิกการแก้ไข)"_s;

QLabel *caption(const QString &text, QWidget *parent) {
    return new QLabel(text, parent);
}

// Hidden boxes keep bound values where the code can read them as text without showing them.
QLineEdit *hiddenBox(const QString &name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->hide();
    return e;
}
}  // namespace

TProductDetialFrm::TProductDetialFrm(QWidget *owner)
    : MasterDataForm(owner, {}),
      OrgQr(slip(), this),
      ProductQr(slip(), this),
      OpitemQr(slip(), this),
      TotalQr(slip(), this),
      YearQr(slip(), this) {
    setObjectName(u"ProductDetialFrm"_s);
    setWindowTitle(u"แบบฟอร์มบันทึกรายการวัสดุสำนักงานคงคลัง"_s);
    resize(1025, 503);
    OrgQr.setObjectName(u"OrgQr"_s);
    ProductQr.setObjectName(u"ProductQr"_s);
    OpitemQr.setObjectName(u"OpitemQr"_s);
    OpitemQr.setWriteTable(u"opitems"_s, u"id"_s);
    TotalQr.setObjectName(u"TotalQr"_s);
    YearQr.setObjectName(u"YearQr"_s);
    // Set once here; FormShow only closes and reopens it.
    YearQr.setSql(supplies::fiscalYearSql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"แบบฟอร์มบันทึกรายการวัสดุสำนักงานคงคลัง"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    // Left: the catalogue items with a search bar.
    cxGroupBox2 = new QGroupBox(u"รายการ"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *left = new QVBoxLayout(cxGroupBox2);
    std::tie(txtSearch, cxButton1) = ui::searchBar(cxGroupBox2, left, u"ระบุรายการวัสดุ...."_s, u"ค้นหา"_s);
    txtSearch->setStyleSheet(u"color: red; font-weight: bold;"_s);
    cxGrid1 = new ui::DataGrid(ProductQr,
                               {ui::GridColumn::text(u"รหัส"_s, u"product_id"_s),
                                ui::GridColumn::text(u"รายการ"_s, u"product_name"_s),
                                ui::GridColumn::text(u"หน่วยนับ"_s, u"product_units"_s)},
                               cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 210);
    left->addWidget(cxGrid1, 1);
    txtProductID = hiddenBox(u"txtProductID"_s, cxGroupBox2);
    // Follows the item selected in the list; openHistory, openTotal and btnAddClick read the
    // product id from this box.
    ui::bindText(txtProductID, ProductQr, u"product_id"_s);
    body->addWidget(cxGroupBox2, 2);

    // Right: the lot being recorded, with the item's receipt history.
    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *right = new QVBoxLayout(cxGroupBox1);
    auto *top = new QHBoxLayout;
    Org_sort = new QLabel(cxGroupBox1);
    Org_sort->setObjectName(u"Org_sort"_s);
    Org_Name = new QLabel(cxGroupBox1);
    Org_Name->setObjectName(u"Org_Name"_s);
    for (QLabel *l : {Org_sort, Org_Name}) l->setStyleSheet(u"color: red;"_s);
    auto *stockCaption = new QLabel(u"คงคลัง"_s, cxGroupBox1);
    txtTotal = new QLabel(u"0"_s, cxGroupBox1);
    txtTotal->setObjectName(u"txtTotal"_s);
    txtTotal->setMinimumWidth(70);
    txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {stockCaption, txtTotal}) {
        QFont f = l->font();
        f.setBold(true);
        // The captions get twice the font size, for example 9 pt becomes 18 pt. A font sized in
        // pixels reports a negative point size and gets 20 pt instead.
        f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 2 : 20.0);
        l->setFont(f);
        l->setStyleSheet(u"color: red;"_s);
    }
    top->addWidget(Org_sort);
    top->addWidget(Org_Name, 1);
    top->addWidget(stockCaption);
    top->addWidget(txtTotal);
    right->addLayout(top);

    auto *fields = new QGridLayout;
    txtYear = new QSpinBox(cxGroupBox1);
    txtYear->setObjectName(u"txtYear"_s);
    txtYear->setRange(0, 9999);
    ui::bindSpin(txtYear, OpitemQr, u"sn_year"_s);
    txtVstDate = new ui::DateBox(cxGroupBox1);
    txtVstDate->setObjectName(u"txtVstDate"_s);
    ui::bindDate(txtVstDate, OpitemQr, u"vstdate"_s);
    // The item's name is shown, never edited here: the list is the catalogue's own rows.
    txtProductName = new QLineEdit(cxGroupBox1);
    txtProductName->setObjectName(u"txtProductName"_s);
    txtProductName->setReadOnly(true);
    // Bound to ProductQr, not OpitemQr, so it shows the item selected in the list.
    ui::bindText(txtProductName, ProductQr, u"product_name"_s);
    txtQTY = new QSpinBox(cxGroupBox1);
    txtQTY->setObjectName(u"txtQTY"_s);
    // The editor also accepts zero and negative counts; the lower bound of 1 is enforced by
    // saveLot, which answers QtyBelowOne.
    txtQTY->setRange(-999999, 999999);
    txtQTY->setMinimumWidth(90);
    ui::bindSpin(txtQTY, OpitemQr, u"qty"_s);
    cxDBComboBox1 = new QComboBox(cxGroupBox1);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    ui::bindCombo(cxDBComboBox1, OpitemQr, u"at_monney"_s, {u"งบกลุ่มจังหวัดฯ"_s, u"งบบริหารงานจังหวัดฯ"_s});
    // Typed text in the budget-source box is cut at 30 characters.
    cxDBComboBox1->lineEdit()->setMaxLength(30);
    txtMember = new QLineEdit(cxGroupBox1);
    txtMember->setObjectName(u"txtMember"_s);
    ui::bindText(txtMember, OpitemQr, u"member"_s);
    fields->addWidget(caption(u"ปีงบประมาณ"_s, cxGroupBox1), 0, 0);
    fields->addWidget(caption(u"วันที่"_s, cxGroupBox1), 0, 1);
    fields->addWidget(caption(u"รายการวัสดุ"_s, cxGroupBox1), 0, 2);
    fields->addWidget(caption(u"จำนวน"_s, cxGroupBox1), 0, 3);
    fields->addWidget(txtYear, 1, 0);
    fields->addWidget(txtVstDate, 1, 1);
    fields->addWidget(txtProductName, 1, 2);
    fields->addWidget(txtQTY, 1, 3);
    fields->addWidget(caption(u"แหล่งงบประมาณ"_s, cxGroupBox1), 2, 0, 1, 2);
    fields->addWidget(caption(u"หมายเหตุ"_s, cxGroupBox1), 2, 2, 1, 2);
    fields->addWidget(cxDBComboBox1, 3, 0, 1, 2);
    fields->addWidget(txtMember, 3, 2, 1, 2);
    fields->setColumnStretch(2, 1);
    right->addLayout(fields);

    cxGroupBox3 = new QGroupBox(u"ประวัติการนำเข้าข้อมูล"_s, cxGroupBox1);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    auto *history = new QVBoxLayout(cxGroupBox3);
    cxGrid2 = new ui::DataGrid(
        OpitemQr,
        {ui::GridColumn::rowNumber(u"##"_s), ui::GridColumn::text(u"วันที่นำเข้า"_s, u"vstdate"_s),
         ui::GridColumn::text(u"จำนวน"_s, u"qty"_s), ui::GridColumn::text(u"อัพเดตล่าสุด"_s, u"d_update"_s),
         ui::GridColumn::text(u"หมายเหตุ"_s, u"member"_s)},
        cxGroupBox3);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    cxGrid2->setColumnWidth(0, 40);
    cxGrid2->setColumnWidth(1, 100);
    cxGrid2->setColumnWidth(2, 70);
    cxGrid2->setColumnWidth(3, 160);
    history->addWidget(cxGrid2);
    right->addWidget(cxGroupBox3, 1);
    txtAddCid = hiddenBox(u"txtAddCid"_s, cxGroupBox1);
    txtAddSubID = hiddenBox(u"txtAddSubID"_s, cxGroupBox1);
    txtProductID2 = hiddenBox(u"txtProductID2"_s, cxGroupBox1);
    // Bound to the lot's own columns, so the lot's cid, work group and item travel with the row
    // without being shown.
    ui::bindText(txtAddCid, OpitemQr, u"cid"_s);
    ui::bindText(txtAddSubID, OpitemQr, u"org_sub_id"_s);
    ui::bindText(txtProductID2, OpitemQr, u"product_id"_s);
    body->addWidget(cxGroupBox1, 3);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    // Must run before btnEdit, btnAdd and btnSave are added to the bar below, since it creates
    // them.
    makeButtons(bar);
    std::tie(txtSub_id, txtType, txtCID) = ui::userLabels(bar, true);
    bar->add(btnEdit);
    bar->row()->addStretch();
    bar->add(btnAdd);
    bar->add(btnSave);
    layout->addWidget(bar);

    // Hands the lot dataset, the editor box and the quantity editor to MasterDataForm.
    setList(&OpitemQr, cxGroupBox1, txtQTY);
    // A lot is written only by " บันทึก", through the checks of the receipt rules; moving to another
    // row of the history or pressing " เพิ่ม" must not store it unchecked.
    OpitemQr.setBeforePost([] { throw db::DbError(kSaveFirst); });
    ui::onClick(cxButton1, this, &TProductDetialFrm::cxButton1Click);
    // Each keystroke reloads the list with the search text, just as the search button does.
    ui::handle(txtSearch, &QLineEdit::textChanged, this, &TProductDetialFrm::txtSearchPropertiesChange);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
}

supplies::Requester TProductDetialFrm::requester() const {
    return {txtCID->text(), txtSub_id->text()};
}

void TProductDetialFrm::FormShow() {
    // Must come first, because requester() and every query below read these labels.
    ui::CurrentUser::copyTo(txtSub_id, txtType, txtCID);

    OrgQr.setSql(supplies::workGroupSql(slip(), txtSub_id->text()));
    OrgQr.open();
    // Both labels are left empty when the user has no work-group row.
    Org_sort->setText(OrgQr.isEmpty() ? QString() : OrgQr.asString(u"org_sub_sort_name"_s));
    Org_Name->setText(OrgQr.isEmpty() ? QString() : OrgQr.asString(u"org_sub_full_name"_s));

    // The first load passes no search text and searching false.
    openItems({}, false);
    openHistory();
    openTotal();  // the figure waits for a click in the list
    YearQr.close();
    YearQr.open();
}

void TProductDetialFrm::openItems(const QString &search, bool searching) {
    ProductQr.close();
    ProductQr.setSql(supplies::itemsSql(slip(), requester(), search, searching));
    ProductQr.open();
}

void TProductDetialFrm::openHistory() {
    OpitemQr.close();
    // Filters lots by the user's work group and the product id currently held in txtProductID.
    OpitemQr.setSql(supplies::lotHistorySql(slip(), txtSub_id->text(), txtProductID->text()));
    OpitemQr.open();
}

void TProductDetialFrm::openTotal() {
    TotalQr.close();
    TotalQr.setSql(supplies::itemStockSql(slip(), txtSub_id->text(), txtProductID->text()));
    TotalQr.open();
}

void TProductDetialFrm::cxButton1Click() {
    openItems(txtSearch->text(), true);
}

void TProductDetialFrm::txtSearchPropertiesChange() {
    openItems(txtSearch->text(), true);
}

void TProductDetialFrm::cxGrid1DBTableView1CellClick() {
    // The editors stay locked until Add or Edit is pressed.
    cxGroupBox1->setEnabled(false);
    // As the refusal to leave a changed lot tells the user: a click in the item list discards it.
    OpitemQr.cancel();
    // Moving to another item also drops an unsettled lost lot, so the next Save sends the current
    // editors instead of asking about it.
    lostLot_.reset();
    openHistory();
    openTotal();
    // The stock figure here is read from a_total; lotSaved reads total.
    txtTotal->setText(TotalQr.asString(u"a_total"_s));
}

void TProductDetialFrm::btnAddClick() {
    cxGroupBox1->setEnabled(true);
    // Appends the new row before its proposed values are set, since setNewRowValue fills the
    // appended row.
    OpitemQr.append();
    txtQTY->setFocus();
    // Proposed values: they are written with the lot, but an untouched new lot is still dropped
    // when the user moves on.
    OpitemQr.setNewRowValue(u"vstdate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    OpitemQr.setNewRowValue(u"cid"_s, txtCID->text());
    OpitemQr.setNewRowValue(u"org_sub_id"_s, txtSub_id->text());
    // The fiscal year comes from the first query result of YearQr, opened in FormShow.
    OpitemQr.setNewRowValue(u"sn_year"_s, YearQr.asString(u"year_chk"_s));
    OpitemQr.setNewRowValue(u"product_id"_s, txtProductID->text());
}

void TProductDetialFrm::btnEditClick() {
    cxGroupBox1->setEnabled(true);
    txtQTY->setFocus();
}

namespace {
// Gives no value when the text is not a whole number, so an empty or mistyped count reaches
// saveLot as missing, not as 0. Example: "12" gives 12, and "12a" or "" gives nothing.
std::optional<qlonglong> wholeNumber(const QString &text) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}
}  // namespace

// The pending lot as the editors hold it.
supplies::LotInput TProductDetialFrm::pendingLot() const {
    supplies::LotInput lot;
    // Only an existing lot carries its id and values as read, which saveLot compares to detect
    // edits made elsewhere; a new lot leaves both at their defaults.
    if (OpitemQr.state() != db::Dataset::State::Insert) {
        lot.id = OpitemQr.fieldText(u"id"_s).toLongLong();
        lot.read = supplies::lotAsRead(OpitemQr, OpitemQr.current()).read;
    }
    lot.productId = OpitemQr.fieldText(u"product_id"_s);
    lot.vstdate = OpitemQr.fieldValue(u"vstdate"_s).toDate();
    lot.snYear = wholeNumber(OpitemQr.fieldText(u"sn_year"_s));
    lot.qty = wholeNumber(OpitemQr.fieldText(u"qty"_s));
    lot.atMonney = OpitemQr.fieldValue(u"at_monney"_s).toString();
    lot.member = OpitemQr.fieldValue(u"member"_s).toString();
    return lot;
}

void TProductDetialFrm::btnSaveClick() {
    if (lostLot_) {
        // An earlier save's unknown outcome is settled before anything new is sent.
        const supplies::LotOutcome lost = supplies::settleLostLot(slip(), *lostLot_);
        if (lost.result == supplies::LotResult::Unreachable) {
            // The server is still unreachable: lostLot_ is kept and nothing is sent.
            ui::info(kUnreachable);
            return;
        }
        // Once known, the lost lot is forgotten. Saved shows it as stored; any other answer falls
        // through to a normal save of the editors.
        lostLot_.reset();
        if (lost.result == supplies::LotResult::Saved) {
            OpitemQr.cancel();
            lotSaved(lost.id);
            return;
        }
    }
    OpitemQr.requestEdit();
    const supplies::LotInput lot = pendingLot();
    const supplies::LotOutcome out = supplies::saveLot(slip(), requester(), lot);
    QString refusal;
    switch (out.result) {
        case supplies::LotResult::Saved:
            break;
        case supplies::LotResult::NoItem:
            refusal = u"ยังไม่ได้เลือกรายการวัสดุ กรุณาคลิกเลือกรายการวัสดุในรายการด้านซ้าย แล้วกด เพิ่ม ใหม่"_s;
            break;
        case supplies::LotResult::QtyBelowOne:
            refusal = kQtyAtLeastOne;
            break;
        case supplies::LotResult::BelowRequisitioned:
            refusal = u"จำนวนต้องไม่น้อยกว่าที่เบิกไปแล้วจากรายการนี้ (%1)"_s.arg(out.requisitioned);
            break;
        case supplies::LotResult::UnknownLot:
            refusal = u"ไม่พบรายการรับเข้านี้ในฐานข้อมูลแล้ว"_s;
            break;
        case supplies::LotResult::EditedElsewhere:
            // The lot as now stored, with what this user changed on top: Save applies that.
            db::showStoredKeepTyping(OpitemQr, db::changedColumns(lot.read, supplies::lotColumns(lot)));
            refusal = db::editedElsewhereMessage();
            break;
        case supplies::LotResult::NotStored:
            refusal = kNotStored;
            break;
        case supplies::LotResult::Unreachable:
            // Holds the lot, its id and requester, so the next Save can ask settleLostLot whether
            // it arrived.
            lostLot_ = supplies::LostLot{out.id, requester(), lot};
            refusal = kUnreachable;
            break;
    }
    // A refused lot stays pending on screen for the user to mend.
    if (!refusal.isEmpty()) {
        ui::info(refusal);
        txtQTY->setFocus();
        return;
    }
    // The pending row is dropped, and lotSaved then reads the stored lot back from the server.
    OpitemQr.cancel();
    lotSaved(out.id);
}

void TProductDetialFrm::lotSaved(qlonglong id) {
    cxGroupBox1->setEnabled(false);
    ui::info(u"บันทึกสำเร็จ"_s);
    // Reopened with the same SQL so the new or changed lot appears in the history.
    OpitemQr.close();
    OpitemQr.open();
    // The lot just written becomes current.
    const int idColumn = OpitemQr.fieldIndex(u"id"_s);
    for (int row = 0; row < OpitemQr.recordCount(); ++row)
        if (OpitemQr.text(row, idColumn).toLongLong() == id) OpitemQr.setCurrent(row);
    openTotal();
    // The figure is refreshed from TotalQr, which openTotal reopened just before.
    txtTotal->setText(TotalQr.asString(u"total"_s));
}
