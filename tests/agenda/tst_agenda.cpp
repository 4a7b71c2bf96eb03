#include <QtTest>
class TestAgenda : public QObject { Q_OBJECT };
QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
