// The requisition and dispensing report: the lists of Process, the click that narrows the lines to one
// batch, and both printed reports read back from PDF (numbering, per-item counts and totals, the date
// range, page n of m, a missing layout, an empty range).
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Bars.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "registry/core/Rights.h"
#include "supplies/DocReportU.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const QString kNoData = u"ไม่มีข้อมูล!!!"_s;
const QString kPleaseWait = u"การประมวลผลข้อมูลต้องใช้เวลาสักครู่ !!!"_s;
const QString kDone = u"ประมวลผลข้อมูลสำเร็จ"_s;

// Two organizations; the user's (1) has work groups 1 and 2. Every product name carries an ASCII
// tag, so the PDF read-back can tell the items apart whatever happens to the Thai around it.
const QString kBase =
    uR"(
    INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES
      (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่'), (2, 'สำนักงานจังหวัดน่าน', 'สนจ.น่าน');
    INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
      (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'), (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์'), (3, 2, 'กบท.', 'กลุ่มงานอำนวยการ');
    INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id) VALUES
      ('1111111111111', 'นางสาวผู้เบิก ใจดี', 'user', 'Y', 1),
      ('2222222222222', 'นายกลุ่มสอง ทดสอบ', 'user', 'Y', 2),
      ('3333333333333', 'นายน่าน ทดสอบ', 'user', 'Y', 3);
    INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES (1, 'วัสดุสำนักงาน', 'Y');
    INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status) VALUES
      (1, 1, 'กระดาษ A4 80 แกรม', 'รีม', 'Y'), (2, 1, 'ปากกา BP-01', 'ด้าม', 'Y'), (3, 1, 'แฟ้ม F-3', 'แฟ้ม', 'Y');
    INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year, at_monney) VALUES
      (1, 1, 1, '1111111111111', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (2, 1, 2, '1111111111111', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (3, 1, 3, '1111111111111', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (4, 2, 1, '2222222222222', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (5, 2, 2, '2222222222222', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (6, 2, 3, '2222222222222', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ'),
      (7, 3, 1, '3333333333333', '2026-10-01', 9000, 2027, 'งบกลุ่มจังหวัดฯ');
)"_s;

// The quantity of each line is its number, so a list of quantities names the lines.
// Line 1 is requisitioned before November and dispensed in it; 3 and 9 are not dispensed (3 shares
// its batch with 4); 5 is requisitioned on 30 November and dispensed in December; 8 belongs to the
// other organization.
const QString kRangeLines =
    uR"(
    INSERT INTO opitems_order (id, vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) VALUES
      (1, '20261031-090000', '2026-10-31', 1, '1111111111111', 1, 1, '9999999999999', '2026-11-02'),
      (2, '20261101-090000', '2026-11-01', 1, '1111111111111', 2, 2, '9999999999999', '2026-11-01'),
      (3, '20261115-090000', '2026-11-15', 1, '1111111111111', 1, 3, NULL, NULL),
      (4, '20261115-090000', '2026-11-15', 1, '1111111111111', 2, 4, '9999999999999', '2026-11-16'),
      (5, '20261130-090000', '2026-11-30', 1, '1111111111111', 1, 5, '9999999999999', '2026-12-05'),
      (6, '20261201-090000', '2026-12-01', 1, '1111111111111', 1, 6, '9999999999999', '2026-12-01'),
      (7, '20261110-090000', '2026-11-10', 2, '2222222222222', 4, 7, '9999999999999', '2026-11-11'),
      (8, '20261110-100000', '2026-11-10', 3, '3333333333333', 7, 8, '9999999999999', '2026-11-11'),
      (9, '20261120-090000', '2026-11-20', 2, '2222222222222', 6, 9, NULL, NULL);
)"_s;

// Enough lines for several pages: line i (quantity i) is work group 1's when i is odd, else work
// group 2's; its item is (i % 3) + 1; every tenth line is not dispensed. Three more lines belong to
// the other organization.
constexpr int kManyLines = 70;
const QStringList kItemTags{u"A4 80"_s, u"BP-01"_s, u"F-3"_s};
int itemOf(int i) {
    return i % 3 + 1;
}
bool dispensed(int i) {
    return i % 10 != 0;
}

QString manyLines() {
    QStringList rows;
    for (int i = 1; i <= kManyLines; ++i) {
        const int sub = i % 2 ? 1 : 2;
        const int lot = (sub - 1) * 3 + itemOf(i);
        rows << u"('20261101-%1', '2026-11-%2', %3, '%4', %5, %6, %7)"_s.arg(i, 6, 10, QLatin1Char('0'))
                    .arg(1 + (i - 1) % 28, 2, 10, QLatin1Char('0'))
                    .arg(sub)
                    .arg(sub == 1 ? u"1111111111111"_s : u"2222222222222"_s)
                    .arg(lot)
                    .arg(i)
                    .arg(dispensed(i) ? u"'9999999999999', '2026-12-01'"_s : u"NULL, NULL"_s);
    }
    for (int i = 1; i <= 3; ++i)
        rows << u"('20261102-%1', '2026-11-02', 3, '3333333333333', 7, 500, '9999999999999', '2026-11-03')"_s
                    .arg(i);
    return u"INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty, paid_pid, paid_vstdate) VALUES "_s +
           rows.join(u",\n"_s) + u";"_s;
}

// A detail row as pdftotext lays it out: the count, then the requisition date (d/m/yyyy).
const QRegularExpression kRow(u"^\\s*(\\d+)\\s+(\\d{1,2}/\\d{1,2}/\\d{4})(?!\\d)"_s,
                              QRegularExpression::MultilineOption);

struct Printed {
    std::vector<report::PreviewRecorder::Shown> shown;
    QStringList pages;  // the PDF's pages as text
    QList<testpdf::Word> words;
};

// Presses a print button; whatever the preview would show is also written to a PDF and read back.
Printed print(QPushButton *button) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"report.pdf"_s);
    report::PreviewRecorder recorder;
    recorder.inspect = [&](report::Report &r) { r.renderPdf(pdf); };
    QTest::mouseClick(button, Qt::LeftButton);
    Printed out;
    out.shown = recorder.shown;
    if (!out.shown.empty()) {
        out.pages = testpdf::pdfPages(pdf);
        out.words = testpdf::pdfWords(pdf);
    }
    return out;
}

// Every page reads "n จาก m" with its own number and the document's page count.
void checkPageNofM(const QStringList &pages) {
    static const QRegularExpression nOfM(u"(\\d+)\\s*จาก\\s*(\\d+)"_s);
    for (int i = 0; i < pages.size(); ++i) {
        const auto m = nOfM.match(pages.at(i));
        QVERIFY2(m.hasMatch(), qPrintable(u"page %1 has no page number"_s.arg(i + 1)));
        QCOMPARE(m.captured(1).toInt(), i + 1);
        QCOMPARE(m.captured(2).toInt(), int(pages.size()));
    }
}

void setRange(TDocReportFrm &f, const QDate &from, const QDate &to) {
    f.txtDate1->setDate(from);  // an invalid date empties the box
    f.txtDate2->setDate(to);
}

QStringList column(const db::Dataset &q, const QString &field) {
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, q.fieldIndex(field));
    return out;
}
}  // namespace

class TestDocReport : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    ui::StatusBar bar;

    void lines(const QString &sql) { testdb::run(dbName, u"DELETE FROM opitems_order;"_s + sql); }

private slots:
    void initTestCase() {
        for (int i = 0; i < 8; ++i) bar.addPanel();
        ui::CurrentUser::attach(&bar);
        ui::CurrentUser::set(u"1111111111111"_s, u"นางสาวผู้เบิก ใจดี"_s, u"user"_s, u"1"_s, {});
        dbName = testdb::create(u"docreport"_s, true, kBase);
        dm = std::make_unique<TDataModule1>();
        testdb::connectAs(dm->slip, dbName, testdb::person(u"dr_clerk"_s, registry::menuSetFor(5).role));
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
    }

    void formAndProcess() {
        lines(kRangeLines);
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        QCOMPARE(f.windowTitle(), u"สรุปรายงานการเบิก-จ่าย วัสดุสำนักงาน"_s);
        QCOMPARE(f.dxBarHeader->caption(), u"สรุปรายงานเบิก :: สำนักงานจังหวัดแพร่ :: กลุ่มงานบริหารทั่วไป"_s);
        for (const QString &name :
             {u"cxGroupBox3"_s, u"txtDate1"_s, u"txtDate2"_s, u"cxButton1"_s, u"cxButton4"_s, u"cxButton2"_s,
              u"cxGroupBox1"_s, u"cxGrid1"_s, u"cxGrid2"_s, u"cxGrid3"_s, u"txtSub_id"_s, u"txtType"_s,
              u"txtCID"_s, u"txtG_id"_s, u"txtVN"_s})
            QVERIFY2(f.findChild<QWidget *>(name), qPrintable(name));
        QCOMPARE(f.cxButton1->text(), u"ประมวลผล"_s);
        QCOMPARE(f.cxButton4->text(), u"พิมพ์รายงานหน่วยงาน"_s);
        QCOMPARE(f.cxButton2->text(), u"พิมพ์รายงานกลุ่มงาน"_s);
        QCOMPARE(f.cxPageControl1->currentIndex(), 0);
        QCOMPARE(f.cxPageControl1->tabText(0), u"ระดับกลุ่มงาน"_s);
        QCOMPARE(f.cxPageControl1->tabText(1), u"ระดับหน่วยงาน"_s);
        QCOMPARE(f.cxGrid2->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
                 u"user_fullname"_s);
        QCOMPARE((QStringList{f.txtSub_id->text(), f.txtType->text(), f.txtCID->text(), f.txtG_id->text()}),
                 (QStringList{u"1"_s, u"user"_s, u"1111111111111"_s, QString()}));
        QVERIFY(f.txtDate1->isEmpty());  // empty until chosen
        for (const ui::DataGrid *grid : {f.cxGrid1, f.cxGrid2, f.cxGrid3})
            QCOMPARE(grid->model()->rowCount(), 0);

        setRange(f, QDate(2026, 11, 1), QDate(2026, 11, 30));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.infos(), (QStringList{kPleaseWait, kDone}));
        QVERIFY(rec.errors().isEmpty());
        // The batch with one line still open is listed; only dispensed lines are counted.
        QCOMPARE(column(f.GroupQr, u"vn"_s),
                 (QStringList{u"20261101-090000"_s, u"20261115-090000"_s, u"20261130-090000"_s}));
        QCOMPARE(column(f.GroupQr, u"user_fullname"_s).first(), u"นางสาวผู้เบิก ใจดี"_s);
        QCOMPARE(column(f.ListOrderQr, u"qty"_s), (QStringList{u"2"_s, u"4"_s, u"5"_s}));
        QCOMPARE(f.txtG_id->text(), u"1"_s);
        // Totals per item over both work groups of the organization.
        QStringList totals;
        for (int r = 0; r < f.OrgGrQr.recordCount(); ++r)
            totals << f.OrgGrQr.text(r, f.OrgGrQr.fieldIndex(u"org_sort_name"_s)) + u' ' +
                          f.OrgGrQr.text(r, f.OrgGrQr.fieldIndex(u"product_name"_s)) + u'=' +
                          f.OrgGrQr.text(r, f.OrgGrQr.fieldIndex(u"total"_s));
        totals.sort();
        QCOMPARE(totals, (QStringList{u"สนจ.แพร่ กระดาษ A4 80 แกรม=12"_s, u"สนจ.แพร่ ปากกา BP-01=6"_s}));

        // A click narrows the lines to the clicked batch, still within the range.
        const QModelIndex second = f.cxGrid1->model()->index(1, 1);
        QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, f.cxGrid1->visualRect(second).center());
        QCOMPARE(f.txtVN->text(), u"20261115-090000"_s);
        QCOMPARE(column(f.ListOrderQr, u"qty"_s), QStringList{u"4"_s});
        QCOMPARE(column(f.ListOrderQr, u"user_fullname"_s), QStringList{u"นางสาวผู้เบิก ใจดี"_s});
        QCOMPARE(rec.infos().size(), 2);
    }

    // A date with a two-digit day and month stays inside its column, clear of the next one.
    void dateColumnFits_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("left");  // the date column's edges on the page, mm
        QTest::addColumn<double>("right");
        QTest::addColumn<int>("count");  // dated lines printed
        QTest::newRow("work-group report") << u"cxButton4"_s << 6.35 + 15.346 << 6.35 + 15.346 + 17.198 << 3;
        QTest::newRow("organization report")
            << u"cxButton2"_s << 6.35 + 30.956 << 6.35 + 30.956 + 17.198 << 4;
    }
    void dateColumnFits() {
        QFETCH(QString, button);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(int, count);
        lines(kRangeLines);
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, QDate(2026, 11, 1), QDate(2026, 11, 30));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        const Printed printed = print(f.findChild<QPushButton *>(button));
        const auto mm = [](double points) { return points * 25.4 / 72.0; };
        static const QRegularExpression date(u"^\\d{1,2}/\\d{1,2}/\\d{4}"_s);
        QStringList dates;
        for (const testpdf::Word &w : printed.words) {
            if (qAbs(mm(w.box.left()) - left) > 2.0 || !date.match(w.text).hasMatch()) continue;
            dates << w.text;  // a date that runs into the next column reads as one word with its text
            QVERIFY2(mm(w.box.right()) <= right,
                     qPrintable(u"%1 ends at %2 mm, its column at %3 mm"_s.arg(w.text)
                                    .arg(mm(w.box.right()))
                                    .arg(right)));
        }
        QCOMPARE(dates.size(), count);
        QVERIFY(dates.contains(u"15/11/2569"_s));
    }

    // Both ends are included, only dispensed lines count, and only by their requisition date.
    // An empty box leaves its end open.
    void dateRange_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("qty");  // the lines, by quantity
        QTest::addColumn<QStringList>("dates");
        const QDate nov1(2026, 11, 1), nov15(2026, 11, 15), nov30(2026, 11, 30);
        QTest::newRow("November") << nov1 << nov30 << QStringList{u"2"_s, u"4"_s, u"5"_s}
                                  << QStringList{u"1/11/2569"_s, u"15/11/2569"_s, u"30/11/2569"_s};
        QTest::newRow("first day alone")
            << nov1 << nov1 << QStringList{u"2"_s} << QStringList{u"1/11/2569"_s};
        QTest::newRow("last day, dispensed later")
            << nov30 << nov30 << QStringList{u"5"_s} << QStringList{u"30/11/2569"_s};
        QTest::newRow("batch partly dispensed")
            << nov15 << nov15 << QStringList{u"4"_s} << QStringList{u"15/11/2569"_s};
        QTest::newRow("requisitioned before November") << QDate(2026, 10, 31) << QDate(2026, 10, 31)
                                                       << QStringList{u"1"_s} << QStringList{u"31/10/2569"_s};
        QTest::newRow("open start") << QDate() << nov15 << QStringList{u"1"_s, u"2"_s, u"4"_s}
                                    << QStringList{u"31/10/2569"_s, u"1/11/2569"_s, u"15/11/2569"_s};
        QTest::newRow("open end") << nov30 << QDate() << QStringList{u"5"_s, u"6"_s}
                                  << QStringList{u"30/11/2569"_s, u"1/12/2569"_s};
        QTest::newRow("start after end") << nov30 << nov1 << QStringList{} << QStringList{};
    }
    void dateRange() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, qty);
        QFETCH(QStringList, dates);
        lines(kRangeLines);
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, from, to);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(column(f.ListOrderQr, u"qty"_s), qty);
        rec.clear();

        const Printed printed = print(f.cxButton4);
        if (dates.isEmpty()) {
            QCOMPARE(rec.infos(), QStringList{kNoData});
            QVERIFY(printed.shown.empty());
            return;
        }
        QVERIFY(rec.shown.empty());
        QCOMPARE(printed.pages.size(), 1);
        QStringList printedDates, counts;
        for (auto it = kRow.globalMatch(printed.pages.first()); it.hasNext();) {
            const auto m = it.next();
            counts << m.captured(1);
            printedDates << m.captured(2);
        }
        QCOMPARE(printedDates, dates);
        QCOMPARE(counts.size(), dates.size());
        QCOMPARE(counts.last(), QString::number(dates.size()));
        // The printed range as the office writes dates (d/m/yyyy, Buddhist era), an open end left blank.
        const auto shown = [](const QDate &d) {
            return u"%1/%2/%3"_s.arg(d.day()).arg(d.month()).arg(d.year() + 543);
        };
        if (from.isValid()) QVERIFY(printed.pages.first().contains(shown(from)));
        if (to.isValid()) QVERIFY(printed.pages.first().contains(shown(to)));
    }

    // A range typed as the office writes dates, left with Tab, is what the lines and the print use.
    void typedRangeIsKeptAndPrinted() {
        lines(kRangeLines);
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtDate1->setFocus();
        QTest::keyClicks(f.txtDate1, u"1/11/69"_s);
        QTest::keyClick(f.txtDate1, Qt::Key_Tab);
        f.txtDate2->setFocus();
        QTest::keyClicks(f.txtDate2, u"30-11-2569"_s);
        QTest::keyClick(f.txtDate2, Qt::Key_Tab);
        QCOMPARE(f.txtDate1->date(), QDate(2026, 11, 1));
        QCOMPARE(f.txtDate2->date(), QDate(2026, 11, 30));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(column(f.ListOrderQr, u"qty"_s), (QStringList{u"2"_s, u"4"_s, u"5"_s}));
        const Printed printed = print(f.cxButton4);
        QVERIFY(printed.pages.first().contains(u"1/11/2569"_s));
        QVERIFY(printed.pages.first().contains(u"30/11/2569"_s));
        // Only Process's own messages: no date was refused.
        QCOMPARE(rec.infos(), (QStringList{u"การประมวลผลข้อมูลต้องใช้เวลาสักครู่ !!!"_s, u"ประมวลผลข้อมูลสำเร็จ"_s}));
    }

    // Report 1 numbers its lines through the whole report, over page breaks; the reporter signs once.
    void report1NumbersThroughPages() {
        lines(manyLines());
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, QDate(2026, 11, 1), QDate(2026, 11, 30));
        const Printed printed = print(f.cxButton4);
        QVERIFY(rec.shown.empty());
        QCOMPARE(printed.shown.size(), size_t(1));
        QCOMPARE(printed.shown.front().layoutName, u"Report-1.rtm"_s);
        QVERIFY(printed.pages.size() >= 2);
        QCOMPARE(printed.shown.front().pageCount, int(printed.pages.size()));

        QStringList counts, expected;
        for (int page = 0; page < printed.pages.size(); ++page) {
            int onPage = 0;
            for (auto it = kRow.globalMatch(printed.pages.at(page)); it.hasNext(); ++onPage)
                counts << it.next().captured(1);
            QVERIFY2(onPage > 0, qPrintable(u"page %1 has no rows"_s.arg(page + 1)));
            const QString &text = printed.pages.at(page);
            QVERIFY(text.contains(u"1/11/2569"_s) && text.contains(u"30/11/2569"_s));
        }
        for (int i = 1, n = 0; i <= kManyLines; ++i)
            if (i % 2 && dispensed(i)) expected << QString::number(++n);
        QCOMPARE(counts, expected);
        checkPageNofM(printed.pages);

        // The work group's heading once; the signature block once, after the last line.
        const QString all = printed.shown.front().allText();
        QCOMPARE(all.count(u"กลุ่มงานบริหารทั่วไป"_s), 1);
        QCOMPARE(all.count(u"ผู้รายงาน"_s), 1);
        QVERIFY(printed.shown.front().pageTexts.last().contains(u"ผู้รายงาน"_s));
        QVERIFY(!all.contains(u"นายกลุ่มสอง ทดสอบ"_s));
    }

    // Report 2 lists the organization's lines by item: the count restarts for every item and each item
    // closes with "ยอดรวมเบิก" and its total; the signature block stands on every page.
    void report2CountsPerItem() {
        lines(manyLines());
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, QDate(2026, 11, 1), QDate(2026, 11, 30));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        const Printed printed = print(f.cxButton2);
        QCOMPARE(printed.shown.size(), size_t(1));
        QCOMPARE(printed.shown.front().layoutName, u"Report-2.rtm"_s);
        QVERIFY(printed.pages.size() >= 2);

        // What the PDF says, item by item: "tag:1,2,3=total".
        QStringList items;
        static const QRegularExpression total(u"ยอดรวมเบิก\\s+(\\d+)"_s);
        for (const QString &page : printed.pages) {
            for (const QString &line : page.split(u'\n')) {
                const auto row = kRow.match(line);
                const auto sum = total.match(line);
                if (row.hasMatch()) {
                    QVERIFY(!items.isEmpty());
                    items.last() += (items.last().endsWith(u':') ? u""_s : u","_s) + row.captured(1);
                } else if (sum.hasMatch()) {
                    QVERIFY(!items.isEmpty());
                    items.last() += u'=' + sum.captured(1);
                } else {
                    for (const QString &tag : kItemTags)
                        if (line.contains(tag)) items << tag + u':';
                }
            }
        }
        QStringList expected;
        for (int item = 1; item <= 3; ++item) {
            QStringList counts;
            int sum = 0;
            for (int i = 1; i <= kManyLines; ++i)
                if (itemOf(i) == item && dispensed(i)) {
                    counts << QString::number(counts.size() + 1);
                    sum += i;
                }
            expected << kItemTags.at(item - 1) + u':' + counts.join(u',') + u'=' + QString::number(sum);
        }
        QCOMPARE(items, expected);
        checkPageNofM(printed.pages);

        // Both work groups by their full names, the organization in the heading, never the other one.
        const auto &shown = printed.shown.front();
        const QString all = shown.allText();
        QVERIFY(all.contains(u"กลุ่มงานบริหารทั่วไป"_s) && all.contains(u"กลุ่มงานยุทธศาสตร์"_s));
        QVERIFY(!all.contains(u"กลุ่มงานอำนวยการ"_s));
        for (const QStringList &page : shown.pageTexts) {
            QVERIFY(page.contains(u"สำนักงานจังหวัดแพร่"_s));
            QVERIFY(page.contains(u"ผู้รายงาน"_s));
            QVERIFY(page.contains(u"1/11/2569"_s) && page.contains(u"30/11/2569"_s));
        }
        QCOMPARE(all.count(u"ยอดรวมเบิก"_s), 3);
    }

    // Without its layout file a report stops with the general error report and shows nothing.
    void missingLayout_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("layout");
        QTest::newRow("work group") << u"cxButton4"_s << u"Report-1.rtm"_s;
        QTest::newRow("organization") << u"cxButton2"_s << u"Report-2.rtm"_s;
    }
    void missingLayout() {
        QFETCH(QString, button);
        QFETCH(QString, layout);
        lines(kRangeLines);
        QTemporaryDir empty;
        const QByteArray reportDir = qgetenv("VARNELAPP_REPORT_DIR");
        const auto restore = qScopeGuard([&] { qputenv("VARNELAPP_REPORT_DIR", reportDir); });
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(empty.path()));
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, QDate(2026, 11, 1), QDate(2026, 11, 30));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        rec.clear();
        const Printed printed = print(f.findChild<QPushButton *>(button));
        QVERIFY(printed.shown.empty());
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().first().contains(layout), qPrintable(rec.errors().first()));
        QVERIFY(rec.infos().isEmpty());
    }

    void noData_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("process");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate sep1(2026, 9, 1), sep30(2026, 9, 30);
        QTest::newRow("work group, empty range") << u"cxButton4"_s << true << sep1 << sep30;
        QTest::newRow("organization, empty range") << u"cxButton2"_s << true << sep1 << sep30;
        // Report 2's organization comes from Process: before it there is none.
        QTest::newRow("organization before Process")
            << u"cxButton2"_s << false << QDate(2026, 11, 1) << QDate(2026, 11, 30);
    }
    void noData() {
        QFETCH(QString, button);
        QFETCH(bool, process);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        lines(kRangeLines);
        ui::MessageRecorder rec;
        TDocReportFrm f;
        f.show();
        setRange(f, from, to);
        if (process) QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        rec.clear();
        const Printed printed = print(f.findChild<QPushButton *>(button));
        QCOMPARE(rec.infos(), QStringList{kNoData});
        QVERIFY(rec.errors().isEmpty());
        QVERIFY(printed.shown.empty());
    }
};

QTEST_MAIN(TestDocReport)
#include "tst_docreport.moc"
