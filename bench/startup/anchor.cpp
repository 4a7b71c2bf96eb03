// A minimal QDialog program: starts, shows one dialog and ends as soon as it is shown, the way
// VARNELAPP_QUIT_AT_LOGIN=1 ends the application once its login window is shown.
// With --thai-label the dialog holds one Thai label, which makes Qt load its font database and
// Thai line breaking: what any window with Thai text pays, the empty dialog does not.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("LoginFrm"));
    if (QApplication::arguments().contains(QStringLiteral("--thai-label"))) {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("บริหารสำนักงาน"), &dialog));
    }
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Rejected ? 0 : 1;
}
