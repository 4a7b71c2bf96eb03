#pragma once
// A status bar of text panels, addressed by index from 0.
#include <QLabel>
#include <QWidget>

class QHBoxLayout;

namespace ui {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    // width 0: the panel takes the room its text needs; minWidth as given.
    int addPanel(int width = 0, int minWidth = 0);
    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QLabel *panel(int index) const;

private:
    QHBoxLayout *row_;
    QList<QLabel *> panels_;
};

}  // namespace ui
