/*
 * Builds the member register and saves each member together with their database account. UserQr,
 * over user_regist, is the edited list. OrgQr, SubQr, TypeQr and MnQr only feed the look-up boxes,
 * and SubQr is reread for whichever organization is picked. A save sends the record assembled from
 * the screen to registry::saveUser and shows any refusal as text, leaving the row pending. A
 * before-post hook refuses moving off a row whose change touches the account, so such changes are
 * saved only through btnSaveClick. The password box is never bound; passwordTyped_ tells whether
 * it holds something to save.
 */
#include "registry/RegistU.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Settings.h"
#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "registry/core/Accounts.h"
#include "registry/core/Users.h"

using namespace Qt::StringLiterals;

// focusOnAddEdit is off, which matches the null focus box passed to setList below.
TRegistFrm::TRegistFrm(QWidget *owner)
    : MasterDataForm(owner, {.focusOnAddEdit = false}),
      UserQr(slip(), this),
      OrgQr(slip(), this),
      SubQr(slip(), this),
      TypeQr(slip(), this),
      MnQr(slip(), this) {
    setObjectName(u"RegistFrm"_s);
    setWindowTitle(u"แบบฟอร์ม จัดการสมาชิก"_s);
    resize(1100, 700);
    UserQr.setObjectName(u"UserQr"_s);
    UserQr.setWriteTable(u"user_regist"_s, u"user_id"_s);
    UserQr.setSql(u"select * from user_regist"_s);
    OrgQr.setObjectName(u"OrgQr"_s);
    OrgQr.setSql(u"select * from organize_list"_s);
    SubQr.setObjectName(u"SubQr"_s);
    SubQr.setSql(u"select * from organize_sub_list"_s);
    TypeQr.setObjectName(u"TypeQr"_s);
    TypeQr.setSql(u"SELECT * FROM position_list"_s);
    MnQr.setObjectName(u"MnQr"_s);
    // Only mn_items rows with m_status 'Y' are offered in cxDBLookupComboBox4.
    MnQr.setSql(u"select * from mn_items where m_status='Y'"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"แบบฟอร์ม จัดการสมาชิก"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    auto *left = new QGroupBox(u"ข้อมูลสมาชิก"_s, this);
    auto *leftLayout = new QVBoxLayout(left);
    std::tie(txtSearch, cxButton1) = ui::searchBar(left, leftLayout, u"ค้นหา..."_s, u"ค้นหา"_s);
    txtSearch->setStyleSheet(u"QLineEdit { color: red; }"_s);
    cxGrid1 =
        new ui::DataGrid(UserQr,
                         {ui::GridColumn::text(u"ชื่อ - สกุล"_s, u"user_fullname"_s),
                          ui::GridColumn::icon(u"ประเภท"_s, u"user_chk"_s,
                                               {{u"user"_s, ui::icons::person()},
                                                {u"staff"_s, ui::icons::staff()},
                                                {u"admin"_s, ui::icons::staff()}}),
                          ui::GridColumn::icon(u"สถานะ"_s, u"user_status"_s,
                                               {{u"Y"_s, ui::icons::yes()}, {u"N"_s, ui::icons::no()}})},
                         left);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 240);
    cxGrid1->setColumnWidth(1, 60);
    leftLayout->addWidget(cxGrid1, 1);
    body->addWidget(left, 2);

    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *form = new QFormLayout(cxGroupBox2);
    // Each look-up box shows `shown` from `list` and stores `key` into UserQr's `field`. The names
    // differ for the position box, which writes position_id into position_type, and for the last
    // box, which writes m_id into mm_id.
    const auto lookup = [this](const QString &name, db::Dataset &list, const QString &key,
                               const QString &shown, const QString &field) {
        auto *c = new ui::LookupCombo(cxGroupBox2);
        c->setObjectName(name);
        c->setSource(list, key, shown);
        c->bind(UserQr, field);
        return c;
    };
    // An empty field name leaves the edit unbound; only the password box is made that way.
    const auto text = [this](const QString &name, const QString &field) {
        auto *e = new QLineEdit(cxGroupBox2);
        e->setObjectName(name);
        if (!field.isEmpty()) ui::bindText(e, UserQr, field);
        return e;
    };
    cxDBLookupComboBox1 =
        lookup(u"cxDBLookupComboBox1"_s, OrgQr, u"org_id"_s, u"org_full_name"_s, u"org_id"_s);
    cxDBLookupComboBox2 =
        lookup(u"cxDBLookupComboBox2"_s, SubQr, u"org_sub_id"_s, u"org_sub_full_name"_s, u"org_sub_id"_s);
    cxDBTextEdit1 = text(u"cxDBTextEdit1"_s, u"user_cid"_s);
    cxDBTextEdit2 = text(u"cxDBTextEdit2"_s, u"user_fullname"_s);
    // position_name is a free-text edit here, while the position look-up below writes
    // position_type.
    cxDBTextEdit3 = text(u"cxDBTextEdit3"_s, u"position_name"_s);
    cxDBLookupComboBox3 =
        lookup(u"cxDBLookupComboBox3"_s, TypeQr, u"position_id"_s, u"position_name"_s, u"position_type"_s);
    cxDBTextEdit4 = text(u"cxDBTextEdit4"_s, u"email"_s);
    cxDBTextEdit5 = text(u"cxDBTextEdit5"_s, u"telephone"_s);
    cxDBComboBox1 = new QComboBox(cxGroupBox2);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    // The role combo offers exactly admin, staff and user, the three values that the grid's icon
    // column maps.
    ui::bindCombo(cxDBComboBox1, UserQr, u"user_chk"_s, {u"admin"_s, u"staff"_s, u"user"_s});
    cxDBComboBox2 = new QComboBox(cxGroupBox2);
    cxDBComboBox2->setObjectName(u"cxDBComboBox2"_s);
    ui::bindCombo(cxDBComboBox2, UserQr, u"user_status"_s, {u"Y"_s, u"N"_s});
    cxDBTextEdit6 = text(u"cxDBTextEdit6"_s, u"username"_s);
    cxDBTextEdit7 = text(u"cxDBTextEdit7"_s, {});
    cxDBTextEdit7->setEchoMode(QLineEdit::Password);
    cxDBTextEdit7->setPlaceholderText(u"(ไม่เปลี่ยนรหัสผ่าน)"_s);
    cxDBImage1 = new ui::PictureBox(cxGroupBox2);
    cxDBImage1->setObjectName(u"cxDBImage1"_s);
    cxDBImage1->setMinimumHeight(140);
    ui::bindPicture(cxDBImage1, UserQr, u"user_img"_s);
    cxDBLookupComboBox4 = lookup(u"cxDBLookupComboBox4"_s, MnQr, u"m_id"_s, u"m_fullname"_s, u"mm_id"_s);

    form->addRow(u"หน่วยงาน"_s, cxDBLookupComboBox1);
    form->addRow(u"กลุ่มงาน"_s, cxDBLookupComboBox2);
    form->addRow(u"เลขบัตรประชาชน"_s, cxDBTextEdit1);
    form->addRow(u"ชื่อ - สกุล"_s, cxDBTextEdit2);
    form->addRow(u"ตำแหน่ง"_s, cxDBTextEdit3);
    form->addRow(u"ประเภท"_s, cxDBLookupComboBox3);
    form->addRow(u"อีเมล์"_s, cxDBTextEdit4);
    form->addRow(u"เบอร์โทร"_s, cxDBTextEdit5);
    form->addRow(u"สิทธิ์การใช้งาน"_s, cxDBComboBox1);
    form->addRow(u"อนุญาตใช้งาน"_s, cxDBComboBox2);
    form->addRow(u"UserName"_s, cxDBTextEdit6);
    form->addRow(u"PassWord"_s, cxDBTextEdit7);
    form->addRow(u"รูปภาพ (.PNG)"_s, cxDBImage1);
    form->addRow(u"เลขานุการ"_s, cxDBLookupComboBox4);
    body->addWidget(cxGroupBox2, 3);
    layout->addLayout(body, 1);

    layout->addWidget(standardButtonBar());

    setList(&UserQr, cxGroupBox2, nullptr);
    ui::onClick(cxButton1, this, &TRegistFrm::cxButton1Click);
    // Picking another organization rereads SubQr for that organization's work groups.
    ui::handle(cxDBLookupComboBox1, &ui::LookupCombo::editValueChanged, this,
               &TRegistFrm::cxDBLookupComboBox1PropertiesEditValueChanged);

    // The password box is empty at rest: a person's password lives only in their database account,
    // and what is typed here becomes that account's password when the row is saved.
    connect(cxDBTextEdit7, &QLineEdit::textEdited, this, [this](const QString &t) {
        // An empty box counts as nothing typed, so clearing it leaves the password unchanged.
        // Typing while browsing puts UserQr into edit state, so a save sees a pending row.
        passwordTyped_ = !t.isEmpty();
        if (passwordTyped_ && UserQr.state() == db::Dataset::State::Browse) UserQr.edit();
    });
    // Every post of UserQr first runs refuseAccountChangeByMoving, which throws when the change
    // reaches the account.
    UserQr.setBeforePost([this] { refuseAccountChangeByMoving(); });
    // A new current row, or a return to Browse after a save or cancel, empties the box and forgets
    // the typed password, so it never carries over to another member.
    connect(&UserQr, &db::Dataset::currentChanged, this, [this] {
        passwordTyped_ = false;
        cxDBTextEdit7->clear();
    });
    connect(&UserQr, &db::Dataset::stateChanged, this, [this](db::Dataset::State s) {
        if (s != db::Dataset::State::Browse) return;
        passwordTyped_ = false;
        cxDBTextEdit7->clear();
    });
}

namespace {
// What the register says for a refusal of the user's row.
QString refusalText(registry::UserRefusal refusal, const QString &cid, const QString &username,
                    const QString &password) {
    // UserRefusal::None breaks out of the switch and reaches the empty return below it.
    switch (refusal) {
        case registry::UserRefusal::None:
            break;
        case registry::UserRefusal::NoPassword:
            // A user without a password could never log in, nor should one log in with an empty one.
            return u"กรุณากำหนดรหัสผ่าน (PassWord) ของสมาชิกใหม่ก่อนบันทึก"_s;
        case registry::UserRefusal::UsernameTaken:
            return u"UserName \"%1\" มีสมาชิกอื่นใช้อยู่แล้ว กรุณาใช้ชื่ออื่น"_s.arg(username);
        case registry::UserRefusal::CidTaken:
            return u"เลขบัตรประชาชน %1 ลงทะเบียนเป็นสมาชิกไว้แล้ว"_s.arg(cid);
        case registry::UserRefusal::Gone:
            return u"รายการนี้ถูกแก้ไขหรือลบจากเครื่องอื่นแล้ว จึงบันทึกไม่ได้ กรุณาเปิดรายการใหม่แล้วลองอีกครั้ง"_s;
        case registry::UserRefusal::BadName:
            return registry::accountNameProblem(username);
        case registry::UserRefusal::WeakPassword:
            return registry::passwordProblem(username, password);
        case registry::UserRefusal::EditedElsewhere:
            return db::editedElsewhereMessage();
        case registry::UserRefusal::AccountTaken:
            return u"ฐานข้อมูลมีบัญชีผู้ใช้ชื่อ \"%1\" อยู่แล้ว (ไม่ใช่ของสมาชิกนี้) กรุณาใช้ชื่ออื่น"_s.arg(username);
    }
    return {};
}
}  // namespace

// A changed row is posted when the user moves to another row. What changes the person's account
// (a new user, the log-in name, role, permission or a password) is saved only by บันทึก, which keeps
// the account and the row together; the rest may be posted so.
void TRegistFrm::refuseAccountChangeByMoving() {
    // For example, changing only the telephone and then moving posts the row. Changing user_status
    // as well throws the message below, and the post does not happen.
    bool changesAccount = UserQr.state() == db::Dataset::State::Insert || passwordTyped_;
    for (const QString &name : {u"username"_s, u"user_chk"_s, u"user_status"_s})
        changesAccount = changesAccount || UserQr.isFieldChanged(name);
    if (changesAccount) throw db::DbError(u"การแก้ไขนี้เปลี่ยนบัญชีผู้ใช้ของสมาชิกด้วย กรุณากดบันทึกก่อนเลือกรายการอื่น"_s);
}

// Builds the record that saveUser receives from UserQr's current values. userId is set only
// outside Insert, and the read snapshot below is taken only when userId is nonzero. The password
// is taken only when passwordTyped_ is set, so an untouched empty box is never sent as an empty
// password.
registry::UserRecord TRegistFrm::recordOnScreen() const {
    registry::UserRecord u;
    if (UserQr.state() != db::Dataset::State::Insert) u.userId = UserQr.fieldValue(u"user_id"_s).toLongLong();
    const auto v = [this](const QString &name) { return UserQr.fieldValue(name); };
    u.cid = v(u"user_cid"_s);
    u.fullName = v(u"user_fullname"_s);
    u.positionName = v(u"position_name"_s);
    u.positionType = v(u"position_type"_s);
    u.email = v(u"email"_s);
    u.telephone = v(u"telephone"_s);
    u.role = v(u"user_chk"_s);
    u.status = v(u"user_status"_s);
    u.username = v(u"username"_s);
    u.picture = v(u"user_img"_s);
    u.orgId = v(u"org_id"_s);
    u.orgSubId = v(u"org_sub_id"_s);
    u.mmId = v(u"mm_id"_s);
    if (passwordTyped_) u.typedPassword = cxDBTextEdit7->text();
    if (u.userId != 0) {
        // The row as this desk read it: the service writes only what differs from it, and only
        // while the row still holds it.
        QStringList columns;
        // The snapshot covers exactly the columns that userColumns yields for this record, the
        // same set the service compares.
        for (const auto &[column, value] : registry::userColumns(u)) columns << column;
        u.read = db::readValues(UserQr, columns);
    }
    return u;
}

void TRegistFrm::btnSaveClick() {
    UserQr.requestEdit();  // no rows: a new user; browsing: the current one
    // When the row is browsed unchanged and no password was typed, nothing is sent; control falls
    // through to the cancel at the end, which only closes the box.
    if (UserQr.state() == db::Dataset::State::Insert || UserQr.isModified() || passwordTyped_) {
        const registry::UserRecord user = recordOnScreen();
        // An administrator working over TLS makes accounts that must use it, even at a desk whose
        // deployment file does not say so.
        const bool requireTls = settings::deployment().tlsRequired || !slip().cipher().isEmpty();
        const registry::UserSaved out = registry::saveUser(slip(), user, requireTls);
        // The typed password and its flag are kept before showStoredKeepTyping reloads the row,
        // because the reload can fire the handlers that clear the box.
        if (out.refusal == registry::UserRefusal::EditedElsewhere) {
            // Another desk changed the user meanwhile: the user as now stored, with this person's
            // changes (a typed password too) put back on it, for Save to apply again.
            const QString password = cxDBTextEdit7->text();
            const bool typed = passwordTyped_;
            // A false result means the row is no longer stored, and that case is reported with the
            // Gone text.
            if (db::showStoredKeepTyping(UserQr,
                                         db::changedColumns(user.read, registry::userColumns(user)))) {
                cxDBTextEdit7->setText(password);
                passwordTyped_ = typed;
                ui::errorReport(db::editedElsewhereMessage());
            } else {
                ui::errorReport(refusalText(registry::UserRefusal::Gone, {}, {}, {}));
            }
            return;
        }
        if (out.refusal != registry::UserRefusal::None) {
            // The row stays pending with the box open for the user to correct.
            ui::errorReport(
                refusalText(out.refusal, user.cid.toString(), user.username.toString(), user.typedPassword));
            return;
        }
        // The list is read again as stored, on the user just written when the list shows it.
        UserQr.cancel();
        UserQr.refresh();
        const int key = UserQr.fieldIndex(u"user_id"_s);
        for (int row = 0; row < UserQr.recordCount(); ++row) {
            if (UserQr.fieldValue(row, key).toLongLong() == out.userId) {
                UserQr.setCurrent(row);
                break;
            }
        }
    }
    // Reached after a successful save and when there was nothing to save. cancel ends any edit
    // state that requestEdit opened, and the box closes.
    UserQr.cancel();
    cxGroupBox2->setEnabled(false);
}

void TRegistFrm::FormShow() {
    // Closing and then opening rereads all five lists each time the form is shown.
    for (db::Dataset *q : {&UserQr, &OrgQr, &SubQr, &TypeQr, &MnQr}) {
        q->close();
        q->open();
    }
}

// The search replaces UserQr's statement and stays in force across FormShow, which reopens
// whatever statement is set.
void TRegistFrm::cxButton1Click() {
    UserQr.close();
    UserQr.setSql(registry::userSearchSql(slip(), txtSearch->text()));
    UserQr.open();
}

// The work groups are chosen by the organization's shown name (currentText), not by its org_id.
void TRegistFrm::cxDBLookupComboBox1PropertiesEditValueChanged() {
    SubQr.close();
    SubQr.setSql(registry::workGroupsSql(slip(), cxDBLookupComboBox1->currentText()));
    SubQr.open();
}
