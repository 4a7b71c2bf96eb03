/*
 * Builds the two framing bars. HeaderBar shows its caption in an enlarged bold white label on a
 * blue gradient. FooterBar is an empty horizontal row that callers fill through row() and add.
 * Both keep their height fixed however the form grows.
 */
#include "platform/ui/Bars.h"

using namespace Qt::StringLiterals;

namespace ui {

HeaderBar::HeaderBar(const QString &caption, QWidget *parent)
    : QFrame(parent), label_(new QLabel(caption, this)) {
    // Styles are scoped to the class so they do not leak into child widgets placed on the bars.
    setStyleSheet(
        u"ui--HeaderBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        u" stop:0 #0b2a6f, stop:1 #3a6fc4); border: none; }"
        u"ui--HeaderBar QLabel { color: white; font-weight: bold; background: transparent; }"_s);
    QFont font = label_->font();
    font.setBold(true);
    // The caption is 1.5 times the label's point size. A font sized in pixels reports a point size
    // of -1, so 14 pt is used then.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.5 : 14.0);
    label_->setFont(font);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text, so a caption is never read as rich-text markup.
    label_->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(label_);
    // The fixed vertical policy keeps the bar at its size-hint height when the form grows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString HeaderBar::caption() const {
    return label_->text();
}

void HeaderBar::setCaption(const QString &caption) {
    label_->setText(caption);
}

// The row is created with the frame as parent, so it becomes the frame's layout, and widgets added
// through add or row() go into it.
FooterBar::FooterBar(QWidget *parent) : QFrame(parent), row_(new QHBoxLayout(this)) {
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(u"ui--FooterBar { background: #dfe6f2; border-top: 1px solid #8aa0c8; }"_s);
    row_->setContentsMargins(8, 6, 8, 6);
    row_->setSpacing(6);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace ui
