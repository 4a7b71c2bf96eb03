/*
 * A dialog for checking provincial projects against the five-year list. The left grid shows
 * ProjectQr, either a year's projects or a search result. A change of current row fills the detail
 * boxes through showProject, which also records asShown_, the state the save compares against. The
 * right side searches tmp_project_2565 by three words into ListQr, which can be edited in place in
 * cxGrid2. A save passes the boxes to projects::saveCheck, then reopens the project list and,
 * depending on the two check boxes, posts the five-year row and runs addNewProjects. The province,
 * district and sub-district look-ups form a chain: each list is reopened with the keys of the
 * boxes above it.
 */
#include "projects/SearchProjU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "projects/core/AddressSql.h"
#include "projects/core/Checks.h"
#include "projects/core/ProjectsSql.h"
#include "projects/core/SearchProjSql.h"

using namespace Qt::StringLiterals;

namespace {
// Messages of the save and the deletion; kGone takes the project id as %1.
const QString kNoProject = u"กรุณาเลือกโครงการที่ต้องการบันทึกก่อนครับ !!!"_s;
const QString kNoProvince = u"กรุณาระบุจังหวัดด้วยครับ !!!"_s;
const QString kNoMainId = u"กรุณาระบุ Main_id ด้วยครับ !!!"_s;
const QString kNoStatus = u"กรุณาระบุสถานะโครงการด้วยครับ !!!"_s;
const QString kUnknownStatus = u"กรุณาเลือกสถานะโครงการ YES หรือ NO ครับ !!!"_s;
const QString kWrongPlace = u"อำเภอหรือตำบลที่เลือกไม่อยู่ในจังหวัดนี้ กรุณาเลือกใหม่ครับ !!!"_s;
const QString kNotFound = u"ไม่พบข้อมูลที่ต้องการค้นหา  กรุณาลองให่อีกครั้ง!!!"_s;
const QString kGone = u"ไม่พบโครงการรหัส %1 แล้ว (อาจถูกลบจากเครื่องอื่น) จึงไม่ได้บันทึก"_s;

QLineEdit *edit(QWidget *parent, const QString &name, const QString &hint = {}) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    return e;
}

// The combo starts with no item chosen, so its placeholder shows. Because it is editable, text
// that is not one of the items can be typed, and callers read currentText as it stands.
QComboBox *dropDown(QWidget *parent, const QString &name, const QString &hint, const QStringList &items,
                    bool red) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->lineEdit()->setPlaceholderText(hint);
    if (red) c->setStyleSheet(u"QComboBox { color: red; }"_s);
    return c;
}

}  // namespace

TSearchProjFrm::TSearchProjFrm(QWidget *owner)
    : QDialog(owner),
      ProjectQr(slip(), this),
      ListQr(slip(), this),
      ChwQr(slip(), this),
      AmpQr(slip(), this),
      TmbQr(slip(), this) {
    setObjectName(u"SearchProjFrm"_s);
    setWindowTitle(u"แบบฟอร์มตรวจสอบข้อมูลโครงการฯ"_s);
    resize(1280, 800);
    // Sized to the screen as well: without a window manager nothing honours "maximized".
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    ProjectQr.setObjectName(u"ProjectQr"_s);
    ListQr.setObjectName(u"ListQr"_s);
    ChwQr.setObjectName(u"ChwQr"_s);
    AmpQr.setObjectName(u"AmpQr"_s);
    TmbQr.setObjectName(u"TmbQr"_s);
    // This text is only set here; FormShow opens the place lists, not this one.
    ProjectQr.setSql(
        u"SELECT * FROM show_project_data\nWHERE proj_year='2567'\nAND chk_2566 is null\norder by proj_id ASC"_s);
    ListQr.setSql(u"SELECT * FROM tmp_project_2565"_s);
    // Edits in the five-year grid are written back to tmp_project_2565, with rows identified by
    // the main_id and proj_id pair.
    ListQr.setWriteTable(u"tmp_project_2565"_s, QStringList{u"main_id"_s, u"proj_id"_s});
    ChwQr.setSql(projects::provincesSql());
    AmpQr.setSql(projects::districtsSql());
    TmbQr.setSql(projects::subDistrictsSql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxBarHeader = new ui::HeaderBar(u"แบบฟอร์มตรวจสอบข้อมูลโครงการฯ"_s, this);
    dxBarHeader->setObjectName(u"dxBarHeader"_s);
    layout->addWidget(dxBarHeader);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    // Left: the projects of a year or of a search.
    cxGroupBox2 = new QGroupBox(u"ข้อมูลปีงบฯ"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *left = new QVBoxLayout(cxGroupBox2);
    auto *yearRow = new QHBoxLayout;
    txtYear =
        dropDown(cxGroupBox2, u"txtYear"_s, u"ระบุปีงบฯ"_s, {u"2567"_s, u"2568"_s, u"2569"_s, u"2570"_s}, true);
    cxButton3 = ui::button(cxGroupBox2, u"cxButton3"_s, u"เลือกข้อมูล"_s);
    yearRow->addWidget(txtYear, 1);
    yearRow->addWidget(cxButton3);
    left->addLayout(yearRow);
    auto *searchRow = new QHBoxLayout;
    txtSearch = edit(cxGroupBox2, u"txtSearch"_s, u"ค้นหา.."_s);
    txtSearch->setStyleSheet(u"QLineEdit { color: red; }"_s);
    txtSearch->installEventFilter(this);
    cxButton5 = ui::button(cxGroupBox2, u"cxButton5"_s, u"ค้นหาโครงการ"_s);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cxButton5);
    left->addLayout(searchRow);
    // Each icon column maps a stored status value to an icon, and the empty string covers a NULL
    // or empty status.
    cxGrid1 = new ui::DataGrid(ProjectQr,
                               {ui::GridColumn::text(u"รหัส"_s, u"proj_id"_s),
                                ui::GridColumn::wrapped(u"หน่วยดำเนินการ"_s, u"ogr_work"_s),
                                ui::GridColumn::icon(u"5 ปี"_s, u"chk_2566"_s,
                                                     {{QString(), ui::icons::unchecked()},
                                                      {u"YES"_s, ui::icons::renewed()},
                                                      {u"NO"_s, ui::icons::intoList()}}),
                                ui::GridColumn::icon(u"imp"_s, u"data_imp"_s,
                                                     {{QString(), ui::icons::untouched()},
                                                      {u"N"_s, ui::icons::renewed()},
                                                      {u"Y"_s, ui::icons::toAdd()},
                                                      {u"OK"_s, ui::icons::yes()}})},
                               cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 60);
    cxGrid1->setColumnWidth(1, 180);
    cxGrid1->setColumnWidth(2, 44);
    cxGrid1->setColumnWidth(3, 44);
    // Taken as the columns' least widths now, before the last column is stretched to the grid: a
    // stretched width kept as its least would push "imp" out of sight.
    cxGrid1->fitColumns();
    left->addWidget(cxGrid1, 1);
    // Wide enough for the code, the unit and both status icons side by side.
    cxGroupBox2->setMinimumWidth(500);
    body->addWidget(cxGroupBox2, 2);

    auto *right = new QVBoxLayout;
    // Right, top: the words that the five-year list is searched by.
    cxGroupBox1 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *words = new QGridLayout(cxGroupBox1);
    cxComboBox1 = dropDown(cxGroupBox1, u"cxComboBox1"_s, u"ระบุปีงบฯ"_s,
                           {u"2566"_s, u"2567"_s, u"2568"_s, u"2569"_s, u"2570"_s}, false);
    // Kept disabled; cxButton1Click passes only the three search words.
    cxComboBox1->setEnabled(false);
    txtSearch1 = edit(cxGroupBox1, u"txtSearch1"_s, u"คำค้นที่ 1"_s);
    txtSearch2 = edit(cxGroupBox1, u"txtSearch2"_s, u"คำค้นที่ 2"_s);
    txtSearch3 = edit(cxGroupBox1, u"txtSearch3"_s, u"คำค้นที่ 3"_s);
    cxButton1 = ui::button(cxGroupBox1, u"cxButton1"_s, u"ตรวจสอบข้อมูลโครงการฯ"_s);
    words->addWidget(new QLabel(u"ข้อมูลปีงบฯ"_s, cxGroupBox1), 0, 0);
    words->addWidget(new QLabel(u"ชื่อโครงการ"_s, cxGroupBox1), 0, 1);
    words->addWidget(cxComboBox1, 1, 0);
    words->addWidget(txtSearch1, 1, 1);
    words->addWidget(txtSearch2, 1, 2);
    words->addWidget(txtSearch3, 1, 3);
    words->addWidget(cxButton1, 1, 4);
    words->setColumnStretch(1, 2);
    words->setColumnStretch(2, 2);
    words->setColumnStretch(3, 2);
    right->addWidget(cxGroupBox1);

    // Right, middle: the current project.
    cxGroupBox4 = new QGroupBox(u"เงื่อนไข"_s, this);
    cxGroupBox4->setObjectName(u"cxGroupBox4"_s);
    auto *d = new QGridLayout(cxGroupBox4);
    const auto label = [this](const QString &text) { return new QLabel(text, cxGroupBox4); };
    txtID = edit(cxGroupBox4, u"txtID"_s);
    txtID->setReadOnly(true);
    txtID->setMaximumWidth(90);
    txtProject = edit(cxGroupBox4, u"txtProject"_s);
    txtHome = edit(cxGroupBox4, u"txtHome"_s);
    txtMoo = edit(cxGroupBox4, u"txtMoo"_s);
    txtCHW = new ui::LookupCombo(cxGroupBox4);
    txtCHW->setObjectName(u"txtCHW"_s);
    txtCHW->setSource(ChwQr, u"chwpart"_s, u"name"_s);
    txtAMP = new ui::LookupCombo(cxGroupBox4);
    txtAMP->setObjectName(u"txtAMP"_s);
    txtAMP->setSource(AmpQr, u"amppart"_s, u"name"_s);
    txtTMB = new ui::LookupCombo(cxGroupBox4);
    txtTMB->setObjectName(u"txtTMB"_s);
    txtTMB->setSource(TmbQr, u"tmbpart"_s, u"name"_s);
    txtDetail = edit(cxGroupBox4, u"txtDetail"_s);
    txtMoney = edit(cxGroupBox4, u"txtMoney"_s);
    txtOrg = edit(cxGroupBox4, u"txtOrg"_s);
    // Pointers to the member pointers let one loop create and align all five year boxes.
    QLineEdit **years[] = {&txtY1, &txtY2, &txtY3, &txtY4, &txtY5};
    for (int i = 0; i < 5; ++i) {
        *years[i] = edit(cxGroupBox4, u"txtY%1"_s.arg(i + 1));
        (*years[i])->setAlignment(Qt::AlignRight);
    }
    // Shown for reference only: no statement of this form writes them.
    for (QLineEdit *e : {txtMoney, txtOrg, txtY1, txtY2, txtY3, txtY4, txtY5}) e->setReadOnly(true);
    // Only the statuses the save knows can be chosen; the empty one saves corrections alone.
    cxDBComboBox2 = new QComboBox(cxGroupBox4);
    cxDBComboBox2->setObjectName(u"cxDBComboBox2"_s);
    cxDBComboBox2->addItems({QString(), u"YES"_s, u"NO"_s});
    cxDBComboBox2->setStyleSheet(u"QComboBox { color: red; }"_s);
    txtMainID = edit(cxGroupBox4, u"txtMainID"_s);
    txtDetail2 = edit(cxGroupBox4, u"txtDetail2"_s);
    txtImport = edit(cxGroupBox4, u"txtImport"_s);
    // Hidden because it only carries data_imp for applyImportFlag.
    txtImport->setVisible(false);
    cxButton2 = ui::button(cxGroupBox4, u"cxButton2"_s, u"บันทึกข้อมูล"_s);

    d->addWidget(label(u"ชื่อโครงการ"_s), 0, 0);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(txtID);
    nameRow->addWidget(txtProject, 1);
    d->addLayout(nameRow, 0, 1, 1, 5);
    d->addWidget(label(u"บ้าน"_s), 1, 0);
    d->addWidget(txtHome, 1, 1);
    d->addWidget(label(u"หมู่บ้าน"_s), 1, 2);
    d->addWidget(txtMoo, 1, 3);
    d->addWidget(label(u"จังหวัด"_s), 2, 0);
    d->addWidget(txtCHW, 2, 1);
    d->addWidget(label(u"อำเภอ"_s), 2, 2);
    d->addWidget(txtAMP, 2, 3);
    d->addWidget(label(u"ตำบล"_s), 2, 4);
    d->addWidget(txtTMB, 2, 5);
    d->addWidget(label(u"รายละเอียด"_s), 3, 0);
    d->addWidget(txtDetail, 3, 1, 1, 5);
    d->addWidget(label(u"แหล่งงบประมาณ"_s), 4, 0);
    d->addWidget(txtMoney, 4, 1);
    d->addWidget(label(u"หน่วยดำเนินการ"_s), 4, 2);
    d->addWidget(txtOrg, 4, 3, 1, 3);
    auto *yearBoxes = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        yearBoxes->addWidget(label(QString::number(2566 + i)));
        yearBoxes->addWidget(*years[i], 1);
    }
    d->addLayout(yearBoxes, 5, 0, 1, 6);
    d->addWidget(label(u"โครงการเดิม "_s), 6, 0);
    d->addWidget(cxDBComboBox2, 6, 1);
    d->addWidget(label(u"main_id"_s), 6, 2);
    d->addWidget(txtMainID, 6, 3);
    d->addWidget(label(u"รายละเอียด"_s), 7, 0);
    d->addWidget(txtDetail2, 7, 1, 1, 3);
    d->addWidget(txtImport, 7, 4);
    d->addWidget(cxButton2, 7, 5);
    d->setColumnStretch(1, 2);
    d->setColumnStretch(3, 2);
    d->setColumnStretch(5, 2);
    right->addWidget(cxGroupBox4);

    // Right, bottom: the five-year list, corrected in place.
    cxGroupBox3 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    auto *listLayout = new QVBoxLayout(cxGroupBox3);
    QList<ui::GridColumn> listColumns{ui::GridColumn::text(u"main_id"_s, u"main_id"_s),
                                      ui::GridColumn::text(u"id"_s, u"id"_s),
                                      ui::GridColumn::wrapped(u"ชื่อโครงการ"_s, u"pj_name"_s),
                                      ui::GridColumn::wrapped(u"หน่วยดำเนินการ"_s, u"org"_s)};
    // Columns m1 to m5 are headed 2566 to 2570.
    for (int i = 1; i <= 5; ++i)
        listColumns << ui::GridColumn::text(QString::number(2565 + i), u"m%1"_s.arg(i));
    // Every column of the list can be edited, including both key columns.
    for (ui::GridColumn &c : listColumns) c.editable = true;
    cxGrid2 = new ui::DataGrid(ListQr, listColumns, cxGroupBox3);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    cxGrid2->setCellEditing(true);
    cxGrid2->setColumnWidth(2, 360);
    cxGrid2->installEventFilter(this);
    cxGrid2->setToolTip(u"Insert: เพิ่มรายการ   Ctrl+Delete: ลบรายการ"_s);
    listLayout->addWidget(cxGrid2, 1);
    right->addWidget(cxGroupBox3, 1);
    body->addLayout(right, 5);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    cxButton6 = bar->add(ui::button(bar, u"cxButton6"_s, u"ลบข้อมูลโครงการ"_s));
    cxButton6->setEnabled(false);
    lblCount = bar->add(new QLabel(bar));
    lblCount->setObjectName(u"lblCount"_s);
    bar->row()->addStretch();
    AutoImport = bar->add(new QCheckBox(u"นำเข้าบัญชีโครงการอัตโนมัติ"_s, bar));
    AutoImport->setObjectName(u"AutoImport"_s);
    // With both boxes checked, a save also posts the five-year row and adds new projects, and
    // cxButton4 stays disabled.
    AutoImport->setChecked(true);
    AutoUpdate = bar->add(new QCheckBox(u"อัพเดตบัญชีโครงการอัตโนมัติ"_s, bar));
    AutoUpdate->setObjectName(u"AutoUpdate"_s);
    AutoUpdate->setChecked(true);
    cxButton4 = bar->add(ui::button(bar, u"cxButton4"_s, u"อัพเดตข้อมูล 5 ปี"_s));
    cxButton4->setEnabled(false);
    layout->addWidget(bar);

    ui::onClick(cxButton3, this, &TSearchProjFrm::cxButton3Click);
    ui::onClick(cxButton5, this, &TSearchProjFrm::cxButton5Click);
    ui::onClick(cxButton1, this, &TSearchProjFrm::cxButton1Click);
    ui::onClick(cxButton2, this, &TSearchProjFrm::cxButton2Click);
    ui::onClick(cxButton6, this, &TSearchProjFrm::cxButton6Click);
    ui::onClick(cxButton4, this, &TSearchProjFrm::cxButton4Click);
    ui::handle(AutoImport, &QCheckBox::toggled, this, &TSearchProjFrm::AutoChange);
    ui::handle(AutoUpdate, &QCheckBox::toggled, this, &TSearchProjFrm::AutoChange);
    ui::handle(cxDBComboBox2, &QComboBox::currentTextChanged, this,
               &TSearchProjFrm::cxDBComboBox2PropertiesChange);
    ui::handle(txtCHW, &ui::LookupCombo::editValueChanged, this, &TSearchProjFrm::txtCHWPropertiesChange);
    ui::handle(txtAMP, &ui::LookupCombo::editValueChanged, this, &TSearchProjFrm::txtAMPPropertiesChange);
    // Each opening of the project list refreshes the count and the delete button.
    ui::handle(&ProjectQr, &db::Query::opened, this, &TSearchProjFrm::ProjectQrAfterOpen);
    // Each handler runs through ui::guarded, which wraps the call.
    connect(&ProjectQr, &db::Dataset::currentChanged, this,
            [this] { ui::guarded([this] { showProject(); }); });
    connect(cxGrid1, &ui::DataGrid::cellClicked, this,
            [this] { ui::guarded([this] { cxGrid1CellClick(); }); });
    // Run once so the empty starting status leaves the main_id box cleared and disabled.
    cxDBComboBox2PropertiesChange();
}

void TSearchProjFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ makes FormShow run only on the first show, even when the dialog is shown again later.
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

bool TSearchProjFrm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter in the search box runs the same project search as its button.
    if (watched == txtSearch && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ui::guarded([this] { cxButton5Click(); });
        return true;
    }
    // The five-year list takes new entries and loses entries in place, as a grid does.
    if (watched == cxGrid2 && ListQr.isActive()) {  // an open cell editor takes its own keys
        if (key->key() == Qt::Key_Insert) {
            ui::guarded([this] { ListQr.append(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier) &&
            ListQr.current() >= 0) {
            ui::guarded([this] {
                if (ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) ListQr.remove();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSearchProjFrm::FormShow() {
    ChwQr.open();
    // Districts are opened before sub-districts, each for the keys the boxes hold at that moment,
    // which are empty at first.
    openAmp();
    openTmb();
}

void TSearchProjFrm::openAmp() {
    // The list is closed before the parameter is set, so it reopens for the new province.
    AmpQr.close();
    AmpQr.setParam(u"chw_id"_s, txtCHW->keyValue());
    AmpQr.open();
}

void TSearchProjFrm::openTmb() {
    TmbQr.close();
    TmbQr.setParam(u"chw_id"_s, txtCHW->keyValue());
    TmbQr.setParam(u"amp_id"_s, txtAMP->keyValue());
    TmbQr.open();
}

// The boxes show the current project as the view gives it; what was typed into them for another
// project and not saved is dropped.
void TSearchProjFrm::showProject() {
    // With no open list or no current row the index is -1, which clears every box.
    showProjectRow(ProjectQr, ProjectQr.isActive() && ProjectQr.current() >= 0 ? ProjectQr.current() : -1);
}

void TSearchProjFrm::showProjectRow(const db::Query &view, int row) {
    const bool any = row >= 0;
    const auto text = [&](const char16_t *field) {
        // Without a row every field reads as empty text.
        return any ? view.text(row, view.fieldIndex(QString::fromUtf16(field))) : QString();
    };
    txtID->setText(text(u"proj_id"));
    txtProject->setText(text(u"proj_name"));
    txtHome->setText(text(u"h_name"));
    txtMoo->setText(text(u"m_name"));
    txtDetail->setText(text(u"site"));
    txtMoney->setText(text(u"money"));
    txtOrg->setText(text(u"ogr_work"));
    QLineEdit *years[] = {txtY1, txtY2, txtY3, txtY4, txtY5};
    for (int i = 0; i < 5; ++i)
        years[i]->setText(text(i == 0   ? u"year_1"
                               : i == 1 ? u"year_2"
                               : i == 2 ? u"year_3"
                               : i == 3 ? u"year_4"
                                        : u"year_5"));
    txtImport->setText(text(u"data_imp"));
    // The status first: its change rule clears the main_id box, which is filled after it.
    // A stored status the box does not offer shows empty: the save then keeps it.
    cxDBComboBox2->setCurrentIndex(std::max(0, cxDBComboBox2->findText(text(u"chk_2566"))));
    txtMainID->setText(text(u"main_id"));
    txtDetail2->setText(text(u"chk_detail"));
    // The order matters: each list is reopened for the key just shown before the next key is
    // looked up in it.
    txtCHW->showKey(text(u"chw"));
    openAmp();
    txtAMP->showKey(text(u"amp"));
    openTmb();
    txtTMB->showKey(text(u"tmb"));
    // Runs after the status is set, because it reads both the import flag and the status.
    applyImportFlag();
    // What the save compares the boxes with, and the project as this desk read it.
    asShown_ = boxesOnScreen();
    asShown_.read = any ? projects::projectAsRead(view, row) : db::ColumnValues();
}

projects::CheckBoxes TSearchProjFrm::boxesOnScreen() const {
    projects::CheckBoxes b;
    b.id = txtID->text();
    b.status = cxDBComboBox2->currentText();
    b.project = txtProject->text();
    b.detail = txtDetail->text();
    b.detail2 = txtDetail2->text();
    b.mainId = txtMainID->text();
    b.home = txtHome->text();
    b.moo = txtMoo->text();
    b.chw = txtCHW->keyValue();
    b.amp = txtAMP->keyValue();
    b.tmb = txtTMB->keyValue();
    return b;
}

// Re-reads the project by id and returns false when it no longer exists. Otherwise it shows the
// stored row, then puts back only the boxes the user changed compared with the earlier shown
// state. Example: home was edited from A to B while another workstation renamed the project;
// afterwards home shows B and the name shows the stored value.
bool TSearchProjFrm::showStoredKeepTyping(const projects::CheckBoxes &typed) {
    db::Query view(slip());
    view.setSql(projects::projectRowSql(slip(), typed.id));
    view.open();
    if (view.isEmpty()) return false;
    const projects::CheckBoxes before = asShown_;
    showProjectRow(view, 0);
    // Captured here because showProjectRow overwrote asShown_, and the boxes are changed again
    // below.
    const projects::CheckBoxes stored = asShown_;
    // The status first: its change rule empties the main_id box, put back after it.
    if (typed.status != before.status)
        cxDBComboBox2->setCurrentIndex(std::max(0, cxDBComboBox2->findText(typed.status)));
    const std::pair<QLineEdit *, QString projects::CheckBoxes::*> texts[] = {
        {txtMainID, &projects::CheckBoxes::mainId}, {txtProject, &projects::CheckBoxes::project},
        {txtDetail, &projects::CheckBoxes::detail}, {txtDetail2, &projects::CheckBoxes::detail2},
        {txtHome, &projects::CheckBoxes::home},     {txtMoo, &projects::CheckBoxes::moo}};
    for (const auto &[box, member] : texts)
        if (typed.*member != before.*member) box->setText(typed.*member);
    // The place is one choice: put back whole when any part of it was changed.
    if (typed.chw != before.chw || typed.amp != before.amp || typed.tmb != before.tmb) {
        txtCHW->showKey(typed.chw);
        openAmp();
        txtAMP->showKey(typed.amp);
        openTmb();
        txtTMB->showKey(typed.tmb);
    }
    applyImportFlag();
    asShown_ = stored;  // Save compares with the project as now stored
    return true;
}

// A project already added to the five-year list keeps its check: its status and main_id are fixed.
void TSearchProjFrm::applyImportFlag() {
    // OK means the project is already in the five-year list.
    const bool added = txtImport->text() == u"OK"_s;
    cxDBComboBox2->setEnabled(!added);
    // main_id can be typed only while the status is YES and the project has not been added.
    txtMainID->setEnabled(!added && cxDBComboBox2->currentText() == u"YES"_s);
}

void TSearchProjFrm::cxButton3Click() {
    ProjectQr.close();
    ProjectQr.setSql(projects::yearListSql(slip(), txtYear->currentText()));
    ProjectQr.open();
    // The delete button is enabled only while the opened list has at least one project.
    cxButton6->setEnabled(ProjectQr.recordCount() > 0);
    ui::info(u"ข้อมูลโครงการพร้อมใช้งานแล้วครับ"_s);
}

void TSearchProjFrm::cxButton5Click() {
    ProjectQr.close();
    // The search replaces the list's query, so a later reopen after a save repeats this search.
    ProjectQr.setSql(projects::projectSearchSql(slip(), txtSearch->text()));
    ProjectQr.open();
}

void TSearchProjFrm::ProjectQrAfterOpen() {
    lblCount->setText(u"จำนวนโครงการฯ : %1 โครงการ"_s.arg(ProjectQr.recordCount()));
    cxButton6->setEnabled(ProjectQr.recordCount() > 0);
}

void TSearchProjFrm::cxGrid1CellClick() {
    // A click re-applies the locks for the row just shown.
    applyImportFlag();
}

void TSearchProjFrm::cxDBComboBox2PropertiesChange() {
    if (cxDBComboBox2->currentText() == u"YES"_s) {
        // With YES, main_id follows the status box's own enabled state, so a project already added
        // stays locked.
        txtMainID->setEnabled(cxDBComboBox2->isEnabled());
    } else {
        // Any other status, including the empty one, clears main_id and locks it.
        txtMainID->clear();
        txtMainID->setEnabled(false);
    }
}

void TSearchProjFrm::cxButton1Click() {
    ListQr.close();
    ListQr.setSql(
        projects::wordSearchSql(slip(), txtSearch1->text(), txtSearch2->text(), txtSearch3->text()));
    ListQr.open();
    // An empty result sets the status to NO, which through cxDBComboBox2PropertiesChange also
    // clears main_id.
    if (ListQr.isEmpty()) {
        ui::info(kNotFound);
        cxDBComboBox2->setCurrentText(u"NO"_s);
    }
}

void TSearchProjFrm::postFiveYearRow() {
    // There is nothing to post without an open list or without a row.
    if (!ListQr.isActive() || ListQr.isEmpty()) return;
    // An entry started and left empty is dropped rather than written as an empty row.
    if (ListQr.isModified())
        ListQr.post();
    else
        ListQr.cancel();
}

void TSearchProjFrm::cxButton2Click() {
    if (!ProjectQr.isActive() || ProjectQr.current() < 0) {
        ui::info(kNoProject);
        return;
    }
    // The rule on the status box already clears main_id for NO; this repeats it right before the
    // boxes are read.
    if (cxDBComboBox2->currentText() == u"NO"_s) txtMainID->clear();
    // A district or sub-district box that shows no name is "none" ("00"), as the service takes it;
    // the boxes stay as they are, so a refused save leaves them to be corrected.
    projects::CheckBoxes b = boxesOnScreen();
    // Only what the person changed is written, and only while the project holds what was read.
    if (asShown_.id == b.id) b.read = asShown_.read;
    switch (projects::saveCheck(slip(), b)) {
        case projects::CheckResult::EditedElsewhere:
            // Another workstation changed the project meanwhile: shown as now stored, with the typing
            // put back, to be saved again. Nothing else of the save runs.
            ui::errorReport(showStoredKeepTyping(b) ? db::editedElsewhereMessage() : kGone.arg(b.id));
            return;
        case projects::CheckResult::Gone:
            // Nothing else of the save runs: the typing stays on screen.
            ui::errorReport(kGone.arg(b.id));
            return;
        case projects::CheckResult::NoProject:
            ui::info(kNoProject);
            return;
        case projects::CheckResult::NoProvince:
            ui::info(kNoProvince);
            return;
        case projects::CheckResult::WrongPlace:
            ui::info(kWrongPlace);
            return;
        // A refusal ends the save here: the boxes keep what was typed.
        case projects::CheckResult::NoMainId:
            ui::info(kNoMainId);
            return;
        case projects::CheckResult::UnknownStatus:
            ui::info(kUnknownStatus);
            return;
        case projects::CheckResult::CorrectionsSaved:
            // Reported, but the save goes on like a full save: the list is reopened and the
            // automatic steps run.
            ui::info(kNoStatus);
            break;
        case projects::CheckResult::Saved:
            break;
    }

    // The reopen reruns the list's current query, a year list or a search, and shows the saved
    // state.
    ProjectQr.close();
    ProjectQr.open();
    if (AutoUpdate->isChecked()) postFiveYearRow();
    // The addition is committed in its own transaction after the check was saved.
    if (AutoImport->isChecked()) projects::addNewProjects(slip());
    txtSearch1->clear();
    txtSearch2->clear();
    txtSearch3->clear();
}

void TSearchProjFrm::cxButton6Click() {
    if (!ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) return;
    // Deletes the project whose id the ID box shows, which is not necessarily the grid's current
    // row.
    if (projects::deleteProject(slip(), txtID->text()) == projects::DeleteResult::Gone) {
        ui::errorReport(kGone.arg(txtID->text()));
        return;
    }
    ui::info(u"ลบข้อมูลสำเร็จ"_s);
}

void TSearchProjFrm::cxButton4Click() {
    // The manual counterpart of the automatic update that runs after a save.
    postFiveYearRow();
}

void TSearchProjFrm::AutoChange() {
    // The manual update button is offered only while automatic updating is off.
    cxButton4->setEnabled(!AutoUpdate->isChecked());
}

// Another province empties the district and sub-district until the user picks again: most codes
// exist in every province, so a kept code would show, and save, a place nobody chose.
void TSearchProjFrm::txtCHWPropertiesChange() {
    // Cleared before the lists reopen, so the emptied keys are what openTmb passes.
    txtAMP->showKey(QString());
    txtTMB->showKey(QString());
    openAmp();
    openTmb();
}

void TSearchProjFrm::txtAMPPropertiesChange() {
    // A new district keeps the province but empties the sub-district, and the sub-district list is
    // reopened for the new pair.
    txtTMB->showKey(QString());
    openTmb();
}
