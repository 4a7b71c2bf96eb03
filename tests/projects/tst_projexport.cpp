// The annual report: processing a year, the two grids and the caption, and the two exports read
// back from the workbooks written to the Documents folder.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/xls/WorkbookReader.h"
#include "projects/ProjExportU.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

// Six projects: five of year 2567, and project 6 of 2566, which no 2567 processing lists. Project
// 4 has no issue. Project 3 has a negative first year and a fifth year too large for 32 bits.
// Projects 2 and 5 share issue 1 and the provincial source, so the summary folds them into one
// row: count 2, first year 250000 + 1 = 250001, total 500000 + 15 = 500015.
const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','02','นาจักร'),
      ('54','03','00','ลอง'), ('54','03','04','เวียงต้า');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน'),
      ('2', 'ประเด็นที่ 2 การท่องเที่ยว', 'ด้านการพัฒนาคน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'พัฒนาแหล่งน้ำ', '1', '1.1'), ('102', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.2'),
      ('201', 'พัฒนาแหล่งท่องเที่ยว', '2', '2.1');
    INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, tmb, site, money,
      numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, ogr_work, chk_2566, main_id, data_imp) VALUES
      (1, '2567', 'ถนนท่องเที่ยว', 'บ้านเวียงต้า', '5', '54', '03', '04', 'สายชมวิว', 'งบจังหวัด', '2', '201',
       1500000, 0, 0, 0, 0, 1500000, 'อำเภอลอง', 'NO', '', 'OK'),
      (2, '2567', 'ฝายน้ำล้น', 'บ้านนาจักร', '3', '54', '01', '02', NULL, 'งบจังหวัด', '1', '102',
       250000, 250000, 0, 0, 0, 500000, 'อบต.นาจักร', 'YES', 'M-001', 'N'),
      (3, '2567', 'ขุดลอกหนอง', NULL, NULL, '54', '00', '00', 'หนองหลวง', 'งบกระทรวง/กรม', '1', '101',
       -100, 0, 0, 0, 9000000000, 8999999900, 'สำนักงานจังหวัด', NULL, NULL, NULL),
      (4, '2567', 'โครงการนอกแผน', 'บ้านใหม่', '1', '54', '01', '02', 'ที่ว่าง', 'งบจังหวัด', NULL, NULL,
       10, 20, 30, 40, 50, 150, 'อบต.นาจักร', NULL, NULL, NULL),
      (5, '2567', 'ฝายที่สอง', 'บ้านนาจักร', '4', '54', '01', '02', 'ลำห้วย', 'งบจังหวัด', '1', '102',
       1, 2, 3, 4, 5, 15, 'อบต.นาจักร', NULL, NULL, NULL),
      (6, '2566', 'ปีก่อน', 'บ้านเก่า', '1', '54', '01', '02', 'เดิม', 'งบจังหวัด', '1', '101',
       7, 0, 0, 0, 0, 7, 'อบต.นาจักร', NULL, NULL, NULL);
)"_s;

// The header row the project workbook must carry, compared in order. It has 23 columns, with the
// five years named 2566 to 2570; the checks below read 2566 as the project's year_1 and 2570 as
// its year_5.
const QStringList kProjectHeaders{u"รหัสโครงการ"_s,   u"โครงการปีงบฯ"_s,  u"ประเด็นการพัฒนา"_s, u"โครงการหลัก"_s,
                                  u"บ้าน"_s,          u"หมู่"_s,           u"ตำบล"_s,          u"อำเภอ"_s,
                                  u"จังหวัด"_s,        u"full_address"_s, u"โครงการ"_s,       u"ยถทธศาสตร์ชาติ"_s,
                                  u"แหล่งงบประมาณ"_s, u"หน่วยดำเนินการ"_s, u"2566"_s,          u"2567"_s,
                                  u"2568"_s,         u"2569"_s,         u"2570"_s,          u"รวมงบประมาณ"_s,
                                  u"โครงการเดิม"_s,   u"main_id"_s,      u"รายละเอียด"_s};
// The summary workbook's nine headers: issue, budget source, the project count at index 2, the
// five years at 3 to 7 and the total at 8. The summary checks read these indexes by number.
const QStringList kSummaryHeaders{u"ประเด็นการพัฒนา"_s, u"แหล่งงบประประมาณ"_s, u"จำนวนโครงการ"_s,
                                  u"พ.ศ 2566"_s,      u"พ.ศ 2567"_s,        u"พ.ศ. 2568"_s,
                                  u"พ.ศ. 2569"_s,     u"พ.ศ. 2570"_s,       u"สรุปงบประมาณ"_s};

}  // namespace

// The data module is made once and its slip connection is logged in as a clerk. Each form is then
// built with no arguments and reads through that module.
class TestProjExport : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    // Serves as HOME for the whole run, so the exports land under it rather than in the real
    // Documents folder. QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir home;
    // Looked up on each call rather than stored, because the answer depends on HOME and
    // XDG_CONFIG_HOME, which initTestCase sets before the first call.
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    // The click on cxButton1 must come after the year is set. Choosing a year alone only empties
    // the grids, as processingListsTheYear shows.
    void process(TProjExportFrm &f, const QString &year) {
        f.show();
        f.txtYear->setCurrentText(year);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // The exports go to the Documents folder of a home of the test's own.
        QVERIFY(home.isValid());
        // Both variables are set before QStandardPaths is first asked. With XDG_CONFIG_HOME inside
        // the temporary home, the real account's user-dirs settings are not read, so Documents
        // resolves under the new HOME.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
        // Stops the run if the redirect did not take, before init deletes anything or an export
        // writes anything.
        QVERIFY(documents().startsWith(home.path()));
        dbName = testdb::create(u"projexport"_s, true, kFixture);
        dm = std::make_unique<TDataModule1>();
        // The projects tab is the general menu set's: one of its clerks runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"px_clerk"_s, registry::menuSetFor(0).role));
    }
    // Each slot starts with no Documents folder at all. This also removes the directory that
    // unwritableFileIsReported leaves where a workbook would go, and it relies on the check in
    // initTestCase.
    void init() { QDir(documents()).removeRecursively(); }

    void processingListsTheYear() {
        ui::MessageRecorder rec;
        TProjExportFrm f;
        f.show();
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ ทั้งหมด : - โครงการ"_s);
        QCOMPARE(f.cxPageControl1->currentIndex(), 0);
        QCOMPARE(f.cxPageControl1->tabText(0), u"รายงานข้อมูลโครงการฯ ที่ดำเนินการในปีงบประมาณ"_s);
        QCOMPARE(f.cxPageControl1->tabText(1), u"สรุปข้อมูลงบประมาณฯ"_s);
        process(f, u"2567"_s);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ ทั้งหมด : 5 โครงการ"_s);
        // By strategic issue, then main project; the project without an issue comes first (NULL).
        QCOMPARE(testui::column(f.cxGrid1, 0), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"5"_s, u"1"_s}));
        // Project 3 has neither village nor moo, so each NULL part gives one space. District and
        // sub-district 00 leave only the province name: 'ขุดลอกหนอง' + ' ' + ' ' + 'จ.แพร่' +
        // 'หนองหลวง'.
        QCOMPARE(f.ListQr.fieldText(1, f.ListQr.fieldIndex(u"proj_full"_s)), u"ขุดลอกหนอง  จ.แพร่หนองหลวง"_s);
        // Project 2's site is NULL, so its text ends in a single space after the place.
        QCOMPARE(f.ListQr.fieldText(2, f.ListQr.fieldIndex(u"proj_full"_s)),
                 u"ฝายน้ำล้นบ้านนาจักร3ต.นาจักร อ.เมืองแพร่ จ.แพร่ "_s);
        // The summary leaves out the project without an issue.
        QCOMPARE(
            testui::column(f.cxGrid2, 0),
            (QStringList{u"ประเด็นที่ 1 เกษตรปลอดภัย"_s, u"ประเด็นที่ 1 เกษตรปลอดภัย"_s, u"ประเด็นที่ 2 การท่องเที่ยว"_s}));
        // One row per issue and budget source. Issue 1 with the ministry source holds project 3,
        // issue 1 with the provincial source holds projects 2 and 5, and issue 2 holds project 1,
        // which gives the counts 1, 2, 1.
        QCOMPARE(testui::column(f.cxGrid2, 1), (QStringList{u"งบกระทรวง/กรม"_s, u"งบจังหวัด"_s, u"งบจังหวัด"_s}));
        QCOMPARE(testui::column(f.cxGrid2, 2), (QStringList{u"1"_s, u"2"_s, u"1"_s}));
        // Row 1 is projects 2 and 5 together: 500000 + 15 = 500015.
        QCOMPARE(f.MoneyQr.fieldText(1, f.MoneyQr.fieldIndex(u"y_total"_s)), u"500015"_s);

        // Another year empties both grids; the caption waits for the next processing.
        f.txtYear->setCurrentText(u"2566"_s);
        QCOMPARE(f.cxGrid1->model()->rowCount(), 0);
        QCOMPARE(f.cxGrid2->model()->rowCount(), 0);
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ ทั้งหมด : 5 โครงการ"_s);
        // An empty year lists nothing.
        process(f, QString());
        QCOMPARE(rec.errors(), QStringList());
        // The empty year raises no error, and the caption reads 0 rather than the dash shown
        // before any processing.
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ ทั้งหมด : 0 โครงการ"_s);
    }

    void projectsExportReadsBack() {
        ui::MessageRecorder rec;
        TProjExportFrm f;
        process(f, u"2567"_s);
        // The file name is a fixed prefix plus the processed year, in the Documents folder.
        const QString path = QDir(documents()).filePath(u"โครงการปีงบประมาณ2567.xls"_s);
        // An old file of that name is replaced.
        QVERIFY(QDir().mkpath(documents()));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an old workbook");
        }
        QTest::mouseClick(f.cxButton5, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        // The OpenDesktop entry is the single request to open the written workbook, with its full
        // path.
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::OpenDesktop), QStringList{path});
        xls::WorkbookReader book(path, u"Sheet1"_s);
        QCOMPARE(book.fieldNames(), kProjectHeaders);
        QCOMPARE(book.rowCount(), 5);
        QStringList ids, names;
        for (int r = 0; r < book.rowCount(); ++r) {
            ids << QString::number(book.wholeNumber(r, 0));  // a number cell, not text
            names << book.text(r, book.fieldIndex(u"ประเด็นการพัฒนา"_s));
        }
        QCOMPARE(ids, (QStringList{u"4"_s, u"3"_s, u"2"_s, u"5"_s, u"1"_s}));
        QCOMPARE(names.at(4), u"ประเด็นที่ 2 การท่องเที่ยว"_s);
        QVERIFY(book.isNull(0, book.fieldIndex(u"ประเด็นการพัฒนา"_s)));
        const int full = book.fieldIndex(u"โครงการ"_s);
        QCOMPARE(book.text(4, full), u"ถนนท่องเที่ยวบ้านเวียงต้า5ต.เวียงต้า อ.ลอง จ.แพร่สายชมวิว"_s);
        // Amounts as numbers: negative and large ones too.
        QCOMPARE(book.wholeNumber(1, book.fieldIndex(u"2566"_s)), -100LL);
        // 9000000000 does not fit a 32-bit integer, so this checks the full 64-bit value. The
        // total 8999999900 is 9000000000 − 100, from the negative first year.
        QCOMPARE(book.wholeNumber(1, book.fieldIndex(u"2570"_s)), 9000000000LL);
        QCOMPARE(book.wholeNumber(1, book.fieldIndex(u"รวมงบประมาณ"_s)), 8999999900LL);
        QCOMPARE(book.wholeNumber(2, book.fieldIndex(u"2567"_s)), 250000LL);
        QCOMPARE(book.text(2, book.fieldIndex(u"main_id"_s)), u"M-001"_s);
        QCOMPARE(book.text(2, book.fieldIndex(u"จังหวัด"_s)), u"54"_s);
        // The address columns are codes as text, kept with their leading zero.
        QCOMPARE(book.text(2, book.fieldIndex(u"ตำบล"_s)), u"02"_s);
    }

    void summaryExportReadsBack() {
        ui::MessageRecorder rec;
        TProjExportFrm f;
        process(f, u"2567"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        const QString path = QDir(documents()).filePath(u"สรุปงบประมาณ2567.xls"_s);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::OpenDesktop), QStringList{path});
        xls::WorkbookReader book(path, u"Sheet1"_s);
        QCOMPARE(book.fieldNames(), kSummaryHeaders);
        QCOMPARE(book.rowCount(), 3);
        QCOMPARE(book.text(0, 1), u"งบกระทรวง/กรม"_s);
        QCOMPARE(book.text(1, 1), u"งบจังหวัด"_s);
        QCOMPARE(book.wholeNumber(1, 2), 2LL);
        // Column 3 is the first year: 250000 from project 2 plus 1 from project 5.
        QCOMPARE(book.wholeNumber(1, 3), 250001LL);
        QCOMPARE(book.wholeNumber(1, 8), 500015LL);
        // Row 0 is issue 1 with the ministry source, project 3 alone, so its fifth year is
        // 9000000000.
        QCOMPARE(book.wholeNumber(0, 7), 9000000000LL);
    }

    void emptyYearGivesThePrefixName_data() {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("name");
        QTest::newRow("projects") << false << u"โครงการปีงบประมาณ.xls"_s;
        QTest::newRow("summary") << true << u"สรุปงบประมาณ.xls"_s;
    }
    void emptyYearGivesThePrefixName() {
        QFETCH(bool, summary);
        QFETCH(QString, name);
        ui::MessageRecorder rec;
        TProjExportFrm f;
        process(f, u"2567"_s);
        // Changing the year without processing: the grids hold no rows, and none are written.
        f.txtYear->setCurrentText(QString());
        // Both exports still write a workbook and ask to open it, with only the header row
        // present.
        QTest::mouseClick(summary ? f.cxButton2 : f.cxButton5, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        const QString path = QDir(documents()).filePath(name);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::OpenDesktop), QStringList{path});
        xls::WorkbookReader book(path, u"Sheet1"_s);
        QCOMPARE(book.fieldNames(), summary ? kSummaryHeaders : kProjectHeaders);
        QCOMPARE(book.rowCount(), 0);
    }

    void unwritableFileIsReported() {
        ui::MessageRecorder rec;
        TProjExportFrm f;
        process(f, u"2567"_s);
        // A folder stands where the workbook should go: it cannot be replaced.
        QVERIFY(QDir().mkpath(QDir(documents()).filePath(u"สรุปงบประมาณ2567.xls"_s)));
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        // Exactly one error, naming the export target. No open request follows the failed write,
        // and the directory is left where it was.
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.errors().constFirst().contains(u"ส่งออกข้อมูลไปที่ไฟล์"_s));
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::OpenDesktop), QStringList());
        QVERIFY(QFileInfo(QDir(documents()).filePath(u"สรุปงบประมาณ2567.xls"_s)).isDir());
    }
};

QTEST_MAIN(TestProjExport)
#include "tst_projexport.moc"
