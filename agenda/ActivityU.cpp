/*
 * Shows one day's appointments for the executive the signed-in user serves, and lets the user add,
 * edit, delete and export them to an iCalendar file. MNListQr holds the user's executive rows.
 * ActivityQr, linked to it on m_id, holds that executive's appointments for the date in its
 * vstdate parameter, so picking another executive or reloading a day changes the list. Save and
 * delete go through the agenda service calls and then refresh the list. A plain dataset post, such
 * as one made by moving to another row, passes the before-post hook instead. The appointment box
 * is enabled only from Add or Edit until Save, Cancel, delete or a reload.
 */
#include "agenda/ActivityU.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "agenda/core/AgendaSql.h"
#include "agenda/core/Appointments.h"
#include "platform/core/SaveFile.h"
#include "platform/db/MyMDU.h"
#include "platform/db/RowEdit.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

using namespace Qt::StringLiterals;

namespace {
// Each date box starts on today; the constructor then moves txtIcsTo forward.
ui::DateBox *dateBox(const QString &name, QWidget *parent) {
    auto *box = new ui::DateBox(QDate::currentDate(), parent);
    box->setObjectName(name);
    return box;
}

QPlainTextEdit *memo(const QString &name, QWidget *parent) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setFixedHeight(52);
    return m;
}

// These messages are shared by the before-post hook, haveExecutive, storeAppointment and the
// reload prompt.
const QString kNoExecutive = u"ยังไม่ได้กำหนดผู้บริหารที่ท่านดูแล หรือผู้บริหารไม่อยู่ในสถานะปฏิบัติงาน จึงบันทึกนัดไม่ได้"_s;
const QString kEmpty = u"ยังไม่ได้กรอกรายละเอียดนัด จึงไม่ได้บันทึก"_s;
const QString kAskSave = u"มีนัดที่ยังไม่ได้บันทึก ต้องการบันทึกก่อนหรือไม่?"_s;
const QString kGone = u"รายการนี้ถูกแก้ไขหรือลบจากเครื่องอื่นแล้ว จึงบันทึกไม่ได้ กรุณาเปิดรายการใหม่แล้วลองอีกครั้ง"_s;
}  // namespace

TActivityFrm::TActivityFrm(QWidget *owner)
    : QDialog(owner), MNListQr(slip(), this), ActivityQr(slip(), this) {
    setObjectName(u"ActivityFrm"_s);
    setWindowTitle(u"แบบฟอร์มบันทึกวาระบริหาร"_s);
    resize(1200, 760);
    MNListQr.setObjectName(u"MNListQr"_s);
    // This query is replaced in FormShow; the empty admin_key gives the list the same column set
    // as the executive query.
    MNListQr.setSql(u"SELECT *,'' as admin_key \nFROM mn_items \nWHERE m_status='Y'"_s);
    ActivityQr.setObjectName(u"ActivityQr"_s);
    // Writes go to mn_activity_detail keyed on id. The query needs :vstdate, set in FormShow and
    // cxButton3Click, and :m_id, supplied by the link below.
    ActivityQr.setWriteTable(u"mn_activity_detail"_s, u"id"_s);
    ActivityQr.setSql(agenda::appointmentSql());
    // The link feeds MNListQr's current m_id into :m_id, so the appointments follow the selected
    // executive row.
    ActivityQr.linkTo(&MNListQr, u"m_id"_s, u"m_id"_s);
    // A changed appointment written by moving to another row keeps the rule that Save keeps.
    ActivityQr.setBeforePost([this] {
        // A thrown DbError stops the post. The executive check comes first, then the content
        // check.
        if (!agenda::executiveInService(slip(), txtMM_id->text())) throw db::DbError(kNoExecutive);
        if (!agenda::hasContent(appointmentOnScreen())) throw db::DbError(kEmpty);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::HeaderBar(u"แบบฟอร์มบันทึกวาระบริหาร"_s, this));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);

    cxGroupBox1 = new QGroupBox(u"ผู้บริหาร"_s, this);
    cxGroupBox1->setObjectName(u"cxGroupBox1"_s);
    cxGrid1 = new ui::DataGrid(
        MNListQr,
        {ui::GridColumn::text(u"รหัส"_s, u"m_id"_s), ui::GridColumn::text(u"ชื่อ - สกุล"_s, u"m_fullname"_s),
         ui::GridColumn::text(u"ตำแหน่ง"_s, u"m_position"_s)},
        cxGroupBox1);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setColumnWidth(0, 45);
    cxGrid1->setColumnWidth(1, 170);
    (new QVBoxLayout(cxGroupBox1))->addWidget(cxGrid1);
    cxGroupBox1->setFixedWidth(400);  // the three columns in sight beside the appointment
    body->addWidget(cxGroupBox1);

    auto *right = new QVBoxLayout;
    cxGroupBox2 = new QGroupBox(u"นัดวาระผู้บริหาร"_s, this);
    cxGroupBox2->setObjectName(u"cxGroupBox2"_s);
    auto *columns = new QHBoxLayout(cxGroupBox2);
    auto *formLeft = new QFormLayout;
    auto *formRight = new QFormLayout;
    // The box is refilled on both currentChanged and reset. It is cleared whenever the list has no
    // current row, for example after a reopen that finds no executive.
    const auto shownOnly = [this](const QString &name, const QString &field) {
        // Shows the executive; the executive list is never written from here.
        auto *e = new QLineEdit(cxGroupBox2);
        e->setObjectName(name);
        e->setReadOnly(true);
        connect(&MNListQr, &db::Dataset::currentChanged, e, [this, e, field] {
            e->setText(MNListQr.current() < 0 ? QString() : MNListQr.fieldText(field));
        });
        connect(&MNListQr, &db::Dataset::reset, e, [this, e, field] {
            e->setText(MNListQr.current() < 0 ? QString() : MNListQr.fieldText(field));
        });
        return e;
    };
    cxDBTextEdit1 = shownOnly(u"cxDBTextEdit1"_s, u"m_fullname"_s);
    cxDBTextEdit2 = shownOnly(u"cxDBTextEdit2"_s, u"m_position"_s);
    cxDBTextEdit3 = shownOnly(u"cxDBTextEdit3"_s, u"m_position_full"_s);
    cxDBDateEdit1 = new ui::DateBox(cxGroupBox2);
    cxDBDateEdit1->setObjectName(u"cxDBDateEdit1"_s);
    ui::bindDate(cxDBDateEdit1, ActivityQr, u"vstdate"_s);
    cxDBTimeEdit1 = new QTimeEdit(cxGroupBox2);
    cxDBTimeEdit1->setObjectName(u"cxDBTimeEdit1"_s);
    cxDBTimeEdit1->setDisplayFormat(u"HH:mm"_s);
    ui::bindTime(cxDBTimeEdit1, ActivityQr, u"vsttime"_s);
    cxDBMemo1 = memo(u"cxDBMemo1"_s, cxGroupBox2);
    ui::bindMemo(cxDBMemo1, ActivityQr, u"activity_list"_s);
    cxDBMemo2 = memo(u"cxDBMemo2"_s, cxGroupBox2);
    ui::bindMemo(cxDBMemo2, ActivityQr, u"place_name"_s);
    cxDBMemo3 = memo(u"cxDBMemo3"_s, cxGroupBox2);
    ui::bindMemo(cxDBMemo3, ActivityQr, u"units"_s);
    cxDBMemo4 = memo(u"cxDBMemo4"_s, cxGroupBox2);
    ui::bindMemo(cxDBMemo4, ActivityQr, u"bodyset_id"_s);
    cxDBTextEdit4 = new QLineEdit(cxGroupBox2);
    cxDBTextEdit4->setObjectName(u"cxDBTextEdit4"_s);
    ui::bindText(cxDBTextEdit4, ActivityQr, u"join_man"_s);
    cxDBTextEdit5 = new QLineEdit(cxGroupBox2);
    cxDBTextEdit5->setObjectName(u"cxDBTextEdit5"_s);
    ui::bindText(cxDBTextEdit5, ActivityQr, u"sub_phone"_s);
    auto *positions = new QHBoxLayout;
    positions->addWidget(cxDBTextEdit2, 1);
    positions->addWidget(cxDBTextEdit3, 2);
    formLeft->addRow(u"ผู้บริหาร"_s, cxDBTextEdit1);
    formLeft->addRow(u"ตำแหน่ง"_s, positions);
    formLeft->addRow(u"วันที่นัด"_s, cxDBDateEdit1);
    formLeft->addRow(u"เวลานัด"_s, cxDBTimeEdit1);
    formLeft->addRow(u"วาระงาน"_s, cxDBMemo1);
    formRight->addRow(u"สถานที่"_s, cxDBMemo2);
    formRight->addRow(u"หน่วยงาน"_s, cxDBMemo3);
    formRight->addRow(u"เครื่องแต่งกาย"_s, cxDBMemo4);
    formRight->addRow(u"ผู้ประสานงาน"_s, cxDBTextEdit4);
    formRight->addRow(u"เบอร์โทรศัพท์"_s, cxDBTextEdit5);
    columns->addLayout(formLeft, 1);
    columns->addLayout(formRight, 1);
    right->addWidget(cxGroupBox2);

    cxGroupBox3 = new QGroupBox(u"รายละเอียด"_s, this);
    cxGroupBox3->setObjectName(u"cxGroupBox3"_s);
    auto *details = new QVBoxLayout(cxGroupBox3);
    auto *dayBar = new QHBoxLayout;
    txtDate = dateBox(u"txtDate"_s, cxGroupBox3);
    cxButton3 = ui::button(cxGroupBox3, u"cxButton3"_s, u"ประมวลผล"_s);
    txtIcsFrom = dateBox(u"txtIcsFrom"_s, cxGroupBox3);
    txtIcsTo = dateBox(u"txtIcsTo"_s, cxGroupBox3);
    // The export range defaults to today through 30 days ahead.
    txtIcsTo->setDate(QDate::currentDate().addDays(30));
    btnIcs = ui::button(cxGroupBox3, u"btnIcs"_s, u"ส่งออกปฏิทิน (.ics)"_s);
    dayBar->addWidget(txtDate);
    dayBar->addWidget(cxButton3);
    dayBar->addStretch();
    dayBar->addWidget(new QLabel(u"ส่งออกนัดตั้งแต่"_s, cxGroupBox3));
    dayBar->addWidget(txtIcsFrom);
    dayBar->addWidget(new QLabel(u"ถึง"_s, cxGroupBox3));
    dayBar->addWidget(txtIcsTo);
    dayBar->addWidget(btnIcs);
    details->addLayout(dayBar);
    cxGrid2 = new ui::DataGrid(
        ActivityQr,
        {ui::GridColumn::text(u"id"_s, u"id"_s), ui::GridColumn::text(u"vstdate"_s, u"vstdate"_s),
         ui::GridColumn::text(u"vsttime"_s, u"vsttime"_s),
         ui::GridColumn::text(u"activity_list"_s, u"activity_list"_s),
         ui::GridColumn::text(u"place_name"_s, u"place_name"_s), ui::GridColumn::text(u"units"_s, u"units"_s),
         ui::GridColumn::text(u"bodyset_id"_s, u"bodyset_id"_s),
         ui::GridColumn::text(u"admin_key"_s, u"admin_key"_s)},
        cxGroupBox3);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    // Only the first six columns get widths; bodyset_id and admin_key keep the grid's default.
    for (const auto &[c, width] : {std::pair{0, 45}, {1, 90}, {2, 70}, {3, 260}, {4, 180}, {5, 160}})
        cxGrid2->setColumnWidth(c, width);
    details->addWidget(cxGrid2);
    right->addWidget(cxGroupBox3, 1);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto *bar = new ui::FooterBar(this);
    const auto label = [bar](const QString &name) {
        auto *l = bar->add(new QLabel(bar));
        l->setObjectName(name);
        return l;
    };
    txtMM_id = label(u"txtMM_id"_s);
    txtType = label(u"txtType"_s);
    txtCID = label(u"txtCID"_s);
    bar->row()->addStretch();
    cxButton1 = bar->add(ui::button(bar, u"cxButton1"_s, u" ลบรายการ"_s));
    btnAdd = bar->add(ui::button(bar, u"btnAdd"_s, u" เพิ่ม"_s));
    btnEdit = bar->add(ui::button(bar, u"btnEdit"_s, u"แก้ไข"_s));
    cxButton2 = bar->add(ui::button(bar, u"cxButton2"_s, u"ยกเลิก"_s));
    btnSave = bar->add(ui::button(bar, u"btnSave"_s, u" บันทึก"_s));
    layout->addWidget(bar);

    // Every path that ends editing disables this box again: save, cancel, delete and reload.
    cxGroupBox2->setEnabled(false);
    ui::onClick(btnAdd, this, &TActivityFrm::btnAddClick);
    ui::onClick(btnEdit, this, &TActivityFrm::btnEditClick);
    ui::onClick(btnSave, this, &TActivityFrm::btnSaveClick);
    ui::onClick(cxButton2, this, &TActivityFrm::cxButton2Click);
    ui::onClick(cxButton1, this, &TActivityFrm::cxButton1Click);
    ui::onClick(cxButton3, this, &TActivityFrm::cxButton3Click);
    ui::onClick(btnIcs, this, &TActivityFrm::btnIcsClick);
}

void TActivityFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again does not close and reopen
    // the lists under a pending appointment.
    if (shown_) return;
    shown_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::guarded([this] { FormShow(); });
}

void TActivityFrm::FormShow() {
    txtDate->setDate(QDate::currentDate());
    // txtMM_id is the executive id used by the save, the delete and the before-post check. txtCID,
    // the user's full name, becomes admin_key in the executive query.
    txtMM_id->setText(ui::CurrentUser::mmId());
    txtType->setText(ui::CurrentUser::role());
    txtCID->setText(ui::CurrentUser::fullName());
    // The lists are closed before their SQL and parameter change. The day is set before ActivityQr
    // opens, and MNListQr opens first so the link has an m_id to hand on.
    ActivityQr.close();
    ActivityQr.setParam(u"vstdate"_s, txtDate->date());
    MNListQr.close();
    MNListQr.setSql(agenda::executiveSql(slip(), txtCID->text(), txtMM_id->text()));
    MNListQr.open();
    ActivityQr.open();  // the executive's appointments; from here on it follows the executive's row
}

bool TActivityFrm::haveExecutive() const {
    if (MNListQr.current() >= 0) return true;
    // An appointment without an executive would be stored where no list or agenda ever shows it.
    ui::info(kNoExecutive);
    return false;
}

agenda::Appointment TActivityFrm::appointmentOnScreen() const {
    agenda::Appointment a;
    // An empty list: nothing typed, which the service refuses to store.
    if (ActivityQr.current() < 0) return a;
    // A new row has no stored id, so id keeps the Appointment default. storeAppointment reads
    // stored values only when id is nonzero.
    if (ActivityQr.state() != db::Dataset::State::Insert) a.id = ActivityQr.fieldValue(u"id"_s).toLongLong();
    a.date = ActivityQr.fieldValue(u"vstdate"_s).toDate();
    a.time = ActivityQr.fieldValue(u"vsttime"_s).toTime();
    a.activity = ActivityQr.fieldText(u"activity_list"_s);
    a.place = ActivityQr.fieldText(u"place_name"_s);
    a.units = ActivityQr.fieldText(u"units"_s);
    a.dress = ActivityQr.fieldText(u"bodyset_id"_s);
    a.coordinator = ActivityQr.fieldText(u"join_man"_s);
    a.phone = ActivityQr.fieldText(u"sub_phone"_s);
    return a;
}

bool TActivityFrm::storeAppointment() {
    const agenda::Appointment shown = appointmentOnScreen();
    // A stored appointment as this desk read it: only what the person changed is written, and only
    // while the appointment still holds it.
    db::ColumnValues read;
    // For a new appointment, read stays empty.
    if (shown.id != 0) {
        QStringList columns;
        // The column list comes from appointmentColumns, the same list changedColumns uses below,
        // so the read values and the typed values line up column by column.
        for (const auto &[column, value] : agenda::appointmentColumns(shown)) columns << column;
        read = db::readValues(ActivityQr, columns);
    }
    // The service gets the executive id, the appointment on screen and, for a stored one, the
    // values as read. Any outcome not handled below counts as stored, with the row's id in out.id.
    const agenda::SaveOutcome out = agenda::saveAppointment(slip(), txtMM_id->text(), shown, read);
    if (out.result == agenda::SaveResult::EditedElsewhere) {
        // The appointment as now stored, with this person's changes put back for Save to apply again.
        const db::ColumnValues typed = db::changedColumns(read, agenda::appointmentColumns(shown));
        // showStoredKeepTyping returns false when the row can no longer be shown; in that case the
        // message is kGone instead.
        ui::errorReport(db::showStoredKeepTyping(ActivityQr, typed) ? db::editedElsewhereMessage() : kGone);
        return false;
    }
    if (out.result == agenda::SaveResult::NoExecutive) {
        ui::info(kNoExecutive);
        return false;
    }
    if (out.result == agenda::SaveResult::Empty) {
        ui::info(kEmpty);
        return false;
    }
    if (out.result == agenda::SaveResult::Gone) {
        ui::errorReport(kGone);
        return false;
    }
    // The list is read again as stored, on the appointment just written when the day shows it.
    ActivityQr.cancel();
    ActivityQr.refresh();
    // This is a linear search for out.id. If the appointment was saved for a date other than the
    // one listed, no row matches and the current row stays where refresh left it.
    for (int row = 0; row < ActivityQr.recordCount(); ++row) {
        if (ActivityQr.fieldValue(row, ActivityQr.fieldIndex(u"id"_s)).toLongLong() == out.id) {
            ActivityQr.setCurrent(row);
            break;
        }
    }
    return true;
}

void TActivityFrm::btnAddClick() {
    if (!haveExecutive()) return;
    cxGroupBox2->setEnabled(true);
    // append puts ActivityQr in Insert state, which save, hasUnsavedChange, cxButton1Click and
    // cxButton3Click all test.
    ActivityQr.append();
    const QTime now = QTime::currentTime();
    // Starting values, not typing: an untouched new appointment is dropped when the user moves on.
    ActivityQr.setNewRowValue(u"vstdate"_s, QDate::currentDate());
    // Seconds are dropped to match the HH:mm box, so 14:37:52 becomes 14:37. The date is today's,
    // not the one in txtDate.
    ActivityQr.setNewRowValue(u"vsttime"_s, QTime(now.hour(), now.minute()));
    cxDBTimeEdit1->setFocus();
}

void TActivityFrm::btnEditClick() {
    // Typing into the box of an empty list starts an appointment: not without an executive.
    if (!haveExecutive()) return;
    cxGroupBox2->setEnabled(true);
    cxDBMemo1->setFocus();
}

void TActivityFrm::btnSaveClick() {
    save();
}

bool TActivityFrm::save() {
    if (!haveExecutive()) return false;
    // A row shown as stored has nothing to write; on an empty list the service finds nothing typed.
    const bool write =
        ActivityQr.isEmpty() || ActivityQr.state() == db::Dataset::State::Insert || ActivityQr.isModified();
    if (write && !storeAppointment()) return false;
    // The pending state is cleared and the success message appears even when nothing needed
    // writing.
    ActivityQr.cancel();
    cxGroupBox2->setEnabled(false);
    ui::info(u"บันทึกวาระผู้บริหาร  สำเร็จ"_s);
    return true;
}

bool TActivityFrm::hasUnsavedChange() const {
    // A new appointment's starting date and time are not typing: it counts once it has content.
    if (ActivityQr.state() == db::Dataset::State::Insert) return agenda::hasContent(appointmentOnScreen());
    return db::hasTypedChange(ActivityQr);
}

void TActivityFrm::reject() {
    bool changed = false;
    // If reading the change state fails, the dialog stays open.
    if (!ui::guarded([&] { changed = hasUnsavedChange(); })) return;
    // save is the keep path and cxButton2Click the discard path. The dialog closes only when
    // mayLeaveUnsaved returns true.
    if (ui::mayLeaveUnsaved(
            changed, [this] { return save(); }, [this] { cxButton2Click(); }))
        QDialog::reject();
}

void TActivityFrm::cxButton2Click() {
    // This drops the pending insert or edit; nothing is written.
    ActivityQr.cancel();
    cxGroupBox2->setEnabled(false);
}

void TActivityFrm::cxButton1Click() {
    if (ActivityQr.current() < 0) {
        ui::info(u"ไม่มีรายการให้ลบ"_s);
        return;
    }
    if (ActivityQr.state() == db::Dataset::State::Insert) {
        // Nothing is stored yet: the new appointment is only dropped, and no cancellation is reported.
        ActivityQr.cancel();
        cxGroupBox2->setEnabled(false);
        ui::info(u"ยกเลิกรายการใหม่ที่ยังไม่ได้บันทึก ไม่มีข้อมูลถูกลบ"_s);
        return;
    }
    if (!ui::confirm(u"ต้องการลบข้อมูลใช่หรือไม่?"_s)) return;
    // Pending typing is dropped before the stored row's id is read and deleted.
    ActivityQr.cancel();
    const agenda::DeleteResult result =
        agenda::deleteAppointment(slip(), txtMM_id->text(), ActivityQr.fieldValue(u"id"_s).toLongLong());
    // The refresh happens whatever the result, so a row already deleted elsewhere also leaves the
    // grid.
    ActivityQr.refresh();
    cxGroupBox2->setEnabled(false);
    if (result == agenda::DeleteResult::Gone) {
        ui::errorReport(kGone);
        return;
    }
    ui::info(u"ยกเลิกวาระงาน สำเร็จ"_s);
}

void TActivityFrm::cxButton3Click() {
    // The reload would drop a pending appointment: an untouched new one goes without a word, one with
    // typing is saved only when the user says so, and otherwise stays on screen as typed.
    if (ActivityQr.isPending() && ActivityQr.isModified()) {
        const bool typed =
            ActivityQr.state() != db::Dataset::State::Insert || agenda::hasContent(appointmentOnScreen());
        // The order matters: the prompt comes first, the executive check only after a yes, and
        // storeAppointment only when there is an executive.
        if (typed && (!ui::confirm(kAskSave) || !haveExecutive() || !storeAppointment())) return;
    }
    // Reached after a save, or when nothing was typed. The pending row is dropped and the day in
    // txtDate is loaded.
    ActivityQr.cancel();
    ActivityQr.setParam(u"vstdate"_s, txtDate->date());
    ActivityQr.refresh();
    cxGroupBox2->setEnabled(false);
}

void TActivityFrm::btnIcsClick() {
    if (MNListQr.current() < 0) {
        ui::info(u"ไม่มีผู้บริหารที่จะส่งออกนัด"_s);
        return;
    }
    const QDate from = txtIcsFrom->date(), to = txtIcsTo->date();
    // Equal dates pass and export a single day.
    if (from > to) {
        ui::info(u"วันที่เริ่มต้นต้องไม่อยู่หลังวันที่สิ้นสุด"_s);
        return;
    }
    const QString name = MNListQr.fieldText(u"m_fullname"_s);
    const agenda::CalendarFile calendar = agenda::calendarOf(slip(), MNListQr.fieldText(u"m_id"_s), name,
                                                             from, to, QDateTime::currentDateTimeUtc());
    if (calendar.events == 0) {
        ui::info(u"ไม่มีนัดในช่วงวันที่ที่เลือก"_s);
        return;
    }
    // The suggested file name, in the Documents folder, holds the executive's name and both dates
    // as yyyyMMdd.
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(u"นัด %1 %2-%3.ics"_s.arg(name, from.toString(u"yyyyMMdd"_s),
                                                                     to.toString(u"yyyyMMdd"_s)));
    const QString path = ui::saveFileName(u"ส่งออกปฏิทิน"_s, suggested, u"iCalendar (*.ics)"_s);
    // An empty path ends the export without writing anything.
    if (path.isEmpty()) return;
    // Written beside the old file and then put in its place: a failed write leaves the old one whole.
    if (const files::SaveResult saved = files::saveBytes(path, calendar.bytes); !saved.ok()) {
        ui::errorReport(saved.error);
        return;
    }
    ui::info(u"ส่งออกนัด %1 รายการ สำเร็จ"_s.arg(calendar.events));
}
