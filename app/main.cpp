#include "app/MainU.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VarnelAPP"));

    std::unique_ptr<TDataModule1> dataModule;
    try {
        dataModule = std::make_unique<TDataModule1>();
    } catch (const std::exception &e) {
        ui::errorReport(QString::fromUtf8(e.what()));
        return 1;
    }

    TMainFrm mainFrm;
    mainFrm.FormCreate();
    if (TMainFrm::terminateRequested()) return 0;
    return app.exec();
}
