#include "platform/ui/Bindings.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextCursor>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/core/Tis620.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"

using namespace Qt::StringLiterals;

namespace ui {

namespace {

// Keeps one editor in step with one field. `show` puts a value into the editor; the editor's
// change signal calls write(). A change the editor itself made is not shown back to it. Text
// editors see the field's text as stored; spin, date and time editors its typed value.
class Binding : public QObject {
public:
    // Box: a spin, date or time box, typed, which also changes when a form sets its range.
    enum class As { Text, Typed, Box };
    Binding(QWidget *editor, db::Dataset &dataset, const QString &field, As as,
            std::function<void(const QVariant &)> show)
        : QObject(editor),
          editor_(editor),
          dataset_(&dataset),
          field_(field),
          as_(as),
          show_(std::move(show)) {
        connect(&dataset, &db::Dataset::currentChanged, this, &Binding::refresh);
        connect(&dataset, &db::Dataset::reset, this, &Binding::refresh);
        connect(&dataset, &db::Dataset::rowChanged, this, [this](int row) {
            if (dataset_ && row == dataset_->current()) refresh();
        });
        refresh();
    }
    void write(const QVariant &value) {
        // A form's datasets go before its widgets: an editor that changes while it is being
        // destroyed has nothing to write to.
        if (updating_ || !dataset_ || !dataset_->isActive()) return;
        if (locked_) return;
        // With no row, what the user types starts a new one (the dataset appends it); of a box,
        // only a change made while the user is in it counts.
        const bool noRow = dataset_->current() < 0;
        if (noRow && as_ == As::Box && !editor_->hasFocus()) return;
        updating_ = true;
        guarded([&] {
            if (noRow || current() != value) dataset_->setField(field_, value);
        });
        updating_ = false;
    }
    void refresh() {
        if (updating_ || !dataset_) return;
        updating_ = true;
        const bool has = dataset_->isActive() && dataset_->current() >= 0 && dataset_->hasField(field_);
        if (adapt_ && dataset_->isActive() && dataset_->hasField(field_))
            adapt_(dataset_->fields().at(dataset_->fieldIndex(field_)));
        if (dataset_->isActive() && dataset_->hasField(field_)) lockIfNotWritable();
        show_(has ? current() : QVariant());
        updating_ = false;
    }
    // Fits the editor to the column once the result tells what the column is.
    void setAdapt(std::function<void(const db::Field &)> adapt) {
        adapt_ = std::move(adapt);
        refresh();
    }
    // The field's text as it stands now, for putting an editor back after a refused character.
    QString text() const {
        return dataset_ && dataset_->isActive() && dataset_->current() >= 0 && dataset_->hasField(field_)
                   ? dataset_->fieldText(field_)
                   : QString();
    }

private:
    // A column of another table or a computed one is never stored: an editor that took typing into
    // it would show a change that Save drops. Datasets without a table of their own are buffers the
    // form reads itself, so their editors stay open.
    void lockIfNotWritable() {
        const bool lock = !dataset_->writeTable().isEmpty() && !dataset_->isWritable(field_);
        if (lock == locked_) return;
        locked_ = lock;
        if (auto *line = qobject_cast<QLineEdit *>(editor_))
            line->setReadOnly(lock);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor_))
            memo->setReadOnly(lock);
        else if (auto *box = qobject_cast<QAbstractSpinBox *>(editor_))
            box->setReadOnly(lock);
        else
            editor_->setEnabled(!lock);
    }
    QVariant current() const {
        return as_ == As::Text ? QVariant(dataset_->fieldText(field_)) : dataset_->fieldValue(field_);
    }
    QWidget *editor_;  // the binding's parent: lives as long as the binding
    QPointer<db::Dataset> dataset_;
    QString field_;
    As as_;
    std::function<void(const QVariant &)> show_;
    std::function<void(const db::Field &)> adapt_;
    bool updating_ = false;
    bool locked_ = false;
};

// A character the database cannot hold is refused as it is typed, not only when saving.
bool refuseUnstorable(const QString &text) {
    const QString bad = tis620::firstUnencodable(text);
    if (bad.isEmpty()) return false;
    info(u"อักขระ \"%1\" เก็บในฐานข้อมูล (TIS-620) ไม่ได้ จึงไม่ได้รับไว้"_s.arg(bad));
    return true;
}

}  // namespace

void bindText(QLineEdit *edit, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(edit, dataset, field, Binding::As::Text, [edit](const QVariant &v) {
        if (edit->text() != v.toString()) edit->setText(v.toString());
    });
    // A text longer than the column holds cannot be typed (TIS-620: a byte is a character).
    b->setAdapt([edit](const db::Field &f) {
        const bool text = !f.numeric && !f.binary && f.length > 0 && f.length < 32768;
        edit->setMaxLength(text ? int(f.length) : 32767);
    });
    QObject::connect(edit, &QLineEdit::textEdited, b, [b, edit](const QString &t) {
        if (refuseUnstorable(t)) {
            const int cursor = edit->cursorPosition() - int(t.size() - b->text().size());
            edit->setText(b->text());
            edit->setCursorPosition(std::max(0, cursor));
            return;
        }
        b->write(t);
    });
}

void bindMemo(QPlainTextEdit *edit, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(edit, dataset, field, Binding::As::Text, [edit](const QVariant &v) {
        if (edit->toPlainText() != v.toString()) edit->setPlainText(v.toString());
    });
    QObject::connect(edit, &QPlainTextEdit::textChanged, b, [b, edit] {
        const QString t = edit->toPlainText();
        if (t != b->text() && refuseUnstorable(t)) {
            const QSignalBlocker block(edit);
            edit->setPlainText(b->text());
            edit->moveCursor(QTextCursor::End);
            return;
        }
        b->write(t);
    });
}

void bindSpin(QSpinBox *edit, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(edit, dataset, field, Binding::As::Box,
                          [edit](const QVariant &v) { edit->setValue(int(v.toLongLong())); });
    QObject::connect(edit, &QSpinBox::valueChanged, b, [b](int v) { b->write(qlonglong(v)); });
}

void bindSpin(QDoubleSpinBox *edit, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(edit, dataset, field, Binding::As::Box,
                          [edit](const QVariant &v) { edit->setValue(v.toDouble()); });
    QObject::connect(edit, &QDoubleSpinBox::valueChanged, b, [b](double v) { b->write(v); });
}

void bindDate(DateBox *edit, db::Dataset &dataset, const QString &field) {
    edit->setAllowEmpty(true);
    auto *b = new Binding(edit, dataset, field, Binding::As::Box,
                          [edit](const QVariant &v) { edit->setDate(v.toDate()); });
    QObject::connect(edit, &DateBox::dateChanged, b,
                     [b](const QDate &d) { b->write(d.isValid() ? QVariant(d) : QVariant()); });
}

void bindTime(QTimeEdit *edit, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(edit, dataset, field, Binding::As::Box, [edit](const QVariant &v) {
        const QTime t = v.toTime();
        edit->setTime(t.isValid() ? t : QTime(0, 0));
    });
    QObject::connect(edit, &QTimeEdit::timeChanged, b, [b](const QTime &t) { b->write(t); });
}

void bindCombo(QComboBox *combo, db::Dataset &dataset, const QString &field, const QStringList &items) {
    combo->setEditable(true);
    combo->addItems(items);
    auto *b = new Binding(combo, dataset, field, Binding::As::Text, [combo](const QVariant &v) {
        if (combo->currentText() != v.toString()) combo->setCurrentText(v.toString());
    });
    QObject::connect(combo, &QComboBox::currentTextChanged, b, [b](const QString &t) { b->write(t); });
}

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int) {
        shownKey_ = keyValue();
        emit editValueChanged();
    });
}

void LookupCombo::setSource(db::Dataset &list, const QString &keyField, const QString &displayField) {
    list_ = &list;
    keyField_ = keyField;
    displayField_ = displayField;
    connect(&list, &db::Dataset::reset, this, &LookupCombo::refill);
    connect(&list, &db::Dataset::rowChanged, this, &LookupCombo::refill);
    refill();
}

void LookupCombo::refill() {
    const QSignalBlocker block(this);
    clear();
    if (list_ && list_->isActive() && list_->hasField(keyField_) && list_->hasField(displayField_)) {
        const int k = list_->fieldIndex(keyField_), d = list_->fieldIndex(displayField_);
        for (int r = 0; r < list_->recordCount(); ++r)
            addItem(list_->fieldText(r, d), list_->fieldText(r, k));
    }
    showKey(shownKey_);
}

void LookupCombo::keyPressEvent(QKeyEvent *event) {
    if (!isEditable() && event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        clearChoice();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupCombo::clearChoice() {
    if (currentIndex() < 0 && shownKey_.isEmpty()) return;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(-1);
    }
    // The same road as a choice from the list, so a binding and the form's handlers follow it.
    emit activated(-1);
}

QString LookupCombo::keyValue() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void LookupCombo::showKey(const QString &key) {
    shownKey_ = key;
    const QSignalBlocker block(this);
    setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}

void LookupCombo::bind(db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(this, dataset, field, Binding::As::Text,
                          [this](const QVariant &v) { showKey(v.toString()); });
    connect(this, &QComboBox::activated, b, [this, b](int) {
        const QString key = keyValue();
        b->write(key.isEmpty() ? QVariant() : QVariant(key));
    });
}

PictureBox::PictureBox(QWidget *parent) : QFrame(parent), image_(new QLabel(this)) {
    setFrameShape(QFrame::StyledPanel);
    image_->setAlignment(Qt::AlignCenter);
    image_->setMinimumSize(64, 64);
    auto *load = new QToolButton(this);
    load->setObjectName(u"btnLoadPicture"_s);
    load->setText(u"เลือกรูป"_s);
    load->setToolTip(u"เลือกรูปภาพ (.PNG) จากไฟล์"_s);
    auto *clearButton = new QToolButton(this);
    clearButton->setObjectName(u"btnClearPicture"_s);
    clearButton->setText(u"ล้างรูป"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(clearButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(image_, 1);
    layout->addLayout(buttons);
    connect(load, &QToolButton::clicked, this, [this] { guarded([this] { loadFromFile(); }); });
    connect(clearButton, &QToolButton::clicked, this, [this] { clear(); });
}

void PictureBox::setBytes(const QByteArray &png) {
    bytes_ = png;
    show_();
}

void PictureBox::setScaled(bool scaled) {
    scaled_ = scaled;
    show_();
}

void PictureBox::setImageSize(const QSize &size) {
    image_->setMinimumSize(0, 0);
    image_->setFixedSize(size);
    stretched_ = true;
    scaled_ = true;
    layout()->setAlignment(image_, Qt::AlignLeft);
    show_();
}

void PictureBox::show_() {
    QPixmap pix;
    if (!bytes_.isEmpty()) pix.loadFromData(bytes_, "PNG");
    if (pix.isNull()) {
        image_->clear();
        return;
    }
    image_->setPixmap(scaled_ ? pix.scaled(image_->size(),
                                           stretched_ ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation)
                              : pix);
}

void PictureBox::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    if (scaled_) show_();
}

void PictureBox::loadFromFile() {
    const QString path = openFileName(u"เลือกรูปภาพ"_s, {}, u"รูปภาพ PNG (*.png)"_s);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        info(u"เปิดไฟล์ %1 ไม่ได้"_s.arg(path));
        return;
    }
    const QByteArray data = file.readAll();
    if (QImage::fromData(data, "PNG").isNull()) {
        info(u"ไฟล์ %1 ไม่ใช่รูปภาพ PNG"_s.arg(path));
        return;
    }
    setBytes(data);
    emit changed(bytes_);
}

void PictureBox::clear() {
    if (bytes_.isEmpty()) return;
    setBytes({});
    emit changed(bytes_);
}

void bindPicture(PictureBox *box, db::Dataset &dataset, const QString &field) {
    auto *b = new Binding(box, dataset, field, Binding::As::Typed,
                          [box](const QVariant &v) { box->setBytes(v.toByteArray()); });
    QObject::connect(box, &PictureBox::changed, b,
                     [b](const QByteArray &png) { b->write(png.isEmpty() ? QVariant() : QVariant(png)); });
}

}  // namespace ui
