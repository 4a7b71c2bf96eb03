/*
 * Builds the master-data form for the product_group table. DataQr reads every row and posts edits
 * back to product_group by product_group_id. A detail box binds a name edit and a status combo to
 * DataQr's current row, and a grid lists the same rows. The dataset, the detail box and the name
 * edit are handed to the base form through setList, and each grid cell click is passed on to
 * cxGrid1DBTableView1CellClick.
 */
#include "supplies/ProductGrU.h"

#include <QComboBox>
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

TProductGrFrm::TProductGrFrm(QWidget *owner) : MasterDataForm(owner, {}), DataQr(slip(), this) {
    setObjectName(u"ProductGrFrm"_s);
    setWindowTitle(u"ฟอร์มบันทึก ประเภทวัสดุสำนักงาน"_s);
    resize(453, 485);
    DataQr.setObjectName(u"DataQr"_s);
    // Posted edits go to product_group keyed on product_group_id, and the key column comes back
    // through select *.
    DataQr.setWriteTable(u"product_group"_s, u"product_group_id"_s);
    DataQr.setSql(u"select * from product_group"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มบันทึก ประเภทวัสดุสำนักงาน"_s, this));

    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *box = new QVBoxLayout(cxGroupBox1);
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    cxDBComboBox1 = new QComboBox(cxGroupBox1);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    cxDBComboBox1->setMinimumWidth(90);
    box->addWidget(new QLabel(u"ชื่อประเภทวัสดุสำนักงาน"_s, cxGroupBox1));
    box->addWidget(cxDBTextEdit1);
    box->addWidget(new QLabel(u"สถานะ"_s, cxGroupBox1));
    box->addWidget(cxDBComboBox1, 0, Qt::AlignLeft);
    ui::bindText(cxDBTextEdit1, DataQr, u"product_group_name"_s);
    // The list passes the two status codes the combo offers for product_group_status, "Y" and "N".
    ui::bindCombo(cxDBComboBox1, DataQr, u"product_group_status"_s, {u"Y"_s, u"N"_s});

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    cxGrid1 = new ui::DataGrid(DataQr,
                               {ui::GridColumn::text(u"#"_s, u"product_group_id"_s),
                                ui::GridColumn::text(u"ประเภท"_s, u"product_group_name"_s),
                                ui::GridColumn::text(u"สถานะ"_s, u"product_group_status"_s)},
                               this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    // Only the id and name columns get fixed widths; the status column keeps the grid's default
    // width.
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 290);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    layout->addWidget(standardButtonBar());

    // Called only once the dataset, detail box and name edit all exist, since each is passed in.
    setList(&DataQr, cxGroupBox1, cxDBTextEdit1);
    // The lambda drops the signal's arguments, so the handler is called with none.
    connect(cxGrid1, &ui::DataGrid::cellClicked, this, [this] { cxGrid1DBTableView1CellClick(); });
}
