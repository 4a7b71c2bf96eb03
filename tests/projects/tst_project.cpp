// Project registration: the address and strategic-issue cascades, the budget total, save and delete.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "projects/ProjectU.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

// Two provinces: แพร่ (54) with its own row, two districts (01 with its own row, 03 without one)
// and sub-districts; น่าน (55) with one district.
const QString kFixture =
    uR"(
    INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES
      ('54','00','00','แพร่'), ('54','01','00','เมืองแพร่'), ('54','01','01','ในเวียง'), ('54','01','02','นาจักร'),
      ('54','03','04','เวียงต้า'), ('54','03','05','ปากกาง'), ('54','03','00','ลอง'),
      ('55','00','00','น่าน'), ('55','01','00','เมืองน่าน'), ('55','01','01','ในเวียง');
    INSERT INTO proj_numb (proj_numb_id, proj_numb_name, nation) VALUES
      ('1', 'ประเด็นที่ 1 เกษตรปลอดภัย', 'ด้านการสร้างความสามารถในการแข่งขัน'),
      ('2', 'ประเด็นที่ 2 การท่องเที่ยว', 'ด้านการสร้างความสามารถในการแข่งขัน');
    INSERT INTO proj_numb_sub (proj_numb_sub_id, proj_numb_sub_name, proj_numb_id, proj_yut_numb) VALUES
      ('101', 'ส่งเสริมเกษตรอินทรีย์', '1', '1.1'), ('102', 'พัฒนาแหล่งน้ำ', '1', '1.2'),
      ('201', 'พัฒนาแหล่งท่องเที่ยว', '2', '2.1');
)"_s;

const QString kProjects =
    uR"(
    INSERT INTO regist_project (proj_id, proj_year, proj_name, chw, amp, tmb, money, numb, numb_sub,
      year_1, year_2, year_3, year_4, year_5, year_total, ogr_work) VALUES
      (1, '2566', 'ถนนเดิม', '54', '01', '01', 'งบจังหวัด', '1', '101', 10, 20, 30, 40, 50, 150, 'อบต.ในเวียง'),
      (2, '2567', 'ฝายเดิม', '54', '03', '04', 'งบกระทรวง/กรม', '2', '201', 1, 2, 3, 4, 5, 15, 'อำเภอลอง');
)"_s;

int indexOfKey(const QComboBox *combo, const QString &key) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == key) return i;
    return -1;
}

void pick(QComboBox *combo, const QString &key) {
    const int i = indexOfKey(combo, key);
    QVERIFY2(i >= 0, qPrintable(u"no item with key "_s + key));
    testui::choose(combo, i);
}

}  // namespace

class TestProject : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"project"_s, true, kFixture);
        dm = std::make_unique<TDataModule1>();
        // The projects tab is the general menu set's: one of its clerks runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"pj_clerk"_s, registry::menuSetFor(0).role));
    }
    void init() { testdb::run(dbName, u"DELETE FROM regist_project;"_s + kProjects); }

    void opensWithEveryProjectAndTheDetailDisabled() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QCOMPARE(rec.errors(), QStringList());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(testui::column(f.cxGrid1, 2), (QStringList{u"ถนนเดิม"_s, u"ฝายเดิม"_s}));
        QCOMPARE(f.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), u"##"_s);
        QCOMPARE(f.cxGrid1->model()->headerData(9, Qt::Horizontal).toString(), u"รวมทั้งสิ้น"_s);
        // The first project's place and plan show by name through the cascade.
        QCOMPARE(f.txtCHW->currentText(), u"แพร่"_s);
        QCOMPARE(f.txtAMP->currentText(), u"เมืองแพร่"_s);
        QCOMPARE(f.txtTMB->currentText(), u"ในเวียง"_s);
        QCOMPARE(f.txtSUB->currentText(), u"ส่งเสริมเกษตรอินทรีย์"_s);
        // Another project: the lists follow it.
        testui::clickRow(f.cxGrid1, 1);
        QCOMPARE(f.txtAMP->currentText(), u"ลอง"_s);
        QCOMPARE(f.txtTMB->currentText(), u"เวียงต้า"_s);
        QCOMPARE(f.txtSUB->currentText(), u"พัฒนาแหล่งท่องเที่ยว"_s);
        QCOMPARE(f.cxDBSpinEdit6->value(), 15.0);
    }

    // The total is the sum of the five amounts, an empty one counting 0, shown while typing and
    // saved with the row.
    void budgetTotal_data() {
        QTest::addColumn<QList<int>>("amounts");  // -1: left empty
        QTest::addColumn<qlonglong>("total");
        QTest::newRow("all empty") << QList<int>{-1, -1, -1, -1, -1} << 0LL;
        QTest::newRow("some empty") << QList<int>{150000, -1, 250000, -1, -1} << 400000LL;
        QTest::newRow("all filled") << QList<int>{100000, 200000, 300000, 400000, 500000000} << 501000000LL;
    }
    void budgetTotal() {
        QFETCH(QList<int>, amounts);
        QFETCH(qlonglong, total);
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.cxDBSpinEdit6->value(), 0.0);
        testui::type(f.txtProjName, u"โครงการงบรวม"_s);
        QDoubleSpinBox *boxes[] = {f.cxDBSpinEdit1, f.cxDBSpinEdit2, f.cxDBSpinEdit3, f.cxDBSpinEdit4,
                                   f.cxDBSpinEdit5};
        for (int i = 0; i < 5; ++i)
            if (amounts.at(i) >= 0) boxes[i]->setValue(amounts.at(i));
        QVERIFY(!f.cxDBSpinEdit6->isEnabled());
        QCOMPARE(qlonglong(f.cxDBSpinEdit6->value()), total);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(scalar(u"SELECT year_total FROM regist_project WHERE proj_name='โครงการงบรวม'"_s),
                 QString::number(total));
        // A new project waits unchecked for the check form.
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS('/', IFNULL(chk_2566,'-'), IFNULL(data_imp,'-'), IFNULL(main_id,'-')) "
                   u"FROM regist_project WHERE proj_name='โครงการงบรวม'"_s),
            u"-/-/-"_s);
    }

    // Editing one amount of a stored project changes its total by the same amount.
    void editedAmountChangesTheTotal() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_edit, Qt::LeftButton);
        f.cxDBSpinEdit3->setValue(1030);
        QCOMPARE(f.cxDBSpinEdit6->value(), 1150.0);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT CONCAT(year_3, '/', year_total) FROM regist_project WHERE proj_id=1"_s),
                 u"1030/1150"_s);
        QCOMPARE(scalar(u"SELECT year_total FROM regist_project WHERE proj_id=2"_s), u"15"_s);
    }

    // A change of a higher level re-lists the level below and empties the codes below it: most
    // district codes exist in every province, so a kept one would be a place nobody chose.
    void cascadeClearsLowerCodes() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.txtProjName, u"ลานกีฬา"_s);
        pick(f.txtCHW, u"54"_s);
        QCOMPARE(testui::column(f.cxGrid1, 0).size(), 3);
        QStringList districts;
        for (int i = 0; i < f.txtAMP->count(); ++i) districts << f.txtAMP->itemText(i);
        QCOMPARE(districts, (QStringList{u"แพร่"_s, u"เมืองแพร่"_s, u"ลอง"_s}));
        pick(f.txtAMP, u"03"_s);
        QStringList subs;
        for (int i = 0; i < f.txtTMB->count(); ++i) subs << f.txtTMB->itemText(i);
        QCOMPARE(subs, (QStringList{u"ลอง"_s, u"เวียงต้า"_s, u"ปากกาง"_s}));
        pick(f.txtTMB, u"05"_s);
        pick(f.txtYUT, u"1"_s);
        QCOMPARE(f.txtSUB->count(), 2);
        pick(f.txtSUB, u"102"_s);

        // A district picked again empties the sub-district.
        pick(f.txtAMP, u"01"_s);
        QCOMPARE(f.txtTMB->currentIndex(), -1);
        pick(f.txtAMP, u"03"_s);
        pick(f.txtTMB, u"05"_s);

        pick(f.txtCHW, u"55"_s);
        QCOMPARE(f.txtAMP->currentIndex(), -1);
        QCOMPARE(f.txtTMB->currentIndex(), -1);
        QCOMPARE(f.txtAMP->count(), 2);  // น่าน's own row and its district
        pick(f.txtYUT, u"2"_s);
        QCOMPARE(f.txtSUB->currentIndex(), -1);
        QCOMPARE(f.txtSUB->count(), 1);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        const QString stored =
            u"SELECT CONCAT_WS('/', chw, IFNULL(amp, '-'), IFNULL(tmb, '-'), numb, IFNULL(numb_sub, '-')) "
            u"FROM regist_project WHERE proj_name='ลานกีฬา'"_s;
        QCOMPARE(scalar(stored), u"55/-/-/2/-"_s);
        // Picking the same province again keeps what was chosen below it.
        QTest::mouseClick(f.btn_edit, Qt::LeftButton);
        pick(f.txtAMP, u"01"_s);
        pick(f.txtCHW, u"55"_s);
        QCOMPARE(f.txtAMP->keyValue(), u"01"_s);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(scalar(stored), u"55/01/-/2/-"_s);
    }

    // The province's own entry in the district list and the district's own entry in the
    // sub-district list store "00": no district, no sub-district.
    void ownEntriesStoreDoubleZero_data() {
        QTest::addColumn<QString>("amp");
        QTest::addColumn<QString>("tmb");
        QTest::addColumn<QString>("expected");
        QTest::newRow("province itself") << u"00"_s << QString() << u"54/00/-"_s;
        QTest::newRow("district itself") << u"01"_s << u"00"_s << u"54/01/00"_s;
    }
    void ownEntriesStoreDoubleZero() {
        QFETCH(QString, amp);
        QFETCH(QString, tmb);
        QFETCH(QString, expected);
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.txtProjName, u"ทั้งจังหวัด"_s);
        pick(f.txtCHW, u"54"_s);
        pick(f.txtAMP, amp);
        if (!tmb.isEmpty()) pick(f.txtTMB, tmb);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT CONCAT_WS('/', chw, amp, IFNULL(tmb, '-')) FROM regist_project "
                        u"WHERE proj_name='ทั้งจังหวัด'"_s),
                 expected);
    }

    // Texts are saved as typed, quotes and all; the year and budget source take typed values too.
    void textsAreSavedAsTyped() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        f.txtYear->setCurrentText(u"2568"_s);
        testui::type(f.txtProjName, u"ซ่อมสะพาน 'บ้านใหม่' \\ ; --"_s);
        testui::type(f.txtHName, u"บ้านแม่'ลาน"_s);
        testui::type(f.txtMOO, u"7"_s);
        f.txtMoney->setCurrentText(u"งบองค์กรปกครองส่วนท้องถิ่น"_s);
        testui::type(f.cxDBTextEdit1, u"เทศบาลตำบล\"ร่องกาศ\""_s);
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS('|', proj_year, house_name, moo, money, ogr_work) FROM regist_project "
                   u"WHERE proj_name='ซ่อมสะพาน \\'บ้านใหม่\\' \\\\ ; --'"_s),
            u"2568|บ้านแม่'ลาน|7|งบองค์กรปกครองส่วนท้องถิ่น|เทศบาลตำบล\"ร่องกาศ\""_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"3"_s);
    }

    void cancelDropsTheNewRow() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_add, Qt::LeftButton);
        testui::type(f.txtProjName, u"ยกเลิก"_s);
        QTest::mouseClick(f.btn_cancel, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"2"_s);
        QCOMPARE(f.ProjectListQr.recordCount(), 2);
    }

    // A grid click disables the detail; a changed row is saved as the data layer leaves it.
    void gridClickDisablesTheDetailAndKeepsTheChange() {
        ui::MessageRecorder rec;
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.btn_edit, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        f.txtProjName->selectAll();
        testui::type(f.txtProjName, u"ถนนแก้ไข"_s);
        testui::clickRow(f.cxGrid1, 1);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT proj_name FROM regist_project WHERE proj_id=1"_s), u"ถนนแก้ไข"_s);
    }

    // Leaving the form (Escape, the close box) with a changed project that is not saved asks first:
    // save it as Save does, throw it away, or stay with it. Nothing changed: no question.
    void leavingWithUnsavedProject_data() {
        QTest::addColumn<QString>("row");  // new, edit, untouched (Add or Edit, nothing typed)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");  // ui::UnsavedAnswer; -1: nothing to ask
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("open");
        const int save = int(ui::UnsavedAnswer::Save), discard = int(ui::UnsavedAnswer::Discard),
                  stay = int(ui::UnsavedAnswer::Stay);
        const QString before = u"ถนนเดิม|ฝายเดิม"_s;
        QTest::newRow("new, save") << u"new"_s << u"ใหม่"_s << save << true << before + u"|ใหม่"_s << false;
        QTest::newRow("new, discard") << u"new"_s << u"ใหม่"_s << discard << false << before << false;
        QTest::newRow("new, stay") << u"new"_s << u"ใหม่"_s << stay << true << before << true;
        QTest::newRow("new, untouched") << u"new"_s << QString() << -1 << false << before << false;
        QTest::newRow("edit, save") << u"edit"_s << u" แก้"_s << save << false << u"ถนนเดิม แก้|ฝายเดิม"_s
                                    << false;
        QTest::newRow("edit, discard") << u"edit"_s << u" แก้"_s << discard << true << before << false;
        QTest::newRow("edit, stay") << u"edit"_s << u" แก้"_s << stay << false << before << true;
        QTest::newRow("edit, nothing typed") << u"edit"_s << QString() << -1 << true << before << false;
        // The server refuses the name: the project stays on screen as typed.
        QTest::newRow("edit, save refused") << u"edit"_s << u" ปฏิเสธ"_s << save << true << before << true;
    }
    void leavingWithUnsavedProject() {
        QFETCH(QString, row);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, escape);
        QFETCH(QString, stored);
        QFETCH(bool, open);
        // No other project of the suite ends so: the rule may stay for the rest of it.
        testdb::run(dbName,
                    u"ALTER TABLE regist_project ADD CONSTRAINT IF NOT EXISTS refused_name "
                    u"CHECK (proj_name NOT LIKE '%ปฏิเสธ')"_s);
        ui::MessageRecorder rec;
        if (answer >= 0) rec.unsavedAnswers = {ui::UnsavedAnswer(answer)};
        TProjectFrm f;
        f.show();
        QTest::mouseClick(row == u"new"_s ? f.btn_add : f.btn_edit, Qt::LeftButton);
        f.txtProjName->end(false);
        if (!typed.isEmpty()) testui::type(f.txtProjName, typed);
        const QString shown = f.txtProjName->text();
        if (escape)
            QTest::keyClick(f.txtProjName, Qt::Key_Escape);
        else
            f.close();
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Unsaved).size(), answer >= 0 ? 1 : 0);
        QCOMPARE(f.isVisible(), open);
        QCOMPARE(
            scalar(u"SELECT GROUP_CONCAT(proj_name ORDER BY proj_id SEPARATOR '|') FROM regist_project"_s),
            stored);
        QCOMPARE(rec.errors().size(), typed.contains(u"ปฏิเสธ"_s) ? 1 : 0);
        if (open) {
            QVERIFY(f.ProjectListQr.isPending());
            QCOMPARE(f.txtProjName->text(), shown);
        }
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void deleteAsksFirst() {
        QFETCH(bool, answer);
        ui::MessageRecorder rec;
        rec.confirmAnswers = {answer};
        TProjectFrm f;
        f.show();
        testui::clickRow(f.cxGrid1, 1);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList{u"ต้องการลบข้อมูลใช่หรือไม่?"_s});
        QCOMPARE(rec.infos(), answer ? QStringList{u"ลบข้อมูลสำเร็จ"_s} : QStringList());
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(proj_id ORDER BY proj_id) FROM regist_project"_s),
                 answer ? u"1"_s : u"1,2"_s);
        QCOMPARE(testui::column(f.cxGrid1, 0), answer ? QStringList{u"1"_s} : (QStringList{u"1"_s, u"2"_s}));
    }

    // Deleting a row that is only being added deletes nothing and says so, rather than reporting a
    // deletion; with no project at all there is nothing to delete.
    void deleteWithoutAStoredRow() {
        ui::MessageRecorder rec;
        {
            TProjectFrm f;
            f.show();
            QTest::mouseClick(f.btn_add, Qt::LeftButton);
            testui::type(f.txtProjName, u"ยังไม่บันทึก"_s);
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
            QCOMPARE(rec.texts(ui::MessageRecorder::Kind::Confirm), QStringList());
            QCOMPARE(rec.infos().size(), 1);
            QVERIFY(!rec.infos().contains(u"ลบข้อมูลสำเร็จ"_s));
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM regist_project"_s), u"2"_s);
            QCOMPARE(f.ProjectListQr.recordCount(), 2);
        }
        testdb::run(dbName, u"DELETE FROM regist_project"_s);
        rec.clear();
        TProjectFrm f;
        f.show();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos(), QStringList{u"ไม่มีรายการให้ลบ"_s});
        // Save with an empty list starts and stores a row of its own.
        QTest::mouseClick(f.btn_save, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT CONCAT(COUNT(*), '/', IFNULL(MAX(year_total), '-')) FROM regist_project"_s),
                 u"1/0"_s);
    }
};

QTEST_MAIN(TestProject)
#include "tst_project.moc"
