#pragma once
// The payer's signatures printed on slips: name, position, PNG signature and whether it is in use.
// The current signature is the highest id in use; a signature is retired by setting it to "N".
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class PictureBox;
}  // namespace ui

class TManagerFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TManagerFrm(QWidget *owner = nullptr);

    // The frame the signature picture is stretched to, as it is printed on the slip.
    static constexpr int kSignatureWidth = 191;
    static constexpr int kSignatureHeight = 67;

    db::Dataset DataQr;
    QGroupBox *cxGroupBox1;      // ข้อมูล
    QLineEdit *cxDBTextEdit1;    // full_name
    QLineEdit *cxDBTextEdit2;    // position_name
    ui::PictureBox *cxDBImage1;  // sign_img
    QComboBox *cxDBComboBox1;    // use_status
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton1;  // แก้ไขข้อมูล
    QPushButton *cxButton2;  // ยกเลิก
    QPushButton *cxButton3;  // เพิ่ม
    QPushButton *cxButton4;  // บันทึก

    void cxButton1Click() { btnEditClick(); }
    void cxButton2Click();
    void cxButton3Click() { btnAddClick(); }
    void cxButton4Click() { btnSaveClick(); }
    void btnAddClick() override;
    void btnSaveClick() override;
};
