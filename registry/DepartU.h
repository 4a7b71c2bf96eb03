#pragma once
// The work-group register: work groups as the detail of the chosen organization.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
namespace ui {
class DataGrid;
class FooterBar;
}  // namespace ui

class TDepartFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TDepartFrm(QWidget *owner = nullptr);

    db::Dataset OrgQr;
    db::Dataset SubQr;
    ui::DataGrid *cxGrid1;  // organizations
    ui::DataGrid *cxGrid2;  // work groups
    QGroupBox *cxGroupBox3;
    QLabel *txtText1;
    QLabel *txtText2;
    QLineEdit *cxDBTextEdit3;  // org_sub_sort_name
    QLineEdit *cxDBTextEdit4;  // org_sub_full_name
    ui::FooterBar *bottomBar;

    void FormShow() override;
    void btnAddClick() override;
    void btnEditClick() override;
    void cxGrid1DBTableView1CellClick();
};
