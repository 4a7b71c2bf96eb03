#pragma once
// Stock receipt: lots of a catalogue item received into the user's work-group store.
#include <optional>

#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"
#include "supplies/core/Receipts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace ui {
class DateBox;
class DataGrid;
}  // namespace ui

class TProductDetialFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TProductDetialFrm(QWidget *owner = nullptr);

    db::Query OrgQr;
    db::Dataset ProductQr;
    db::Dataset OpitemQr;
    db::Query TotalQr;
    db::Query YearQr;

    QGroupBox *cxGroupBox2;  // the item list
    QLineEdit *txtSearch;
    QPushButton *cxButton1;  // ค้นหา
    ui::DataGrid *cxGrid1;

    QGroupBox *cxGroupBox1;  // the lot being recorded
    QLabel *Org_sort;
    QLabel *Org_Name;
    QLabel *txtTotal;
    QSpinBox *txtYear;
    ui::DateBox *txtVstDate;
    QLineEdit *txtProductName;  // the selected item's name, shown only
    QSpinBox *txtQTY;
    QComboBox *cxDBComboBox1;  // at_monney
    QLineEdit *txtMember;
    QGroupBox *cxGroupBox3;  // receipt history
    ui::DataGrid *cxGrid2;

    // Working values, as the form keeps them.
    QLabel *txtSub_id;
    QLabel *txtType;
    QLabel *txtCID;
    QLineEdit *txtProductID;   // product_id of the item selected in the list
    QLineEdit *txtAddCid;      // cid of the lot
    QLineEdit *txtAddSubID;    // org_sub_id of the lot
    QLineEdit *txtProductID2;  // product_id of the lot

    void FormShow() override;
    void btnAddClick() override;
    void btnEditClick() override;
    void btnSaveClick() override;
    void cxButton1Click();
    void txtSearchPropertiesChange();
    void cxGrid1DBTableView1CellClick();

private:
    void openItems(const QString &search, bool searching);
    void openHistory();
    void openTotal();
    supplies::Requester requester() const;
    supplies::LotInput pendingLot() const;
    void lotSaved(qlonglong id);
    // A new lot whose COMMIT went unanswered while the server could not be asked: the next Save
    // asks first and sends nothing until it knows.
    std::optional<supplies::LostLot> lostLot_;
};
