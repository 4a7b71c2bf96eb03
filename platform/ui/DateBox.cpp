/*
 * A QLineEdit whose date lives in date_ and time_, with the text only a draft. commitTyped parses
 * the text on Enter or when focus leaves, and showDate always rewrites the text from the stored
 * values, so a refused entry reverts. setDate is the one place that changes date_ and emits
 * dateChanged, for typing, the calendar popup and setDateTime alike. allowEmpty_ decides whether
 * an invalid date empties the box or is ignored.
 */
#include "platform/ui/DateBox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QWidgetAction>

#include "platform/core/Dates.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"

using namespace Qt::StringLiterals;

namespace ui {

// A box made without a date starts at today's date.
DateBox::DateBox(QWidget *parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate &date, QWidget *parent) : QLineEdit(parent), date_(date) {
    // Digits and the separators only; whether it is a real date is checked when the user leaves.
    setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9/.\\-\\s]{0,12}"_s), this));
    // The example year comes from dates::shownYear, so the hint matches the era the box shows.
    setToolTip(u"พิมพ์วันที่ เช่น 13/12/%1 หรือเลือกจากปฏิทิน"_s.arg(dates::shownYear(QDate::currentDate().year())));
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(u"เลือกจากปฏิทิน"_s);
    connect(calendar, &QAction::triggered, this, &DateBox::showCalendar);
    fitWidth();
    showDate();
}

// Wide enough for the longest date (and time) with the calendar button, so nothing is cut.
void DateBox::fitWidth() {
    const QString widest = withTime_ ? u"30/12/2569 00:00:00"_s : u"30/12/2569"_s;
    // The sample text is measured in the box's own font; the font height plus 24 pixels leaves
    // room for the trailing calendar button.
    setMinimumWidth(fontMetrics().horizontalAdvance(widest) + fontMetrics().height() + 24);
}

void DateBox::setDate(const QDate &date) {
    // With allowEmpty_ false an invalid date keeps the old one, which is still redrawn; changed is
    // compared after this choice, so no signal fires then.
    const QDate d = date.isValid() || allowEmpty_ ? date : date_;
    const bool changed = d != date_;
    date_ = d;
    showDate();
    if (changed) emit dateChanged(date_);
}

void DateBox::setTimeShown(bool shown) {
    withTime_ = shown;
    fitWidth();
    // A time adds its colon and a space between date and time to what may be typed.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(shown ? u"[0-9/.:\\-\\s]{0,21}"_s : u"[0-9/.\\-\\s]{0,12}"_s), this));
    showDate();
}

QDateTime DateBox::dateTime() const {
    // A time that is not shown or not set counts as midnight: 13/12 without time gives 13/12
    // 00:00.
    return QDateTime(date_, withTime_ && time_.isValid() ? time_ : QTime(0, 0));
}

void DateBox::setDateTime(const QDateTime &dateTime) {
    // time_ is stored first so the showDate inside setDate already shows it; a change of time
    // alone emits no dateChanged.
    time_ = dateTime.time();
    setDate(dateTime.date());
    showDate();
}

void DateBox::showDate() {
    QString text = dates::numeric(date_);
    // Only a valid date gets the time appended, so an empty box stays empty.
    if (withTime_ && date_.isValid())
        text += u' ' + (time_.isValid() ? time_ : QTime(0, 0)).toString(u"HH:mm:ss"_s);
    setText(text);
}

void DateBox::commitTyped() {
    QString datePart = text().trimmed();
    QTime typedTime = time_;
    bool timeOk = true;
    if (withTime_) {
        // "d/m/yyyy h:mm[:ss]": the time may be left off, keeping the one shown.
        const qsizetype space = datePart.indexOf(u' ');
        // Leading spaces were trimmed, so any space found separates date from time; without one
        // the whole text is the date and the shown time stays.
        if (space > 0) {
            const QString t = datePart.mid(space + 1).trimmed();
            typedTime = QTime::fromString(t, u"H:mm:ss"_s);
            // Seconds may be left off: "14:05" fails H:mm:ss, is retried as H:mm and gives
            // 14:05:00.
            if (!typedTime.isValid()) typedTime = QTime::fromString(t, u"H:mm"_s);
            timeOk = typedTime.isValid();
            datePart = datePart.left(space);
        }
    }
    const dates::Typed typed = dates::parse(datePart);
    // Both parts must be valid; a good date with a bad time is refused as a whole.
    if (typed.status == dates::Typed::Valid && timeOk) {
        time_ = typedTime;
        setDate(typed.date);
        showDate();
        return;
    }
    // Empty text becomes a NULL date only where allowed; otherwise it falls through to the message
    // asking for a date.
    if (typed.status == dates::Typed::Empty && allowEmpty_) {
        setDate(QDate());
        return;
    }
    // Captured before showDate overwrites the text, so the message can quote what was typed.
    const QString refused = text().trimmed();
    showDate();
    guarded([&] {
        info(typed.status == dates::Typed::Empty
                 ? u"กรุณากรอกวันที่ เป็น วัน/เดือน/ปี เช่น %1"_s.arg(dates::numeric(QDate::currentDate()))
                 : u"วันที่ \"%1\" ไม่ถูกต้อง กรุณาพิมพ์เป็น วัน/เดือน/ปี เช่น %2"_s.arg(
                       refused, dates::numeric(QDate::currentDate())));
    });
}

void DateBox::keyPressEvent(QKeyEvent *event) {
    // Enter commits and still goes on to QLineEdit's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) commitTyped();
    // Alt+Down opens the calendar and is consumed here.
    if (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for the calendar of this box is not leaving the box.
    if (event->reason() != Qt::PopupFocusReason) commitTyped();
}

void DateBox::showCalendar() {
    // A local menu run by exec: the calendar and action it parents go with it on return, which is
    // why capturing popup by reference is valid.
    QMenu popup(this);
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setGridVisible(true);
    if (date_.isValid()) calendar->setSelectedDate(date_);
    auto *action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](const QDate &picked) {
        setDate(picked);
        popup.close();
    });
    // Opens just below the box's bottom-left corner.
    popup.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace ui
