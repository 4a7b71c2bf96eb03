// The connection settings window: defaults, the connect action, and when the settings file is written.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Connect2U.h"
#include "platform/core/IniFile.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class TestConnect2 : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString iniPath;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;

    void typeServer(TConnect2Frm &f, const QString &password) {
        const testdb::Server s = testdb::server();
        f.host1->setText(s.host);
        f.user1->setText(s.user);
        f.pass1->setText(password);
        f.db1->setText(dbName);
        f.port1->setText(QString::number(s.port));
    }
    QByteArray fileBytes() {
        QFile f(iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"connect2"_s);
        const QString deploy = dir.filePath(u"deploy.ini"_s);
        QFile f(deploy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[defaults]\nServer=db.example.local\nPassword=default-pw12\n");
        f.close();
        qputenv("VARNELAPP_DEPLOY", deploy.toUtf8());
        iniPath = dir.filePath(u"conf/connect_p.ini"_s);
        qputenv("VARNELAPP_SETTINGS", iniPath.toUtf8());
        dm = std::make_unique<TDataModule1>();
    }
    void init() {
        QFile::remove(iniPath);
        dm->slip.close();
    }

    void absentFileShowsDefaults() {
        TConnect2Frm f;
        QCOMPARE(f.host1->text(), u"db.example.local"_s);
        QCOMPARE(f.user1->text(), u"desk_it"_s);
        QCOMPARE(f.pass1->text(), u"default-pw12"_s);
        QCOMPARE(f.pass1->echoMode(), QLineEdit::Password);
        QCOMPARE(f.db1->text(), u"person"_s);
        QCOMPARE(f.port1->text(), u"3306"_s);
        QCOMPARE(f.txtHIS->currentText(), u"VPN"_s);
        QCOMPARE(f.path_ini, iniPath);
        QVERIFY(!QFile::exists(iniPath));
    }

    void successWritesSixKeysAndCaption_data() {
        QTest::addColumn<QString>("his");
        QTest::addColumn<QString>("caption");
        QTest::newRow("default") << u"VPN"_s << u"VPN.connect"_s;
        QTest::newRow("typed") << u"X"_s << u"X.connect"_s;
        QTest::newRow("thai") << u"สำนักงาน"_s << u"สำนักงาน.connect"_s;
    }
    void successWritesSixKeysAndCaption() {
        QFETCH(QString, his);
        QFETCH(QString, caption);
        ui::MessageRecorder rec;
        TConnect2Frm f;
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f, testdb::server().password);
        f.txtHIS->setCurrentText(his);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QVERIFY(rec.shown.empty());
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.at(0).at(0).toString(), caption);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        const QString text = QString::fromUtf8(fileBytes());
        QStringList keys;
        for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
            if (line.contains(u'=')) keys << line.section(u'=', 0, 0);
        QCOMPARE(keys, (QStringList{u"Server"_s, u"Username"_s, u"Password"_s, u"Database"_s, u"Port"_s,
                                    u"HIS"_s}));
        const IniFile ini(iniPath);
        QCOMPARE(ini.readString(u"setting2"_s, u"Database"_s), dbName);
        QCOMPARE(ini.readString(u"setting2"_s, u"Port"_s), QString::number(testdb::server().port));
        QCOMPARE(ini.readString(u"setting2"_s, u"HIS"_s), his);
        QCOMPARE(QFile::permissions(iniPath) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        // The next window reads back what was saved.
        TConnect2Frm again;
        QCOMPARE(again.db1->text(), dbName);
        QCOMPARE(again.txtHIS->currentText(), his);
    }

    // A list of servers in the field: the first that answers is used, and the list is what is saved.
    void serverListConnectsToTheFirstThatAnswers() {
        ui::MessageRecorder rec;
        TConnect2Frm f;
        f.show();
        typeServer(f, testdb::server().password);
        const testdb::Server s = testdb::server();
        const QString list = u"127.0.0.1:1,%1:%2"_s.arg(s.host).arg(s.port);
        f.host1->setText(list);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(dm->slip.currentServer(), u"%1:%2"_s.arg(s.host).arg(s.port));
        QCOMPARE(IniFile(iniPath).readString(u"setting2"_s, u"Server"_s), list);
    }

    void failureLeavesFileUnchanged() {
        IniFile before(iniPath);
        before.writeString(u"setting2"_s, u"Server"_s, u"last-good"_s);
        before.save();
        const QByteArray bytes = fileBytes();

        ui::MessageRecorder rec;
        TConnect2Frm f;
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f, u"wrong password"_s);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QCOMPARE(rec.infos(), QStringList{u"Connect False"_s});
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.at(0).at(0).toString(), u"Not connect!!"_s);
        QVERIFY(!dm->slip.isOpen());
        QVERIFY(f.isVisible());
        QCOMPARE(fileBytes(), bytes);
    }

    void portNotANumberIsReportedAndNothingTried_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("decimal") << u"33.06"_s;
    }
    void portNotANumberIsReportedAndNothingTried() {
        QFETCH(QString, port);
        testdb::connect(dm->slip, dbName);  // an open connection that must stay as it is
        ui::MessageRecorder rec;
        TConnect2Frm f;
        QSignalSpy captions(&f, &TConnect2Frm::connectCaption);
        f.show();
        typeServer(f, testdb::server().password);
        f.host1->setText(u"elsewhere.invalid"_s);
        f.port1->setText(port);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);

        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.infos().isEmpty());
        QCOMPARE(captions.size(), 0);
        QVERIFY(dm->slip.isOpen());
        QCOMPARE(dm->slip.server(), testdb::server().host);
        QVERIFY(!QFile::exists(iniPath));
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TestConnect2)
#include "tst_connect2.moc"
