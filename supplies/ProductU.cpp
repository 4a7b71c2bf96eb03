/*
 * Runs the master-data form for product_main_list. DataQr reads each item together with its
 * group's name and posts edits back to product_main_list by product_id. TypeQr lists the groups
 * that feed the group lookup. The detail controls bind to DataQr's current row. FormShow,
 * btnEditClick and btnSaveClick override the base form's steps, and saving posts the row, reloads
 * it and starts the next item.
 */
#include "supplies/ProductU.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

TProductFrm::TProductFrm(QWidget *owner)
    : MasterDataForm(owner, {}), DataQr(slip(), this), TypeQr(slip(), this) {
    setObjectName(u"ProductFrm"_s);
    setWindowTitle(u"ฟอร์มบันทึก รายการวัสดุสำนักงาน"_s);
    resize(744, 494);
    DataQr.setObjectName(u"DataQr"_s);
    // "l" is the alias the select gives product_main_list, so posted edits go to that table and
    // not to the joined group name.
    DataQr.setWriteTable(u"product_main_list"_s, {u"product_id"_s}, u"l"_s);
    // The left join keeps items whose group id has no match; their product_group_name comes back
    // null.
    DataQr.setSql(
        u"select l.*,g.product_group_name \n"
        u"from product_main_list l\n"
        u"LEFT JOIN product_group g ON g.product_group_id=l.product_group_id"_s);
    TypeQr.setObjectName(u"TypeQr"_s);
    TypeQr.setSql(u"select * from product_group"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มบันทึก รายการวัสดุสำนักงาน"_s, this));

    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *grid = new QGridLayout(cxGroupBox1);
    cxDBLookupComboBox1 = new ui::LookupCombo(cxGroupBox1);
    cxDBLookupComboBox1->setObjectName(u"cxDBLookupComboBox1"_s);
    cxDBLookupComboBox1->setMinimumWidth(160);
    // The lookup shows names from TypeQr but stores product_group_id in DataQr.
    cxDBLookupComboBox1->setSource(TypeQr, u"product_group_id"_s, u"product_group_name"_s);
    cxDBLookupComboBox1->bind(DataQr, u"product_group_id"_s);
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    ui::bindText(cxDBTextEdit1, DataQr, u"product_name"_s);
    cxDBTextEdit2 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit2->setObjectName(u"cxDBTextEdit2"_s);
    // At most 20 characters can be typed as the unit.
    cxDBTextEdit2->setMaxLength(20);
    ui::bindText(cxDBTextEdit2, DataQr, u"product_units"_s);
    cxDBComboBox1 = new QComboBox(cxGroupBox1);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    ui::bindCombo(cxDBComboBox1, DataQr, u"product_status"_s, {u"Y"_s, u"N"_s});
    grid->addWidget(new QLabel(u"ประเภทวัสดุ"_s, cxGroupBox1), 0, 0);
    grid->addWidget(new QLabel(u"รายการวัสดุ"_s, cxGroupBox1), 0, 1);
    grid->addWidget(new QLabel(u"หน่วยนับ"_s, cxGroupBox1), 0, 2);
    grid->addWidget(new QLabel(u"สถานะ"_s, cxGroupBox1), 0, 3);
    grid->addWidget(cxDBLookupComboBox1, 1, 0);
    grid->addWidget(cxDBTextEdit1, 1, 1);
    grid->addWidget(cxDBTextEdit2, 1, 2);
    grid->addWidget(cxDBComboBox1, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    cxGrid1 = new ui::DataGrid(DataQr,
                               {ui::GridColumn::text(u"#"_s, u"product_id"_s),
                                ui::GridColumn::text(u"ประเภท"_s, u"product_group_name"_s),
                                ui::GridColumn::text(u"รายการ"_s, u"product_name"_s),
                                ui::GridColumn::text(u"หน่วยนับ"_s, u"product_units"_s),
                                ui::GridColumn::text(u"สถานะ"_s, u"product_status"_s)},
                               this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 170);
    cxGrid1->setColumnWidth(2, 300);
    cxGrid1->setColumnWidth(3, 90);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    makeButtons(bar);
    // Edit sits on the left of the stretch, and Add and Save sit on the right.
    bar->add(btnEdit);
    bar->row()->addStretch();
    bar->add(btnAdd);
    bar->add(btnSave);
    layout->addWidget(bar);

    // Add starts with the group; Edit goes to the name (btnEditClick). No grid-click handler:
    // a click leaves the detail box as it is.
    setList(&DataQr, cxGroupBox1, cxDBLookupComboBox1);
}

// Both datasets are closed and reopened, so the list and the group lookup show the database's
// current rows.
void TProductFrm::FormShow() {
    DataQr.close();
    DataQr.open();
    TypeQr.close();
    TypeQr.open();
}

void TProductFrm::btnEditClick() {
    cxGroupBox1->setEnabled(true);
    cxDBTextEdit1->setFocus();
}

// requestEdit puts the row into edit before post.
void TProductFrm::btnSaveClick() {
    DataQr.requestEdit();
    DataQr.post();
    cxGroupBox1->setEnabled(false);
    // Reloaded so the new item shows its group's name, then straight on to the next item.
    DataQr.close();
    DataQr.open();
    // btnAddClick is the base form's Add, which readies the box for the next item.
    btnAddClick();
}
