#pragma once
// Registration of provincial development projects: place, strategic issue, main project and the
// five yearly budgets of the plan 2566-2570 with their total.
#include <QDialog>
#include <QHash>

#include "platform/db/Dataset.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
class LookupCombo;
}  // namespace ui

class TProjectFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProjectFrm(QWidget *owner = nullptr);

    db::Dataset ProjectListQr;
    db::Dataset ChwQr;
    db::Dataset AmpQr;
    db::Dataset TmbQr;
    db::Dataset YutQr;
    db::Dataset SubQr;

    QGroupBox *cxGroupBox1;  // รายละเอียดโครงการฯ
    QComboBox *txtYear;
    QLineEdit *txtProjName;
    QLineEdit *txtHName;
    QLineEdit *txtMOO;
    ui::LookupCombo *txtCHW;
    ui::LookupCombo *txtAMP;
    ui::LookupCombo *txtTMB;
    QLineEdit *txtSite;
    QComboBox *txtMoney;
    QDoubleSpinBox *cxDBSpinEdit1;  // year_1 .. year_5: 2566 .. 2570
    QDoubleSpinBox *cxDBSpinEdit2;
    QDoubleSpinBox *cxDBSpinEdit3;
    QDoubleSpinBox *cxDBSpinEdit4;
    QDoubleSpinBox *cxDBSpinEdit5;
    QDoubleSpinBox *cxDBSpinEdit6;  // year_total, never typed into
    ui::LookupCombo *txtYUT;
    ui::LookupCombo *txtSUB;
    QLineEdit *cxDBTextEdit1;  // ogr_work
    QGroupBox *cxGroupBox2;    // ทะเบียนโครงการ
    ui::DataGrid *cxGrid1;
    QPushButton *cxButton1;  // ลบข้อมูล
    QPushButton *btn_add;
    QPushButton *btn_edit;
    QPushButton *btn_cancel;
    QPushButton *btn_save;

    void FormShow();
    void btn_addClick();
    void btn_editClick();
    void btn_cancelClick();
    void btn_saveClick();
    void cxButton1Click();
    void cxGrid1CellClick();
    void txtCHWPropertiesEditValueChanged();
    void txtAMPPropertiesEditValueChanged();
    void txtYUTPropertiesEditValueChanged();
    void cxDBSpinEditPropertiesEditValueChanged();

    // Escape and the window's close box come here: a changed project is not left unsaved without
    // asking.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The lists below a level follow the codes they were opened for; a list already showing the
    // codes asked for is left open.
    void openAmp(const QString &chw);
    void openTmb(const QString &chw, const QString &amp);
    void openSub(const QString &numb);
    void followRow();
    // Clears the given fields of the row when the user's pick changed `field` from what it held.
    void clearBelow(const QString &field, const QStringList &below);
    QString ampFor_, tmbFor_, subFor_;
    QHash<QString, QString> before_;  // a look-up's field as the row held it before the user's pick
    bool ampOpen_ = false, tmbOpen_ = false, subOpen_ = false;
    bool shown_ = false;
};
