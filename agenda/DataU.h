/*
 * Declares the directory form over mn_group_province, with its search bar, two grids and bound
 * fields as public members.
 */
#pragma once
// The province's directory of executives and key contacts.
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

class TDataFrm : public ui::MasterDataForm {
    Q_OBJECT
public:
    explicit TDataFrm(QWidget *owner = nullptr);

    db::Dataset ListQr;
    QLineEdit *txtSearch;
    QPushButton *cxButton1;  // ค้นหา
    ui::DataGrid *cxGrid1;
    ui::DataGrid *cxGrid2;
    QGroupBox *cxGroupBox2;
    QLineEdit *txtOffice;
    QLineEdit *txtFullname;
    QLineEdit *txtPosition;
    QLineEdit *txtPhone1;
    QLineEdit *txtPhone2;
    QComboBox *cxDBComboBox1;
    ui::PictureBox *txtPicture;
    QPushButton *cxButton2;  // ลบ: never enabled
    QPushButton *cxButton3;  // ยกเลิก
    QPushButton *cxButton4;  // ปิด

    // This is empty because the list opens at construction and is not reopened on show.
    void FormShow() override {}
    void FormCreate();
    void cxButton1Click();
    void cxButton4Click();
};
