/*
 * Builds the work-group register. A grid of organizations on the left drives a grid of their work
 * groups on the right, and two line edits are bound to the current work group. OrgQr is only read.
 * SubQr writes organize_sub_list by org_sub_id and is linked to OrgQr on org_id, so it follows the
 * current organization. The button bar stays disabled until an organization is clicked. Each click
 * closes the edit box again, and Add or Edit opens it for typing.
 */
#include "registry/DepartU.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "registry/core/Users.h"

using namespace Qt::StringLiterals;

// Both datasets are built on slip() in the initializer list, so they already exist when setSql and
// linkTo use them below.
TDepartFrm::TDepartFrm(QWidget *owner) : MasterDataForm(owner, {}), OrgQr(slip(), this), SubQr(slip(), this) {
    setObjectName(u"DepartFrm"_s);
    setWindowTitle(u"ฟอร์มบันทึก กลุ่มงาน"_s);
    resize(1100, 640);
    OrgQr.setObjectName(u"OrgQr"_s);
    OrgQr.setSql(u"select * from organize_list"_s);
    SubQr.setObjectName(u"SubQr"_s);
    SubQr.setWriteTable(u"organize_sub_list"_s, u"org_sub_id"_s);
    SubQr.setSql(registry::workGroupsOfSql());
    // The work groups shown follow the current organization row, with org_id as the column on both
    // sides.
    SubQr.linkTo(&OrgQr, u"org_id"_s, u"org_id"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มบันทึก กลุ่มงาน"_s, this));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    auto *left = new QGroupBox(u"ข้อมูลองค์กร"_s, this);
    auto *leftLayout = new QVBoxLayout(left);
    cxGrid1 = new ui::DataGrid(OrgQr,
                               {ui::GridColumn::text(u"ชื่อย่อ"_s, u"org_sort_name"_s),
                                ui::GridColumn::text(u"ชื่อองค์กร"_s, u"org_full_name"_s)},
                               left);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 110);
    leftLayout->addWidget(cxGrid1);
    body->addWidget(left, 2);

    auto *right = new QGroupBox(u"รายละเอียด"_s, this);
    auto *rightLayout = new QVBoxLayout(right);
    cxGroupBox3 = new QGroupBox(u"ข้อมูล"_s, right);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    auto *grid = new QGridLayout(cxGroupBox3);
    // The two red labels hold a prompt until a click on an organization replaces them with its
    // short and full names.
    txtText1 = new QLabel(u"กรุณาเลือก"_s, cxGroupBox3);
    txtText1->setObjectName(u"txtText1"_s);
    txtText2 = new QLabel(u"องค์กรก่อน !!!"_s, cxGroupBox3);
    txtText2->setObjectName(u"txtText2"_s);
    for (QLabel *l : {txtText1, txtText2}) l->setStyleSheet(u"color: red;"_s);
    txtText2->setWordWrap(true);
    cxDBTextEdit3 = new QLineEdit(cxGroupBox3);
    cxDBTextEdit3->setObjectName(u"cxDBTextEdit3"_s);
    cxDBTextEdit4 = new QLineEdit(cxGroupBox3);
    cxDBTextEdit4->setObjectName(u"cxDBTextEdit4"_s);
    grid->addWidget(new QLabel(u"หน่วยงาน"_s, cxGroupBox3), 0, 0);
    grid->addWidget(txtText1, 0, 1);
    grid->addWidget(txtText2, 0, 2);
    grid->addWidget(new QLabel(u"กลุ่มงาน"_s, cxGroupBox3), 1, 0);
    grid->addWidget(cxDBTextEdit3, 1, 1);
    grid->addWidget(cxDBTextEdit4, 1, 2);
    grid->setColumnStretch(2, 1);
    ui::bindText(cxDBTextEdit3, SubQr, u"org_sub_sort_name"_s);
    ui::bindText(cxDBTextEdit4, SubQr, u"org_sub_full_name"_s);
    rightLayout->addWidget(cxGroupBox3);
    cxGrid2 = new ui::DataGrid(SubQr,
                               {ui::GridColumn::text(u"รหัส"_s, u"org_sub_id"_s),
                                ui::GridColumn::text(u"ชื่อย่อ"_s, u"org_sub_sort_name"_s),
                                ui::GridColumn::text(u"ชื่อกลุ่มงาน"_s, u"org_sub_full_name"_s)},
                               right);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    cxGrid2->setColumnWidth(0, 60);
    cxGrid2->setColumnWidth(1, 110);
    rightLayout->addWidget(cxGrid2, 1);
    body->addWidget(right, 3);
    layout->addLayout(body, 1);

    // Kept disabled until the first click on an organization, so no button on the bar acts before
    // one is chosen.
    bottomBar = standardButtonBar();
    bottomBar->setObjectName(u"dxBarDockControl1"_s);
    bottomBar->setEnabled(false);
    layout->addWidget(bottomBar);

    setList(&SubQr, cxGroupBox3, cxDBTextEdit3);
    // Every click counts, also on the row that is already current.
    connect(cxGrid1, &QAbstractItemView::clicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellClick(); }); });
}

// Closing before opening rereads both lists on every show. OrgQr is opened before SubQr, the
// dataset linked to it.
void TDepartFrm::FormShow() {
    OrgQr.close();
    OrgQr.open();
    SubQr.close();
    SubQr.open();
}

// Shows the clicked organization's short and full names, closes the edit box until Add or Edit
// opens it, and enables the button bar.
void TDepartFrm::cxGrid1DBTableView1CellClick() {
    txtText1->setText(OrgQr.fieldText(u"org_sort_name"_s));
    txtText2->setText(OrgQr.fieldText(u"org_full_name"_s));
    cxGroupBox3->setEnabled(false);
    bottomBar->setEnabled(true);
}

// Opens the box, appends a row to SubQr and puts the focus on the short-name edit.
void TDepartFrm::btnAddClick() {
    cxGroupBox3->setEnabled(true);
    SubQr.append();  // the new group takes the current organization's org_id through the link
    cxDBTextEdit3->setFocus();
}

// No explicit edit() is called here. The box opens on SubQr's current row, and the focus goes to
// the full-name edit.
void TDepartFrm::btnEditClick() {
    cxGroupBox3->setEnabled(true);
    cxDBTextEdit4->setFocus();
}
