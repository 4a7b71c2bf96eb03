// Where the programs find the deployment settings file: the one VARNELAPP_DEPLOY names, else where
// an installed system keeps it (the package's /etc/varnelapp on Unix, beside the program on Windows).
#include <QCoreApplication>
#include <QScopeGuard>
#include <QtTest>

#include "platform/core/Settings.h"

using namespace Qt::StringLiterals;

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void deploymentFile_data() {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("named");  // VARNELAPP_DEPLOY's value
        QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
        const QString installed = QCoreApplication::applicationDirPath() + u"/varnelapp-deploy.ini"_s;
#else
        const QString installed = u"/etc/varnelapp/varnelapp-deploy.ini"_s;
#endif
        QTest::newRow("not set") << false << QString() << installed;
        QTest::newRow("empty") << true << QString() << installed;
        QTest::newRow("named") << true << u"/srv/office/deploy.ini"_s << u"/srv/office/deploy.ini"_s;
    }
    void deploymentFile() {
        QFETCH(bool, set);
        QFETCH(QString, named);
        QFETCH(QString, expected);
        const auto restore = qScopeGuard([] { qunsetenv("VARNELAPP_DEPLOY"); });
        if (set)
            qputenv("VARNELAPP_DEPLOY", named.toUtf8());
        else
            qunsetenv("VARNELAPP_DEPLOY");
        QCOMPARE(settings::deploymentPath(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
