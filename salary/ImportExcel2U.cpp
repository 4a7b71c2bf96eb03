/*
 * Imports salary rows from a sheet of an Excel workbook into the slip database. Choosing a file
 * opens a WorkbookReader owned by the dialog, which a table model shows without copying, and
 * counts the rows. Import reads and checks every row, then inserts them with a progress bar,
 * asking first when a period is already present. A successful import closes the workbook and
 * empties the form; a refusal or an exception restores the form, so the same workbook can be
 * imported again.
 */
#include "salary/ImportExcel2U.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "platform/xls/WorkbookReader.h"
#include "salary/core/SalarySql.h"
#include "salary/core/SlipImport.h"
#include "salary/core/SlipWorkbook.h"

using namespace Qt::StringLiterals;

// The sheet as the grid shows it, read from the reader's cells on demand: no second copy.
class WorkbookModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Resetting around the swap makes attached views drop every index into the old reader; the
    // model never owns the reader.
    void setReader(const xls::WorkbookReader *reader) {
        beginResetModel();
        reader_ = reader;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        // Without a reader the table is empty; a valid parent gets 0 rows because the sheet is
        // flat.
        return parent.isValid() || !reader_ ? 0 : reader_->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() || !reader_ ? 0 : reader_->columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!reader_ || !index.isValid() || role != Qt::DisplayRole) return {};
        return reader_->text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Rows are numbered from 1 and columns take the reader's field names.
        if (orientation == Qt::Vertical) return section + 1;
        return reader_ && section < reader_->columnCount() ? reader_->fieldNames().at(section) : QVariant();
    }

private:
    const xls::WorkbookReader *reader_ = nullptr;
};

TImportExcel2Frm::TImportExcel2Frm(QWidget *owner) : QDialog(owner) {
    setObjectName(u"ImportExcel2Frm"_s);
    setWindowTitle(u"นำเข้าข้อมูลเงินเดือน"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new ui::HeaderBar(u" Update List"_s, this));

    auto *fileBox =
        new QGroupBox(u"ข้อมูลที่ต้องนำเข้า (เฉพาะไฟล์ excel  *.xls หรือ *.xlsx เท่านั้น ,Sheet name=data)"_s, this);
    fileBox->setObjectName(u"cxGroupBox1"_s);
    auto *fileLayout = new QVBoxLayout(fileBox);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"อัพโหลดไฟล์"_s, fileBox));
    cxButtonEdit1 = new QLineEdit(fileBox);
    cxButtonEdit1->setObjectName(u"cxButtonEdit1"_s);
    cxButtonEdit1->setPlaceholderText(u"ระบุไฟล์ .xls หรือ .xlsx"_s);
    // The path is never typed; it is filled in only after a workbook has opened.
    cxButtonEdit1->setReadOnly(true);
    auto *ellipsis =
        cxButtonEdit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    ellipsis->setObjectName(u"cxButtonEdit1Button"_s);
    ellipsis->setToolTip(u"เลือกไฟล์"_s);
    ui::handle(ellipsis, &QAction::triggered, this, &TImportExcel2Frm::cxButtonEdit1Click);
    cxButtonEdit1->installEventFilter(this);  // a click anywhere in the edit chooses a file
    fileRow->addWidget(cxButtonEdit1, 1);
    cxButton1 = ui::button(fileBox, u"cxButton1"_s, u"นำเข้าข้อมูล"_s);
    // Import stays disabled until a workbook with at least one row is open.
    cxButton1->setEnabled(false);
    fileRow->addWidget(cxButton1);
    cxButton2 = ui::button(fileBox, u"cxButton2"_s, u"ปรับปรุงข้อมูล"_s);
    // cxButton2 starts hidden.
    cxButton2->setVisible(false);
    fileRow->addWidget(cxButton2);
    fileLayout->addLayout(fileRow);
    cxProgressBar1 = new QProgressBar(fileBox);
    cxProgressBar1->setObjectName(u"cxProgressBar1"_s);
    cxProgressBar1->setVisible(false);
    fileLayout->addWidget(cxProgressBar1);
    layout->addWidget(fileBox);

    auto *detailBox = new QGroupBox(u"รายละเอียด"_s, this);
    detailBox->setObjectName(u"cxGroupBox2"_s);
    auto *detailLayout = new QVBoxLayout(detailBox);
    model_ = new WorkbookModel(this);
    cxGrid1 = new QTableView(detailBox);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setModel(model_);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setWordWrap(true);
    cxGrid1->horizontalHeader()->setDefaultSectionSize(110);
    detailLayout->addWidget(cxGrid1);
    layout->addWidget(detailBox, 1);

    auto *footer = new ui::FooterBar(this);
    footer->add(new QLabel(u"จำนวนรายการ ทั้งหมด: "_s, footer));
    // A read-only counter without buttons for the rows still to import.
    cxSpinEdit1 = footer->add(new QSpinBox(footer));
    cxSpinEdit1->setObjectName(u"cxSpinEdit1"_s);
    cxSpinEdit1->setRange(0, 1000000);
    cxSpinEdit1->setReadOnly(true);
    cxSpinEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    cxSpinEdit1->setStyleSheet(u"color: red; font-weight: bold;"_s);
    footer->add(new QLabel(u"รายการ"_s, footer));
    footer->row()->addStretch();
    layout->addWidget(footer);

    ui::onClick(cxButton1, this, &TImportExcel2Frm::cxButton1Click);
    ui::onClick(cxButton2, this, &TImportExcel2Frm::cxButton2Click);
    setWindowState(Qt::WindowMaximized);
}

TImportExcel2Frm::~TImportExcel2Frm() {
    // Detaches first because ADOTable1 is destroyed before the QObject children such as model_ and
    // the grid, which would otherwise keep a pointer to the freed reader.
    model_->setReader(nullptr);
}

bool TImportExcel2Frm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == cxButtonEdit1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A left-button release anywhere in the edit opens the chooser and is consumed.
        ui::guarded([this] { cxButtonEdit1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TImportExcel2Frm::cxButtonEdit1Click() {
    const QString path = ui::openFileName(u"File Excel"_s, {}, u"Excel File .xls .xlsx (*.xls *.xlsx)"_s);
    // Cancelling the chooser keeps the open workbook and the form as they were.
    if (path.isEmpty()) return;
    openWorkbook(path);
    // Set only after openWorkbook returns, so a workbook that fails to open leaves the edit empty.
    cxButtonEdit1->setText(path);
    cxButtonEdit1PropertiesEditValueChanged();
}

void TImportExcel2Frm::closeWorkbook() {
    // The model lets go first, then the reader is freed, so the grid never reads a freed reader.
    model_->setReader(nullptr);
    ADOTable1.reset();
}

void TImportExcel2Frm::openWorkbook(const QString &path) {
    closeWorkbook();
    // Cleared before opening, so a failure leaves no count, no enabled Import and no path;
    // ADOTable1 stays empty after closeWorkbook.
    cxSpinEdit1->setValue(0);
    cxButton1->setEnabled(false);
    cxButtonEdit1->clear();
    ADOTable1 = std::make_unique<xls::WorkbookReader>(
        path, salary::slipSheetName());  // a ReadError leaves the form empty
    model_->setReader(ADOTable1.get());
    ADOTable1AfterOpen();
}

void TImportExcel2Frm::ADOTable1AfterOpen() {
    // A sheet without every field is not ready: one message, the counter at 0, the grid still
    // showing what the sheet holds.
    // The rows end at the first empty "Column1".
    cxSpinEdit1->setValue(salary::slipRowCount(*ADOTable1));
    // Shown even when the count is 0.
    ui::info(u"ระบบเตรียมข้อมูลเรียบร้อยแล้ว"_s);
}

void TImportExcel2Frm::cxButtonEdit1PropertiesEditValueChanged() {
    // Only ever enables; openWorkbook has already disabled Import, so a count of 0 leaves it
    // disabled.
    if (cxSpinEdit1->value() > 0) cxButton1->setEnabled(true);
}

QString TImportExcel2Frm::periodsPresentText(const QList<salary::PeriodCount> &present) {
    QStringList lines;
    for (const salary::PeriodCount &p : present)
        lines << u"ปี พ.ศ. %1 เดือน %2 มีอยู่แล้ว %3 รายการ"_s.arg(p.year, p.month).arg(p.rows);
    return u"ข้อมูลงวดนี้เคยนำเข้าแล้ว\n"_s + lines.join(u"\n"_s) +
           u"\nต้องการนำเข้าซ้ำอีกครั้งหรือไม่ (รายการเดิมยังคงอยู่)"_s;
}

void TImportExcel2Frm::cxButton1Click() {
    // No reader or no counted rows means nothing to import.
    if (!ADOTable1) return;
    const int rows = cxSpinEdit1->value();
    if (rows <= 0) return;
    // The whole sheet is read and checked before anything is written.
    // Every cell as its text, fields by name: the import reads the amounts (a number cell or a text
    // cell holding a whole number alike) and checks each value against where it is published.
    const QList<salary::SlipRow> data = salary::slipRows(*ADOTable1, rows);

    // Sets the progress bar over the counted rows and disables Import while inserting.
    const auto begin = [&] {
        cxProgressBar1->setVisible(true);
        cxProgressBar1->setRange(0, rows);
        cxProgressBar1->setValue(0);
        cxButton1->setEnabled(false);
    };
    // Nothing was kept: the form stays ready to import the same workbook again.
    const auto restore = [&] {
        cxProgressBar1->setVisible(false);
        cxSpinEdit1->setValue(rows);
        cxButton1->setEnabled(true);
    };
    // With 120 rows and 30 inserted, the bar stands at 30 and the counter at 90.
    const auto progress = [&](int inserted) {
        cxProgressBar1->setValue(inserted);
        cxSpinEdit1->setValue(rows - inserted);
        // Painted now without handing the event loop input while the transaction is open.
        cxProgressBar1->repaint();
        cxSpinEdit1->repaint();
    };
    db::Connection &c = slip();
    salary::ImportOutcome out;
    try {
        begin();
        out = salary::importSlips(c, data, salary::Repeat::Refuse, progress);
        if (out.result == salary::ImportResult::PeriodPresent) {
            // Restored before asking, so the form is ready while the question is shown and stays
            // so if the operator declines.
            restore();
            if (!ui::confirm(periodsPresentText(out.present))) return;
            begin();
            // Allow imports the present period again alongside its existing rows.
            out = salary::importSlips(c, data, salary::Repeat::Allow, progress);
        }
    } catch (...) {
        // Any exception restores the form and is passed on.
        restore();
        throw;
    }
    if (out.result == salary::ImportResult::BadRow || out.result == salary::ImportResult::TooWide) {
        // A bad row or a too-wide value: the form is restored and the refusal reported.
        restore();
        ui::errorReport(salary::importRefusal(out));
        return;
    }
    ui::info(u"นำเข้าข้อมูลสำเร็จ"_s);
    // On success the workbook is closed and the form emptied for the next file.
    closeWorkbook();
    cxSpinEdit1->setValue(0);
    cxButton1->setEnabled(false);
    cxProgressBar1->setVisible(false);
    cxButtonEdit1->clear();
}

void TImportExcel2Frm::cxButton2Click() {
    // Runs salary::normalisePending on the slip connection; this button starts hidden.
    salary::normalisePending(slip());
}
