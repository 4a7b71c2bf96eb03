/*
 * Builds the organization register: one dataset over organize_list, written back by org_id, shown
 * in a grid and in two bound line edits. The grid, the edits and the standard button bar all act
 * on DataQr, which is handed to the base form together with cxGroupBox1 and cxDBTextEdit1.
 */
#include "registry/OrganizeU.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"

using namespace Qt::StringLiterals;

TOrganizeFrm::TOrganizeFrm(QWidget *owner) : MasterDataForm(owner, {}), DataQr(slip(), this) {
    setObjectName(u"OrganizeFrm"_s);
    setWindowTitle(u"ฟอร์มบันทึก องค์กร"_s);
    DataQr.setObjectName(u"DataQr"_s);
    // org_id is the write key, so the grid's # column shows the key by which each row is written.
    DataQr.setWriteTable(u"organize_list"_s, u"org_id"_s);
    DataQr.setSql(u"select * from organize_list"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มบันทึก องค์กร"_s, this));

    cxGroupBox1 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *form = new QFormLayout(cxGroupBox1);
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    cxDBTextEdit2 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit2->setObjectName(u"cxDBTextEdit2"_s);
    form->addRow(u"ชื่อองค์กร"_s, cxDBTextEdit1);
    form->addRow(u"ชื่อย่อ"_s, cxDBTextEdit2);
    ui::bindText(cxDBTextEdit1, DataQr, u"org_full_name"_s);
    ui::bindText(cxDBTextEdit2, DataQr, u"org_sort_name"_s);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    cxGrid1 = new ui::DataGrid(
        DataQr,
        {ui::GridColumn::text(u"#"_s, u"org_id"_s), ui::GridColumn::text(u"ชื่อองค์กร"_s, u"org_full_name"_s),
         ui::GridColumn::text(u"ชื่อย่อ"_s, u"org_sort_name"_s)},
        this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 60);
    cxGrid1->setColumnWidth(1, 480);
    body->addWidget(cxGrid1, 1);
    layout->addLayout(body, 1);

    layout->addWidget(standardButtonBar());

    setList(&DataQr, cxGroupBox1, cxDBTextEdit1);
    // This click is not wrapped in ui::guarded. cxGrid1DBTableView1CellClick is not declared in
    // TOrganizeFrm, so the call resolves to the base form's member.
    connect(cxGrid1, &ui::DataGrid::cellClicked, this, [this] { cxGrid1DBTableView1CellClick(); });
}
