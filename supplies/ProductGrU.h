/*
 * Declares the form for supply groups, with its dataset and the widgets bound to
 * product_group_name and product_group_status.
 */
#pragma once
// The supply groups of the catalogue.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
namespace ui {
class DataGrid;
}

class TProductGrFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TProductGrFrm(QWidget *owner = nullptr);

    db::Dataset DataQr;
    QGroupBox *cxGroupBox1;
    QLineEdit *cxDBTextEdit1;  // product_group_name
    QComboBox *cxDBComboBox1;  // product_group_status
    ui::DataGrid *cxGrid1;
};
