#pragma once
// Review of the imported salary data before staff can see it: the periods of slip_data with their
// status, the rows of the selected period, the current payer signature, and Publish and Delete for a
// period whose rows are normalised (status "Y").
#include <QDialog>

#include "platform/db/Dataset.h"
#include "salary/core/Publication.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DataGrid;
}

class TCheckDataFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckDataFrm(QWidget *owner = nullptr);

    db::Dataset ChkQr;
    db::Dataset DataQr;
    db::Dataset SignatureQr;
    // The selected period line, as the handlers read it.
    QLineEdit *txtYear;
    QLineEdit *txtMonth;
    QLineEdit *txtMname;
    QLineEdit *txtStatus;
    ui::DataGrid *cxGrid1;     // periods
    ui::DataGrid *cxGrid2;     // rows of the period
    QLineEdit *cxDBTextEdit1;  // full_name of the current signature
    QLineEdit *cxDBTextEdit2;  // position_name
    QPushButton *cxButton1;    // นำเข้า/อัพเดต (Publish)
    QPushButton *cxButton2;    // ลบข้อมูล (Delete)
    QPushButton *cxButton3;    // แก้ไขรายการ: the signature editor
    QPushButton *cxButton4;    // reloads the current signature

    void FormShow();
    void cxGrid1DBTableView1CellClick();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followPeriod(bool force = false);
    void reopenLists();
    static QString tooWideText(const salary::PublishOutcome &out);
    void setActions(bool enabled);
    QString shownYear_, shownMonth_;
    bool shown_ = false;
    bool reloading_ = false;  // the period list reopens: the rows follow once, at the end
    bool following_ = false;  // the actions follow the current line once the form is built
};
