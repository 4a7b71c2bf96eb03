/*
 * Builds the push buttons, search row and footer labels that forms share, giving each control the
 * object name other code looks it up by; the search row and labels are placed into the layout or
 * bar passed in.
 */
#include "platform/ui/Widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Bars.h"

using namespace Qt::StringLiterals;

namespace ui {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a dialog a QPushButton is auto-default unless told otherwise.
    b->setAutoDefault(false);
    return b;
}

std::pair<QLineEdit *, QPushButton *> searchBar(QWidget *parent, QBoxLayout *into, const QString &hint,
                                                const QString &caption) {
    // The row has no parent until addLayout below takes it into `into`.
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(u"txtSearch"_s);
    edit->setPlaceholderText(hint);
    auto *b = button(parent, u"cxButton1"_s, caption);
    // Stretch 1 gives the edit all spare width; the button keeps its size hint.
    row->addWidget(edit, 1);
    row->addWidget(b);
    into->addLayout(row);
    return {edit, b};
}

std::tuple<QLabel *, QLabel *, QLabel *> userLabels(FooterBar *bar, bool visible) {
    const auto label = [bar, visible](const QString &name) {
        auto *l = bar->add(new QLabel(bar));
        l->setObjectName(name);
        l->setVisible(visible);
        return l;
    };
    // A braced list is evaluated left to right, so the labels reach the bar in this order.
    return {label(u"txtSub_id"_s), label(u"txtType"_s), label(u"txtCID"_s)};
}

}  // namespace ui
