// The signature editor: Add focuses the name and starts a row, Save stores it with its PNG and makes it
// the current signature, Cancel drops a new row, a retired signature gives way to the previous one,
// and the picture frame has the slip's size.
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "registry/core/Rights.h"
#include "salary/ManagerU.h"
#include "salary/core/SalarySql.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const QString kFixture =
    u"INSERT INTO h_slip_sign (id, full_name, position_name, use_status) VALUES "
    "(1, 'นายเก่า ก่อนหน้า', 'คลังจังหวัด', 'N'), (2, 'นางสาวปัจจุบัน ใช้งาน', 'ผู้อำนวยการกองคลัง', 'Y');"_s;

QByteArray signaturePng() {
    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::darkBlue, 4));
    p.drawLine(10, 80, 120, 20);
    p.drawLine(120, 20, 280, 70);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
}  // namespace

class TestManager : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    db::Connection setup;  // the fixture's: what is beyond the tab's rights, and changes made elsewhere
    QString scalar(const QString &sql) { return testdb::scalar(dm->slip, sql); }
    QString current() {
        return scalar(u"SELECT CONCAT_WS('/', id, full_name) FROM ("_s + salary::currentSignatureStatement() +
                      u") s"_s);
    }

private slots:
    void initTestCase() {
        dbName = testdb::create(u"manager"_s);
        dm = std::make_unique<TDataModule1>();
        // The salary tab is the administrators': one of them runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"mg_admin"_s, registry::menuSetFor(9).role));
        testdb::connect(setup, dbName);
    }
    void init() { testdb::run(dbName, u"DELETE FROM h_slip_sign;"_s + kFixture); }

    void layout() {
        TManagerFrm f;
        f.show();
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.cxButton1->text(), u"แก้ไขข้อมูล"_s);
        QCOMPARE(f.cxButton3->text(), u" เพิ่ม"_s);
        QCOMPARE(f.cxButton2->text(), u"ยกเลิก"_s);
        QCOMPARE(f.cxButton4->text(), u" บันทึก"_s);
        QCOMPARE(testui::column(f.cxGrid1, 1), (QStringList{u"นายเก่า ก่อนหน้า"_s, u"นางสาวปัจจุบัน ใช้งาน"_s}));
        QCOMPARE(f.cxGrid1->model()->headerData(4, Qt::Horizontal).toString(), u"d_update"_s);
        // The picture is shown in a frame of the size printed on the slip.
        auto *frame = f.cxDBImage1->findChild<QLabel *>();
        QVERIFY(frame);
        QCOMPARE(frame->size(), QSize(TManagerFrm::kSignatureWidth, TManagerFrm::kSignatureHeight));
    }

    void newSignatureBecomesCurrent() {
        const QString file = dir.filePath(u"sign.png"_s);
        const QByteArray png = signaturePng();
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(png);
        }
        ui::MessageRecorder rec;
        TManagerFrm f;
        f.show();
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        QCOMPARE(f.DataQr.state(), db::Dataset::State::Insert);
        QCOMPARE(f.DataQr.recordCount(), 3);
        testui::type(f.cxDBTextEdit1, u"นายใหม่ ลงนาม"_s);
        testui::type(f.cxDBTextEdit2, u"คลังจังหวัดแพร่"_s);
        rec.fileAnswers.push_back(file);
        QTest::mouseClick(f.cxDBImage1->findChild<QToolButton *>(u"btnLoadPicture"_s), Qt::LeftButton);
        testui::choose(f.cxDBComboBox1, 0);
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.DataQr.state(), db::Dataset::State::Browse);
        QCOMPARE(current(), u"3/นายใหม่ ลงนาม"_s);
        QCOMPARE(
            scalar(u"SELECT CONCAT_WS('/', position_name, use_status, d_update IS NOT NULL) FROM h_slip_sign "
                   "WHERE id = 3"_s),
            u"คลังจังหวัดแพร่/Y/1"_s);
        // The picture is stored byte for byte.
        QCOMPARE(scalar(u"SELECT HEX(sign_img) FROM h_slip_sign WHERE id = 3"_s),
                 QString::fromLatin1(png.toHex().toUpper()));
        QCOMPARE(f.cxGrid1->model()->rowCount(), 3);
    }

    // Publication copies the name and position into columns of 50: the editor takes no more, on a
    // new row and on an existing one alike.
    void noLongerThanPublished_data() {
        QTest::addColumn<bool>("add");
        QTest::newRow("a new signature") << true;
        QTest::newRow("an edited signature") << false;
    }
    void noLongerThanPublished() {
        QFETCH(bool, add);
        ui::MessageRecorder rec;
        TManagerFrm f;
        f.show();
        QTest::mouseClick(add ? f.cxButton3 : f.cxButton1, Qt::LeftButton);
        QCOMPARE(f.cxDBTextEdit1->maxLength(), 50);
        QCOMPARE(f.cxDBTextEdit2->maxLength(), 50);
        f.cxDBTextEdit1->clear();
        QTest::keyClicks(f.cxDBTextEdit1, QString(60, u'a'));
        f.cxDBTextEdit2->clear();
        QTest::keyClicks(f.cxDBTextEdit2, QString(73, u'b'));
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(
            scalar(
                u"SELECT CONCAT_WS('/', full_name, position_name) FROM h_slip_sign ORDER BY id %1 LIMIT 1"_s
                    .arg(add ? u"DESC"_s : u"ASC"_s)),
            QString(50, u'a') + u"/"_s + QString(50, u'b'));
    }

    void cancelAfterAddDropsTheRow() {
        ui::MessageRecorder rec;
        TManagerFrm f;
        f.show();
        QTest::mouseClick(f.cxButton3, Qt::LeftButton);
        testui::type(f.cxDBTextEdit1, u"ไม่บันทึก"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(f.DataQr.recordCount(), 2);
        QCOMPARE(f.cxGrid1->model()->rowCount(), 2);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM h_slip_sign"_s), u"2"_s);
        QCOMPARE(rec.errors(), QStringList());
    }

    // Retiring the current signature makes the previous one in use current; with none in use there is
    // no current signature.
    void retire_data() {
        QTest::addColumn<QString>("earlier");  // use_status of row 1
        QTest::addColumn<QString>("expected");
        QTest::newRow("earlier one in use") << u"Y"_s << u"1/นายเก่า ก่อนหน้า"_s;
        QTest::newRow("none left in use") << u"N"_s << u"<no row>"_s;
    }
    void retire() {
        QFETCH(QString, earlier);
        QFETCH(QString, expected);
        setup.execute(u"UPDATE h_slip_sign SET use_status='"_s + earlier + u"' WHERE id = 1"_s);
        ui::MessageRecorder rec;
        TManagerFrm f;
        f.show();
        testui::clickRow(f.cxGrid1, 1);
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QVERIFY(f.cxGroupBox1->isEnabled());
        testui::choose(f.cxDBComboBox1, 1);  // "N"
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(scalar(u"SELECT use_status FROM h_slip_sign WHERE id = 2"_s), u"N"_s);
        QCOMPARE(current(), expected);
    }

    // Save with nothing changed writes nothing and leaves the box locked.
    void saveUnchanged() {
        const QString before = scalar(
            u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, full_name, use_status, d_update)) "
            "FROM h_slip_sign"_s);
        ui::MessageRecorder rec;
        TManagerFrm f;
        f.show();
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        QTest::mouseClick(f.cxButton4, Qt::LeftButton);
        QVERIFY(!f.cxGroupBox1->isEnabled());
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, full_name, use_status, d_update)) "
                        "FROM h_slip_sign"_s),
                 before);
        QCOMPARE(rec.errors(), QStringList());
    }
};

QTEST_MAIN(TestManager)
#include "tst_manager.moc"
