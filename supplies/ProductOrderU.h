#pragma once
// The requisition form: one opening is one batch; each line draws on a lot of the work group's store.
#include <QDialog>
#include <optional>

#include "platform/db/Dataset.h"
#include "supplies/core/Requisitions.h"
#include "supplies/core/SuppliesSql.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace ui {
class DateBox;
class DataGrid;
class LookupCombo;
}  // namespace ui

class TProductOrderFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProductOrderFrm(QWidget *owner = nullptr);

    db::Query OrgQr;
    db::Dataset ProductListQr;
    db::Dataset ListOrderQr;
    db::Query ChkQr;
    db::Query Chk2Qr;

    QGroupBox *cxGroupBox1;
    QLabel *txtOrganize;
    ui::DateBox *txtVN;
    ui::DateBox *txtVSTDate;
    ui::LookupCombo *txtProductList;
    QSpinBox *txtQTY;
    QLineEdit *txtID;
    QLineEdit *txtQtyA;
    QLineEdit *txtQtyB;
    QLineEdit *txtTotal;
    QLabel *txtSub_id;
    QLabel *txtType;
    QLabel *txtCID;
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton1;  // ลบ
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *cxButton2;  // ยกเลิก
    QPushButton *btnSave;
    QPushButton *cxButton3;  // ปิด

    QString batchKey() const;

    void FormShow();
    void btnAddClick();
    void txtProductListPropertiesEditValueChanged();
    void txtQTYPropertiesEditValueChanged();
    QString notEnough() const;
    void btnSaveClick();
    void cxButton1Click();
    void cxButton3Click();

    // Escape, the window's close box and " ปิด" come here: a typed line or a date corrected in the
    // grid is not left unsaved without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    supplies::Requester requester() const;
    void openLotList();
    void openLines();
    void showBalance();
    void lineSaved();
    // Saving the typed line as " บันทึก" does; true when it is stored.
    bool saveLine();
    bool lineTyped() const;
    bool shown_ = false;
    // A line whose COMMIT went unanswered while the server could not be asked: the next Save asks
    // first and sends nothing until it knows.
    std::optional<supplies::LostLine> lostLine_;
};
