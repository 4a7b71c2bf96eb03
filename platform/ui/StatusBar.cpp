#include "platform/ui/StatusBar.h"

#include <QHBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// A panel whose preferred width is the width it was given (0: as wide as its text).
class PanelLabel final : public QLabel {
public:
    PanelLabel(int preferredWidth, QWidget *parent) : QLabel(parent), preferredWidth_(preferredWidth) {}
    QSize sizeHint() const override {
        QSize hint = QLabel::sizeHint();
        if (preferredWidth_ > 0) hint.setWidth(std::max(preferredWidth_, minimumWidth()));
        return hint;
    }

private:
    int preferredWidth_;
};

}  // namespace

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(2, 2, 2, 2);
    row_->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int StatusBar::addPanel(int width, int minWidth) {
    auto *label = new PanelLabel(std::max(width, 0), this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    if (width > 0 || minWidth > 0) label->setMinimumWidth(std::max(width, minWidth));
    // The last panel takes the room left over; earlier panels keep their size.
    for (QLabel *p : std::as_const(panels_)) row_->setStretchFactor(p, 0);
    row_->addWidget(label, 1);
    panels_.append(label);
    return int(panels_.size()) - 1;
}

QLabel *StatusBar::panel(int index) const {
    return panels_.value(index, nullptr);
}

QString StatusBar::panelText(int index) const {
    const QLabel *label = panel(index);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int index, const QString &text) {
    if (QLabel *label = panel(index)) label->setText(text);
}

}  // namespace ui
