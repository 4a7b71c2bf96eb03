#include "platform/ui/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

constexpr int kIconSize = 32;

// The caption as shown on a button, always two lines so that every caption starts right under
// its icon. A caption too wide for one line is broken at the space that gives the narrower pair
// of lines; without a space, at the best Thai word boundary (Qt finds those with libthai).
QString displayCaption(const QString &caption, const QFontMetrics &fm, int room) {
    if (fm.horizontalAdvance(caption) <= room) return caption + u'\n';
    QList<int> breaks;
    for (int i = caption.indexOf(u' '); i >= 0; i = caption.indexOf(u' ', i + 1)) breaks << i;
    const bool atSpaces = !breaks.isEmpty();
    if (!atSpaces) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, caption);
        for (int i = finder.toNextBoundary(); i > 0 && i < caption.size(); i = finder.toNextBoundary())
            breaks << i;
    }
    int best = -1;
    int bestWidth = 0;
    for (int i : std::as_const(breaks)) {
        const QString first = caption.left(i);
        const QString second = caption.mid(atSpaces ? i + 1 : i);
        const int width = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (best < 0 || width < bestWidth) {
            best = i;
            bestWidth = width;
        }
    }
    if (best < 0) return caption + u'\n';
    return caption.left(best) + u'\n' + caption.mid(atSpaces ? best + 1 : best);
}

// A large ribbon button. text() stays the caption; only the painting breaks it onto two lines,
// and every button is as tall as two lines of text so that the icons line up.
class RibbonButton final : public QToolButton {
public:
    explicit RibbonButton(QWidget *parent) : QToolButton(parent) {}

    QSize sizeHint() const override {
        QSize hint = QToolButton::sizeHint();  // room for one line of text
        hint.setHeight(hint.height() + fontMetrics().lineSpacing());
        return hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = displayCaption(option.text, fontMetrics(), width() - 8);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

int buttonWidth(const QFontMetrics &fm) {
    // Wide enough for about a dozen Thai letters on each of the two lines.
    return std::max(kIconSize + 40, fm.horizontalAdvance(u"วัสดุสำนักงาน"_s) + 12);
}

}  // namespace

// --- RibbonGroup ---

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent)
    : QWidget(parent), caption_(caption), buttons_(new QHBoxLayout) {
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(2);

    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(label->fontMetrics().height());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    column->addLayout(buttons_);
    column->addWidget(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QToolButton *RibbonGroup::addButton(const QString &name, const QString &caption, const QIcon &icon) {
    auto *button = new RibbonButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedWidth(buttonWidth(button->fontMetrics()));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons_->addWidget(button);
    return button;
}

// --- RibbonTab ---

RibbonTab::RibbonTab(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent), caption_(caption), groups_(new QHBoxLayout(this)) {
    setObjectName(name);
    groups_->setContentsMargins(2, 2, 2, 2);
    groups_->setSpacing(2);
    groups_->addStretch(1);
}

RibbonGroup *RibbonTab::addGroup(const QString &caption) {
    const int end = groups_->count() - 1;  // before the stretch
    if (end > 0) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        groups_->insertWidget(end, line);
    }
    auto *group = new RibbonGroup(caption, this);
    groups_->insertWidget(groups_->count() - 1, group);
    return group;
}

// --- Ribbon ---

Ribbon::Ribbon(QWidget *parent) : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    bar_->setExpanding(false);
    bar_->setDrawBase(true);
    // Page 0 of the stack is blank: it is shown when no visible tab is selected, so that a hidden
    // tab's page never shows.
    pages_->addWidget(new QWidget(pages_));
    pages_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(bar_, &QTabBar::currentChanged, this, [this] { showCurrentPage(); });
}

RibbonTab *Ribbon::addTab(const QString &name, const QString &caption) {
    auto *page = new RibbonTab(name, caption, pages_);
    tabs_.append(page);
    pages_->addWidget(page);
    bar_->addTab(caption);  // the first tab becomes current here
    showCurrentPage();
    return page;
}

int Ribbon::indexOf(const QString &name) const {
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->objectName() == name) return i;
    return -1;
}

RibbonTab *Ribbon::tab(const QString &name) const {
    const int index = indexOf(name);
    return index >= 0 ? tabs_[index] : nullptr;
}

QStringList Ribbon::tabNames() const {
    QStringList names;
    for (const RibbonTab *t : tabs_) names << t->objectName();
    return names;
}

void Ribbon::setTabVisible(const QString &name, bool visible) {
    const int index = indexOf(name);
    if (index < 0) return;
    if (!visible && bar_->currentIndex() == index) {
        // QTabBar would move on to the next tab; the ribbon goes to the first visible one.
        for (int i = 0; i < tabs_.size(); ++i) {
            if (i != index && bar_->isTabVisible(i)) {
                bar_->setCurrentIndex(i);
                break;
            }
        }
    }
    bar_->setTabVisible(index, visible);
    showCurrentPage();
}

bool Ribbon::isTabVisible(const QString &name) const {
    const int index = indexOf(name);
    return index >= 0 && bar_->isTabVisible(index);
}

QStringList Ribbon::visibleTabNames() const {
    QStringList names;
    for (int i = 0; i < tabs_.size(); ++i)
        if (bar_->isTabVisible(i)) names << tabs_[i]->objectName();
    return names;
}

void Ribbon::setCurrentTab(const QString &name) {
    const int index = indexOf(name);
    if (index >= 0 && bar_->isTabVisible(index)) bar_->setCurrentIndex(index);
}

QString Ribbon::currentTabName() const {
    const int index = bar_->currentIndex();
    if (index < 0 || index >= tabs_.size() || !bar_->isTabVisible(index)) return {};
    return tabs_[index]->objectName();
}

void Ribbon::showCurrentPage() {
    int index = bar_->currentIndex();
    if (index < 0 || index >= tabs_.size() || !bar_->isTabVisible(index)) {
        // The current tab is hidden: select the first visible one (or none).
        for (int i = 0; i < tabs_.size(); ++i) {
            if (bar_->isTabVisible(i)) {
                bar_->setCurrentIndex(i);
                break;
            }
        }
        index = bar_->currentIndex();
    }
    if (index >= 0 && index < tabs_.size() && bar_->isTabVisible(index))
        pages_->setCurrentWidget(tabs_[index]);
    else
        pages_->setCurrentIndex(0);
}

}  // namespace ui
