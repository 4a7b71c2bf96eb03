#pragma once
// Small factories for the controls that most forms build the same way.
#include <QString>

#include <utility>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// A push button named as the system names it; Enter in a text box never presses it by accident.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);

// The search box `txtSearch` with its button `cxButton1`, in a row added to `into`.
std::pair<QLineEdit *, QPushButton *> searchBar(QWidget *parent, QBoxLayout *into, const QString &hint,
                                                const QString &caption);

}  // namespace ui
