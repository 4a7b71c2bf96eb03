#pragma once
// Tabs of large icon buttons in captioned groups. Tabs can be shown, hidden and selected by name;
// a tab's page and each button carry their names as their Qt object names.
#include <QIcon>
#include <QToolButton>
#include <QWidget>

class QTabBar;
class QStackedWidget;
class QHBoxLayout;

namespace ui {

class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    RibbonGroup(const QString &caption, QWidget *parent = nullptr);
    // A large button: icon above its caption; its tool tip (hint) equals the caption.
    // text() is the caption unchanged; a caption too wide for one line is painted on two
    // lines, broken at a space (without one, at a Thai word boundary). Every button is as tall
    // as two lines so the icons line up.
    QToolButton *addButton(const QString &name, const QString &caption, const QIcon &icon);
    QString caption() const { return caption_; }

private:
    QString caption_;
    QHBoxLayout *buttons_;
};

class RibbonTab : public QWidget {
    Q_OBJECT
public:
    RibbonTab(const QString &name, const QString &caption, QWidget *parent = nullptr);
    RibbonGroup *addGroup(const QString &caption = {});
    QString caption() const { return caption_; }

private:
    QString caption_;
    QHBoxLayout *groups_;
};

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);
    RibbonTab *addTab(const QString &name, const QString &caption);

    RibbonTab *tab(const QString &name) const;
    QStringList tabNames() const;  // in order
    void setTabVisible(const QString &name, bool visible);
    bool isTabVisible(const QString &name) const;
    QStringList visibleTabNames() const;
    void setCurrentTab(const QString &name);
    QString currentTabName() const;
    QTabBar *tabBar() const { return bar_; }

private:
    int indexOf(const QString &name) const;
    // Shows the current tab's page; a hidden current tab gives way to the first visible tab.
    void showCurrentPage();
    QTabBar *bar_;
    QStackedWidget *pages_;
    QList<RibbonTab *> tabs_;
};

}  // namespace ui
