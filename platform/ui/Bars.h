#pragma once
// The caption bars that frame every form: a header bar at the top, a footer (button) bar at the bottom.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

class HeaderBar : public QFrame {
    Q_OBJECT
public:
    explicit HeaderBar(const QString &caption, QWidget *parent = nullptr);
    QString caption() const;
    void setCaption(const QString &caption);

private:
    QLabel *label_;
};

// A bar of buttons; addWidget puts them left to right, addStretch pushes the rest right.
class FooterBar : public QFrame {
    Q_OBJECT
public:
    explicit FooterBar(QWidget *parent = nullptr);
    QHBoxLayout *row() const { return row_; }
    template <typename W>
    W *add(W *w) {
        row_->addWidget(w);
        return w;
    }

private:
    QHBoxLayout *row_;
};

}  // namespace ui
