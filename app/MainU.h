#pragma once
// The main window: the ribbon of the seven office systems, the status bar with the logged-in
// user's values, and the clock.
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QMainWindow>
#include <QTime>
#include <QTimer>
#include <functional>

class QToolButton;
namespace ui {
class Ribbon;
class StatusBar;
}  // namespace ui

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    using FormFactory = std::function<QDialog *(QWidget *owner)>;

    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    ui::Ribbon *dxRibbon1;
    ui::StatusBar *dxRibbonStatusBar1;
    QTimer Timer1;

    // Shows the window maximized and runs the login modally.
    void FormCreate();
    void Timer1Timer();

    QToolButton *button(const QString &name) const;
    // The one way a ribbon button opens its form: a fresh instance owned by this window,
    // shown modally, destroyed when it closes (also after an error).
    void openForm(const FormFactory &factory);

    static QString clockText(const QDate &date, const QTime &time, const QLocale &locale = QLocale::system());

    // "ปิดโปรแกรม" in the login ends the program, also before the event loop runs.
    static void terminateProgram();
    static bool terminateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRibbon();
    void buildStatusBar();
    void showKeyboardState();
    bool overwrite_ = false;
    QWidget *background_ = nullptr;  // the picture below the ribbon
};

extern TMainFrm *MainFrm;
