#pragma once
// Project checks: the unchecked projects of a year are matched against the five-year list by words
// of their name, corrected, recorded as known ("YES" with the entry's main_id) or new ("NO"), and
// new ones are added to the list. The five-year list can be corrected in place.
#include <QDialog>

#include "platform/db/Dataset.h"
#include "projects/core/SearchProjSql.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class HeaderBar;
class LookupCombo;
}  // namespace ui

class TSearchProjFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchProjFrm(QWidget *owner = nullptr);

    db::Dataset ProjectQr;  // the view: read only, written by the statements of "บันทึกข้อมูล"
    db::Dataset ListQr;  // the five-year list, edited in place
    db::Dataset ChwQr;
    db::Dataset AmpQr;
    db::Dataset TmbQr;

    ui::HeaderBar *dxBarHeader;
    QGroupBox *cxGroupBox2;
    QComboBox *txtYear;
    QPushButton *cxButton3;  // เลือกข้อมูล
    QLineEdit *txtSearch;
    QPushButton *cxButton5;  // ค้นหาโครงการ
    ui::DataGrid *cxGrid1;   // projects

    QGroupBox *cxGroupBox1;
    QComboBox *cxComboBox1;  // a year no handler reads
    QLineEdit *txtSearch1;
    QLineEdit *txtSearch2;
    QLineEdit *txtSearch3;
    QPushButton *cxButton1;  // ตรวจสอบข้อมูลโครงการฯ

    QGroupBox *cxGroupBox4;
    QLineEdit *txtID;
    QLineEdit *txtProject;
    QLineEdit *txtHome;
    QLineEdit *txtMoo;
    ui::LookupCombo *txtCHW;
    ui::LookupCombo *txtAMP;
    ui::LookupCombo *txtTMB;
    QLineEdit *txtDetail;
    QLineEdit *txtMoney;
    QLineEdit *txtOrg;
    QLineEdit *txtY1, *txtY2, *txtY3, *txtY4, *txtY5;
    QComboBox *cxDBComboBox2;  // status
    QLineEdit *txtMainID;
    QLineEdit *txtDetail2;
    QLineEdit *txtImport;    // hidden
    QPushButton *cxButton2;  // บันทึกข้อมูล

    QGroupBox *cxGroupBox3;
    ui::DataGrid *cxGrid2;  // five-year list

    QPushButton *cxButton6;  // ลบข้อมูลโครงการ
    QCheckBox *AutoImport;
    QCheckBox *AutoUpdate;
    QPushButton *cxButton4;  // อัพเดตข้อมูล 5 ปี
    QLabel *lblCount;        // the bottom bar's caption

    void FormShow();
    void cxButton3Click();
    void cxButton5Click();
    void ProjectQrAfterOpen();
    void cxGrid1CellClick();
    void cxDBComboBox2PropertiesChange();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton6Click();
    void cxButton4Click();
    void AutoChange();
    void txtCHWPropertiesChange();
    void txtAMPPropertiesChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProject();
    // Fills the project's boxes from row `row` of a query on show_project_data (-1: empties them).
    void showProjectRow(const db::Query &view, int row);
    projects::CheckBoxes boxesOnScreen() const;
    // After another workstation changed the project: its boxes as now stored, with the boxes the
    // person changed put back as typed (`typed`). False when the project is gone.
    bool showStoredKeepTyping(const projects::CheckBoxes &typed);
    void applyImportFlag();
    void openAmp();
    void openTmb();
    void postFiveYearRow();
    bool shown_ = false;
    projects::CheckBoxes asShown_;  // the boxes as filled from the project, with what was read of it
};
