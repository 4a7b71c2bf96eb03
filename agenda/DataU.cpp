/*
 * Lists and edits the mn_group_province rows through MasterDataForm, which supplies Add, Edit,
 * Save and the edit flow around ListQr. Both grids show the same rows: the left one shows id, name
 * and a status icon, and the right one shows office, phones and the update column. The form
 * between them edits the current row, picture included. The search button swaps the list's SQL for
 * one built from txtSearch and reopens it.
 */
#include "agenda/DataU.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "agenda/core/AgendaSql.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

TDataFrm::TDataFrm(QWidget *owner)
    : MasterDataForm(owner,
                     {.appendBeforeEnable = true, .editingRequestOnSave = false, .reopenOnShow = false}),
      ListQr(slip(), this) {
    setObjectName(u"DataFrm"_s);
    setWindowTitle(u"ข้อมูลผู้บริหารและข้อมูลที่สำคัญของจังหวัด"_s);
    resize(1150, 720);
    ListQr.setObjectName(u"ListQr"_s);
    ListQr.setWriteTable(u"mn_group_province"_s, u"m_id"_s);
    ListQr.setSql(u"select * from mn_group_province"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ข้อมูลผู้บริหารและข้อมูลที่สำคัญของจังหวัด"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    auto *left = new QGroupBox(u"ข้อมูล"_s, this);
    auto *leftLayout = new QVBoxLayout(left);
    std::tie(txtSearch, cxButton1) = ui::searchBar(left, leftLayout, u"ชื่อ - สกุล  ตำแหน่ง"_s, u"ค้นหา"_s);
    cxGrid1 = new ui::DataGrid(
        ListQr,
        {ui::GridColumn::text(u"รหัส"_s, u"m_id"_s), ui::GridColumn::text(u"ชื่อ - สกุล"_s, u"m_fullname"_s),
         ui::GridColumn::icon(u"สถานะ"_s, u"m_status"_s,
                              {{u"Yes"_s, ui::icons::yes()}, {u"No"_s, ui::icons::no()}})},
        left);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 220);
    leftLayout->addWidget(cxGrid1, 1);
    body->addWidget(left, 2);

    auto *right = new QVBoxLayout;
    cxGroupBox2 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *boxLayout = new QHBoxLayout(cxGroupBox2);
    auto *form = new QFormLayout;
    const auto text = [this](const QString &name, const QString &field) {
        auto *e = new QLineEdit(cxGroupBox2);
        e->setObjectName(name);
        ui::bindText(e, ListQr, field);
        return e;
    };
    txtOffice = text(u"txtOffice"_s, u"m_office"_s);
    txtFullname = text(u"txtFullname"_s, u"m_fullname"_s);
    txtPosition = text(u"txtPosition"_s, u"m_position"_s);
    txtPhone1 = text(u"txtPhone1"_s, u"m_tel1"_s);
    txtPhone2 = text(u"txtPhone2"_s, u"m_tel2"_s);
    cxDBComboBox1 = new QComboBox(cxGroupBox2);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    ui::bindCombo(cxDBComboBox1, ListQr, u"m_status"_s, {u"Yes"_s, u"No"_s});
    form->addRow(u"หน่วยงาน"_s, txtOffice);
    form->addRow(u"ชื่อ - สกุล"_s, txtFullname);
    form->addRow(u"ตำแหน่ง"_s, txtPosition);
    form->addRow(u"เบอร์โทร 1"_s, txtPhone1);
    form->addRow(u"เบอร์โทร 2"_s, txtPhone2);
    form->addRow(u"เผยแพร่"_s, cxDBComboBox1);
    boxLayout->addLayout(form, 1);
    txtPicture = new ui::PictureBox(cxGroupBox2);
    txtPicture->setObjectName(u"txtPicture"_s);
    // Unscaled, the picture keeps its own size in a box of at least 170 by 200.
    txtPicture->setScaled(false);
    txtPicture->setMinimumSize(170, 200);
    ui::bindPicture(txtPicture, ListQr, u"m_picture"_s);
    boxLayout->addWidget(txtPicture);
    right->addWidget(cxGroupBox2);
    cxGrid2 = new ui::DataGrid(
        ListQr,
        {ui::GridColumn::text(u"m_office"_s, u"m_office"_s),
         ui::GridColumn::text(u"m_fullname"_s, u"m_fullname"_s),
         ui::GridColumn::text(u"m_position"_s, u"m_position"_s),
         ui::GridColumn::text(u"m_tel1"_s, u"m_tel1"_s), ui::GridColumn::text(u"m_tel2"_s, u"m_tel2"_s),
         ui::GridColumn::text(u"m_update"_s, u"m_update"_s)},
        this);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    right->addWidget(cxGrid2, 1);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    makeButtons(bar);
    const auto button = [bar](const QString &name, const QString &caption) {
        return ui::button(bar, name, caption);
    };
    cxButton2 = button(u"cxButton2"_s, u" ลบ"_s);
    // The delete button is created disabled and gets no click handler here.
    cxButton2->setEnabled(false);
    cxButton3 = button(u"cxButton3"_s, u"ยกเลิก"_s);
    cxButton4 = button(u"cxButton4"_s, u" ปิด"_s);
    // btnAdd, btnEdit and btnSave come from makeButtons, which must run before this loop places
    // them.
    for (QPushButton *b : {cxButton2, btnAdd, btnEdit, cxButton3, btnSave, cxButton4}) bar->add(b);
    bar->row()->addStretch();
    layout->addWidget(bar);

    // setList hands MasterDataForm the list, the box to enable and txtOffice.
    setList(&ListQr, cxGroupBox2, txtOffice);
    ui::onClick(cxButton1, this, &TDataFrm::cxButton1Click);
    // Cancel goes to the base class's cancelClick through the cast.
    ui::onClick(cxButton3, static_cast<MasterDataForm *>(this), &MasterDataForm::cancelClick);
    ui::onClick(cxButton4, this, &TDataFrm::cxButton4Click);
    ListQr.open();
    // The list was just opened, so FormCreate opens it only if that open left it inactive.
    FormCreate();
}

void TDataFrm::FormCreate() {
    if (!ListQr.isActive()) ListQr.open();
}

void TDataFrm::cxButton4Click() {
    close();
}

void TDataFrm::cxButton1Click() {
    // The list is closed first so the new SQL applies on open. An empty search text still goes to
    // directorySearchSql.
    ListQr.close();
    ListQr.setSql(agenda::directorySearchSql(slip(), txtSearch->text()));
    ListQr.open();
}
