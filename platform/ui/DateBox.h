#pragma once
// A date box that shows and takes dates as the office writes them (d/m/yyyy in the year of the era
// shown, see dates::): the user may type "1/12/2569", "01-12-69" or "1.12.2569", pick from the
// calendar, or leave it empty where the form allows. The typed text is plain text (slashes stay,
// Tab leaves the box); it becomes the date when the user leaves the box or presses Enter, and an
// impossible date is refused with a message and the box goes back to its last date.
#include <QDate>
#include <QDateTime>
#include <QLineEdit>

class QCalendarWidget;

namespace ui {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    // Invalid when the box is empty.
    QDate date() const { return date_; }
    void setDate(const QDate &date);  // an invalid date empties the box where that is allowed

    // With the time: "13/12/2569 14:05:09"; a typed time may be left off and the shown one stays.
    void setTimeShown(bool shown);
    QDateTime dateTime() const;
    void setDateTime(const QDateTime &dateTime);

    void setAllowEmpty(bool allow) { allowEmpty_ = allow; }
    bool allowsEmpty() const { return allowEmpty_; }
    bool isEmpty() const { return !date_.isValid(); }

    // Opens the calendar to pick a date (the button at the box's end does the same).
    void showCalendar();

signals:
    // The date changed by typing, the calendar or setDate.
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commitTyped();
    void fitWidth();
    void showDate();
    QDate date_;
    QTime time_;
    bool withTime_ = false;
    bool allowEmpty_ = false;
};

}  // namespace ui
