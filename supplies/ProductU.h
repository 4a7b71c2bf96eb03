#pragma once
// The supply items of the catalogue, each in a supply group.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
namespace ui {
class DataGrid;
class LookupCombo;
}  // namespace ui

class TProductFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TProductFrm(QWidget *owner = nullptr);

    db::Dataset DataQr;
    db::Dataset TypeQr;
    QGroupBox *cxGroupBox1;
    ui::LookupCombo *cxDBLookupComboBox1;  // product_group_id
    QLineEdit *cxDBTextEdit1;              // product_name
    QLineEdit *cxDBTextEdit2;              // product_units
    QComboBox *cxDBComboBox1;              // product_status
    ui::DataGrid *cxGrid1;

    void FormShow() override;
    void btnEditClick() override;
    void btnSaveClick() override;
};
