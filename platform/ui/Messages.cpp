/*
 * Every message and question to the user goes through these free functions. Most of them first
 * refuse to run while a database transaction is open, then forward to the current sink: the one
 * installed by setMessageSink, or else a Qt dialog sink created on first use. MessageRecorder
 * installs itself for its lifetime, logs each call in shown, and answers from its queues. At load
 * time errorReport is also registered as the core error sink.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/core/ErrorReport.h"
#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace ui {

namespace {

QWidget *dialogParent() {
    return QApplication::activeWindow();
}

QString dialogTitle() {
    return QApplication::applicationDisplayName();
}

// A message box as wide as its title and its lines need (a line longer than a readable width
// wraps), so neither the title nor a number in the text is cut or broken.
int showBox(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton byDefault) {
    QMessageBox box(icon, dialogTitle(), text, buttons, dialogParent());
    box.setDefaultButton(byDefault);
    const QFontMetrics fm(box.font());
    // For example, a title 200 px wide gives 360. A 700 px line raises this to min(740, 640) =
    // 640; a 100 px line gives 140 and leaves it at 360.
    int width = fm.horizontalAdvance(dialogTitle()) + 160;  // the title bar's buttons and margins
    for (const QString &line : text.split(u'\n'))
        width = std::max(width, std::min(fm.horizontalAdvance(line) + 40, 640));
    // The spacer, in a new row spanning every column, sets the box's minimum width. If the layout
    // is not a QGridLayout, the box keeps Qt's own width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // exec returns the StandardButton that closed the box.
    return box.exec();
}

// The application's sink: Qt dialogs.
class QtMessageSink final : public MessageSink {
public:
    void info(const QString &text) override {
        showBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    bool confirm(const QString &text) override {
        // Any result other than Ok, including closing the box, counts as false.
        return showBox(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
               QMessageBox::Ok;
    }
    void errorReport(const QString &text) override {
        showBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override {
        return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
    }
    QString saveFileName(const QString &caption, const QString &path, const QString &filter) override {
        return QFileDialog::getSaveFileName(dialogParent(), caption, path, filter);
    }
    void openWithDesktop(const QString &path) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    QString folderName(const QString &caption, const QString &dir) override {
        return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
    }
    QString newPassword(const QString &text) override {
        QDialog dialog(dialogParent());
        dialog.setWindowTitle(u"ตั้งรหัสผ่านใหม่"_s);
        auto *layout = new QVBoxLayout(&dialog);
        auto *said = new QLabel(text, &dialog);
        said->setWordWrap(true);
        layout->addWidget(said);
        auto *form = new QFormLayout;
        auto *first = new QLineEdit(&dialog);
        first->setObjectName(u"txtNewPassword"_s);
        first->setEchoMode(QLineEdit::Password);
        auto *again = new QLineEdit(&dialog);
        again->setObjectName(u"txtNewPasswordAgain"_s);
        again->setEchoMode(QLineEdit::Password);
        form->addRow(u"รหัสผ่านใหม่"_s, first);
        form->addRow(u"ยืนยันรหัสผ่านใหม่"_s, again);
        layout->addLayout(form);
        auto *mismatch = new QLabel(u"รหัสผ่านทั้งสองช่องไม่ตรงกัน"_s, &dialog);
        mismatch->setStyleSheet(u"QLabel { color: red; }"_s);
        mismatch->hide();
        layout->addWidget(mismatch);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(u"ตกลง"_s);
        buttons->button(QDialogButtonBox::Cancel)->setText(u"ยกเลิก"_s);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // The lambda captures locals by reference; they outlive it because exec below returns
        // before this function does.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            // The same text twice, so a slip of the finger does not lock the person out.
            if (first->text().isEmpty() || first->text() != again->text()) {
                mismatch->show();
                again->clear();
                again->setFocus();
                return;
            }
            dialog.accept();
        });
        dialog.setMinimumWidth(420);
        // The line edits are children of the stack dialog, so their text can still be read after
        // exec returns.
        return dialog.exec() == QDialog::Accepted ? first->text() : QString();
    }
    UnsavedAnswer unsavedChange(const QString &text) override {
        QMessageBox box(QMessageBox::Question, dialogTitle(), text, QMessageBox::NoButton, dialogParent());
        QPushButton *save = box.addButton(u"บันทึก"_s, QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(u"ไม่บันทึก"_s, QMessageBox::DestructiveRole);
        QPushButton *stay = box.addButton(u"กลับไปแก้ไข"_s, QMessageBox::RejectRole);
        save->setObjectName(u"btnUnsavedSave"_s);
        discard->setObjectName(u"btnUnsavedDiscard"_s);
        stay->setObjectName(u"btnUnsavedStay"_s);
        box.setDefaultButton(save);
        // Escape or the close box acts as Stay; clickedButton then returns stay, which falls to
        // the last return.
        box.setEscapeButton(stay);
        box.exec();
        if (box.clickedButton() == save) return UnsavedAnswer::Save;
        if (box.clickedButton() == discard) return UnsavedAnswer::Discard;
        return UnsavedAnswer::Stay;
    }
};

// The pointer is not owned; a null pointer selects the Qt sink.
MessageSink *installed = nullptr;  // nullptr: the Qt dialogs

MessageSink &sink() {
    static QtMessageSink qtSink;
    return installed ? *installed : qtSink;
}

// A box that waits for the user must not keep other workstations waiting on our row locks: asking
// while a transaction is open is a fault of the handler, which this stops (its transaction rolls
// back as the error leaves it, and the error report then shows).
void requireNoLocks() {
    // Throws before any window appears, so the user is never asked while row locks are held.
    if (db::Connection::openTransactions() > 0)
        throw std::logic_error(
            u"ข้อผิดพลาดของโปรแกรม: แสดงข้อความขณะที่ยังล็อกรายการในฐานข้อมูลอยู่ไม่ได้ งานนี้ถูกยกเลิก"_s.toStdString());
}

}  // namespace

void info(const QString &text) {
    requireNoLocks();
    sink().info(text);
}
bool confirm(const QString &text) {
    requireNoLocks();
    return sink().confirm(text);
}
void errorReport(const QString &text) {
    // There is no lock check here, so the report shows even while a transaction is open.
    sink().errorReport(text);
}
QString openFileName(const QString &caption, const QString &dir, const QString &filter) {
    requireNoLocks();
    return sink().openFileName(caption, dir, filter);
}
QString saveFileName(const QString &caption, const QString &path, const QString &filter) {
    requireNoLocks();
    return sink().saveFileName(caption, path, filter);
}

namespace {
// Errors raised away from any handler (a detail list following its master) reach the same report.
const bool errorSinkInstalled = (core::setErrorSink(&errorReport), true);
}  // namespace
// This opens a file without waiting for the user, so it skips the lock check.
void openWithDesktop(const QString &path) {
    sink().openWithDesktop(path);
}

QString newPassword(const QString &text) {
    requireNoLocks();
    return sink().newPassword(text);
}

QString unsavedChangeText() {
    return u"รายการนี้มีการแก้ไขที่ยังไม่ได้บันทึก ต้องการบันทึกหรือไม่"_s;
}

UnsavedAnswer unsavedChange(const QString &text) {
    requireNoLocks();
    // An empty text falls back to the standard question.
    return sink().unsavedChange(text.isEmpty() ? unsavedChangeText() : text);
}

QString folderName(const QString &caption, const QString &dir) {
    requireNoLocks();
    return sink().folderName(caption, dir);
}

void setMessageSink(MessageSink *sink) {
    // The previous sink is dropped without being deleted.
    installed = sink;
}

// --- MessageRecorder ---

MessageRecorder::MessageRecorder() : previous_(installed) {
    // previous_ was taken from installed in the initializer, before this line replaces it.
    setMessageSink(this);
}

MessageRecorder::~MessageRecorder() {
    setMessageSink(previous_);
}

// Texts come back in the order they were shown.
QStringList MessageRecorder::texts(Kind kind) const {
    QStringList result;
    for (const Shown &s : shown)
        if (s.kind == kind) result << s.text;
    return result;
}

void MessageRecorder::info(const QString &text) {
    shown.push_back({Kind::Info, text});
}

bool MessageRecorder::confirm(const QString &text) {
    shown.push_back({Kind::Confirm, text});
    // An empty queue answers OK, so a test that sets no answers confirms everything.
    if (confirmAnswers.empty()) return true;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void MessageRecorder::errorReport(const QString &text) {
    shown.push_back({Kind::Error, text});
}

namespace {
QString takeFront(std::deque<QString> &answers) {
    // An empty string is what callers read as a cancelled dialog.
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

QString MessageRecorder::openFileName(const QString &caption, const QString &dir, const QString &filter) {
    // The caption goes in text and the starting directory in path.
    shown.push_back({Kind::OpenFile, caption, dir, filter});
    return takeFront(fileAnswers);
}

QString MessageRecorder::saveFileName(const QString &caption, const QString &path, const QString &filter) {
    shown.push_back({Kind::SaveFile, caption, path, filter});
    return takeFront(fileAnswers);
}

void MessageRecorder::openWithDesktop(const QString &path) {
    shown.push_back({Kind::OpenDesktop, path});
}

QString MessageRecorder::folderName(const QString &caption, const QString &dir) {
    shown.push_back({Kind::Folder, caption, dir});
    // Folder dialogs take their answers from the same queue as file dialogs, so queued answers
    // must follow the order of both kinds of call.
    return takeFront(fileAnswers);
}

QString MessageRecorder::newPassword(const QString &text) {
    shown.push_back({Kind::NewPassword, text});
    return takeFront(passwordAnswers);
}

UnsavedAnswer MessageRecorder::unsavedChange(const QString &text) {
    shown.push_back({Kind::Unsaved, text});
    // With no queued answer the recorder stays, as the Qt box does on Escape.
    if (unsavedAnswers.empty()) return UnsavedAnswer::Stay;
    const UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
}

}  // namespace ui
