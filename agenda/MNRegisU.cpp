/*
 * Keeps the register of executives in mn_items, whose m_status and m_position_sub values the
 * agenda queries filter on. DataQr is the edited list, and NumbQr is the rank list behind the
 * lookup combo. The form above and the in-cell editable grid below both edit DataQr's current row.
 * Add and Edit come from MasterDataForm. Save is handled here: it posts and then starts the next
 * new row straight away.
 */
#include "agenda/MNRegisU.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

TMNRegisFrm::TMNRegisFrm(QWidget *owner)
    : MasterDataForm(owner,
                     {.appendBeforeEnable = true, .editingRequestOnSave = false, .reopenOnShow = false}),
      DataQr(slip(), this),
      NumbQr(slip(), this) {
    setObjectName(u"MNRegisFrm"_s);
    setWindowTitle(u"ทะเบียนผู้บริหาร"_s);
    resize(1000, 680);
    DataQr.setObjectName(u"DataQr"_s);
    DataQr.setWriteTable(u"mn_items"_s, u"m_id"_s);
    DataQr.setSql(u"SELECT * FROM mn_items"_s);
    NumbQr.setObjectName(u"NumbQr"_s);
    // NumbQr holds the rank names for the lookup and is only read.
    NumbQr.setSql(u"select * from mn_numb"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ทะเบียนผู้บริหาร"_s, this));

    cxGroupBox1 = new QGroupBox(u"ข้อมูลบันทึก"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *boxLayout = new QHBoxLayout(cxGroupBox1);
    auto *form = new QFormLayout;
    const auto text = [this](const QString &name, const QString &field) {
        auto *e = new QLineEdit(cxGroupBox1);
        e->setObjectName(name);
        ui::bindText(e, DataQr, field);
        return e;
    };
    cxDBTextEdit1 = text(u"cxDBTextEdit1"_s, u"m_fullname"_s);
    cxDBTextEdit2 = text(u"cxDBTextEdit2"_s, u"m_position"_s);
    cxDBTextEdit3 = text(u"cxDBTextEdit3"_s, u"m_position_full"_s);
    cxDBLookupComboBox1 = new ui::LookupCombo(cxGroupBox1);
    cxDBLookupComboBox1->setObjectName(u"cxDBLookupComboBox1"_s);
    // The lookup stores m_numb in DataQr and shows m_numb_name from NumbQr.
    cxDBLookupComboBox1->setSource(NumbQr, u"m_numb"_s, u"m_numb_name"_s);
    cxDBLookupComboBox1->bind(DataQr, u"m_numb"_s);
    cxDBComboBox2 = new QComboBox(cxGroupBox1);
    cxDBComboBox2->setObjectName(u"cxDBComboBox2"_s);
    // Report1 and Report2 are the two groups that agendaSql chooses between; Report2 is picked
    // when directorsOnly is set.
    ui::bindCombo(cxDBComboBox2, DataQr, u"m_position_sub"_s, {u"Report1"_s, u"Report2"_s});
    cxDBComboBox1 = new QComboBox(cxGroupBox1);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    // Only Y rows appear in the activity form, whose executive query keeps m_status='Y'.
    ui::bindCombo(cxDBComboBox1, DataQr, u"m_status"_s, {u"Y"_s, u"N"_s});
    form->addRow(u"ชื่อ - สกุล "_s, cxDBTextEdit1);
    form->addRow(u"ชื่อย่อตำแหน่ง"_s, cxDBTextEdit2);
    form->addRow(u"ชื่อตำแหน่ง"_s, cxDBTextEdit3);
    form->addRow(u"อันดับ"_s, cxDBLookupComboBox1);
    form->addRow(u"กลุ่มรายงาน"_s, cxDBComboBox2);
    form->addRow(u"สถานะ"_s, cxDBComboBox1);
    boxLayout->addLayout(form, 1);
    cxDBImage1 = new ui::PictureBox(cxGroupBox1);
    cxDBImage1->setObjectName(u"cxDBImage1"_s);
    cxDBImage1->setFixedSize(170, 200);
    ui::bindPicture(cxDBImage1, DataQr, u"m_picture"_s);
    boxLayout->addWidget(cxDBImage1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    auto editable = [](ui::GridColumn c) {
        c.editable = true;
        return c;
    };
    // Every column except the id and the status icon can be edited in the cell, straight into
    // DataQr.
    cxGrid1 =
        new ui::DataGrid(DataQr,
                         {ui::GridColumn::text(u"รหัส"_s, u"m_id"_s),
                          editable(ui::GridColumn::text(u"ชื่อ - สกุล"_s, u"m_fullname"_s)),
                          editable(ui::GridColumn::text(u"ชื่อย่อตำแหน่ง"_s, u"m_position"_s)),
                          editable(ui::GridColumn::text(u"อันดับ"_s, u"m_numb"_s)),
                          editable(ui::GridColumn::text(u"ชื่อตำแหน่ง"_s, u"m_position_full"_s)),
                          ui::GridColumn::icon(u"สถานะ"_s, u"m_status"_s,
                                               {{u"Y"_s, ui::icons::yes()}, {u"N"_s, ui::icons::no()}})},
                         this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setCellEditing(true);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 220);
    cxGrid1->setColumnWidth(2, 140);
    cxGrid1->setColumnWidth(3, 60);
    cxGrid1->setColumnWidth(4, 260);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    makeButtons(bar);
    cxButton2 = ui::button(bar, u"cxButton2"_s, u"ยกเลิก"_s);
    bar->add(btnAdd);
    bar->add(btnEdit);
    bar->add(cxButton2);
    bar->add(btnSave);
    bar->row()->addStretch();
    layout->addWidget(bar);

    setList(&DataQr, cxGroupBox1, cxDBTextEdit1);
    ui::onClick(cxButton2, static_cast<MasterDataForm *>(this), &MasterDataForm::cancelClick);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this, [this] { cxGrid1DBTableView1CellClick(); });
    // Both lists are open from the form's creation.
    DataQr.open();
    NumbQr.open();
}

void TMNRegisFrm::btnSaveClick() {
    // The new row that the previous save started is stored only once something was typed into it.
    if (DataQr.state() != db::Dataset::State::Insert || DataQr.isModified()) DataQr.post();
    ui::info(u"บันทึกสำเร็จ"_s);
    // btnAddClick starts the next row. The success message shows even when an untouched new row
    // was skipped.
    btnAddClick();
}
