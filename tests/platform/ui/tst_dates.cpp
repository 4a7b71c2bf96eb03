// Dates as the office reads and types them: the era conversion, and the date box.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/core/Dates.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"

using namespace Qt::StringLiterals;

// Each private slot runs as one test. A slot named with `_data` supplies the rows for the slot of
// the same name without the suffix, and QFETCH reads each row's columns by name.
class TestDates : public QObject {
    Q_OBJECT

    static void type(QWidget *w, const QString &text) {
        // Each character is sent as its own key click, so the box receives keystrokes rather than
        // a set text. The rows passed here hold only digits and slashes, which have Latin-1 codes.
        for (const QChar c : text) QTest::keyClick(w, c.toLatin1());
    }

private slots:
    // Runs after every test function and after every data row. It puts the era back to Buddhist so
    // that a row that switched to Gregorian does not carry over into the next one; longDate relies
    // on starting in the Buddhist era.
    void cleanup() { dates::setEra(dates::Era::Buddhist); }

    void conversion_data() {
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");  // numeric form of the date read back
        // A fixed day is passed to parse, so the expected results do not depend on the date the
        // test is run.
        const QDate today(2026, 12, 13);
        using T = dates::Typed;
        // A Buddhist-era year is the Gregorian year plus 543: 2569 - 543 = 2026.
        QTest::newRow("buddhist") << false << u"13/12/2569"_s << today << int(T::Valid) << QDate(2026, 12, 13)
                                  << u"13/12/2569"_s;
        // Dashes, and dots in the next row, are accepted as separators. The numeric form drops
        // leading zeros, so "01-02-2569" reads back as "1/2/2569".
        QTest::newRow("leading zeros, dashes")
            << false << u"01-02-2569"_s << today << int(T::Valid) << QDate(2026, 2, 1) << u"1/2/2569"_s;
        QTest::newRow("dots, spaces")
            << false << u" 1.2.2569 "_s << today << int(T::Valid) << QDate(2026, 2, 1) << u"1/2/2569"_s;
        // 2567 - 543 = 2024, which is a leap year. The next row's 2569 gives 2026, which is not,
        // so 29 February is Invalid there.
        QTest::newRow("29 February, leap year")
            << false << u"29/2/2567"_s << today << int(T::Valid) << QDate(2024, 2, 29) << u"29/2/2567"_s;
        QTest::newRow("29 February, common year")
            << false << u"29/2/2569"_s << today << int(T::Invalid) << QDate() << QString();
        QTest::newRow("31 December") << false << u"31/12/2568"_s << today << int(T::Valid)
                                     << QDate(2025, 12, 31) << u"31/12/2568"_s;
        QTest::newRow("1 January") << false << u"1/1/2569"_s << today << int(T::Valid) << QDate(2026, 1, 1)
                                   << u"1/1/2569"_s;
        // A two-digit year is taken in the current era: 69 becomes 2569 (2026) in Buddhist, and 26
        // becomes 2026 in Gregorian. The numeric form always shows four digits.
        QTest::newRow("two-digit year, buddhist")
            << false << u"5/6/69"_s << today << int(T::Valid) << QDate(2026, 6, 5) << u"5/6/2569"_s;
        QTest::newRow("two-digit year, gregorian")
            << true << u"5/6/26"_s << today << int(T::Valid) << QDate(2026, 6, 5) << u"5/6/2026"_s;
        QTest::newRow("gregorian year")
            << true << u"13/12/2026"_s << today << int(T::Valid) << QDate(2026, 12, 13) << u"13/12/2026"_s;
        // Invalid rows expect a null QDate, and numeric of a null date is an empty string.
        QTest::newRow("month 13") << false << u"1/13/2569"_s << today << int(T::Invalid) << QDate()
                                  << QString();
        QTest::newRow("three-digit year")
            << false << u"1/1/256"_s << today << int(T::Invalid) << QDate() << QString();
        // Text that is not a date is Invalid, while whitespace alone is Empty; these are two
        // different statuses.
        QTest::newRow("words") << false << u"พรุ่งนี้"_s << today << int(T::Invalid) << QDate() << QString();
        QTest::newRow("empty") << false << u"  "_s << today << int(T::Empty) << QDate() << QString();
    }
    void conversion() {
        QFETCH(bool, gregorian);
        QFETCH(QString, typed);
        QFETCH(QDate, today);
        QFETCH(int, status);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        // The era is set before parsing because both parse and numeric depend on it.
        dates::setEra(gregorian ? dates::Era::Gregorian : dates::Era::Buddhist);
        const dates::Typed t = dates::parse(typed, today);
        QCOMPARE(int(t.status), status);
        QCOMPARE(t.date, date);
        // numeric is applied to the parsed date itself, so for invalid and empty rows this checks
        // that a null date formats as empty.
        QCOMPARE(dates::numeric(t.date), shown);
    }

    void longDate() {
        // Runs in the Buddhist era restored by cleanup: 2026 is written 2569, with the Thai month
        // name.
        QCOMPARE(dates::longDate(QDate(2026, 12, 13)), u"13 ธันวาคม 2569"_s);
        dates::setEra(dates::Era::Gregorian);
        QCOMPARE(dates::longDate(QDate(2024, 2, 29)), u"29 กุมภาพันธ์ 2024"_s);
    }

    // Typed with slashes, then Tab: the date is kept and the focus moves on.
    void typedDateIsKept_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("kept");
        QTest::addColumn<int>("messages");
        QTest::newRow("full year") << u"01/12/2569"_s << QDate(2026, 12, 1) << 0;
        QTest::newRow("short") << u"5/6/69"_s << QDate(2026, 6, 5) << 0;
        // 31 April does not exist. The box keeps its starting date of 15 January 2026 and records
        // one info message.
        QTest::newRow("impossible") << u"31/4/2569"_s << QDate(2026, 1, 15) << 1;
    }
    void typedDateIsKept() {
        QFETCH(QString, typed);
        QFETCH(QDate, kept);
        QFETCH(int, messages);
        // The recorder takes the messages in place of dialogs, so a rejected entry can be counted.
        ui::MessageRecorder rec;
        QWidget window;
        auto *box = new ui::DateBox(QDate(2026, 1, 15), &window);
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        window.show();
        window.activateWindow();
        // Focus and key events need an active window, so the test waits for activation before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        // Selecting all first makes the typed text replace the starting date instead of being
        // inserted into it.
        box->selectAll();
        type(box, typed);
        QCOMPARE(box->text(), typed);  // the slashes stay
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->date(), kept);
        QCOMPARE(int(rec.infos().size()), messages);
        // Once committed, the text is reformatted from the kept date: "5/6/69" is shown as
        // "5/6/2569".
        QCOMPARE(box->text(), dates::numeric(kept));
        QVERIFY(next->hasFocus());
    }

    // With the time shown (the requisition's batch moment): typed date and time, or the date alone.
    void dateAndTime_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("kept");
        QTest::addColumn<int>("messages");
        // The start value has seconds, so the test can tell that a date typed alone keeps the full
        // time.
        const QDateTime start(QDate(2026, 12, 13), QTime(9, 5, 7));
        QTest::newRow("shown") << QString() << start << 0;
        QTest::newRow("date and time")
            << u"1/12/2569 14:30"_s << QDateTime(QDate(2026, 12, 1), QTime(14, 30)) << 0;
        QTest::newRow("date alone keeps the time")
            << u"2/12/2569"_s << QDateTime(QDate(2026, 12, 2), QTime(9, 5, 7)) << 0;
        // An hour of 25 rejects the whole entry: the date 2/12 is not taken either, and one
        // message is recorded.
        QTest::newRow("impossible time") << u"2/12/2569 25:00"_s << start << 1;
    }
    void dateAndTime() {
        QFETCH(QString, typed);
        QFETCH(QDateTime, kept);
        QFETCH(int, messages);
        ui::MessageRecorder rec;
        ui::DateBox box;
        box.setTimeShown(true);
        box.setDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
        // With the time shown, the time is zero-padded with seconds, while the date is not padded.
        QCOMPARE(box.text(), u"13/12/2569 09:05:07"_s);
        QVERIFY(box.minimumWidth() > box.fontMetrics().horizontalAdvance(box.text()));  // never cut
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The "shown" row types nothing and only checks the value that was set.
        if (!typed.isEmpty()) {
            box.selectAll();
            QTest::keyClicks(&box, typed);
            // Return commits the entry here; the other test commits with Tab.
            QTest::keyClick(&box, Qt::Key_Return);
        }
        QCOMPARE(box.dateTime(), kept);
        QCOMPARE(int(rec.infos().size()), messages);
    }

    void emptyWhereAllowed() {
        ui::MessageRecorder rec;
        ui::DateBox box(QDate(2026, 1, 15));
        // The spy is attached before any editing. The rejected clear must emit nothing, so the
        // single signal counted at the end comes from the allowed clear.
        QSignalSpy changed(&box, &ui::DateBox::dateChanged);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        // Not allowed: the date stays and the user is asked for one.
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.date(), QDate(2026, 1, 15));
        QCOMPARE(rec.infos().size(), 1);
        // Only after this does an empty entry commit, leaving the box empty with a null date.
        box.setAllowEmpty(true);
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(box.isEmpty());
        QVERIFY(!box.date().isValid());
        QCOMPARE(box.text(), QString());
        QCOMPARE(changed.size(), 1);
    }
};

// Builds the application object and runs every private slot of TestDates.
QTEST_MAIN(TestDates)
#include "tst_dates.moc"
