#pragma once
// The list-plus-detail editor that most registers share: a list dataset, a read-only grid, a detail
// box disabled at rest, and Add / Edit / Save (some with Cancel and Close). A member states only
// how it differs through Options, or by overriding a handler.
#include <QDialog>

#include "platform/db/Dataset.h"

class QGroupBox;
class QPushButton;

namespace ui {

class DataGrid;
class FooterBar;

class MasterDataForm : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool focusOnAddEdit = true;       // Add and Edit put the focus in the first editor
        bool appendBeforeEnable = false;  // Add appends, then enables the box
        bool editingRequestOnSave = true;
        bool reopenOnShow = true;  // showing closes and reopens the list; false: opens it if closed
    };

    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnSave = nullptr;

    virtual void FormShow();
    virtual void btnAddClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    void cancelClick();                   // "ยกเลิก": drop the pending change, lock the box
    void cxGrid1DBTableView1CellClick();  // a grid click locks the box
    // Every way of closing (Escape, the close box, a close button) comes here: a changed pending
    // row is saved, dropped or kept open as the user answers, never dropped without a word.
    void reject() override;

protected:
    MasterDataForm(QWidget *owner, Options options);
    // What the shared handlers work on; set in the member's constructor.
    void setList(db::Dataset *list, QGroupBox *detailBox, QWidget *firstEditor);
    // The three buttons with their usual names and captions, connected to the handlers.
    void makeButtons(QWidget *parent);
    // The usual bottom bar: Edit, Add and Save from the left.
    FooterBar *standardButtonBar();
    void showEvent(QShowEvent *event) override;

    db::Dataset *list_ = nullptr;
    QGroupBox *detail_ = nullptr;
    QWidget *firstEditor_ = nullptr;
    Options options_;

private:
    bool shown_ = false;
};

}  // namespace ui
