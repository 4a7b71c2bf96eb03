#pragma once
// Editors bound to a field of a dataset's current row: they show the row and write back on change.
#include <QComboBox>
#include <QFrame>
#include <QPointer>

#include "platform/db/Dataset.h"

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QDoubleSpinBox;
class QTimeEdit;
class QLabel;

namespace ui {

void bindText(QLineEdit *edit, db::Dataset &dataset, const QString &field);
void bindMemo(QPlainTextEdit *edit, db::Dataset &dataset, const QString &field);
void bindSpin(QSpinBox *edit, db::Dataset &dataset, const QString &field);
void bindSpin(QDoubleSpinBox *edit, db::Dataset &dataset, const QString &field);
// A date box that may be emptied: an empty box is a NULL date.
class DateBox;
void bindDate(DateBox *edit, db::Dataset &dataset, const QString &field);
void bindTime(QTimeEdit *edit, db::Dataset &dataset, const QString &field);
// A drop-down with fixed items that also accepts typing.
void bindCombo(QComboBox *combo, db::Dataset &dataset, const QString &field, const QStringList &items);

// A drop-down whose items are the rows of another dataset: it stores the key and shows another field.
// Delete or Backspace clears it (no key; a bound field becomes NULL), as a choice of the user.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);
    void setSource(db::Dataset &list, const QString &keyField, const QString &displayField);
    void bind(db::Dataset &dataset, const QString &field);
    QString keyValue() const;  // key of the shown item, empty when none
    void showKey(const QString &key);
    void clearChoice();  // as the user clearing it: the change is signalled

signals:
    // The user chose an item (not emitted when the row changes).
    void editValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refill();
    QPointer<db::Dataset> list_;
    QString keyField_, displayField_;
    QString shownKey_;
};

// A PNG picture with load-from-file and clear.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    QByteArray bytes() const { return bytes_; }
    void setBytes(const QByteArray &png);  // shows it; no signal
    void setScaled(bool scaled);           // scaled to the box, or at its own size
    // A picture frame of a fixed size that the picture is stretched to fill (a signature as printed).
    void setImageSize(const QSize &size);
    void loadFromFile();  // asks for a file through the message seam
    void clear();

signals:
    void changed(const QByteArray &png);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_();
    QLabel *image_;
    QByteArray bytes_;
    bool scaled_ = true;
    bool stretched_ = false;
};

void bindPicture(PictureBox *box, db::Dataset &dataset, const QString &field);

}  // namespace ui
