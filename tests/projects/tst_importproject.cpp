// Consolidation of the five-year list: the messages and counts, the addition on request, and the
// export of the list to project5year.xls in the Documents folder, read back through FreeXL.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/xls/WorkbookReader.h"
#include "projects/ImportProjectU.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using Kind = ui::MessageRecorder::Kind;

namespace {

const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','03','00','ลอง'), ('54','03','04','เวียงต้า');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน'),
      ('2', 'ประเด็นที่ 2 การท่องเที่ยว', 'ด้านการสร้างความสามารถในการแข่งขัน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.1'), ('102', 'พัฒนาแหล่งน้ำ', '1', '1.2'),
      ('103', 'ปรับปรุงดิน', '1', '1.3'), ('201', 'พัฒนาแหล่งท่องเที่ยว', '2', '2.1'),
      ('202', 'ลานกิจกรรมชุมชน', '2', '2.2');
)"_s;

// The plan's entries, out of order on purpose: the list shows them by issue, then main project.
const QString kList =
    uR"(
    INSERT INTO tmp_project_2565 VALUES
      ('P-201', 0, 'ประเด็นที่ 2 การท่องเที่ยว', '2566', '201', 'ถนนสายวัฒนธรรม', 'ด้านการท่องเที่ยว', 'งบจังหวัด', 'ททท.', '1500000', '', NULL, '0', '-250000'),
      ('P-102', 0, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2566', '102', 'ฝายชะลอน้ำ "แม่ลาน"', 'ด้านการเกษตร', 'งบกระทรวง/กรม', 'ชลประทาน', NULL, NULL, NULL, NULL, NULL),
      ('P-101', 0, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2566', '101', 'แปลงผักอินทรีย์', 'ด้านการเกษตร', 'งบจังหวัด', 'เกษตรจังหวัด', '100000', '200000', '300000', '400000', '500000');
)"_s;

const QString kWaiting =
    uR"(
    INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, tmb, site, money, numb,
      numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, ogr_work, chk_2566, main_id, data_imp) VALUES
      (11, '2567', 'ขุดลอกหนองน้ำ', 'บ้านปิน', '4', '54', '03', '04', 'กว้าง 20 ม.', 'งบจังหวัด', '1', '103',
       50000, NULL, 0, NULL, 10000, 60000, 'อบต.เวียงต้า', 'NO', NULL, 'Y'),
      (12, '2567', 'ลานจอดรถ', NULL, NULL, NULL, NULL, NULL, NULL, 'งบกระทรวง/กรม', '2', '202',
       1, 2, 3, 4, 5, 15, 'อำเภอลอง', 'NO', '', 'Y'),
      (13, '2567', 'ตรวจแล้ว', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       1, 1, 1, 1, 1, 5, NULL, 'YES', 'P-101', 'N');
)"_s;

const QStringList kHeaders{u"รหัสโครงการ"_s,
                           u"รหัสปีงบฯ"_s,
                           u"ข้อมูลปีงบฯ"_s,
                           u"ประเด็นยุทธศาสตร์"_s,
                           u"ภายใต้รหัสโครงการ"_s,
                           u"ภายใต้โครงการ"_s,
                           u"ชื่อโครงการ"_s,
                           u"แหล่งงบประมาณ"_s,
                           u"ยุทธศาสตร์ชาติ"_s,
                           u"หน่วยดำเนินการ"_s,
                           u"m1"_s,
                           u"m2"_s,
                           u"m3"_s,
                           u"m4"_s,
                           u"m5"_s,
                           u"total"_s};

}  // namespace

class TestImportProject : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    QTemporaryDir home;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
    QString exported() const { return QDir(documents()).filePath(u"project5year.xls"_s); }

private slots:
    void initTestCase() {
        // The Documents folder of a home of our own, so the export never touches the real one.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
        QVERIFY(documents().startsWith(home.path()));
        dbName = testdb::create(u"importproject"_s, true, kFixture);
        dm = std::make_unique<TDataModule1>();
        // The projects tab is the general menu set's: one of its clerks runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"pi_clerk"_s, registry::menuSetFor(0).role));
    }
    void init() {
        testdb::run(dbName,
                    u"DELETE FROM tmp_project_2565; DELETE FROM regist_project;"_s + kList + kWaiting);
        QDir(documents()).removeRecursively();
    }

    void nothingWaiting() {
        testdb::run(dbName, u"UPDATE regist_project SET data_imp='OK' WHERE data_imp='Y'"_s);
        ui::MessageRecorder rec;
        TImportProjectFrm f;
        f.show();
        QCOMPARE(rec.infos(), QStringList{u"ไม่มีโครงการที่ต้องนำเข้า!!!"_s});
        QVERIFY(!f.cxButton1->isEnabled());
        QCOMPARE(f.Label1->text(), u"โครงการใหม่ รอนำเข้า : 0 โครงการ"_s);
        // The five-year list is shown all the same, by issue and then main project.
        QCOMPARE(f.Label2->text(), u"โครงการ 5 ปี : 3 โครงการ"_s);
        QCOMPARE(testui::column(f.cxGrid2, 0), (QStringList{u"P-102"_s, u"P-101"_s, u"P-201"_s}));
    }

    // The waiting projects are counted and shown; the addition appends them, flags them, refreshes
    // both lists without a message and stays enabled; a second run appends nothing.
    void additionOnRequest() {
        ui::MessageRecorder rec;
        TImportProjectFrm f;
        f.show();
        QCOMPARE(rec.infos(), QStringList{u"มีโครงการที่ต้องนำเข้า : 2 โครงการ"_s});
        QVERIFY(f.cxButton1->isEnabled());
        QCOMPARE(f.Label1->text(), u"โครงการใหม่ รอนำเข้า : 2 โครงการ"_s);
        QCOMPARE(testui::column(f.cxGrid1, 0), (QStringList{u"2567"_s, u"2567"_s}));
        QCOMPARE(testui::column(f.cxGrid1, 1),
                 (QStringList{u"ขุดลอกหนองน้ำบ้านปิน4ต.เวียงต้า อ.ลอง จ.แพร่กว้าง 20 ม."_s, u"ลานจอดรถ    "_s}));
        QCOMPARE(f.cxGrid1->model()->headerData(1, Qt::Horizontal).toString(), u"โครงการฯ"_s);
        rec.clear();

        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), size_t(0));
        QVERIFY(f.cxButton1->isEnabled());
        QCOMPARE(f.Label1->text(), u"โครงการใหม่ รอนำเข้า : 0 โครงการ"_s);
        QCOMPARE(f.Label2->text(), u"โครงการ 5 ปี : 5 โครงการ"_s);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(proj_id, ':', data_imp ORDER BY proj_id) FROM regist_project"_s),
            u"11:OK,12:OK,13:N"_s);
        // The appended entries sit with their issue and show their totals (empty amounts as 0).
        QCOMPARE(testui::column(f.cxGrid2, 1), (QStringList{u"11"_s, u"0"_s, u"0"_s, u"0"_s, u"12"_s}));
        QCOMPARE(testui::column(f.cxGrid2, 0),
                 (QStringList{u""_s, u"P-102"_s, u"P-101"_s, u"P-201"_s, u""_s}));
        QCOMPARE(testui::column(f.cxGrid2, 15),
                 (QStringList{u"60,000.00"_s, u"0.00"_s, u"1,500,000.00"_s, u"1,250,000.00"_s, u"15.00"_s}));

        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), size_t(0));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"5"_s);
    }

    // The export holds the list's headers and every row in the grid's order, Thai text as text and
    // amounts as numbers, replaces an older file and is then opened.
    void exportReadsBack() {
        QVERIFY(QDir().mkpath(documents()));
        {
            QFile old(exported());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older export");
        }
        ui::MessageRecorder rec;
        TImportProjectFrm f;
        f.show();
        rec.clear();
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.shown.size(), size_t(1));
        QCOMPARE(rec.shown.at(0).kind, Kind::OpenDesktop);
        QCOMPARE(QFileInfo(rec.shown.at(0).text).canonicalFilePath(),
                 QFileInfo(exported()).canonicalFilePath());
        QCOMPARE(QDir(documents()).entryList(QDir::Files), QStringList{u"project5year.xls"_s});

        xls::WorkbookReader book(exported(), u"Sheet1"_s);
        QCOMPARE(book.fieldNames(), kHeaders);
        QCOMPARE(book.rowCount(), 3);
        QStringList ids, names;
        for (int r = 0; r < book.rowCount(); ++r) {
            ids << book.text(r, 0);
            names << book.text(r, 6);
        }
        QCOMPARE(ids, (QStringList{u"P-102"_s, u"P-101"_s, u"P-201"_s}));
        QCOMPARE(names, (QStringList{u"ฝายชะลอน้ำ \"แม่ลาน\""_s, u"แปลงผักอินทรีย์"_s, u"ถนนสายวัฒนธรรม"_s}));
        QCOMPARE(book.text(2, 3), u"ประเด็นที่ 2 การท่องเที่ยว"_s);
        QCOMPARE(book.text(2, 5), u"พัฒนาแหล่งท่องเที่ยว"_s);
        // Amounts are number cells (a text cell would be refused here), empty ones empty.
        QCOMPARE(book.wholeNumber(1, 10), 100000LL);
        QCOMPARE(book.wholeNumber(1, 15), 1500000LL);
        QCOMPARE(book.wholeNumber(2, 14), -250000LL);
        QCOMPARE(book.wholeNumber(2, 13), 0LL);
        QVERIFY(!book.isNull(2, 13));
        QVERIFY(book.isNull(2, 11));
        QVERIFY(book.isNull(0, 10));
        QCOMPARE(book.wholeNumber(0, 15), 0LL);
        QCOMPARE(book.wholeNumber(0, 1), 0LL);  // the plan's entries carry proj_id 0, a number
    }

    // A workbook that cannot be written is a Thai message; the old file stays as it was, nothing
    // is opened and no stray file is left.
    void exportThatCannotBeWritten_data() {
        QTest::addColumn<bool>("blocked");  // a folder stands where the file goes; else too many rows
        QTest::newRow("folder in the way") << true;
        QTest::newRow("more rows than a sheet holds") << false;
    }
    void exportThatCannotBeWritten() {
        QFETCH(bool, blocked);
        QVERIFY(QDir().mkpath(documents()));
        if (blocked) {
            QVERIFY(QDir().mkpath(exported()));
            QFile inside(QDir(exported()).filePath(u"keep.txt"_s));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        } else {
            QFile old(exported());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older export");
            old.close();
            testdb::run(dbName,
                        u"SET SESSION max_recursive_iterations = 70000; INSERT INTO tmp_project_2565 "
                        u"(main_id, proj_id, pj_name) "
                        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65535) "
                        u"SELECT CONCAT('X-', i), 0, 'แถว' FROM n"_s);
        }
        ui::MessageRecorder rec;
        TImportProjectFrm f;
        f.show();
        rec.clear();
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY2(rec.errors().at(0).contains(u"ไม่สำเร็จ"_s), qPrintable(rec.errors().at(0)));
        QVERIFY(rec.texts(Kind::OpenDesktop).isEmpty());
        if (blocked) {
            QVERIFY(QFileInfo(exported()).isDir());
            QFile inside(QDir(exported()).filePath(u"keep.txt"_s));
            QVERIFY(inside.open(QIODevice::ReadOnly));
            QCOMPARE(inside.readAll(), QByteArray("kept"));
        } else {
            QVERIFY2(rec.errors().at(0).contains(u"65,536"_s), qPrintable(rec.errors().at(0)));
            QFile old(exported());
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("an older export"));
            QCOMPARE(QDir(documents()).entryList(QDir::Files), QStringList{u"project5year.xls"_s});
        }
        QCOMPARE(QDir(documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"project5year.xls"_s});
    }
};

QTEST_MAIN(TestImportProject)
#include "tst_importproject.moc"
