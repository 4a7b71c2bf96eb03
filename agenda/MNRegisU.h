#pragma once
// The register of executives whose appointments are kept.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class LookupCombo;
class PictureBox;
}  // namespace ui

class TMNRegisFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TMNRegisFrm(QWidget *owner = nullptr);

    db::Dataset DataQr;
    db::Dataset NumbQr;
    QGroupBox *cxGroupBox1;
    QLineEdit *cxDBTextEdit1;              // m_fullname
    QLineEdit *cxDBTextEdit2;              // m_position
    QLineEdit *cxDBTextEdit3;              // m_position_full
    ui::LookupCombo *cxDBLookupComboBox1;  // m_numb
    QComboBox *cxDBComboBox2;              // m_position_sub
    QComboBox *cxDBComboBox1;              // m_status
    ui::PictureBox *cxDBImage1;            // m_picture
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton2;  // ยกเลิก

    void btnSaveClick() override;
};
