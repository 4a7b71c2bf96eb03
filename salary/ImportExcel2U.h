/*
 * Declares the dialog that picks a salary workbook file, shows its rows in a grid and imports
 * them, with a progress bar and a spin box beside the three buttons. The workbook reader is held
 * through a std::unique_ptr, so the dialog alone owns it and it goes when the dialog does.
 */
#pragma once
// Import of one month's salary workbook (.xls, sheet "data") into slip_data, all or nothing.
#include <QDialog>
#include <memory>

#include "platform/db/Query.h"
#include "salary/core/SlipImport.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
namespace xls {
class WorkbookReader;
}
class WorkbookModel;

class TImportExcel2Frm : public QDialog {
    Q_OBJECT
public:
    explicit TImportExcel2Frm(QWidget *owner = nullptr);
    // Declared out of line because xls::WorkbookReader is only forward-declared here, and
    // std::unique_ptr needs the complete type wherever it is destroyed.
    ~TImportExcel2Frm() override;

    // How many rows a multi-row INSERT carries.
    static constexpr int kBatchRows = salary::kImportBatchRows;

    QLineEdit *cxButtonEdit1;
    QPushButton *cxButton1;
    QPushButton *cxButton2;
    QProgressBar *cxProgressBar1;
    QSpinBox *cxSpinEdit1;
    QTableView *cxGrid1;

    void cxButtonEdit1Click();
    void cxButton1Click();
    void cxButton2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWorkbook(const QString &path);
    void closeWorkbook();
    void ADOTable1AfterOpen();
    void cxButtonEdit1PropertiesEditValueChanged();
    static QString periodsPresentText(const QList<salary::PeriodCount> &present);

    std::unique_ptr<xls::WorkbookReader> ADOTable1;
    WorkbookModel *model_;
};
