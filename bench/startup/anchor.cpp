// The start-up anchor: a plain Qt program that shows a dialog with the same widgets as the login
// window (Thai title and header bar, the key picture, the two labelled fields, the footer with its
// four buttons, the same style sheets) and ends once it has been painted, the way
// VARNELAPP_QUIT_AT_LOGIN=1 ends the application once its login window is on the screen. So it pays what
// any Thai window of that kind pays (the font database, Thai shaping and line breaking, style sheet
// parsing), and the difference to the application is what the application adds.
//
// Prints the title of the window it showed, which bench/startup/run.sh compares with the
// application's.
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QPixmap keyPicture() {
    QPixmap pix(96, 96);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x3d, 0x6e));
    QPainterPath shield;
    shield.moveTo(48, 4);
    shield.lineTo(88, 18);
    shield.cubicTo(88, 58, 70, 80, 48, 92);
    shield.cubicTo(26, 80, 8, 58, 8, 18);
    shield.closeSubpath();
    p.drawPath(shield);
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawEllipse(QPointF(48, 36), 13, 13);
    p.drawRect(QRectF(44, 44, 8, 32));
    return pix;
}

QPushButton *footerButton(QDialog *dialog, QHBoxLayout *row, const QString &caption) {
    auto *b = new QPushButton(caption, dialog);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("LoginFrm"));
    dialog.setWindowTitle(QStringLiteral("เข้าสู่ระบบ บริหารสำนักงาน"));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QFrame(&dialog);
    header->setObjectName(QStringLiteral("header"));
    header->setStyleSheet(
        QStringLiteral("#header { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0b2a6f, "
                       "stop:1 #3a6fc4); border: none; } QLabel { color: white; font-weight: bold; }"));
    auto *title = new QLabel(QStringLiteral("บริหารสำนักงาน"), header);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.5 : 14.0);
    title->setFont(font);
    (new QHBoxLayout(header))->addWidget(title);
    layout->addWidget(header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    auto *picture = new QLabel(&dialog);
    picture->setPixmap(keyPicture());
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Username"), &dialog), 0, 1);
    auto *user = new QLineEdit(&dialog);
    user->setMinimumWidth(220);
    grid->addWidget(user, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password"), &dialog), 1, 1);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    grid->addWidget(password, 1, 2);
    layout->addLayout(grid);

    auto *footer = new QFrame(&dialog);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(QStringLiteral("#footer { background: #dfe6f2; border-top: 1px solid #8aa0c8; }"));
    auto *row = new QHBoxLayout(footer);
    footerButton(&dialog, row, QStringLiteral("Not connect!!"))
        ->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"));
    footerButton(&dialog, row, QStringLiteral("AutoConn"))->setVisible(false);
    row->addStretch();
    footerButton(&dialog, row, QStringLiteral("เข้าใช้งาน"));
    footerButton(&dialog, row, QStringLiteral("ปิดโปรแกรม"));
    layout->addWidget(footer);

    // Ends once the dialog is on the screen: painted the first time (or after five seconds on a
    // platform that never paints), as the application's login window is.
    struct EndAfterFirstPaint : QObject {
        QDialog *dialog = nullptr;
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                QTimer::singleShot(0, dialog, [this] { end(); });
            }
            return false;
        }
        void end() {
            if (!dialog->isVisible()) return;
            std::printf("shown: %s\n", dialog->windowTitle().toUtf8().constData());
            std::fflush(stdout);
            dialog->reject();
        }
    } ending;
    ending.dialog = &dialog;
    dialog.installEventFilter(&ending);
    QTimer::singleShot(5000, &dialog, [&ending] { ending.end(); });
    if (const QScreen *screen = dialog.screen()) {
        dialog.adjustSize();
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
    return dialog.exec() == QDialog::Rejected ? 0 : 1;
}
