#pragma once
// Stock on hand of the user's work group: received, requisitioned and remaining per item.
#include <QDialog>

#include "platform/db/Dataset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class DataGrid;
class HeaderBar;
}  // namespace ui

class TStoreFrm : public QDialog {
    Q_OBJECT
public:
    explicit TStoreFrm(QWidget *owner = nullptr);

    db::Query OrgQr;
    db::Dataset ListQr;

    ui::HeaderBar *dxBarHeader;
    QGroupBox *cxGroupBox1;
    QLineEdit *txtSearch;
    QPushButton *cxButton1;  // ค้นหา...
    ui::DataGrid *cxGrid1;
    QGroupBox *cxGroupBox2;
    QTabWidget *cxPageControl1;
    QWidget *DBChart1;  // remaining per item (a pie chart)
    QWidget *DBChart2;  // requisitioned per item
    QLabel *txtSub_id;
    QLabel *txtType;
    QLabel *txtCID;

    // The slices of a chart: item name and value, in list order.
    static QList<QPair<QString, double>> slices(QWidget *chart);

    void FormShow();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openList(const QString &search);
    void fillCharts();
    bool shown_ = false;
};
