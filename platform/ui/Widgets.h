#pragma once
// Small factories for the controls that most forms build the same way.
#include <QString>
#include <tuple>
#include <utility>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// A push button named as the system names it; Enter in a text box never presses it by accident.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);

// The search box `txtSearch` with its button `cxButton1`, in a row added to `into`.
std::pair<QLineEdit *, QPushButton *> searchBar(QWidget *parent, QBoxLayout *into, const QString &hint,
                                                const QString &caption);

class FooterBar;

// The labels `txtSub_id`, `txtType` and `txtCID` in which the supplies forms keep the user's work
// group, role and citizen ID, added to the left of a bottom bar.
std::tuple<QLabel *, QLabel *, QLabel *> userLabels(FooterBar *bar, bool visible);

}  // namespace ui
