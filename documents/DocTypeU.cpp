/*
 * Builds the dialog that keeps the document types and the years a document of each type is stored.
 * One dataset, TypeQr, reads every doc_type row and writes back to doc_type by doc_type_id. The
 * name field, the years spin box and the grid all show that same dataset, so a row picked in the
 * grid is the row the fields edit. The add, edit, cancel and save buttons call the MasterDataForm
 * handlers rather than handlers of this class. FormShow runs the base show first and only then
 * disables the detail group.
 */
#include "documents/DocTypeU.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

namespace {
// "Permanent" documents are kept as a type with a very long period; the date arithmetic of the
// server stays inside its calendar (year 9999) with this.
constexpr int kMaxYears = 999;
}  // namespace

// The two options go to the base form. TypeQr is built in the initializer list from slip(), and
// the body then gives it its write table and its SQL.
TDocTypeFrm::TDocTypeFrm(QWidget *owner)
    : MasterDataForm(owner, {.focusOnAddEdit = false, .editingRequestOnSave = false}), TypeQr(slip(), this) {
    setObjectName(u"DocTypeFrm"_s);
    setWindowTitle(u"ประเภทการจัดเก็บเอกสาร"_s);
    resize(760, 560);
    TypeQr.setObjectName(u"TypeQr"_s);
    TypeQr.setWriteTable(u"doc_type"_s, u"doc_type_id"_s);
    TypeQr.setSql(u"SELECT * FROM doc_type"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ประเภทการจัดเก็บเอกสาร"_s, this));

    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *form = new QFormLayout(cxGroupBox1);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    ui::bindText(cxDBTextEdit1, TypeQr, u"doc_type_name"_s);
    cxDBSpinEdit1 = new QSpinBox(cxGroupBox1);
    cxDBSpinEdit1->setObjectName(u"cxDBSpinEdit1"_s);
    // Zero years is accepted. The upper bound is the only check on the period here, since the
    // value goes unchanged into the doc_type_limit column that the disposal date is computed from.
    cxDBSpinEdit1->setRange(0, kMaxYears);
    cxDBSpinEdit1->setMaximumWidth(120);
    ui::bindSpin(cxDBSpinEdit1, TypeQr, u"doc_type_limit"_s);
    form->addRow(u"ประเภท"_s, cxDBTextEdit1);
    form->addRow(u"ปีที่จัดเก็บ"_s, cxDBSpinEdit1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    cxGrid1 = new ui::DataGrid(TypeQr,
                               {ui::GridColumn::text(u"รหัส"_s, u"doc_type_id"_s),
                                ui::GridColumn::text(u"ชื่อประเภท"_s, u"doc_type_name"_s),
                                ui::GridColumn::text(u"จัดเก็บ (ปี)"_s, u"doc_type_limit"_s)},
                               this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    // Only the key and name columns get fixed widths; the years column takes its default width.
    cxGrid1->setColumnWidth(0, 60);
    cxGrid1->setColumnWidth(1, 420);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    // Each chained assignment stores the button both in the base form's pointer and in this form's
    // own member. Cancel has no base pointer here.
    btnAdd = btn_add = bar->add(ui::button(bar, u"btn_add"_s, u"เพิ่ม"_s));
    btnEdit = btn_edit = bar->add(ui::button(bar, u"btn_edit"_s, u"แก้ไข"_s));
    btn_cancel = bar->add(ui::button(bar, u"btn_cancel"_s, u"ยกเลิก"_s));
    btnSave = btn_save = bar->add(ui::button(bar, u"btn_save"_s, u"บันทึก"_s));
    bar->row()->addStretch();
    layout->addWidget(bar);

    // Hands the dataset, the detail group and the first field to the base form.
    setList(&TypeQr, cxGroupBox1, cxDBTextEdit1);
    // The cast gives onClick an object of the same class as the base-class member pointer it
    // calls.
    ui::onClick(btn_add, static_cast<MasterDataForm *>(this), &MasterDataForm::btnAddClick);
    ui::onClick(btn_edit, static_cast<MasterDataForm *>(this), &MasterDataForm::btnEditClick);
    ui::onClick(btn_cancel, static_cast<MasterDataForm *>(this), &MasterDataForm::cancelClick);
    ui::onClick(btn_save, static_cast<MasterDataForm *>(this), &MasterDataForm::btnSaveClick);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this, [this] { cxGrid1DBTableView1CellClick(); });
}

void TDocTypeFrm::FormShow() {
    MasterDataForm::FormShow();
    // This runs after the base show, so the group stays disabled whatever the base show set.
    cxGroupBox1->setEnabled(false);
}
