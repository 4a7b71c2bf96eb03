#include "documents/DocRegistU.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/core/DocumentsSql.h"
#include "documents/core/Registrations.h"
#include "platform/db/DbError.h"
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

using namespace Qt::StringLiterals;

namespace {
const QString kGone = u"ไม่พบรายการนี้แล้ว (อาจถูกลบจากเครื่องอื่น) จึงไม่ได้บันทึก"_s;
const QString kNotStored =
    u"การเชื่อมต่อฐานข้อมูลขาดก่อนบันทึกเสร็จ รายการนี้ยังไม่ได้บันทึก ข้อมูลที่กรอกไว้ยังอยู่ "
    u"กด \"บันทึก\" อีกครั้งเพื่อบันทึก"_s;
const QString kCannotAsk =
    u"การเชื่อมต่อฐานข้อมูลขาดขณะบันทึกและยังติดต่อฐานข้อมูลไม่ได้ จึงไม่ทราบว่ารายการนี้บันทึกแล้วหรือไม่ "
    u"โปรแกรมจะไม่ส่งรายการนี้ซ้ำจนกว่าจะตรวจสอบได้ กด \"บันทึก\" อีกครั้งเมื่อเชื่อมต่อได้ (%1)"_s;
const QString kAskFirst = u"ยังไม่ทราบว่ารายการใหม่นี้บันทึกแล้วหรือไม่ กด \"บันทึก\" เพื่อตรวจสอบกับฐานข้อมูลก่อน"_s;
}  // namespace

TDocRegistFrm::TDocRegistFrm(QWidget *owner)
    : QDialog(owner), TypeQr(slip(), this), RoomQr(slip(), this), RegistQr(slip(), this) {
    setObjectName(u"DocRegistFrm"_s);
    setWindowTitle(u"ลงทะเบียนเอกสาร"_s);
    resize(980, 680);
    TypeQr.setObjectName(u"TypeQr"_s);
    TypeQr.setSql(
        u"SELECT *,concat(doc_type_name, '  (จัดเก็บ ' ,doc_type_limit ,' ปี) ') as type_fullname \n"
        u"FROM doc_type"_s);
    RoomQr.setObjectName(u"RoomQr"_s);
    RoomQr.setSql(u"SELECT *\nFROM doc_room\nWHERE doc_room_status='Yes'"_s);
    RegistQr.setObjectName(u"RegistQr"_s);
    RegistQr.setWriteTable(u"doc_regist"_s, {u"doc_regist_id"_s}, u"d"_s);
    RegistQr.setBeforePost([this] {
        // The data layer would insert a row whose earlier insert may be stored: Save asks first.
        if (unsettled_ != 0) throw db::DbError(kAskFirst);
        // Every write of a registration carries its disposal date while it has none.
        fillDisposalDate();
    });
    // Written or dropped, the pending row is gone, and with it what was kept for it.
    connect(&RegistQr, &db::Dataset::stateChanged, this, [this](db::Dataset::State state) {
        if (state != db::Dataset::State::Browse) return;
        disposalFilled_ = false;
        unsettled_ = 0;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ลงทะเบียนเอกสาร"_s, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    cxGroupBox1 = new QGroupBox(u"ข้อมูล"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *form = new QFormLayout(cxGroupBox1);
    cxDBDateEdit1 = new ui::DateBox(cxGroupBox1);
    cxDBDateEdit1->setObjectName(u"cxDBDateEdit1"_s);
    cxDBDateEdit1->setMaximumWidth(160);
    ui::bindDate(cxDBDateEdit1, RegistQr, u"doc_regist_date"_s);
    cxDBLookupComboBox1 = new ui::LookupCombo(cxGroupBox1);
    cxDBLookupComboBox1->setObjectName(u"cxDBLookupComboBox1"_s);
    cxDBLookupComboBox1->setSource(TypeQr, u"doc_type_id"_s, u"type_fullname"_s);
    cxDBLookupComboBox1->bind(RegistQr, u"doc_type_id"_s);
    cxDBLookupComboBox2 = new ui::LookupCombo(cxGroupBox1);
    cxDBLookupComboBox2->setObjectName(u"cxDBLookupComboBox2"_s);
    cxDBLookupComboBox2->setSource(RoomQr, u"doc_room_id"_s, u"doc_room_name"_s);
    cxDBLookupComboBox2->bind(RegistQr, u"doc_room_id"_s);
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    ui::bindText(cxDBTextEdit1, RegistQr, u"doc_regist_name"_s);
    cxDBMemo1 = new QPlainTextEdit(cxGroupBox1);
    cxDBMemo1->setObjectName(u"cxDBMemo1"_s);
    cxDBMemo1->setFixedHeight(70);
    ui::bindMemo(cxDBMemo1, RegistQr, u"doc_regist_member"_s);
    txtSubID = new QLineEdit(cxGroupBox1);
    txtSubID->setObjectName(u"txtSubID"_s);
    txtSubID->setVisible(false);
    ui::bindText(txtSubID, RegistQr, u"org_sub_id"_s);
    txtCIDadd = new QLineEdit(cxGroupBox1);
    txtCIDadd->setObjectName(u"txtCIDadd"_s);
    txtCIDadd->setVisible(false);
    ui::bindText(txtCIDadd, RegistQr, u"cid"_s);
    form->addRow(u"วันที่ลงทะเบียน"_s, cxDBDateEdit1);
    form->addRow(u"ประเภทเอกสาร"_s, cxDBLookupComboBox1);
    form->addRow(u"สถานที่เก็บ"_s, cxDBLookupComboBox2);
    form->addRow(u"ชื่อรายการ"_s, cxDBTextEdit1);
    form->addRow(u"รายละเอียด"_s, cxDBMemo1);
    body->addWidget(cxGroupBox1);

    auto *buttons = new QHBoxLayout;
    btn_del = ui::button(this, u"btn_del"_s, u"ลบข้อมูล"_s);
    btn_add = ui::button(this, u"btn_add"_s, u"เพิ่ม"_s);
    btn_edit = ui::button(this, u"btn_edit"_s, u"แก้ไข"_s);
    btn_cancel = ui::button(this, u"btn_cancel"_s, u"ยกเลิก"_s);
    btn_save = ui::button(this, u"btn_save"_s, u"บันทึก"_s);
    buttons->addWidget(btn_del);
    buttons->addStretch();
    for (QPushButton *b : {btn_add, btn_edit, btn_cancel, btn_save}) buttons->addWidget(b);
    body->addLayout(buttons);

    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    cxGrid1 = new ui::DataGrid(RegistQr,
                               {ui::GridColumn::text(u"วันที่ลงทะเบียน"_s, u"doc_regist_date"_s),
                                ui::GridColumn::text(u"ชื่อรายการ"_s, u"doc_regist_name"_s),
                                ui::GridColumn::text(u"ประเภท"_s, u"type_fullname"_s),
                                ui::GridColumn::text(u"วันจำหน่าย"_s, u"year_exp"_s),
                                ui::GridColumn::text(u"เจ้าของเอกสาร"_s, u"user_fullname"_s)},
                               cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 110);
    cxGrid1->setColumnWidth(1, 300);
    cxGrid1->setColumnWidth(2, 230);
    cxGrid1->setColumnWidth(3, 100);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid1);
    body->addWidget(cxGroupBox2, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    txtSub_id = bar->add(new QLabel(bar));
    txtSub_id->setObjectName(u"txtSub_id"_s);
    txtSub_id->setVisible(false);
    txtCID = bar->add(new QLabel(bar));
    txtCID->setObjectName(u"txtCID"_s);
    txtCID->setVisible(false);
    bar->row()->addStretch();
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u"ปิดฟอร์ม"_s));
    layout->addWidget(bar);

    cxGroupBox1->setEnabled(false);
    ui::onClick(btn_add, this, &TDocRegistFrm::btn_addClick);
    ui::onClick(btn_edit, this, &TDocRegistFrm::btn_editClick);
    ui::onClick(btn_cancel, this, &TDocRegistFrm::btn_cancelClick);
    ui::onClick(btn_save, this, &TDocRegistFrm::btn_saveClick);
    ui::onClick(btn_del, this, &TDocRegistFrm::btn_delClick);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { btn_cancelClick(); }); });
}

void TDocRegistFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TDocRegistFrm::FormShow() {
    txtSub_id->setText(ui::CurrentUser::orgSubId());
    txtCID->setText(ui::CurrentUser::cid());
    RegistQr.close();
    RegistQr.setSql(documents::registListSql(slip(), txtSub_id->text(), txtCID->text()));
    RegistQr.open();
    TypeQr.close();
    TypeQr.open();
    RoomQr.close();
    RoomQr.open();
}

void TDocRegistFrm::btn_addClick() {
    cxGroupBox1->setEnabled(true);
    RegistQr.append();
    // The owner is known, not typed: an untouched new row is still dropped when the user moves on.
    RegistQr.setNewRowValue(u"org_sub_id"_s, txtSub_id->text());
    RegistQr.setNewRowValue(u"cid"_s, txtCID->text());
    // Most documents are registered on the day they are filed; the date box and its calendar start there.
    RegistQr.setNewRowValue(u"doc_regist_date"_s, QDate::currentDate());
}

void TDocRegistFrm::btn_editClick() {
    cxGroupBox1->setEnabled(true);
}

void TDocRegistFrm::btn_cancelClick() {
    RegistQr.cancel();
}

// A changed row is also written when the user moves to another row (the data layer posts it); it
// carries its disposal date then as well, while it has none.
void TDocRegistFrm::fillDisposalDate() {
    // A date filled in by an attempt that failed is worked out again from the values written now.
    if (!disposalFilled_ && !RegistQr.fieldValue(u"year_exp"_s).isNull()) return;
    const QDate disposal = documents::disposalDate(slip(), RegistQr.fieldValue(u"doc_regist_date"_s).toDate(),
                                                   RegistQr.fieldValue(u"doc_type_id"_s));
    if (!disposal.isValid() && !disposalFilled_) return;
    RegistQr.setField(u"year_exp"_s, disposal.isValid() ? QVariant(disposal) : QVariant());
    disposalFilled_ = true;
}

documents::Owner TDocRegistFrm::owner() const {
    return {txtCID->text(), txtSub_id->text()};
}

// The list read again with `id` current (the first row when it is not listed).
void TDocRegistFrm::reopenAt(qlonglong id) {
    RegistQr.cancel();
    RegistQr.close();
    RegistQr.open();
    for (int row = 0; row < RegistQr.recordCount(); ++row)
        if (RegistQr.fieldValue(row, RegistQr.fieldIndex(u"doc_regist_id"_s)).toLongLong() == id) {
            RegistQr.setCurrent(row);
            break;
        }
}

// A new row (also when Save starts it on an empty list) or the current one, changed or not.
documents::Registration TDocRegistFrm::shownRow(bool asRead) const {
    documents::Registration r;
    const int row = RegistQr.current();
    if (row < 0) return r;
    const auto value = [&](const QString &name) {
        const int column = RegistQr.fieldIndex(name);
        return asRead ? db::Dataset::typed(RegistQr.fields().at(column), RegistQr.value(row, column))
                      : RegistQr.fieldValue(row, column);
    };
    r.id = value(u"doc_regist_id"_s).toLongLong();
    r.date = value(u"doc_regist_date"_s).toDate();
    r.typeId = value(u"doc_type_id"_s);
    r.roomId = value(u"doc_room_id"_s);
    r.name = value(u"doc_regist_name"_s).toString();
    r.details = value(u"doc_regist_member"_s).toString();
    r.disposal = value(u"year_exp"_s).toDate();
    return r;
}

bool TDocRegistFrm::hasUnsavedChange() const {
    switch (RegistQr.state()) {
        case db::Dataset::State::Browse:
            return false;
        case db::Dataset::State::Insert:
            return RegistQr.isModified();
        case db::Dataset::State::Edit:
            break;
    }
    // Typed back to what was read is no change.
    return !db::changedColumns(documents::registrationColumns(shownRow(true)),
                               documents::registrationColumns(shownRow(false)))
                .isEmpty();
}

void TDocRegistFrm::reject() {
    bool changed = false;
    if (!ui::guarded([&] { changed = hasUnsavedChange(); })) return;
    if (ui::mayLeaveUnsaved(
            changed, [this] { return save(); }, [this] { RegistQr.cancel(); }))
        QDialog::reject();
}

void TDocRegistFrm::btn_saveClick() {
    save();
}

bool TDocRegistFrm::save() {
    if (unsettled_ != 0) {
        // An earlier insert of this row may be stored: the server says so before anything is sent.
        switch (settle()) {
            case Settled::Stored:
                return true;
            case Settled::Unknown:
                return false;
            case Settled::NotStored:
                break;
        }
    }
    const documents::Registration read = shownRow(true);
    const documents::Registration r = shownRow(false);
    const documents::SaveOutcome out = documents::saveRegistration(slip(), owner(), r, read);
    switch (out.result) {
        case documents::SaveResult::Saved:
            showSaved(out.id);
            return true;
        case documents::SaveResult::Gone:
            // The typing stays pending on screen.
            ui::errorReport(kGone);
            return false;
        case documents::SaveResult::EditedElsewhere: {
            // The row as stored now, with the fields changed here still as typed: Save applies them.
            db::showStoredKeepTyping(RegistQr, db::changedColumns(documents::registrationColumns(read),
                                                                  documents::registrationColumns(r)));
            ui::errorReport(db::editedElsewhereMessage());
            return false;
        }
        case documents::SaveResult::Unknown:
            unsettled_ = out.id;
            switch (settle()) {
                case Settled::Stored:
                    return true;
                case Settled::NotStored:
                    ui::errorReport(kNotStored);
                    return false;
                case Settled::Unknown:
                    return false;
            }
    }
    return false;
}

// Asks the server whether the row of unsettled_ is stored (the session is opened again for it).
// Stored: shown as saved. Not stored: it stays pending, to be inserted by the next Save.
TDocRegistFrm::Settled TDocRegistFrm::settle() {
    bool stored = false;
    try {
        stored = documents::isStored(slip(), unsettled_);
    } catch (const db::DbError &e) {
        ui::errorReport(kCannotAsk.arg(e.message()));
        return Settled::Unknown;
    }
    const qlonglong id = unsettled_;
    unsettled_ = 0;
    if (!stored) return Settled::NotStored;
    showSaved(id);
    return Settled::Stored;
}

void TDocRegistFrm::showSaved(qlonglong id) {
    reopenAt(id);
    cxGroupBox1->setEnabled(false);
    ui::info(u"บันทึกสำเร็จ"_s);
}

void TDocRegistFrm::btn_delClick() {
    if (RegistQr.current() < 0) {
        ui::info(u"ไม่มีรายการให้ลบ"_s);
        return;
    }
    if (RegistQr.state() == db::Dataset::State::Insert) {
        // Nothing is stored yet: the new row is only dropped, and no deletion is reported.
        RegistQr.cancel();
        cxGroupBox1->setEnabled(false);
        ui::info(u"ยกเลิกรายการใหม่ที่ยังไม่ได้บันทึก ไม่มีข้อมูลถูกลบ"_s);
        return;
    }
    if (!ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) return;
    const qlonglong id = RegistQr.fieldValue(u"doc_regist_id"_s).toLongLong();
    const documents::DeleteResult result = documents::deleteRegistration(slip(), owner(), id);
    reopenAt(0);
    if (result == documents::DeleteResult::Gone) {
        ui::errorReport(kGone);
        return;
    }
    ui::info(u"ลบข้อมูลสำเร็จ"_s);
}
