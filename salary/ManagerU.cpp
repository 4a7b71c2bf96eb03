/*
 * Builds the form that edits rows of h_slip_sign through DataQr. Editors, the picture box and the
 * grid are all bound to that one dataset, so moving the grid's current row changes what the
 * editors show. The footer buttons reach the shared MasterDataForm handlers through btnEdit,
 * btnAdd and btnSave, and Add, Save and Cancel lock or unlock the editing group around append,
 * post and cancel. The name and position editors are also capped to the column widths a published
 * slip allows.
 */
#include "salary/ManagerU.h"

#include <QComboBox>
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
#include "platform/ui/Widgets.h"
#include "salary/core/SlipImport.h"

using namespace Qt::StringLiterals;

// DataQr runs on the slip() connection, reads the whole table and writes back to h_slip_sign keyed
// by id.
TManagerFrm::TManagerFrm(QWidget *owner) : MasterDataForm(owner, {}), DataQr(slip(), this) {
    setObjectName(u"ManagerFrm"_s);
    setWindowTitle(u"ลายมือชื่อผู้มีอำนาจจ่ายเงิน"_s);
    resize(760, 640);
    DataQr.setObjectName(u"DataQr"_s);
    DataQr.setWriteTable(u"h_slip_sign"_s, u"id"_s);
    DataQr.setSql(u"select * from h_slip_sign"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(QString(), this));

    cxGroupBox1 = new QGroupBox(u"ข้อมูล"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *box = new QVBoxLayout(cxGroupBox1);
    // Puts a label above each editor in the group's single vertical column.
    const auto caption = [this, box](const QString &text, QWidget *editor) {
        box->addWidget(new QLabel(text, cxGroupBox1));
        box->addWidget(editor);
    };
    cxDBTextEdit1 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit1->setObjectName(u"cxDBTextEdit1"_s);
    ui::bindText(cxDBTextEdit1, DataQr, u"full_name"_s);
    caption(u"ชื่อ - สกุล"_s, cxDBTextEdit1);
    cxDBTextEdit2 = new QLineEdit(cxGroupBox1);
    cxDBTextEdit2->setObjectName(u"cxDBTextEdit2"_s);
    ui::bindText(cxDBTextEdit2, DataQr, u"position_name"_s);
    caption(u"ตำแหน่งงาน"_s, cxDBTextEdit2);
    cxDBImage1 = new ui::PictureBox(cxGroupBox1);
    cxDBImage1->setObjectName(u"cxDBImage1"_s);
    // The picture is shown in the same frame size as on the printed slip.
    cxDBImage1->setImageSize(QSize(kSignatureWidth, kSignatureHeight));
    ui::bindPicture(cxDBImage1, DataQr, u"sign_img"_s);
    box->addWidget(new QLabel(u"ลายเซ็น (.PNG)"_s, cxGroupBox1));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(cxDBImage1);
    pictureRow->addStretch();
    box->addLayout(pictureRow);
    cxDBComboBox1 = new QComboBox(cxGroupBox1);
    cxDBComboBox1->setObjectName(u"cxDBComboBox1"_s);
    // The combo stores only the two codes Y and N in use_status.
    ui::bindCombo(cxDBComboBox1, DataQr, u"use_status"_s, {u"Y"_s, u"N"_s});
    cxDBComboBox1->setMaximumWidth(120);
    caption(u"สถานะ"_s, cxDBComboBox1);

    auto *listBox = new QGroupBox(u"รายละเอียด"_s, this);
    listBox->setObjectName(u"cxGroupBox2"_s);
    auto *listLayout = new QVBoxLayout(listBox);
    cxGrid1 = new ui::DataGrid(
        DataQr,
        {ui::GridColumn::text(u"id"_s, u"id"_s), ui::GridColumn::text(u"full_name"_s, u"full_name"_s),
         ui::GridColumn::text(u"position_name"_s, u"position_name"_s),
         ui::GridColumn::text(u"use_status"_s, u"use_status"_s),
         ui::GridColumn::text(u"d_update"_s, u"d_update"_s)},
        listBox);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    // Widths are set for column 1 (full_name) and column 2 (position_name); the others keep their
    // default width.
    cxGrid1->setColumnWidth(1, 240);
    cxGrid1->setColumnWidth(2, 200);
    listLayout->addWidget(cxGrid1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(cxGroupBox1);
    body->addWidget(listBox, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u"แก้ไขข้อมูล"_s));
    cxButton3 = bar->add(ui::button(bar, u"cxButton3"_s, u" เพิ่ม"_s));
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"ยกเลิก"_s));
    cxButton4 = bar->add(ui::button(bar, u"cxButton4"_s, u" บันทึก"_s));
    bar->row()->addStretch();
    layout->addWidget(bar);
    // The shared handlers know the buttons by their usual names.
    btnEdit = cxButton1;
    btnAdd = cxButton3;
    btnSave = cxButton4;
    ui::onClick(cxButton1, this, &TManagerFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TManagerFrm::cxButton2Click);
    ui::onClick(cxButton3, this, &TManagerFrm::cxButton3Click);
    ui::onClick(cxButton4, this, &TManagerFrm::cxButton4Click);

    // Publication copies the name and position into narrower columns than this table's: no more
    // can be typed than a slip holds. Set after the bindings fit the editors to this table.
    const QHash<QString, int> published = salary::publishedWidths(slip());
    const auto fitPublished = [this, published] {
        for (const auto &[edit, column] :
             {std::pair{cxDBTextEdit1, u"h_name"_s}, {cxDBTextEdit2, u"h_position"_s}}) {
            const int width = published.value(column);
            // Only narrows: with width 40 and an editor allowing 100, the cap becomes 40, while an
            // editor already at 30 stays at 30.
            if (width > 0 && edit->maxLength() > width) edit->setMaxLength(width);
        }
    };
    // All three signals are connected after the bindText calls, and Qt runs the slots of one
    // signal in connection order, so this cap comes last each time the row set, the current row or
    // a row changes.
    connect(&DataQr, &db::Dataset::reset, this, fitPublished);
    connect(&DataQr, &db::Dataset::currentChanged, this, fitPublished);
    connect(&DataQr, &db::Dataset::rowChanged, this, fitPublished);

    setList(&DataQr, cxGroupBox1, cxDBTextEdit1);
    connect(cxGrid1, &ui::DataGrid::cellClicked, this, [this] { cxGrid1DBTableView1CellClick(); });
    // Opened last, once every binding and connection is in place, so the first load reaches all of
    // them.
    DataQr.open();
}

// The group is unlocked and the name field focused before append, so typing starts on the new row
// at once.
void TManagerFrm::btnAddClick() {
    cxGroupBox1->setEnabled(true);
    cxDBTextEdit1->setFocus();
    DataQr.append();
}

// The group is locked before the write. requestEdit comes before post, so the current row is
// written through the editing path whether or not it was already being edited.
void TManagerFrm::btnSaveClick() {
    cxGroupBox1->setEnabled(false);
    DataQr.requestEdit();
    DataQr.post();
}

// Cancel drops whatever is pending on DataQr and locks the editors again.
void TManagerFrm::cxButton2Click() {
    cxGroupBox1->setEnabled(false);
    DataQr.cancel();
}
