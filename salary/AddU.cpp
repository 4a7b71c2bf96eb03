/*
 * Adds one salary-slip account row to a dataset the caller owns, through a dialog of three bound
 * fields. The first show appends the row and gives it the default password hash. Save checks the
 * citizen number and the name, posts the row and reopens the dataset before accepting. Every other
 * way out cancels the appended row unless it was posted.
 */
#include "salary/AddU.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

TAddFrm::TAddFrm(db::Dataset &accounts, const QString &defaultHash, QWidget *owner)
    : QDialog(owner), UserQr(accounts), defaultHash_(defaultHash) {
    setObjectName(u"AddFrm"_s);
    setWindowTitle(u"ฟอร์มเพิ่มเจ้าหน้าที่"_s);
    resize(460, 300);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มเพิ่มเจ้าหน้าที่"_s, this));
    auto *box = new QGroupBox(u"รายละเอียด"_s, this);
    box->setObjectName(u"cxGroupBox1"_s);
    auto *fields = new QVBoxLayout(box);
    // Each edit is labelled, named and bound to one column of the caller's dataset, so typing
    // writes straight into the appended row.
    const auto edit = [box, fields, this](const QString &caption, const QString &name, const QString &field) {
        fields->addWidget(new QLabel(caption, box));
        auto *e = new QLineEdit(box);
        e->setObjectName(name);
        ui::bindText(e, UserQr, field);
        fields->addWidget(e);
        return e;
    };
    txtCID = edit(u"เลขบัตรประชาชน"_s, u"txtCID"_s, u"user_cid"_s);
    txtFullName = edit(u"ชื่อ - สกุล"_s, u"txtFullName"_s, u"user_name"_s);
    txtMail = edit(u"ที่อยู่เมล์"_s, u"txtMail"_s, u"user_email"_s);
    fields->addStretch();
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(box);
    layout->addLayout(body, 1);

    auto *footer = new ui::FooterBar(this);
    footer->row()->addStretch();
    cxButton2 = footer->add(ui::button(footer, u"cxButton2"_s, u"บันทึก"_s));
    cxButton1 = footer->add(ui::button(footer, u"cxButton1"_s, u"ปิดฟอร์ม"_s));
    layout->addWidget(footer);

    ui::onClick(cxButton2, this, &TAddFrm::cxButton2Click);
    ui::onClick(cxButton1, this, &TAddFrm::cxButton1Click);
}

void TAddFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The row is appended on the first show only; a later show would otherwise append a second
    // one.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TAddFrm::FormShow() {
    UserQr.append();
    // The insert itself gives the new account the default password hash.
    UserQr.setNewRowValue(u"user_password"_s, defaultHash_);
    txtCID->setFocus();
}

void TAddFrm::cxButton2Click() {
    // Save acts only while the appended row is still being inserted.
    if (UserQr.state() != db::Dataset::State::Insert) return;
    // Exactly thirteen digits after trimming: "1234567890123" passes, while twelve digits or a
    // number with a dash does not.
    static const QRegularExpression cid13(u"^[0-9]{13}$"_s);
    if (!cid13.match(UserQr.fieldText(u"user_cid"_s).trimmed()).hasMatch()) {
        ui::info(u"กรุณากรอกเลขบัตรประชาชน 13 หลัก (ตัวเลขเท่านั้น)"_s);
        txtCID->setFocus();
        return;
    }
    if (UserQr.fieldText(u"user_name"_s).trimmed().isEmpty()) {
        ui::info(u"กรุณากรอกชื่อ - สกุล"_s);
        txtFullName->setFocus();
        return;
    }
    UserQr.post();  // a refusal of the server leaves the dialog open with the row pending
    // Set only after post returns, so when post throws, reject still cancels the pending row.
    saved_ = true;
    // Closing and opening the dataset again rereads the caller's list, so it shows the stored row.
    UserQr.close();
    UserQr.open();
    accept();
}

void TAddFrm::cxButton1Click() {
    reject();
}

void TAddFrm::reject() {
    // After a save the dataset has been reopened and nothing is pending, so only an unsaved
    // appended row is cancelled.
    if (!saved_ && UserQr.state() == db::Dataset::State::Insert) UserQr.cancel();
    QDialog::reject();
}
