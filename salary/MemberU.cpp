/*
 * Runs the account management dialog. UserQr feeds the account grid and the detail editors.
 * Clicking an account reloads its change log and checks whether it still uses the default
 * password, which decides whether printing is offered. The stored default password is read once at
 * construction. If it is unusable, problem_ keeps the reason, and reset, add and print throw
 * through defaults(). Status and type picks are logged as they happen, Save posts the row, and
 * Reset copies the default hash from df_pwd row 1. syncDefaultHash can also block resets for the
 * rest of the dialog's life.
 */
#include "salary/MemberU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/report/core/QueryData.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "salary/AddU.h"
#include "salary/core/Accounts.h"

using namespace Qt::StringLiterals;

TMemberFrm::TMemberFrm(QWidget *owner)
    : QDialog(owner),
      UserQr(slip(), this),
      StatusQr(slip(), this),
      LogListQr(slip(), this),
      ChkPrintQr(slip(), this),
      ReportQr(slip(), this) {
    setObjectName(u"MemberFrm"_s);
    setWindowTitle(u"จัดการสมาชิก"_s);
    resize(1180, 720);
    UserQr.setObjectName(u"UserQr"_s);
    StatusQr.setObjectName(u"StatusQr"_s);
    LogListQr.setObjectName(u"LogListQr"_s);
    ChkPrintQr.setObjectName(u"ChkPrintQr"_s);
    ReportQr.setObjectName(u"ReportQr"_s);

    // When the stored default fails its check, default_ stays default-constructed and problem_
    // carries the reason, so nothing below uses a bad hash.
    const salary::DefaultPassword stored = salary::storedDefaultPassword(slip());
    problem_ = salary::defaultPasswordProblem(stored);
    if (problem_.isEmpty()) default_ = stored;

    UserQr.setWriteTable(u"users"_s, u"user_id"_s);
    UserQr.setSql(u"select * from users"_s);
    // The status list offers only statuses flagged Y.
    StatusQr.setSql(u"select * from user_admin where user_admin_status='Y'"_s);
    LogListQr.setSql(u"select * from chang_log"_s);
    // Fixed text with parameters: user_id and df_password are set on each member click.
    ChkPrintQr.setSql(salary::defaultPasswordCheckSql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"จัดการสมาชิก"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"ข้อมูลสมาชิก"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *left = new QVBoxLayout(cxGroupBox1);
    std::tie(txtSearch, cxButton1) = ui::searchBar(cxGroupBox1, left, u"ค้นหา..."_s, u"ค้นหา"_s);
    txtSearch->setStyleSheet(u"color: red;"_s);
    // The STATUS icons map user_admin 1 to yes and both 98 and 99 to no. Any other value has no
    // entry in the map.
    cxGrid1 = new ui::DataGrid(
        UserQr,
        {ui::GridColumn::text(u"UID"_s, u"user_id"_s), ui::GridColumn::text(u"FULL NAME"_s, u"user_name"_s),
         ui::GridColumn::icon(u"TYPE"_s, u"user_admin_type"_s,
                              {{u"user"_s, ui::icons::person()}, {u"admin"_s, ui::icons::staff()}}),
         ui::GridColumn::icon(
             u"STATUS"_s, u"user_admin"_s,
             {{u"1"_s, ui::icons::yes()}, {u"98"_s, ui::icons::no()}, {u"99"_s, ui::icons::no()}})},
        cxGroupBox1);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    for (const auto &[c, width] : {std::pair{0, 60}, {1, 250}, {2, 60}, {3, 70}})
        cxGrid1->setColumnWidth(c, width);
    left->addWidget(cxGrid1, 1);
    body->addWidget(cxGroupBox1, 5);

    auto *right = new QVBoxLayout;
    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *detail = new QVBoxLayout(cxGroupBox2);
    auto *form = new QFormLayout;
    const auto edit = [this](const QString &name, const QString &field) {
        auto *e = new QLineEdit(cxGroupBox2);
        e->setObjectName(name);
        ui::bindText(e, UserQr, field);
        return e;
    };
    // The id and the citizen number are read-only. The citizen number is the key for the change
    // log and for Reset.
    txtID = edit(u"txtID"_s, u"user_id"_s);
    txtID->setReadOnly(true);
    txtCID2 = edit(u"txtCID2"_s, u"user_cid"_s);
    txtCID2->setReadOnly(true);
    txtFullName = edit(u"txtFullName"_s, u"user_name"_s);
    txtMail = edit(u"txtMail"_s, u"user_email"_s);
    txtType = new QComboBox(cxGroupBox2);
    txtType->setObjectName(u"txtType"_s);
    ui::bindCombo(txtType, UserQr, u"user_admin_type"_s, {u"user"_s, u"admin"_s});
    txtType->setEditable(false);  // only the two types the portal knows
    // The lookup lists user_admin_id and user_admin_name from StatusQr, and the chosen id is
    // written into UserQr's user_admin.
    txtStatus = new ui::LookupCombo(cxGroupBox2);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setSource(StatusQr, u"user_admin_id"_s, u"user_admin_name"_s);
    txtStatus->bind(UserQr, u"user_admin"_s);
    form->addRow(u"ID"_s, txtID);
    form->addRow(u"เลขประจำตัวประชาชน"_s, txtCID2);
    form->addRow(u"ชื่อ  - สกุล"_s, txtFullName);
    form->addRow(u"ที่อยู่เมล์"_s, txtMail);
    form->addRow(u"ประเภท"_s, txtType);
    form->addRow(u"สถานะ"_s, txtStatus);
    detail->addLayout(form);
    BT_Reset = ui::button(cxGroupBox2, u"BT_Reset"_s, u"Reset Password"_s);
    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch();
    resetRow->addWidget(BT_Reset);
    detail->addLayout(resetRow);
    auto *buttons = new QHBoxLayout;
    cxButton2 = ui::button(cxGroupBox2, u"cxButton2"_s, u"  เพิ่ม"_s);
    btn_print = ui::button(cxGroupBox2, u"btn_print"_s, u"พิมพ์รายงาน"_s);
    // When checked, Print covers every account still on the default password instead of only the
    // selected one.
    cxCheckBox1 = new QCheckBox(u"New All"_s, cxGroupBox2);
    cxCheckBox1->setObjectName(u"cxCheckBox1"_s);
    cxButton3 = ui::button(cxGroupBox2, u"cxButton3"_s, u"  แก้ไข"_s);
    cxButton4 = ui::button(cxGroupBox2, u"cxButton4"_s, u"  บันทึก"_s);
    for (QWidget *w :
         std::initializer_list<QWidget *>{cxButton2, btn_print, cxCheckBox1, cxButton3, cxButton4})
        buttons->addWidget(w);
    detail->addLayout(buttons);
    right->addWidget(cxGroupBox2);

    cxGrid2 = new ui::DataGrid(LogListQr,
                               {ui::GridColumn::text(u"vst_log"_s, u"vst_log"_s),
                                ui::GridColumn::text(u"action_list"_s, u"action_list"_s),
                                ui::GridColumn::text(u"admin_cid"_s, u"admin_cid"_s)},
                               this);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    for (const auto &[c, width] : {std::pair{0, 150}, {1, 200}, {2, 130}}) cxGrid2->setColumnWidth(c, width);
    right->addWidget(cxGrid2, 1);
    body->addLayout(right, 4);
    layout->addLayout(body, 1);

    auto *footer = new ui::FooterBar(this);
    footer->add(new QLabel(u"CID :"_s, footer));
    txtCID = footer->add(new QLabel(footer));
    txtCID->setObjectName(u"txtCID"_s);
    footer->add(new QLabel(u"admin :"_s, footer));
    txtUser = footer->add(new QLabel(footer));
    txtUser->setObjectName(u"txtUser"_s);
    footer->row()->addStretch();
    layout->addWidget(footer);

    // Starts locked. Print and New All stay off until a member click finds an account still on the
    // default password.
    setDetailEditable(false);
    btn_print->setEnabled(false);
    cxCheckBox1->setEnabled(false);

    ui::onClick(cxButton1, this, &TMemberFrm::cxButton1Click);
    // Pressing Enter in the search box runs the same search as the button.
    ui::handle(txtSearch, &QLineEdit::returnPressed, this, &TMemberFrm::cxButton1Click);
    ui::handle(cxGrid1, &ui::DataGrid::cellClicked, this, &TMemberFrm::cxGrid1DBTableView1CellClick);
    ui::onClick(cxButton3, this, &TMemberFrm::cxButton3Click);
    ui::onClick(cxButton4, this, &TMemberFrm::cxButton4Click);
    ui::onClick(BT_Reset, this, &TMemberFrm::BT_ResetClick);
    ui::onClick(cxButton2, this, &TMemberFrm::cxButton2Click);
    ui::onClick(btn_print, this, &TMemberFrm::btn_printClick);
    // activated: only the operator's own picks are logged, not a list following the current row.
    ui::handle(txtStatus, &QComboBox::activated, this, &TMemberFrm::txtStatusPropertiesEditValueChanged);
    ui::handle(txtType, &QComboBox::activated, this, &TMemberFrm::txtTypePropertiesEditValueChanged);

    // Only these two open now. The log and the default-password check open per click.
    UserQr.open();
    StatusQr.open();
}

void TMemberFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, not on every later show of the same dialog.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TMemberFrm::FormShow() {
    txtCID->setText(ui::CurrentUser::cid());
    txtUser->setText(ui::CurrentUser::fullName());
    // Reopened so statuses changed since construction appear in the list.
    StatusQr.close();
    StatusQr.open();
    // The hash is compared with the database only when the form holds a usable default.
    if (problem_.isEmpty()) syncDefaultHash();
}

salary::DefaultPassword TMemberFrm::defaults() const {
    // Reset, add and print call this first, so an unusable default stops them before they touch
    // the database.
    if (!problem_.isEmpty()) throw std::runtime_error(problem_.toStdString());
    return default_;
}

void TMemberFrm::syncDefaultHash() {
    // df_pwd row 1 is what the reset copies and what the portal reads, shared by every workstation.
    // A default changed since the form read it is said, and resets stop: the password the form would
    // tell is not the one set.
    deploymentDiffers_ = salary::syncDefaultHash(slip(), default_.hash) == salary::DefaultHash::Differs;
    // This can only switch Reset off. It keeps whatever setDetailEditable last set and adds the
    // mismatch on top.
    BT_Reset->setEnabled(BT_Reset->isEnabled() && !deploymentDiffers_);
    if (deploymentDiffers_) ui::info(deploymentDiffersText());
}

QString TMemberFrm::deploymentDiffersText() {
    return u"รหัสผ่านเริ่มต้นในฐานข้อมูลถูกเปลี่ยนหลังจากเปิดแบบฟอร์มนี้ จึงไม่รีเซ็ตรหัสผ่าน "
           "กรุณาปิดแล้วเปิดแบบฟอร์มนี้ใหม่"_s;
}

QString TMemberFrm::storedText(const QString &field) const {
    // The row as the database holds it, not an edit still pending.
    if (UserQr.current() < 0) return {};
    return UserQr.text(UserQr.current(), UserQr.fieldIndex(field));
}

void TMemberFrm::setDetailEditable(bool on) {
    for (QWidget *w : std::initializer_list<QWidget *>{txtFullName, txtMail, txtType, txtStatus, BT_Reset})
        w->setEnabled(on);
    // Runs after the loop, so even setDetailEditable(true) cannot bring Reset back once the
    // default has changed underneath the form.
    if (deploymentDiffers_) BT_Reset->setEnabled(false);
}

void TMemberFrm::cxButton1Click() {
    // The dataset is closed before setSql, then reopened on the filtered search. The detail is
    // locked again because the current row may now be a different account.
    UserQr.close();
    UserQr.setSql(salary::memberSearchSql(slip(), txtSearch->text()));
    UserQr.open();
    setDetailEditable(false);
    followNoClick();
}

void TMemberFrm::followNoClick() {
    // The list was read again: Print waits for the next member click to check its account.
    btn_print->setEnabled(false);
    cxCheckBox1->setEnabled(false);
}

void TMemberFrm::reopenLog() {
    LogListQr.close();
    // Shows logCid_'s history. Callers set logCid_ first.
    LogListQr.setSql(salary::changeLogSql(slip(), logCid_));
    LogListQr.open();
}

void TMemberFrm::cxGrid1DBTableView1CellClick() {
    // Every click locks the detail. Editing needs Edit again on the newly chosen row.
    setDetailEditable(false);
    if (UserQr.current() < 0) return;
    logCid_ = storedText(u"user_cid"_s);
    reopenLog();
    bool onDefault = false;
    // A row still being inserted is not in the database yet, and with an unusable default there is
    // nothing to compare, so in both cases print stays off.
    if (problem_.isEmpty() && UserQr.state() != db::Dataset::State::Insert) {
        ChkPrintQr.close();
        ChkPrintQr.setParam(u"user_id"_s, storedText(u"user_id"_s));
        ChkPrintQr.setParam(u"df_password"_s, default_.hash);
        ChkPrintQr.open();
        // Any returned row means the account's stored hash equals the default hash.
        onDefault = ChkPrintQr.recordCount() > 0;
    }
    btn_print->setEnabled(onDefault);
    cxCheckBox1->setEnabled(onDefault);
}

void TMemberFrm::cxButton3Click() {
    if (UserQr.current() < 0) return;
    // Takes the shown values as the baseline, so picking the same value back during this edit logs
    // nothing.
    loggedStatus_ = UserQr.fieldText(u"user_admin"_s);
    loggedType_ = UserQr.fieldText(u"user_admin_type"_s);
    setDetailEditable(true);
}

void TMemberFrm::cxButton4Click() {
    // Posts only when there is a current row. The log is reloaded afterwards so entries written by
    // the save or the reset appear.
    if (UserQr.current() >= 0) {
        UserQr.edit();
        UserQr.post();
    }
    setDetailEditable(false);
    if (!logCid_.isEmpty()) reopenLog();
}

void TMemberFrm::reject() {
    // Saved as Save saves it; a refusal leaves the typing on screen, pending.
    const auto save = [this] {
        cxButton4Click();
        // Save counts as done only when nothing is left pending on UserQr after the post.
        return !UserQr.isPending();
    };
    const auto discard = [this] {
        UserQr.cancel();
        setDetailEditable(false);
    };
    // The dialog closes only when mayLeaveUnsaved allows it: after no typed change, a successful
    // save, or a discard.
    if (ui::mayLeaveUnsaved(db::hasTypedChange(UserQr), save, discard)) QDialog::reject();
}

void TMemberFrm::logPick(const QString &field, QString &logged, const QString &action) {
    // The log row is written at once, before Save, as the operator picks; picking the value the
    // account already shows logs nothing.
    if (UserQr.current() < 0 || UserQr.state() == db::Dataset::State::Insert) return;
    // Reads the field from the dataset, which already holds the pick, and not the stored row.
    const QString now = UserQr.fieldText(field);
    if (now == logged) return;
    // The baseline moves before the write, so two picks of the same new value write one log row.
    logged = now;
    logCid_ = storedText(u"user_cid"_s);
    // The operator's own citizen number is logged as admin, and the account's citizen number as
    // the subject.
    salary::logChange(slip(), ui::CurrentUser::cid(), logCid_, action);
    reopenLog();
}

void TMemberFrm::txtStatusPropertiesEditValueChanged() {
    // The logged action is the text the combo shows, not the stored id.
    logPick(u"user_admin"_s, loggedStatus_, txtStatus->currentText());
}

void TMemberFrm::txtTypePropertiesEditValueChanged() {
    logPick(u"user_admin_type"_s, loggedType_, txtType->currentText());
}

void TMemberFrm::BT_ResetClick() {
    if (UserQr.current() < 0 || UserQr.state() == db::Dataset::State::Insert) return;
    // Throws before any check when the default is unusable.
    const salary::DefaultPassword dp = defaults();
    const QString cid = storedText(u"user_cid"_s);
    const QString noCitizenNumber = u"บัญชีนี้ไม่มีเลขประจำตัวประชาชน จึงรีเซ็ตรหัสผ่านไม่ได้"_s;
    // An account with no citizen number is told so before the confirmation, because the reset goes
    // by citizen number.
    if (cid.isEmpty()) {
        ui::info(noCitizenNumber);
        return;
    }
    if (deploymentDiffers_) return ui::info(deploymentDiffersText());
    if (!ui::confirm(u"Confirm Reset Password!!!"_s)) return;
    const salary::ResetOutcome out = salary::resetPassword(slip(), ui::CurrentUser::cid(), cid, dp.hash);
    // The database reported a different default than the form holds. The flag latches and Reset
    // stays off until the dialog is reopened.
    if (out.result == salary::ResetResult::DeploymentDiffers) {
        deploymentDiffers_ = true;
        BT_Reset->setEnabled(false);
        return ui::info(deploymentDiffersText());
    }
    if (out.result == salary::ResetResult::NoCitizenNumber) {
        ui::info(noCitizenNumber);
        return;
    }
    if (out.result == salary::ResetResult::UnknownAccount) {
        ui::errorReport(u"ไม่พบบัญชีของเลขประจำตัวประชาชน %1 แล้ว"_s.arg(cid));
        return;
    }
    // On success the log switches to this account. The message shows the plain default password,
    // then Save posts the row and locks the detail.
    logCid_ = cid;
    reopenLog();
    ui::info(u"Reset password Success. Password = "_s + dp.password);
    cxButton4Click();
}

void TMemberFrm::cxButton2Click() {
    const salary::DefaultPassword dp = defaults();
    // The add dialog works on UserQr directly and hashes nothing itself; it receives the default
    // hash.
    TAddFrm dialog(UserQr, dp.hash, this);
    dialog.exec();
    followNoClick();  // the current row moved (to the new account, or off the dropped one)
}

void TMemberFrm::btn_printClick() {
    const salary::DefaultPassword dp = defaults();
    ReportQr.close();
    // With New All, every account on the default is selected; otherwise only the selected account,
    // by its stored user_id.
    if (cxCheckBox1->isChecked())
        ReportQr.setSql(salary::accountSheetAllSql(slip(), dp.hash));
    else
        ReportQr.setSql(salary::accountSheetOneSql(slip(), storedText(u"user_id"_s), dp.hash));
    ReportQr.open();
    // An account may have left the default since the click that enabled Print, so an empty result
    // is told and nothing is previewed.
    if (ReportQr.isEmpty()) {
        ui::info(u"ไม่มีบัญชีที่ยังใช้รหัสผ่านเริ่มต้น จึงไม่มีใบแจ้งบัญชีให้พิมพ์"_s);
        return;
    }
    // The plain default password goes to the report as a parameter next to the account rows.
    report::preview(u"Report_print_userAll.rtm"_s, report::QueryData(ReportQr),
                    {{u"default_password"_s, dp.password}}, this);
}
