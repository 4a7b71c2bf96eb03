#pragma once
// The user register: users with their work group, role, login and the executive they serve.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"
#include "registry/core/Users.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class LookupCombo;
class PictureBox;
}  // namespace ui

class TRegistFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TRegistFrm(QWidget *owner = nullptr);

    db::Dataset UserQr;
    db::Dataset OrgQr;
    db::Dataset SubQr;
    db::Dataset TypeQr;
    db::Dataset MnQr;

    QLineEdit *txtSearch;
    QPushButton *cxButton1;
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox2;
    ui::LookupCombo *cxDBLookupComboBox1;  // org_id
    ui::LookupCombo *cxDBLookupComboBox2;  // org_sub_id
    QLineEdit *cxDBTextEdit1;              // user_cid
    QLineEdit *cxDBTextEdit2;              // user_fullname
    QLineEdit *cxDBTextEdit3;              // position_name
    ui::LookupCombo *cxDBLookupComboBox3;  // position_type
    QLineEdit *cxDBTextEdit4;              // email
    QLineEdit *cxDBTextEdit5;              // telephone
    QComboBox *cxDBComboBox1;              // user_chk
    QComboBox *cxDBComboBox2;              // user_status
    QLineEdit *cxDBTextEdit6;              // username
    QLineEdit *cxDBTextEdit7;              // password: never shows the stored value
    ui::PictureBox *cxDBImage1;            // user_img
    ui::LookupCombo *cxDBLookupComboBox4;  // mm_id

    void FormShow() override;
    void btnSaveClick() override;
    void cxButton1Click();
    void cxDBLookupComboBox1PropertiesEditValueChanged();

private:
    void refuseAccountChangeByMoving();
    registry::UserRecord recordOnScreen() const;
    bool passwordTyped_ = false;
};
