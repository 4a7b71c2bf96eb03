/*
 * Dispensing dialog: GroupQr lists the open requisition batches of the signed-in user's work
 * group, and ListOrderQr, linked on vn, shows the selected batch's lines. One line's date and
 * quantity can be corrected, and a whole batch can be approved. FormShow must run first, because
 * it copies the user's ids into the footer labels that every later query and requester() read. A
 * corrected line is written through supplies::correctLine, not by the dataset's own post; the
 * before-post hook refuses that post while the quantity differs from its stored value. Approval
 * sends the batch shown in txtVN and txtDate to supplies::approveBatch and then reopens the list.
 */
#include "supplies/PaidU.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "supplies/core/Requisitions.h"
#include "supplies/core/SuppliesSql.h"

using namespace Qt::StringLiterals;

namespace {
// Shown when correctLine answers NotEnough.
const QString kNotEnough = u"ยอดคงคลังเหลือน้อยกว่าจำนวนที่ต้องการเบิก!!!"_s;
// Thrown by ListOrderQr's before-post hook, so any attempt to post a line whose quantity is still
// uncorrected fails with this text.
const QString kSaveFirst = u"จำนวนที่แก้ไขยังไม่ได้บันทึก กรุณากด บันทึก หรือ ยกเลิก ก่อน"_s;
}  // namespace

TPaidFrm::TPaidFrm(QWidget *owner)
    : QDialog(owner), OrgQr(slip(), this), GroupQr(slip(), this), ListOrderQr(slip(), this) {
    setObjectName(u"PaidFrm"_s);
    setWindowTitle(u"บันทึกจ่าย วัสดุสำนักงาน"_s);
    resize(1060, 620);
    OrgQr.setObjectName(u"OrgQr"_s);
    GroupQr.setObjectName(u"GroupQr"_s);
    ListOrderQr.setObjectName(u"ListOrderQr"_s);
    // Rows the dataset posts itself would go to opitems_order by id; the before-post hook below
    // keeps a changed quantity from reaching it this way.
    ListOrderQr.setWriteTable(u"opitems_order"_s, u"id"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"หน่วยที่ขอเบิก :: "_s, this);
    layout->addWidget(dxBarHeader);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    auto *left = new QGroupBox(u"ข้อมูลเบิก"_s, this);
    left->setObjectName(u"cxGroupBox1"_s);
    auto *leftLayout = new QVBoxLayout(left);
    std::tie(txtSearch, cxButton1) = ui::searchBar(left, leftLayout, u" ระบุ..."_s, u"ค้นหา"_s);
    txtSearch->setStyleSheet(u"QLineEdit { color: red; }"_s);
    // Return and Enter in the search box are caught in eventFilter and run the search.
    txtSearch->installEventFilter(this);
    cxGrid1 =
        new ui::DataGrid(GroupQr,
                         {ui::GridColumn::text(u"วันที่เบิก"_s, u"vstdate"_s),
                          ui::GridColumn::text(u"ผู้ขอเบิก"_s, u"user_fullname"_s),
                          ui::GridColumn::icon(u"สถานะ"_s, u"chk"_s,
                                               {{u"N"_s, ui::icons::waiting()}, {u"Y"_s, ui::icons::yes()}})},
                         left);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 100);
    cxGrid1->setColumnWidth(1, 200);
    leftLayout->addWidget(cxGrid1, 1);
    body->addWidget(left, 2);

    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *rightLayout = new QVBoxLayout(cxGroupBox2);
    auto *lineBox = new QGroupBox(u"รายการเบิก"_s, cxGroupBox2);
    lineBox->setObjectName(u"cxGroupBox3"_s);
    auto *grid = new QGridLayout(lineBox);
    txtVN = new QLineEdit(lineBox);
    txtVN->setObjectName(u"txtVN"_s);
    txtVN->setEnabled(false);
    txtDate = new ui::DateBox(lineBox);
    txtDate->setObjectName(u"txtDate"_s);
    txtDate->setReadOnly(true);
    cxDBDateEdit1 = new ui::DateBox(lineBox);
    cxDBDateEdit1->setObjectName(u"cxDBDateEdit1"_s);
    cxDBTextEdit1 = new QLineEdit(lineBox);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    cxDBTextEdit1->setReadOnly(true);
    cxDBSpinEdit1 = new QSpinBox(lineBox);
    cxDBSpinEdit1->setObjectName(u"cxDBSpinEdit1"_s);
    cxDBSpinEdit1->setRange(0, 999999);
    cxDBTextEdit2 = new QLineEdit(lineBox);
    cxDBTextEdit2->setObjectName(u"cxDBTextEdit2"_s);
    cxDBTextEdit2->setReadOnly(true);
    cxDBTextEdit2->setMaximumWidth(110);
    cxButton2 = ui::button(lineBox, u"cxButton2"_s, u"ยกเลิก"_s);
    cxButton3 = ui::button(lineBox, u"cxButton3"_s, u"บันทึก"_s);
    grid->addWidget(txtVN, 0, 0, 1, 2);
    grid->addWidget(txtDate, 0, 3);
    grid->addWidget(new QLabel(u"วันที่"_s, lineBox), 1, 0);
    grid->addWidget(new QLabel(u"รายการเบิก"_s, lineBox), 1, 1);
    grid->addWidget(cxDBDateEdit1, 2, 0);
    grid->addWidget(cxDBTextEdit1, 2, 1);
    grid->addWidget(cxDBSpinEdit1, 2, 2);
    grid->addWidget(cxDBTextEdit2, 2, 3);
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addStretch();
    lineButtons->addWidget(cxButton2);
    lineButtons->addWidget(cxButton3);
    grid->addLayout(lineButtons, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    rightLayout->addWidget(lineBox);
    // The four editors show and change the current ListOrderQr row, so they follow the line grid.
    ui::bindDate(cxDBDateEdit1, ListOrderQr, u"vstdate"_s);
    ui::bindText(cxDBTextEdit1, ListOrderQr, u"product_name"_s);
    ui::bindSpin(cxDBSpinEdit1, ListOrderQr, u"qty"_s);
    ui::bindText(cxDBTextEdit2, ListOrderQr, u"product_units"_s);
    cxGrid2 = new ui::DataGrid(
        ListOrderQr,
        {ui::GridColumn::text(u"วันที่ขอเบิก"_s, u"vstdate"_s), ui::GridColumn::text(u"รหัสขอเบิก"_s, u"vn"_s),
         ui::GridColumn::text(u"product_name"_s, u"product_name"_s), ui::GridColumn::text(u"qty"_s, u"qty"_s),
         ui::GridColumn::text(u"product_units"_s, u"product_units"_s)},
        cxGroupBox2);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    cxGrid2->setColumnWidth(1, 140);
    cxGrid2->setColumnWidth(2, 240);
    rightLayout->addWidget(cxGrid2, 1);
    body->addWidget(cxGroupBox2, 3);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    std::tie(txtSub_id, txtType, txtCID) = ui::userLabels(bar, false);
    bar->row()->addStretch();
    cxButton4 = bar->add(ui::button(bar, u"cxButton4"_s, u"อนุมัติรายการเบิก"_s));
    layout->addWidget(bar);

    // The lines follow the selected requisition, within the user's work group.
    ListOrderQr.setSql(supplies::requisitionLinesSql());
    // Re-filters the lines by the vn of GroupQr's current row whenever that row changes.
    ListOrderQr.linkTo(&GroupQr, u"vn"_s, u"vn"_s);
    // Both the selection change and a reopen refresh txtVN and txtDate, which cxButton4Click
    // approves.
    connect(&GroupQr, &db::Dataset::currentChanged, this, [this] { showRequisition(); });
    connect(&GroupQr, &db::Dataset::reset, this, [this] { showRequisition(); });

    // A changed quantity is written only by "บันทึก", which checks the lot's balance under its lock;
    // moving to another line or requisition must not write it unchecked.
    ListOrderQr.setBeforePost([this] {
        if (quantityChanged()) throw db::DbError(kSaveFirst);
    });
    ui::onClick(cxButton1, this, &TPaidFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TPaidFrm::cxButton2Click);
    ui::onClick(cxButton3, this, &TPaidFrm::cxButton3Click);
    ui::onClick(cxButton4, this, &TPaidFrm::cxButton4Click);
    // Grid clicks run inside ui::guarded, like the button and key handlers.
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
}

void TPaidFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow reloads every query, so it runs only on the first show; showing the dialog again
    // keeps the current lists and edits.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

bool TPaidFrm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::guarded([this] { cxButton1Click(); });
            // The key is consumed so that it does not also reach the dialog, where Enter would
            // press a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPaidFrm::FormShow() {
    ui::CurrentUser::copyTo(txtSub_id, txtType, txtCID);
    // The sub parameter must be set before ListOrderQr opens, since its SQL filters lines to the
    // user's work group.
    ListOrderQr.setParam(u"sub"_s, txtSub_id->text());
    OrgQr.close();
    OrgQr.setSql(supplies::workGroupHeaderSql(slip(), txtSub_id->text()));
    OrgQr.open();
    dxBarHeader->setCaption(u"หน่วยที่ขอเบิก :: "_s +
                            (OrgQr.isEmpty() ? QString() : OrgQr.asString(u"full_text"_s)));
    ListOrderQr.open();
    // The first list is opened with byDate false; an empty search in cxButton1Click reopens it
    // with byDate true.
    openRequisitions(false);
}

supplies::Requester TPaidFrm::requester() const {
    return {txtCID->text(), txtSub_id->text()};
}

void TPaidFrm::openRequisitions(bool byDate) {
    // Closed before the SQL is replaced, as each reopen here does.
    GroupQr.close();
    GroupQr.setSql(supplies::openRequisitionsSql(slip(), txtSub_id->text(), byDate));
    GroupQr.open();
}

void TPaidFrm::showRequisition() {
    // any is false when the list is closed or has no current row; then txtVN is cleared.
    const bool any = GroupQr.isActive() && GroupQr.current() >= 0;
    txtVN->setText(any ? GroupQr.fieldText(u"vn"_s) : QString());
    const QDate d = any ? QDate::fromString(GroupQr.fieldText(u"svt_date"_s), u"yyyy-MM-dd"_s) : QDate();
    // svt_date must be in yyyy-MM-dd form; an empty field or other text gives an invalid date, and
    // today's date is shown instead.
    txtDate->setDate(d.isValid() ? d : QDate::currentDate());
}

void TPaidFrm::cxButton1Click() {
    const QString s = txtSearch->text();
    // An empty search does not search: it reopens the open-requisition list with byDate true.
    if (s.isEmpty()) {
        openRequisitions(true);
        return;
    }
    GroupQr.close();
    GroupQr.setSql(supplies::requisitionSearchSql(slip(), txtSub_id->text(), s));
    GroupQr.open();
}

void TPaidFrm::cxGrid1DBTableView1CellClick() {
    // Reads the selected batch's lines again from the server, so changes made at other desks show
    // up.
    ListOrderQr.refresh();
}

void TPaidFrm::cxButton2Click() {
    // Drops edits typed into the current line and restores its stored values.
    ListOrderQr.cancel();
}

// Compares the quantity the editors hold with the row's stored text in the same column. Example:
// stored 5 and spin box set to 7 gives "7" against "5", so true. With no current row, the answer
// is false.
bool TPaidFrm::quantityChanged() const {
    const int row = ListOrderQr.current();
    if (row < 0) return false;
    return ListOrderQr.fieldText(u"qty"_s) != ListOrderQr.text(row, ListOrderQr.fieldIndex(u"qty"_s));
}

void TPaidFrm::cxButton3Click() {
    saveLine();
}

// The dialog closes only when ui::mayLeaveUnsaved returns true; it is given saveLine as the way to
// keep a typed change and cancel as the way to drop it.
void TPaidFrm::reject() {
    const auto discard = [this] { ListOrderQr.cancel(); };
    if (ui::mayLeaveUnsaved(
            db::hasTypedChange(ListOrderQr), [this] { return saveLine(); }, discard))
        QDialog::reject();
}

bool TPaidFrm::saveLine() {
    // With no line there is nothing to correct: an empty new line must not be created.
    if (ListOrderQr.current() < 0) return false;
    const qlonglong id = ListOrderQr.fieldText(u"id"_s).toLongLong();
    // Values as last read, in the order requested: at(0) is vstdate and at(1) is qty. correctLine
    // receives them beside the typed values to tell whether the line changed at another desk.
    const db::ColumnValues read = db::readValues(ListOrderQr, {u"vstdate"_s, u"qty"_s});
    const supplies::LineCorrection line{id, ListOrderQr.fieldValue(u"vstdate"_s).toDate(),
                                        ListOrderQr.fieldText(u"qty"_s).toLongLong(),
                                        read.at(0).second.toDate(), read.at(1).second.toLongLong()};
    // All refusals below return false and leave the typed values on screen.
    const supplies::CorrectionOutcome out = supplies::correctLine(slip(), requester(), line);
    if (out.result == supplies::CorrectionResult::EditedElsewhere) {
        // The line as another desk left it, with what this user changed on top: Save applies that.
        db::ColumnValues typed;
        // Only columns this user changed are kept on top of the stored row. An invalid date is
        // kept as a null value, not as an invalid QDate.
        if (line.date != line.readDate)
            typed.append({u"vstdate"_s, line.date.isValid() ? QVariant(line.date) : QVariant()});
        if (line.qty != line.readQty) typed.append({u"qty"_s, line.qty});
        db::showStoredKeepTyping(ListOrderQr, typed);
        ui::info(db::editedElsewhereMessage());
        return false;
    }
    if (out.result == supplies::CorrectionResult::NotEnough) {
        ui::info(kNotEnough);
        return false;
    }
    if (out.result == supplies::CorrectionResult::UnknownLine) {
        ui::info(u"ไม่พบรายการเบิกนี้ในฐานข้อมูลแล้ว"_s);
        return false;
    }
    if (out.result == supplies::CorrectionResult::BadQuantity) {
        ui::info(u"จำนวนที่เบิกต้องไม่น้อยกว่า 1"_s);
        return false;
    }
    // What was written is read back; the same line stays current.
    ListOrderQr.cancel();
    ListOrderQr.refresh();
    ui::info(u"บันทึกข้อมูลสำเร็จ"_s);
    return true;
}

void TPaidFrm::cxButton4Click() {
    const supplies::ApprovalOutcome out =
        supplies::approveBatch(slip(), requester(), txtVN->text(), txtDate->date());
    // Nothing of the batch was waiting (another staff member was first, or no batch is selected).
    if (out.approved == 0) {
        ui::info(u"ไม่มีรายการเบิกที่รออนุมัติในใบเบิกนี้"_s);
    } else {
        ui::info(u"อนุมัติรายการเบิกสำเร็จ"_s);
    }
    // Reopened with the same SQL, so approved batches show their new status.
    GroupQr.close();
    GroupQr.open();
}
