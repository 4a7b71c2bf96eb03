#pragma once
// Document types and the years a document of each type is kept.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace ui {
class DataGrid;
}

class TDocTypeFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TDocTypeFrm(QWidget *owner = nullptr);

    db::Dataset TypeQr;
    QGroupBox *cxGroupBox1;
    QLineEdit *cxDBTextEdit1;  // doc_type_name
    QSpinBox *cxDBSpinEdit1;   // doc_type_limit
    ui::DataGrid *cxGrid1;
    QPushButton *btn_add;
    QPushButton *btn_edit;
    QPushButton *btn_cancel;
    QPushButton *btn_save;

    void FormShow() override;
};
