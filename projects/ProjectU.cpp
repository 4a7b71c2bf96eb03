/*
 * An entry form for registered projects. The edit fields at the top are bound to the current row
 * of ProjectListQr, and a grid lists every row. Province, district and sub-district pickers are
 * chained: the province picks which districts are listed, and province plus district pick the
 * sub-districts. In the same way the strategic issue picks the main projects offered. followRow
 * and the open helpers keep those dependent lists keyed to the row shown, and each reopens only
 * when its key changes. A province, district or issue pick that differs from what the row held
 * clears the codes below it. The five yearly amounts are summed into year_total both while typing
 * and just before posting.
 */
#include "projects/ProjectU.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "projects/core/AddressSql.h"

using namespace Qt::StringLiterals;

namespace {

// The order matches the fiscal years 2566 to 2570 used by the layout labels and grid captions, so
// year_1 is 2566.
const QStringList kYearFields{u"year_1"_s, u"year_2"_s, u"year_3"_s, u"year_4"_s, u"year_5"_s};

// Zero decimals and a floor of 0 keep the boxes to whole, non-negative amounts, shown with group
// separators.
QDoubleSpinBox *amountBox(QWidget *parent, const QString &name) {
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(0);
    box->setRange(0, 999999999999.0);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(130);
    return box;
}

// A whole-baht amount with thousands separators.
ui::GridColumn baht(const QString &caption, const QString &field) {
    ui::GridColumn c = ui::GridColumn::text(caption, field);
    c.numberFormat = u"#,0"_s;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

}  // namespace

TProjectFrm::TProjectFrm(QWidget *owner)
    : QDialog(owner),
      ProjectListQr(slip(), this),
      ChwQr(slip(), this),
      AmpQr(slip(), this),
      TmbQr(slip(), this),
      YutQr(slip(), this),
      SubQr(slip(), this) {
    setObjectName(u"ProjectFrm"_s);
    setWindowTitle(u"ฟอร์มบันทึกโครงการฯ"_s);
    resize(1180, 780);
    ProjectListQr.setObjectName(u"ProjectListQr"_s);
    ProjectListQr.setSql(u"SELECT * FROM regist_project"_s);
    ProjectListQr.setWriteTable(u"regist_project"_s, u"proj_id"_s);
    // What is saved always carries the total of the five amounts it is saved with.
    ProjectListQr.setBeforePost([this] {
        // A null amount converts to 0 through toLongLong. Example: year_1 = 100, year_2 = 250,
        // rest empty gives 350. year_total is written only when it is null or not 350.
        qlonglong sum = 0;
        for (const QString &f : kYearFields) sum += ProjectListQr.fieldValue(f).toLongLong();
        const QVariant total = ProjectListQr.fieldValue(u"year_total"_s);
        if (total.isNull() || total.toLongLong() != sum) ProjectListQr.setField(u"year_total"_s, sum);
    });
    ChwQr.setObjectName(u"ChwQr"_s);
    ChwQr.setSql(projects::provincesSql());
    AmpQr.setObjectName(u"AmpQr"_s);
    AmpQr.setSql(projects::districtsSql());
    TmbQr.setObjectName(u"TmbQr"_s);
    TmbQr.setSql(projects::subDistrictsSql());
    YutQr.setObjectName(u"YutQr"_s);
    YutQr.setSql(u"SELECT * FROM proj_numb"_s);
    SubQr.setObjectName(u"SubQr"_s);
    SubQr.setSql(projects::mainProjectsSql());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"ฟอร์มบันทึกโครงการฯ"_s, this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"รายละเอียดโครงการฯ"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    auto *grid = new QGridLayout(cxGroupBox1);
    // Every label, edit and lookup built by these helpers is parented to cxGroupBox1, so disabling
    // that box locks the whole editor.
    auto label = [this](const QString &text) { return new QLabel(text, cxGroupBox1); };
    auto text = [this](const QString &name, const QString &field) {
        auto *e = new QLineEdit(cxGroupBox1);
        e->setObjectName(name);
        ui::bindText(e, ProjectListQr, field);
        return e;
    };
    // key is the list's code field, shown is the list's field the combo displays, and field is the
    // row field the chosen code is bound to.
    auto lookup = [this](const QString &name, db::Dataset &list, const QString &key, const QString &shown,
                         const QString &field) {
        auto *c = new ui::LookupCombo(cxGroupBox1);
        c->setObjectName(name);
        c->setSource(list, key, shown);
        // Before the binding writes the pick: what the row held, to tell a change from a re-pick.
        connect(c, &QComboBox::activated, this, [this, field] {
            // The old value is stored under the row's field name; clearBelow compares against it
            // after the pick has been written.
            before_[field] = ProjectListQr.current() >= 0 ? ProjectListQr.fieldText(field) : QString();
        });
        // Binding comes after the activated connection above, so the old value is stored before
        // the binding writes the pick.
        c->bind(ProjectListQr, field);
        c->setMinimumWidth(180);
        return c;
    };

    txtYear = new QComboBox(cxGroupBox1);
    txtYear->setObjectName(u"txtYear"_s);
    // The fixed choices here are 2565 to 2567.
    ui::bindCombo(txtYear, ProjectListQr, u"proj_year"_s, {u"2565"_s, u"2566"_s, u"2567"_s});
    txtProjName = text(u"txtProjName"_s, u"proj_name"_s);
    txtHName = text(u"txtHName"_s, u"house_name"_s);
    txtMOO = text(u"txtMOO"_s, u"moo"_s);
    txtCHW = lookup(u"txtCHW"_s, ChwQr, u"chwpart"_s, u"name"_s, u"chw"_s);
    txtAMP = lookup(u"txtAMP"_s, AmpQr, u"amppart"_s, u"name"_s, u"amp"_s);
    txtTMB = lookup(u"txtTMB"_s, TmbQr, u"tmbpart"_s, u"name"_s, u"tmb"_s);
    txtSite = text(u"txtSite"_s, u"site"_s);
    txtMoney = new QComboBox(cxGroupBox1);
    txtMoney->setObjectName(u"txtMoney"_s);
    ui::bindCombo(txtMoney, ProjectListQr, u"money"_s,
                  {u"งบจังหวัด"_s, u"งบกระทรวง/กรม"_s, u"งบองค์กรปกครองส่วนท้องถิ่น"_s});
    QDoubleSpinBox **amounts[] = {&cxDBSpinEdit1, &cxDBSpinEdit2, &cxDBSpinEdit3, &cxDBSpinEdit4,
                                  &cxDBSpinEdit5};
    // Box i is bound to kYearFields[i], so cxDBSpinEdit1 edits year_1 and cxDBSpinEdit5 edits
    // year_5.
    for (int i = 0; i < 5; ++i) {
        *amounts[i] = amountBox(cxGroupBox1, u"cxDBSpinEdit%1"_s.arg(i + 1));
        ui::bindSpin(*amounts[i], ProjectListQr, kYearFields.at(i));
    }
    cxDBSpinEdit6 = amountBox(cxGroupBox1, u"cxDBSpinEdit6"_s);
    // The total box is read-only. Its value comes only from the sums in
    // cxDBSpinEditPropertiesEditValueChanged and the before-post hook.
    cxDBSpinEdit6->setEnabled(false);
    ui::bindSpin(cxDBSpinEdit6, ProjectListQr, u"year_total"_s);
    txtYUT = lookup(u"txtYUT"_s, YutQr, u"proj_numb_id"_s, u"proj_numb_name"_s, u"numb"_s);
    txtSUB = lookup(u"txtSUB"_s, SubQr, u"proj_numb_sub_id"_s, u"proj_numb_sub_name"_s, u"numb_sub"_s);
    cxDBTextEdit1 = text(u"cxDBTextEdit1"_s, u"ogr_work"_s);

    // Row by row as the office reads a project: year and name, village, place, details and budget
    // source, the five amounts with their total, the plan's issue and main project, the unit.
    int r = 0;
    grid->addWidget(label(u"ปีงบประมาณ"_s), r, 0);
    grid->addWidget(txtYear, r, 1);
    grid->addWidget(label(u"โครงการ"_s), r, 2);
    grid->addWidget(txtProjName, r, 3, 1, 7);
    ++r;
    grid->addWidget(label(u"ชื่อหมู่บ้าน"_s), r, 0);
    grid->addWidget(txtHName, r, 1, 1, 3);
    grid->addWidget(label(u"หมู่ที่"_s), r, 4);
    grid->addWidget(txtMOO, r, 5);
    ++r;
    grid->addWidget(label(u"จังหวัด"_s), r, 0);
    grid->addWidget(txtCHW, r, 1);
    grid->addWidget(label(u"อำเภอ"_s), r, 2);
    grid->addWidget(txtAMP, r, 3);
    grid->addWidget(label(u"ตำบล"_s), r, 4);
    grid->addWidget(txtTMB, r, 5);
    ++r;
    grid->addWidget(label(u"รายละเอียด"_s), r, 0);
    grid->addWidget(txtSite, r, 1, 1, 9);
    ++r;
    grid->addWidget(label(u"งบประมาณ"_s), r, 0);
    grid->addWidget(txtMoney, r, 1, 1, 3);
    ++r;
    // The year labels sit on row r and the boxes on row r + 1, both in columns 1 to 5. The total
    // takes column 6, so r moves ahead by two.
    for (int i = 0; i < 5; ++i) {
        auto *l = label(u"พ.ศ. %1"_s.arg(2566 + i));
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, r, 1 + i);
        grid->addWidget(*amounts[i], r + 1, 1 + i);
    }
    auto *totalLabel = label(u"รวมทั้งสิ้น"_s);
    totalLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(totalLabel, r, 6);
    grid->addWidget(cxDBSpinEdit6, r + 1, 6);
    r += 2;
    grid->addWidget(label(u"ประเด็นยุทธศาสตร์"_s), r, 0);
    grid->addWidget(txtYUT, r, 1, 1, 3);
    grid->addWidget(label(u"ชื่อโครงการหลัก"_s), r, 4);
    grid->addWidget(txtSUB, r, 5, 1, 5);
    ++r;
    grid->addWidget(label(u"หน่วยดำเนินการ"_s), r, 0);
    grid->addWidget(cxDBTextEdit1, r, 1, 1, 5);
    // Only column 9 stretches, so the spans that reach it (name, details, main project) take the
    // extra width.
    grid->setColumnStretch(9, 1);
    body->addWidget(cxGroupBox1);

    cxGroupBox2 = new QGroupBox(u"ทะเบียนโครงการ"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    cxGrid1 = new ui::DataGrid(
        ProjectListQr,
        {ui::GridColumn::text(u"##"_s, u"proj_id"_s), ui::GridColumn::text(u"ข้อมูลปี"_s, u"proj_year"_s),
         ui::GridColumn::text(u"ชื่อโครงการ"_s, u"proj_name"_s),
         ui::GridColumn::text(u"งบประมาณ"_s, u"money"_s), baht(u"2566"_s, u"year_1"_s),
         baht(u"2567"_s, u"year_2"_s), baht(u"2568"_s, u"year_3"_s), baht(u"2569"_s, u"year_4"_s),
         baht(u"2570"_s, u"year_5"_s), baht(u"รวมทั้งสิ้น"_s, u"year_total"_s),
         ui::GridColumn::text(u"หน่วยดำเนินการ"_s, u"ogr_work"_s)},
        cxGroupBox2);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 50);
    cxGrid1->setColumnWidth(1, 70);
    cxGrid1->setColumnWidth(2, 330);
    cxGrid1->setColumnWidth(3, 150);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid1);
    body->addWidget(cxGroupBox2, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u"ลบข้อมูล"_s));
    bar->row()->addStretch();
    btn_add = bar->add(ui::button(bar, u"btn_add"_s, u"เพิ่ม"_s));
    btn_edit = bar->add(ui::button(bar, u"btn_edit"_s, u"แก้ไข"_s));
    btn_cancel = bar->add(ui::button(bar, u"btn_cancel"_s, u"ยกเลิก"_s));
    btn_save = bar->add(ui::button(bar, u"btn_save"_s, u"บันทึก"_s));
    layout->addWidget(bar);

    // The editor starts locked. Only Add and Edit unlock it; Cancel, Save, Delete and a grid click
    // lock it again.
    cxGroupBox1->setEnabled(false);
    ui::onClick(btn_add, this, &TProjectFrm::btn_addClick);
    ui::onClick(btn_edit, this, &TProjectFrm::btn_editClick);
    ui::onClick(btn_cancel, this, &TProjectFrm::btn_cancelClick);
    ui::onClick(btn_save, this, &TProjectFrm::btn_saveClick);
    ui::onClick(cxButton1, this, &TProjectFrm::cxButton1Click);
    ui::handle(cxGrid1, &ui::DataGrid::cellClicked, this, &TProjectFrm::cxGrid1CellClick);
    // Connected after the bindings: the row already holds the code the user chose.
    ui::handle(txtCHW, &QComboBox::activated, this, &TProjectFrm::txtCHWPropertiesEditValueChanged);
    ui::handle(txtAMP, &QComboBox::activated, this, &TProjectFrm::txtAMPPropertiesEditValueChanged);
    ui::handle(txtYUT, &QComboBox::activated, this, &TProjectFrm::txtYUTPropertiesEditValueChanged);
    // Only the five amount boxes are connected, so writing year_total does not start another sum.
    for (QDoubleSpinBox *box : {cxDBSpinEdit1, cxDBSpinEdit2, cxDBSpinEdit3, cxDBSpinEdit4, cxDBSpinEdit5}) {
        ui::handle(box, &QDoubleSpinBox::valueChanged, this,
                   &TProjectFrm::cxDBSpinEditPropertiesEditValueChanged);
    }
    // The lists below follow the project shown: another row, a reopened list, a changed row.
    ui::handle(&ProjectListQr, &db::Dataset::currentChanged, this, &TProjectFrm::followRow);
    ui::handle(&ProjectListQr, &db::Dataset::reset, this, &TProjectFrm::followRow);
    ui::handle(&ProjectListQr, &db::Dataset::rowChanged, this, &TProjectFrm::followRow);
}

void TProjectFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::guarded([this] { FormShow(); });
}

void TProjectFrm::FormShow() {
    // Provinces and strategic issues are read in full here. The dependent lists are opened by
    // followRow for the row now current.
    ProjectListQr.close();
    ProjectListQr.open();
    ChwQr.close();
    ChwQr.open();
    YutQr.close();
    YutQr.open();
    // followRow may already have run through the dataset signals. The open helpers skip a reopen
    // for the same key, so running it again costs nothing.
    followRow();
}

void TProjectFrm::openAmp(const QString &chw) {
    // ampOpen_ and ampFor_ cache the last province: a row with the same province as the one before
    // leaves the district list as it is.
    if (ampOpen_ && ampFor_ == chw) return;
    AmpQr.close();
    AmpQr.setParam(u"chw_id"_s, chw);
    AmpQr.open();
    ampFor_ = chw;
    ampOpen_ = true;
}

void TProjectFrm::openTmb(const QString &chw, const QString &amp) {
    // Province and district are joined into one cache key. Example: province 10 with district 01
    // gives "10/01"; a change in either part reopens the list.
    const QString key = chw + u'/' + amp;
    if (tmbOpen_ && tmbFor_ == key) return;
    TmbQr.close();
    TmbQr.setParam(u"chw_id"_s, chw);
    TmbQr.setParam(u"amp_id"_s, amp);
    TmbQr.open();
    tmbFor_ = key;
    tmbOpen_ = true;
}

void TProjectFrm::openSub(const QString &numb) {
    if (subOpen_ && subFor_ == numb) return;
    SubQr.close();
    SubQr.setParam(u"numb_id"_s, numb);
    SubQr.open();
    subFor_ = numb;
    subOpen_ = true;
}

void TProjectFrm::followRow() {
    // The lists follow the row only once the project list is open, so signals sent before FormShow
    // are ignored.
    if (!ProjectListQr.isActive()) return;
    // With no current row, all three keys are empty and the dependent lists are opened for those
    // empty keys.
    const bool row = ProjectListQr.current() >= 0;
    const QString chw = row ? ProjectListQr.fieldText(u"chw"_s) : QString();
    const QString amp = row ? ProjectListQr.fieldText(u"amp"_s) : QString();
    const QString numb = row ? ProjectListQr.fieldText(u"numb"_s) : QString();
    openAmp(chw);
    openTmb(chw, amp);
    openSub(numb);
}

void TProjectFrm::clearBelow(const QString &field, const QStringList &below) {
    // Returns when there is no row or when the pick equals the value stored on activation.
    // Re-picking the same place keeps the codes below it.
    if (ProjectListQr.current() < 0 || ProjectListQr.fieldText(field) == before_.value(field)) return;
    for (const QString &f : below)
        if (!ProjectListQr.fieldValue(f).isNull()) ProjectListQr.setField(f, QVariant());
}

void TProjectFrm::txtCHWPropertiesEditValueChanged() {
    // Another province empties the district and sub-district until the user picks again: most
    // district codes exist in every province, so kept codes would name a place nobody chose.
    clearBelow(u"chw"_s, {u"amp"_s, u"tmb"_s});
    // The combo's key is used here; after clearBelow the row's amp may be empty, and the
    // sub-district list then opens for that.
    const QString chw = txtCHW->keyValue();
    openAmp(chw);
    openTmb(chw, ProjectListQr.current() >= 0 ? ProjectListQr.fieldText(u"amp"_s) : QString());
}

void TProjectFrm::txtAMPPropertiesEditValueChanged() {
    clearBelow(u"amp"_s, {u"tmb"_s});
    // With a current row the province comes from the row; otherwise the province combo's key is
    // used.
    openTmb(ProjectListQr.current() >= 0 ? ProjectListQr.fieldText(u"chw"_s) : txtCHW->keyValue(),
            txtAMP->keyValue());
}

void TProjectFrm::txtYUTPropertiesEditValueChanged() {
    // A different strategic issue clears numb_sub, since main projects are listed per issue.
    clearBelow(u"numb"_s, {u"numb_sub"_s});
    openSub(txtYUT->keyValue());
}

void TProjectFrm::cxDBSpinEditPropertiesEditValueChanged() {
    // The amounts as the row holds them now (an empty amount is 0). Only a row being added or
    // edited takes a new total: a stored project is shown as it is.
    if (ProjectListQr.current() < 0 || ProjectListQr.state() == db::Dataset::State::Browse) return;
    qlonglong sum = 0;
    for (const QString &f : kYearFields) sum += ProjectListQr.fieldValue(f).toLongLong();
    // When the total already equals the sum, nothing is written to the row.
    if (ProjectListQr.fieldValue(u"year_total"_s).toLongLong() == sum) return;
    ProjectListQr.setField(u"year_total"_s, sum);
}

void TProjectFrm::btn_addClick() {
    cxGroupBox1->setEnabled(true);
    // append starts a new row, so the bound fields and the dependent lists follow it through the
    // dataset signals.
    ProjectListQr.append();
}

void TProjectFrm::btn_editClick() {
    // Only unlocks the fields; the changes reach the row through the bindings, and Save posts
    // them.
    cxGroupBox1->setEnabled(true);
}

void TProjectFrm::btn_cancelClick() {
    cxGroupBox1->setEnabled(false);
    // cancel discards unposted changes to the current row, and the controls show the stored values
    // again.
    ProjectListQr.cancel();
}

void TProjectFrm::btn_saveClick() {
    // The row is asked into an editable state before post; post runs the before-post hook that
    // fixes year_total.
    ProjectListQr.requestEdit();
    ProjectListQr.post();
    cxGroupBox1->setEnabled(false);
}

void TProjectFrm::reject() {
    // Saved as Save saves it; a refusal leaves the typing on screen, pending.
    const auto save = [this] {
        btn_saveClick();
        // Success means nothing is pending after Save. A failed post leaves the row pending, and
        // the dialog stays open.
        return !ProjectListQr.isPending();
    };
    // The dialog closes only when mayLeaveUnsaved agrees. It is told whether the row holds typed
    // changes, and it gets the save and discard actions.
    if (ui::mayLeaveUnsaved(db::hasTypedChange(ProjectListQr), save, [this] { btn_cancelClick(); }))
        QDialog::reject();
}

void TProjectFrm::cxButton1Click() {
    if (ProjectListQr.current() < 0) {
        ui::info(u"ไม่มีรายการให้ลบ"_s);
        return;
    }
    if (ProjectListQr.state() == db::Dataset::State::Insert) {
        // Nothing is stored yet: the new row is only dropped, and no deletion is reported.
        ProjectListQr.cancel();
        cxGroupBox1->setEnabled(false);
        ui::info(u"ยกเลิกรายการใหม่ที่ยังไม่ได้บันทึก ไม่มีข้อมูลถูกลบ"_s);
        return;
    }
    if (!ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) return;
    // Any unposted edit to the row is discarded first, then the stored row is removed.
    ProjectListQr.cancel();
    ProjectListQr.remove();
    cxGroupBox1->setEnabled(false);
    ui::info(u"ลบข้อมูลสำเร็จ"_s);
}

void TProjectFrm::cxGrid1CellClick() {
    // Choosing another row in the grid locks the editor, so typing cannot go into a row the user
    // did not open.
    cxGroupBox1->setEnabled(false);
}
