#pragma once
// Dispensing: a staff member approves a requisition batch of the work group as a whole.
#include <QDialog>

#include "platform/db/Dataset.h"
#include "supplies/core/SuppliesSql.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace ui {
class DateBox;
class DataGrid;
class HeaderBar;
}  // namespace ui

class TPaidFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPaidFrm(QWidget *owner = nullptr);

    db::Query OrgQr;
    db::Dataset GroupQr;
    db::Dataset ListOrderQr;

    ui::HeaderBar *dxBarHeader;
    QLineEdit *txtSearch;
    QPushButton *cxButton1;  // ค้นหา
    ui::DataGrid *cxGrid1;   // requisitions
    QGroupBox *cxGroupBox2;
    QLineEdit *txtVN;
    ui::DateBox *txtDate;
    ui::DateBox *cxDBDateEdit1;  // the line's vstdate
    QLineEdit *cxDBTextEdit1;    // product_name
    QSpinBox *cxDBSpinEdit1;     // qty
    QLineEdit *cxDBTextEdit2;    // product_units
    QPushButton *cxButton2;      // ยกเลิก
    QPushButton *cxButton3;      // บันทึก
    ui::DataGrid *cxGrid2;       // lines
    QPushButton *cxButton4;      // อนุมัติรายการเบิก
    QLabel *txtSub_id;
    QLabel *txtType;
    QLabel *txtCID;

    void FormShow();
    void cxButton1Click();
    void cxGrid1DBTableView1CellClick();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();

    // Escape and the window's close box come here: a corrected line is not left unsaved without
    // asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openRequisitions(bool byDate);
    void showRequisition();
    bool quantityChanged() const;
    // Saving the line as "บันทึก" does; true when it is stored.
    bool saveLine();
    supplies::Requester requester() const;
    bool shown_ = false;
};
