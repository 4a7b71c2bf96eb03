#pragma once
// Slip printing: published salary rows of a period, narrowed to a division and to a name or citizen
// number, the members found, and their slips (everyone found, or the one member clicked).
#include <QDialog>

#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class HeaderBar;
class LookupCombo;
}  // namespace ui

class TPrintFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintFrm(QWidget *owner = nullptr);

    // The layout the print loads from the Report folder.
    static const QString kLayout;

    db::Dataset YearQr;
    db::Dataset MonthQr;
    db::Dataset ListQr;
    db::Dataset UserQr;
    db::Dataset DataQr;
    db::Query ReportQr;
    db::Query SignatureQr;

    ui::HeaderBar *dxBarHeader;
    QGroupBox *cxGroupBox1;  // เงื่อนไข
    ui::LookupCombo *txtYear;
    ui::LookupCombo *txtMonth;
    ui::LookupCombo *txtDepart;
    QLineEdit *txtSearch;
    QPushButton *cxButton2;  // ประมวลผล
    QGroupBox *cxGroupBox2;  // ข้อมูลสมาชิก
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox3;  // ข้อมูลเงินเดือน
    ui::DataGrid *cxGrid2;
    QLabel *lblCID;
    QLabel *lblAdmin;
    QLabel *txtCIDin;
    // The rule of the slip files' passwords, for the members; hidden while files are not locked.
    QLabel *lblProtection;
    QPushButton *PrintOne;

    void FormShow();
    void txtYearPropertiesEditValueChanged();
    void txtMonthPropertiesEditValueChanged();
    void cxButton2Click();
    void cxGrid1DBTableView1CellClick();
    void PrintOneClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Filter;
    void openLists();
    bool shown_ = false;
};
