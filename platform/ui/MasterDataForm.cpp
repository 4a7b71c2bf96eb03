/*
 * Shared behaviour of the list-and-detail dialogs. A subclass constructor calls setList and then
 * builds the buttons with makeButtons or standardButtonBar, whose clicks run through guarded
 * handlers. The detail box is locked at rest, unlocked by Add or Edit, and locked again by Save,
 * cancel or a grid click. setList must come before the form is shown or clicked, because the
 * handlers use list_ and detail_ unchecked.
 */
#include "platform/ui/MasterDataForm.h"

#include <QGroupBox>
#include <QPushButton>

#include "platform/ui/Bars.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

namespace ui {

MasterDataForm::MasterDataForm(QWidget *owner, Options options) : QDialog(owner), options_(options) {
    resize(900, 620);
}

void MasterDataForm::setList(db::Dataset *list, QGroupBox *detailBox, QWidget *firstEditor) {
    list_ = list;
    detail_ = detailBox;
    firstEditor_ = firstEditor;
    // The box stays locked until Add or Edit unlocks it.
    detail_->setEnabled(false);
}

void MasterDataForm::makeButtons(QWidget *parent) {
    const auto make = [parent](const QString &name, const QString &caption) {
        return button(parent, name, caption);
    };
    btnEdit = make(u"btnEdit"_s, u"แก้ไข"_s);
    btnAdd = make(u"btnAdd"_s, u" เพิ่ม"_s);
    btnSave = make(u"btnSave"_s, u" บันทึก"_s);
    onClick(btnEdit, this, &MasterDataForm::btnEditClick);
    onClick(btnAdd, this, &MasterDataForm::btnAddClick);
    onClick(btnSave, this, &MasterDataForm::btnSaveClick);
}

FooterBar *MasterDataForm::standardButtonBar() {
    auto *bar = new FooterBar(this);
    makeButtons(bar);
    bar->add(btnEdit);
    bar->add(btnAdd);
    bar->add(btnSave);
    bar->row()->addStretch();
    return bar;
}

void MasterDataForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // showEvent comes on each show; shown_ limits FormShow to the first one.
    if (shown_) return;
    shown_ = true;
    // A failure while opening the list is reported, and the dialog stays on screen.
    guarded([this] { FormShow(); });
}

void MasterDataForm::FormShow() {
    if (options_.reopenOnShow) {
        list_->close();
        list_->open();
    } else if (!list_->isActive()) {
        list_->open();
    }
}

void MasterDataForm::btnAddClick() {
    if (options_.appendBeforeEnable) {
        list_->append();
        detail_->setEnabled(true);
    } else {
        detail_->setEnabled(true);
        list_->append();
    }
    if (options_.focusOnAddEdit && firstEditor_) firstEditor_->setFocus();
}

void MasterDataForm::btnEditClick() {
    detail_->setEnabled(true);
    if (options_.focusOnAddEdit && firstEditor_) firstEditor_->setFocus();
}

void MasterDataForm::btnSaveClick() {
    // If post throws, the next line is skipped, so the box stays unlocked with the typing still in
    // it.
    if (options_.editingRequestOnSave) list_->requestEdit();
    list_->post();
    detail_->setEnabled(false);
}

void MasterDataForm::cancelClick() {
    list_->cancel();
    detail_->setEnabled(false);
}

void MasterDataForm::cxGrid1DBTableView1CellClick() {
    detail_->setEnabled(false);
}

void MasterDataForm::reject() {
    // An unchanged pending row is dropped with the form, as before.
    const bool changed = list_ && list_->isPending() && list_->isModified();
    // Saved as the form's own Save does; after a refusal the typing stays on screen to be mended.
    const auto save = [this] {
        btnSaveClick();
        // Saving counts as done once the row is no longer both pending and modified. If
        // btnSaveClick throws, mayLeaveUnsaved's guard catches it and the form stays open.
        return !(list_->isPending() && list_->isModified());
    };
    // The dialog closes only when nothing changed, the save succeeded, or the user discarded the
    // change.
    if (mayLeaveUnsaved(changed, save, [this] { list_->cancel(); })) QDialog::reject();
}

}  // namespace ui
