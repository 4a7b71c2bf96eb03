// Project checks: the year list, the saves with and without a status, the automatic addition, the
// word search of the five-year list, the status icons, delete, and the five-year list edited in place.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/db/ServerMessages.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "projects/SearchProjU.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

// The notices the form shows, compared whole: listing done (after cxButton3), YES without a
// main_id, no status chosen, and no match in the word search.
const QString kReady = u"ข้อมูลโครงการพร้อมใช้งานแล้วครับ"_s;
const QString kNoMainId = u"กรุณาระบุ Main_id ด้วยครับ !!!"_s;
const QString kNoStatus = u"กรุณาระบุสถานะโครงการด้วยครับ !!!"_s;
const QString kNotFound = u"ไม่พบข้อมูลที่ต้องการค้นหา  กรุณาลองให่อีกครั้ง!!!"_s;

// Provinces 54 and 55 both have district 01 and sub-district 01, so codes kept across a province
// change can still find a name. Province 55 has no district 03, which
// placeWithoutANameIsSavedAsNone relies on.
const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง'), ('54','01','02','นาจักร'),
      ('54','03','00','ลอง'), ('54','03','04','เวียงต้า'),
      ('55','00','00','น่าน'), ('55','01','00','เมืองน่าน'), ('55','01','01','ในเวียง');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'พัฒนาแหล่งน้ำ', '1', '1.1');
)"_s;

// Year 2567: 1 and 2 unchecked; 3 checked new and already added; 4 known; 5 new, waiting.
// Year 2566: 6 unchecked.
const QString kProjects =
    uR"(
    DELETE FROM regist_project; DELETE FROM tmp_project_2565;
    INSERT INTO regist_project (proj_id, proj_year, proj_name, house_name, moo, chw, amp, tmb, site, money,
      numb, numb_sub, year_1, year_2, year_3, year_4, year_5, year_total, ogr_work, chk_2566, main_id, data_imp) VALUES
      (1, '2567', 'ถนนลาดยาง', 'บ้านนาจักร', '3', '54', '01', '02', 'สายกลางบ้าน', 'งบจังหวัด', '1', '101',
       100, 0, 0, 0, 0, 100, 'อบต.นาจักร', NULL, NULL, NULL),
      (2, '2567', 'ฝายน้ำล้น', 'บ้านเวียงต้า', '5', '54', '03', '04', 'ลำห้วยแม่ต้า', 'งบจังหวัด', '1', '101',
       0, 200, 0, 0, 0, 200, 'อำเภอลอง', NULL, NULL, NULL),
      (3, '2567', 'ขุดลอกหนองเก่า', 'บ้านในเวียง', '1', '54', '01', '01', 'หนองหลวง', 'งบจังหวัด', '1', '101',
       5, 0, 0, 0, 0, 5, 'เทศบาลเมืองแพร่', 'NO', '', 'OK'),
      (4, '2567', 'ลานกีฬา', 'บ้านในเวียง', '2', '54', '01', '01', 'กลางหมู่บ้าน', 'งบจังหวัด', '1', '101',
       7, 0, 0, 0, 0, 7, 'เทศบาลเมืองแพร่', 'YES', 'M-002', 'N'),
      (5, '2567', 'โรงเรือนเพาะชำ', 'บ้านนาจักร', '4', '54', '01', '02', 'ที่สาธารณะ', 'งบจังหวัด', '1', '101',
       9, 0, 0, 0, 0, 9, 'อบต.นาจักร', 'NO', '', 'Y'),
      (6, '2566', 'ประปาหมู่บ้าน', 'บ้านนาจักร', '6', '54', '01', '02', 'หอถัง', 'งบจังหวัด', '1', '101',
       1, 0, 0, 0, 0, 1, 'อบต.นาจักร', NULL, NULL, NULL);
    INSERT INTO tmp_project_2565 VALUES
      ('M-001', 0, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2566', '101', 'ก่อสร้างถนนลาดยาง บ้านนาจักร ต.นาจักร', 'ด้านเศรษฐกิจ',
       'งบจังหวัด', 'อบต.นาจักร', '100', '', NULL, '0', '0'),
      ('M-002', 0, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2566', '101', 'ลานกีฬาบ้านในเวียง', 'ด้านสังคม',
       'งบจังหวัด', 'เทศบาลเมืองแพร่', '7', '0', '0', '0', '0'),
      ('', 3, 'ประเด็นที่ 1 เกษตรปลอดภัย', '2567', '101', 'ขุดลอกหนองเก่าบ้านในเวียง1 หนองหลวง', 'ด้านเศรษฐกิจ',
       'งบจังหวัด', 'เทศบาลเมืองแพร่', '5', '0', '0', '0', '0');
)"_s;

// Finds the item by its key in the item data, not by its shown name, since a name such as ในเวียง
// repeats across provinces. Returns -1 when the key is absent.
int indexOfKey(const QComboBox *combo, const QString &key) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == key) return i;
    return -1;
}

// Index of the first record whose field text equals value, or -1. Callers check for -1 before
// clicking that row.
int rowOf(const db::Dataset &ds, const QString &field, const QString &value) {
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.fieldText(r, ds.fieldIndex(field)) == value) return r;
    return -1;
}

}  // namespace

// Runs the search form against one database whose tables init rewrites before every slot. The data
// module and its slip connection, logged in as a clerk, last for the whole run, and scalar reads
// go through that same connection.
class TestSearchProj : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    // Returns chk_2566|main_id|data_imp with each NULL as '<null>', so a NULL and an empty main_id
    // differ: project 5 reads 'NO||Y'. IFNULL is needed because CONCAT_WS skips NULL arguments,
    // which would shift the parts.
    QString check(int id) {
        return scalar(
            u"SELECT CONCAT_WS('|', IFNULL(chk_2566,'<null>'), IFNULL(main_id,'<null>'), "
            u"IFNULL(data_imp,'<null>')) FROM regist_project WHERE proj_id = %1"_s.arg(id));
    }

    // The form with the year's unchecked projects listed and project `id` current.
    void openYear(TSearchProjFrm &f, ui::MessageRecorder &rec, const QString &year, int id) {
        f.show();
        f.txtYear->setCurrentText(year);
        // cxButton3 lists the year. The ready notice is checked and then cleared, so the caller's
        // own message checks start empty.
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{kReady});
        rec.clear();
        const int row = rowOf(f.ProjectQr, u"proj_id"_s, QString::number(id));
        QVERIFY(row >= 0);
        // Clicking the row makes the project current; txtID showing its id confirms the boxes were
        // filled from that project.
        testui::clickRow(f.cxGrid1, row);
        QCOMPARE(f.txtID->text(), QString::number(id));
    }
    // Lists every project by an empty search and makes project `id` current.
    void openAll(TSearchProjFrm &f, int id) {
        f.show();
        f.txtSearch->clear();
        // An empty search lists every project whatever its year or status. This makes already
        // checked projects, such as 3 and 4, reachable.
        QTest::mouseClick(f.cxButton5, Qt::LeftButton);
        const int row = rowOf(f.ProjectQr, u"proj_id"_s, QString::number(id));
        QVERIFY(row >= 0);
        testui::clickRow(f.cxGrid1, row);
        QCOMPARE(f.txtID->text(), QString::number(id));
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"searchproj"_s, true, kFixture);
        dm = std::make_unique<TDataModule1>();
        // The projects tab is the general menu set's: one of its clerks runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"ps_clerk"_s, registry::menuSetFor(0).role));
    }
    // kProjects first deletes both tables, so each slot begins with the same six projects and
    // three list entries, whatever the previous slot saved.
    void init() { testdb::run(dbName, kProjects); }

    void yearListsItsUncheckedProjects() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        f.show();
        QVERIFY(!f.cxButton6->isEnabled());
        // Delete stays off until a list is shown. cxButton4 stays off while AutoUpdate is checked,
        // as fiveYearListIsEditedInPlace shows.
        QVERIFY(!f.cxButton4->isEnabled());
        QVERIFY(f.AutoImport->isChecked() && f.AutoUpdate->isChecked());
        f.txtYear->setCurrentText(u"2567"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{kReady});
        // Only projects of 2567 with chk_2566 NULL are listed, which is 1 and 2. Projects 3, 4 and
        // 5 are checked, and 6 is of 2566.
        QCOMPARE(testui::column(f.cxGrid1, 0), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ : 2 โครงการ"_s);
        QVERIFY(f.cxButton6->isEnabled());
        // The boxes show the project with its place as names.
        QCOMPARE(f.txtProject->text(), u"ถนนลาดยาง"_s);
        QCOMPARE(f.txtHome->text(), u"บ้านนาจักร"_s);
        QCOMPARE(f.txtCHW->currentText(), u"แพร่"_s);
        QCOMPARE(f.txtAMP->currentText(), u"เมืองแพร่"_s);
        QCOMPARE(f.txtTMB->currentText(), u"นาจักร"_s);
        // A year typed with a quote is a year like any other text: nothing found, no error.
        rec.clear();
        // The quote reaches the query as a value, not as SQL: no error and no rows. With nothing
        // current, delete is disabled again.
        f.txtYear->setCurrentText(u"25'67"_s);
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(f.ProjectQr.recordCount(), 0);
        QVERIFY(!f.cxButton6->isEnabled());
    }

    void searchMatchesTextsLiterally_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty lists all")
            << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s};
        QTest::newRow("place name") << u"เวียงต้า"_s << QStringList{u"2"_s};
        // The unit's name matches projects 1, 5 and 6 across both years.
        QTest::newRow("unit") << u"อบต.นาจักร"_s << QStringList{u"1"_s, u"5"_s, u"6"_s};
        QTest::newRow("quote") << u"บ้าน'"_s << QStringList{};
        // A percent sign must match only itself; as a LIKE wildcard it would list all six.
        QTest::newRow("percent is no wildcard") << u"%"_s << QStringList{};
    }
    void searchMatchesTextsLiterally() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        f.show();
        f.txtSearch->setText(text);
        QTest::mouseClick(f.cxButton5, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(testui::column(f.cxGrid1, 0), ids);
        QCOMPARE(f.lblCount->text(), u"จำนวนโครงการฯ : %1 โครงการ"_s.arg(ids.size()));
    }

    void saveByStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mainId");
        QTest::addColumn<QString>("expected");  // chk_2566|main_id|data_imp
        QTest::addColumn<bool>("written");      // the corrected name reached the row
        QTest::addColumn<QStringList>("infos");
        QTest::addColumn<int>("listed");  // projects the year list shows after the save
        // NO saves an empty main_id and data_imp 'Y', which marks the project as waiting for the
        // addition. The reread year list then shows only project 2.
        QTest::newRow("NO") << u"NO"_s << QString() << u"NO||Y"_s << true << QStringList{} << 1;
        // A main_id typed while the status is NO is not saved; the empty value wins.
        QTest::newRow("NO clears a typed main_id")
            << u"NO"_s << u"M-009"_s << u"NO||Y"_s << true << QStringList{} << 1;
        // YES with a main_id links the project to that entry and sets data_imp 'N'.
        QTest::newRow("YES with main_id")
            << u"YES"_s << u"M-001"_s << u"YES|M-001|N"_s << true << QStringList{} << 1;
        // Refused before any write: the name and detail stay as they were, and the project remains
        // listed.
        QTest::newRow("YES without main_id")
            << u"YES"_s << QString() << u"<null>|<null>|<null>"_s << false << QStringList{kNoMainId} << 2;
        // Without a status the corrections (name and detail) are written, while the three check
        // fields stay NULL.
        QTest::newRow("empty status")
            << QString() << QString() << u"<null>|<null>|<null>"_s << true << QStringList{kNoStatus} << 2;
    }
    void saveByStatus() {
        QFETCH(QString, status);
        QFETCH(QString, mainId);
        QFETCH(QString, expected);
        QFETCH(bool, written);
        QFETCH(QStringList, infos);
        QFETCH(int, listed);
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        // With AutoImport off the save runs no addition, so project 5 keeps 'Y' and the list keeps
        // its three entries.
        f.AutoImport->setChecked(false);
        openYear(f, rec, u"2567"_s, 1);
        // The quotes in the name check that it is stored exactly as typed.
        const QString name = u"ถนนลาดยาง สาย 'กลางบ้าน'"_s;
        f.txtProject->setText(name);
        f.txtDetail2->setText(u"ตรวจแล้ว"_s);
        f.txtSearch1->setText(u"ถนน"_s);
        f.cxDBComboBox2->setCurrentText(status);
        // The main_id box is open only while the status is YES.
        QCOMPARE(f.txtMainID->isEnabled(), status == u"YES"_s);
        f.txtMainID->setText(mainId);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), infos);
        QCOMPARE(check(1), expected);
        QCOMPARE(scalar(u"SELECT proj_name FROM regist_project WHERE proj_id = 1"_s),
                 written ? name : u"ถนนลาดยาง"_s);
        // chk_detail is written exactly when the name is.
        QCOMPARE(scalar(u"SELECT chk_detail IS NOT NULL FROM regist_project WHERE proj_id = 1"_s),
                 written ? u"1"_s : u"0"_s);
        // Nothing else changed, and no addition ran with AutoImport off.
        QCOMPARE(check(2), u"<null>|<null>|<null>"_s);
        QCOMPARE(check(5), u"NO||Y"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"3"_s);
        QCOMPARE(f.ProjectQr.recordCount(), listed);
        if (written) {
            // The list is reread (a checked project drops out) and the word boxes are cleared.
            QVERIFY(f.txtSearch1->text().isEmpty());
        } else {
            // A refused save keeps every box as typed, to be corrected and saved again.
            QCOMPARE(f.txtID->text(), u"1"_s);
            QCOMPARE(f.txtProject->text(), name);
            QCOMPARE(f.txtDetail2->text(), u"ตรวจแล้ว"_s);
            QCOMPARE(f.cxDBComboBox2->currentText(), status);
            QCOMPARE(f.txtSearch1->text(), u"ถนน"_s);
        }
    }

    // Only the listed statuses can be chosen: no other text reaches the save.
    void statusBoxOffersItsValuesOnly() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 1);
        QVERIFY(!f.cxDBComboBox2->isEditable());
        QStringList items;
        for (int i = 0; i < f.cxDBComboBox2->count(); ++i) items << f.cxDBComboBox2->itemText(i);
        QCOMPARE(items, (QStringList{QString(), u"YES"_s, u"NO"_s}));
        // An unchecked project, with chk_2566 NULL, shows the empty item.
        QCOMPARE(f.cxDBComboBox2->currentText(), QString());  // unchecked
    }

    // Another province empties the district and sub-district: their codes exist in most provinces
    // and would show, and save, a place of the new province that nobody chose.
    void provinceChangeClearsDistrictAndSubDistrict() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        f.AutoImport->setChecked(false);
        openYear(f, rec, u"2567"_s, 1);  // แพร่ 54/01/02
        // Project 1's district code 01 also exists in province 55. If it were kept, it would show
        // and save as that province's district.
        testui::choose(f.txtCHW, indexOfKey(f.txtCHW, u"55"_s));
        QCOMPARE(f.txtAMP->keyValue(), QString());
        QCOMPARE(f.txtTMB->keyValue(), QString());
        QCOMPARE(f.txtAMP->count(), 2);  // น่าน's own row and its district, to pick from
        // A district picked again empties the sub-district likewise.
        testui::choose(f.txtAMP, indexOfKey(f.txtAMP, u"01"_s));
        testui::choose(f.txtTMB, indexOfKey(f.txtTMB, u"01"_s));
        // District 00 is the province's own entry. Picking it after sub-district 01 was chosen
        // clears the sub-district.
        testui::choose(f.txtAMP, indexOfKey(f.txtAMP, u"00"_s));
        QCOMPARE(f.txtTMB->keyValue(), QString());
        testui::choose(f.txtAMP, indexOfKey(f.txtAMP, u"01"_s));
        f.cxDBComboBox2->setCurrentText(u"NO"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        // The cleared sub-district is saved as '00': province 55, district 01, sub-district 00
        // gives 550100.
        QCOMPARE(scalar(u"SELECT CONCAT(chw, amp, tmb) FROM regist_project WHERE proj_id = 1"_s),
                 u"550100"_s);
    }

    void newProjectIsAddedInTheSameSave() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        // AutoImport is on by default, so this save of project 2 also runs the addition.
        openYear(f, rec, u"2567"_s, 2);
        f.cxDBComboBox2->setCurrentText(u"NO"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        // A NO save followed by a successful addition shows no notice at all.
        QCOMPARE(rec.infos(), QStringList());
        // The saved project and the one already waiting are both added and flagged, each once.
        QCOMPARE(check(2), u"NO||OK"_s);
        QCOMPARE(check(5), u"NO||OK"_s);
        // Project 3 was added before and keeps its single entry. The entries with an empty main_id
        // are exactly those of projects 2, 3 and 5, one each.
        QCOMPARE(check(3), u"NO||OK"_s);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(proj_id ORDER BY proj_id) FROM tmp_project_2565 WHERE main_id=''"_s),
            u"2,3,5"_s);
        // The entry copies proj_year into data_year and ogr_work into org. pj_name is the project
        // text run together from name, village, moo, place and site.
        QCOMPARE(
            scalar(
                u"SELECT CONCAT(data_year, '|', org, '|', pj_name) FROM tmp_project_2565 WHERE proj_id=2"_s),
            u"2567|อำเภอลอง|ฝายน้ำล้นบ้านเวียงต้า5ต.เวียงต้า อ.ลอง จ.แพร่ลำห้วยแม่ต้า"_s);
    }

    void typedTextsAreSavedAsTyped_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("moo");
        QTest::newRow("quote") << u"บ้านป่า'แดง"_s << u"3'"_s;
        QTest::newRow("backslash and quote") << u"บ้าน\\'นา"_s << u"\\"_s;
        // A statement inside the text must be stored as text. The row count of 6 below shows that
        // no row was deleted.
        QTest::newRow("statement text") << u"x'; DELETE FROM regist_project; --"_s << u"1"_s;
    }
    void typedTextsAreSavedAsTyped() {
        QFETCH(QString, home);
        QFETCH(QString, moo);
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 1);
        f.txtHome->setText(home);
        f.txtMoo->setText(moo);
        f.cxDBComboBox2->setCurrentText(u"YES"_s);
        // A quote in main_id checks that the YES branch also passes its value as typed.
        f.txtMainID->setText(u"M-'1"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT house_name FROM regist_project WHERE proj_id = 1"_s), home);
        QCOMPARE(scalar(u"SELECT moo FROM regist_project WHERE proj_id = 1"_s), moo);
        QCOMPARE(scalar(u"SELECT main_id FROM regist_project WHERE proj_id = 1"_s), u"M-'1"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"6"_s);
    }

    void placeWithoutANameIsSavedAsNone() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 2);
        // Project 2 is 54/03/04.
        QCOMPARE(f.txtAMP->currentText(), u"ลอง"_s);
        // Another province: its district list lacks district 03, so the district and sub-district
        // boxes show no name although the codes stay in the project.
        testui::choose(f.txtCHW, indexOfKey(f.txtCHW, u"55"_s));
        QCOMPARE(f.txtAMP->currentIndex(), -1);
        QCOMPARE(f.txtTMB->currentIndex(), -1);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);  // no status: corrections only
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{kNoStatus});
        // With no name shown, district and sub-district are saved as '00'. So 55 + 00 + 00 gives
        // 550000, not the 03 and 04 the project had.
        QCOMPARE(scalar(u"SELECT CONCAT(chw, amp, tmb) FROM regist_project WHERE proj_id = 2"_s),
                 u"550000"_s);
        // A district picked keeps its code; the province's own entry is "00".
        f.txtSearch->setText(u"ฝายน้ำล้น"_s);
        // Searching by its name lists project 2 again, so the choices that follow apply to it.
        QTest::mouseClick(f.cxButton5, Qt::LeftButton);
        testui::choose(f.txtAMP, indexOfKey(f.txtAMP, u"01"_s));
        testui::choose(f.txtTMB, indexOfKey(f.txtTMB, u"01"_s));
        f.cxDBComboBox2->setCurrentText(u"NO"_s);
        // AutoImport is off, so this second save with status NO runs no addition.
        f.AutoImport->setChecked(false);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        // Picked codes are saved as chosen: 55, 01, 01 gives 550101.
        QCOMPARE(scalar(u"SELECT CONCAT(chw, amp, tmb) FROM regist_project WHERE proj_id = 2"_s),
                 u"550101"_s);
    }

    void addedProjectKeepsItsFlag() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openAll(f, 3);
        // Its status and main_id are fixed once it is in the five-year list.
        QVERIFY(!f.cxDBComboBox2->isEnabled());
        QVERIFY(!f.txtMainID->isEnabled());
        QCOMPARE(f.cxDBComboBox2->currentText(), u"NO"_s);
        f.txtDetail2->setText(u"แก้ไขรายละเอียด"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        // The save writes the detail but leaves chk_2566, main_id and data_imp as 'NO', '' and
        // 'OK'.
        QCOMPARE(check(3), u"NO||OK"_s);
        QCOMPARE(scalar(u"SELECT chk_detail FROM regist_project WHERE proj_id = 3"_s), u"แก้ไขรายละเอียด"_s);
        // Not appended a second time by the automatic addition of the same save.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565 WHERE proj_id = 3"_s), u"1"_s);
        // Another project is free again.
        const int row = rowOf(f.ProjectQr, u"proj_id"_s, u"1"_s);
        testui::clickRow(f.cxGrid1, row);
        // Making project 1 current reopens the status box, so the lock follows the current project
        // rather than staying on.
        QVERIFY(f.cxDBComboBox2->isEnabled());
    }

    void saveWithoutProjectOrProvinceWritesNothing() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        f.show();
        // With no project current, the save stops at once with a notice.
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"กรุณาเลือกโครงการที่ต้องการบันทึกก่อนครับ !!!"_s});
        rec.clear();
        // An empty province code makes the save stop before any write.
        testdb::run(dbName, u"UPDATE regist_project SET chw = '' WHERE proj_id = 1;"_s);
        openYear(f, rec, u"2567"_s, 1);
        f.cxDBComboBox2->setCurrentText(u"NO"_s);
        f.txtSearch1->setText(u"คำ"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.infos(), QStringList{u"กรุณาระบุจังหวัดด้วยครับ !!!"_s});
        QCOMPARE(check(1), u"<null>|<null>|<null>"_s);
        QCOMPARE(f.txtSearch1->text(), u"คำ"_s);  // the rest of the save did not run
    }

    // Two workstations on project 1: desk B's form shows it when desk A changes it. B's check is
    // refused in Thai, the project keeps A's change, and B's boxes show A's value beside B's typing;
    // saving again stores both.
    void editedElsewhere_data() {
        QTest::addColumn<QString>("deskA");   // "form": desk A's own form notes a detail; else SQL
        QTest::addColumn<QString>("shownA");  // the box that shows A's change
        QTest::addColumn<QString>("valueA");
        QTest::addColumn<QString>("stored");  // proj_name|house_name|chk_detail|chk_2566 at the end
        QTest::newRow("village by another desk's statement")
            << u"UPDATE regist_project SET house_name = 'บ้านนาจักรใต้' WHERE proj_id = 1"_s << u"txtHome"_s
            << u"บ้านนาจักรใต้"_s << u"ถนนลาดยาง (แก้)|บ้านนาจักรใต้|-|NO"_s;
        QTest::newRow("a detail by another desk's form")
            << u"form"_s << u"txtDetail2"_s << u"ตรวจโดย ก"_s << u"ถนนลาดยาง (แก้)|บ้านนาจักร|ตรวจโดย ก|NO"_s;
    }
    void editedElsewhere() {
        QFETCH(QString, deskA);
        QFETCH(QString, shownA);
        QFETCH(QString, valueA);
        QFETCH(QString, stored);
        // Reads the four columns the case compares, with NULL shown as '-'.
        const auto row = [this] {
            return scalar(
                u"SELECT CONCAT_WS('|', proj_name, house_name, IFNULL(chk_detail, '-'), "
                u"IFNULL(chk_2566, '-')) FROM regist_project WHERE proj_id = 1"_s);
        };
        ui::MessageRecorder rec;
        TSearchProjFrm b;
        b.AutoImport->setChecked(false);
        openYear(b, rec, u"2567"_s, 1);

        if (deskA == u"form"_s) {
            {
                TDataModule1 dmA;  // desk A's form, on its own connection while it lives
                // Logs in as the same clerk, on a connection of its own.
                testdb::connectAs(dmA.slip, dbName, {u"ps_clerk"_s, u"Passw0rd1"_s});
                TSearchProjFrm a;
                openYear(a, rec, u"2567"_s, 1);
                a.txtDetail2->setText(u"ตรวจโดย ก"_s);
                QTest::mouseClick(a.cxButton2, Qt::LeftButton);
                // A's save has no status, so only its detail is written, and the notice asks for a
                // status.
                QCOMPARE(rec.infos(), QStringList{kNoStatus});
            }
            // dmA was destroyed with its scope, so DataModule1 is set back to the test's own
            // module before desk B saves again.
            DataModule1 = dm.get();
        } else {
            testdb::run(dbName, deskA);
        }
        QCOMPARE(rec.errors(), QStringList());
        rec.clear();
        const QString afterA = row();
        // Confirms that A's change reached the row before B saves.
        QVERIFY(afterA.contains(valueA));

        b.txtProject->setText(u"ถนนลาดยาง (แก้)"_s);
        b.cxDBComboBox2->setCurrentText(u"NO"_s);
        QTest::mouseClick(b.cxButton2, Qt::LeftButton);
        // B's first save is refused with the edited-elsewhere message and writes nothing, neither
        // name nor status.
        QCOMPARE(rec.errors(), QStringList{db::editedElsewhereMessage()});
        QVERIFY(rec.errors().first().startsWith(u"ข้อมูลนี้ถูกแก้ไขโดยผู้ใช้อื่นแล้ว"_s));
        QCOMPARE(row(), afterA);
        QCOMPARE(b.txtID->text(), u"1"_s);
        // The refusal loads the field A changed into B's box, while B's own typing stays as it
        // was.
        QCOMPARE(b.findChild<QLineEdit *>(shownA)->text(), valueA);
        QCOMPARE(b.txtProject->text(), u"ถนนลาดยาง (แก้)"_s);
        QCOMPARE(b.cxDBComboBox2->currentText(), u"NO"_s);

        // The second save succeeds: still one error only, and the row ends with B's name and
        // status beside A's value.
        QTest::mouseClick(b.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QCOMPARE(row(), stored);
    }

    void projectDeletedElsewhereIsReported() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 1);
        testdb::run(dbName, u"DELETE FROM regist_project WHERE proj_id = 1;"_s);
        f.cxDBComboBox2->setCurrentText(u"NO"_s);
        // Saving a project that another session deleted fails with one error naming its id and
        // does not insert the project again.
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.errors().constFirst().contains(u"ไม่พบโครงการรหัส 1"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project WHERE proj_id = 1"_s), u"0"_s);
    }

    void wordSearch_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("mainIds");
        // Every filled word must occur in the entry; only M-001 holds both ถนน and นาจักร.
        QTest::newRow("all words") << QStringList{u"ถนน"_s, u"นาจักร"_s, QString()} << QStringList{u"M-001"_s};
        // With no words, every entry of the list matches, including project 3's entry, whose
        // main_id is empty.
        QTest::newRow("empty words match all")
            << QStringList{QString(), QString(), QString()} << QStringList{QString(), u"M-001"_s, u"M-002"_s};
        QTest::newRow("one word missing") << QStringList{u"ถนน"_s, u"ลานกีฬา"_s, QString()} << QStringList{};
        QTest::newRow("quote") << QStringList{u"'"_s, QString(), QString()} << QStringList{};
        // An underscore matches only itself; as a LIKE wildcard it would match any entry with a
        // character.
        QTest::newRow("underscore is no wildcard")
            << QStringList{u"_"_s, QString(), QString()} << QStringList{};
    }
    void wordSearch() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, mainIds);
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 1);
        // Status YES and main_id M-001 are set first, so the no-match case can be seen to reset
        // them.
        f.cxDBComboBox2->setCurrentText(u"YES"_s);
        f.txtMainID->setText(u"M-001"_s);
        f.txtSearch1->setText(words.at(0));
        f.txtSearch2->setText(words.at(1));
        f.txtSearch3->setText(words.at(2));
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QStringList shown = testui::column(f.cxGrid2, 0);
        // The grid's order is not part of the check, so both lists are sorted.
        shown.sort();
        mainIds.sort();
        QCOMPARE(shown, mainIds);
        if (mainIds.isEmpty()) {
            // Nothing found proposes a new project: status "NO", main_id cleared and closed.
            QCOMPARE(rec.infos(), QStringList{kNotFound});
            QCOMPARE(f.cxDBComboBox2->currentText(), u"NO"_s);
            QVERIFY(f.txtMainID->text().isEmpty());
            QVERIFY(!f.txtMainID->isEnabled());
        } else {
            QCOMPARE(rec.infos(), QStringList());
            QCOMPARE(f.cxDBComboBox2->currentText(), u"YES"_s);
            QCOMPARE(f.txtMainID->text(), u"M-001"_s);
        }
    }

    void statusIcons_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("checkIcon");
        QTest::addColumn<QString>("importIcon");
        // Each row pairs chk_2566 and data_imp with the icons of grid columns 2 and 3. NULL/NULL
        // gives unchecked/untouched, NO/OK gives intoList/yes, YES/N gives renewed/renewed, and
        // NO/Y gives intoList/toAdd.
        QTest::newRow("unchecked") << 1 << u"unchecked"_s << u"untouched"_s;
        QTest::newRow("added") << 3 << u"intoList"_s << u"yes"_s;
        QTest::newRow("known") << 4 << u"renewed"_s << u"renewed"_s;
        QTest::newRow("waiting") << 5 << u"intoList"_s << u"toAdd"_s;
        QTest::newRow("other values") << 6 << u"none"_s << u"none"_s;
    }
    void statusIcons() {
        QFETCH(int, id);
        QFETCH(QString, checkIcon);
        QFETCH(QString, importIcon);
        // Project 6 gets values outside that set, so both of its columns must show no icon.
        testdb::run(dbName,
                    u"UPDATE regist_project SET chk_2566 = 'YE', data_imp = 'Q' WHERE proj_id = 6;"_s);
        // Icons are compared by cacheKey; a default QIcon gives the key for no icon.
        const QHash<QString, qint64> icons{{u"unchecked"_s, ui::icons::unchecked().cacheKey()},
                                           {u"untouched"_s, ui::icons::untouched().cacheKey()},
                                           {u"intoList"_s, ui::icons::intoList().cacheKey()},
                                           {u"renewed"_s, ui::icons::renewed().cacheKey()},
                                           {u"toAdd"_s, ui::icons::toAdd().cacheKey()},
                                           {u"yes"_s, ui::icons::yes().cacheKey()},
                                           {u"none"_s, QIcon().cacheKey()}};
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openAll(f, id);
        const int row = f.ProjectQr.current();
        const auto iconAt = [&](int col) {
            return qvariant_cast<QIcon>(f.cxGrid1->model()->index(row, col).data(Qt::DecorationRole))
                .cacheKey();
        };
        // Column 2 shows the check status and column 3 the import status.
        QCOMPARE(f.cxGrid1->model()->headerData(2, Qt::Horizontal).toString(), u"5 ปี"_s);
        QCOMPARE(f.cxGrid1->model()->headerData(3, Qt::Horizontal).toString(), u"imp"_s);
        QCOMPARE(iconAt(2), icons.value(checkIcon));
        QCOMPARE(iconAt(3), icons.value(importIcon));
    }

    void deleteAsksFirst() {
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        openYear(f, rec, u"2567"_s, 2);
        // The recorder answers the confirmation with No, so nothing is deleted and no notice
        // follows.
        rec.confirmAnswers = {false};
        QTest::mouseClick(f.cxButton6, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList{u"ต้องการลบข้อมูลใช่หรือไม่?"_s});
        QCOMPARE(rec.infos(), QStringList());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"6"_s);
        rec.clear();
        // Answered Yes, only the current project, 2, is removed.
        rec.confirmAnswers = {true};
        QTest::mouseClick(f.cxButton6, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{u"ลบข้อมูลสำเร็จ"_s});
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(proj_id ORDER BY proj_id) FROM regist_project"_s),
                 u"1,3,4,5,6"_s);
    }

    void fiveYearListIsEditedInPlace_data() {
        QTest::addColumn<bool>("autoUpdate");
        // With AutoUpdate checked, the grid's edits are written by the project save. Unchecked,
        // cxButton4 is enabled and writes them.
        QTest::newRow("written by the save") << true;
        QTest::newRow("written by its button") << false;
    }
    void fiveYearListIsEditedInPlace() {
        QFETCH(bool, autoUpdate);
        ui::MessageRecorder rec;
        TSearchProjFrm f;
        f.AutoImport->setChecked(false);  // the waiting project stays out of the list
        openYear(f, rec, u"2567"_s, 1);
        f.AutoUpdate->setChecked(autoUpdate);
        QCOMPARE(f.cxButton4->isEnabled(), !autoUpdate);
        f.txtSearch1->setText(u"ลานกีฬา"_s);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        // ลานกีฬา matches only the M-002 entry.
        QCOMPARE(testui::column(f.cxGrid2, 0), QStringList{u"M-002"_s});
        auto *model = f.cxGrid2->model();
        // Column 2 is pj_name and column 4 is m1, both editable in the grid. The quote checks that
        // the edited text is stored as typed.
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(model->setData(model->index(0, 2), u"ลานกีฬาบ้าน'ในเวียง"_s, Qt::EditRole));
        QVERIFY(model->setData(model->index(0, 4), u"8"_s, Qt::EditRole));
        if (autoUpdate) {
            f.cxDBComboBox2->setCurrentText(u"YES"_s);
            f.txtMainID->setText(u"M-002"_s);
            QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        } else {
            QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        }
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT CONCAT(pj_name, '|', m1) FROM tmp_project_2565 WHERE main_id = 'M-002'"_s),
                 u"ลานกีฬาบ้าน'ในเวียง|8"_s);
        // Still three entries: the edit changed M-002 in place and appended nothing.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM tmp_project_2565"_s), u"3"_s);
    }
};

QTEST_MAIN(TestSearchProj)
#include "tst_searchproj.moc"
