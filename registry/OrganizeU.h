/*
 * Declares the organization register form. Its dataset, box, two bound edits and grid are public
 * members that its constructor sets up.
 */
#pragma once
// The organization register.
#include "platform/db/Dataset.h"
#include "platform/ui/MasterDataForm.h"

class QGroupBox;
class QLineEdit;
namespace ui {
class DataGrid;
}

class TOrganizeFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TOrganizeFrm(QWidget *owner = nullptr);

    db::Dataset DataQr;
    QGroupBox *cxGroupBox1;
    QLineEdit *cxDBTextEdit1;  // org_full_name
    QLineEdit *cxDBTextEdit2;  // org_sort_name
    ui::DataGrid *cxGrid1;
};
