// Slip printing: the period look-ups and their cascade, Process with its messages and the print
// button, the member list (one line per citizen number), search with a quote, the member click that
// narrows the print, and the slips themselves printed to PDF and read back (one slip per group, its
// captions and amounts where the layout puts them, the legend, one file per slip, each locked with
// its member's password when the deployment says so, the office's whole file with its own).
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "platform/db/MyMDU.h"
#include "platform/db/Query.h"
#include "platform/report/ui/Preview.h"
#include "platform/report/ui/PreviewDialog.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "registry/core/Rights.h"
#include "salary/PrintU.h"
#include "salary/core/OfficeSecrets.h"
#include "salary/core/PrintSql.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
const QString kNoYear = u"กรุณาระบุ ข้อมูล ปี ที่จ่ายเงินเดือน!!!"_s;
const QString kNoMonth = u"กรุณาระบุ เดือนที่จ่ายเงินเดือน!!!"_s;

const QString kA = u"1100000000001"_s;  // สมชาย ใจดี, กองคลัง, two accounts
const QString kB = u"1100000000002"_s;  // อัญชลี แซ่'ลี้, กองช่าง, no branch name, its own mn_60
const QString kC = u"1100000000003"_s;  // กิตติ ทองคำ, กองคลัง
const QString kD = u"1100000000004"_s;  // 2568: two rows in one month
const QString kE = u"1100000000005"_s;  // February only, สำนักปลัด

QString signatureHex() {
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 10; x < 110; ++x) image.setPixelColor(x, 20 + (x % 20) / 2, Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toHex());
}

QString row(int id, const QString &year, const QString &month, const QString &monthName, const QString &cid,
            const QString &pname, const QString &fname, const QString &lname, const QString &department,
            const QString &bankBranch, const QString &amounts) {
    return u"INSERT INTO apr_horizontal (id, pay_year, pay_month, pay_month_name, cid, pname, fname, lname, "
           u"ministry, department, bank_hname, bank_sname, bank_sn, h_name, h_position, h_signature, "
           u"mn_14, mn_43, mn_60, mn_61, mn_62, mn_63, mn_76, mn_77, mn_78) VALUES (%1, '%2', '%3', '%4', "
           u"'%5', "
           u"'%6', '%7', %8, 'กระทรวงมหาดไทย', '%9', 'ธนาคารกรุงไทย', %10, '9876543210', "
           u"'นางผู้จ่าย เงินดี', 'คลังจังหวัด', UNHEX('%11'), %12);\n"_s
               .arg(QString::number(id), year, month, monthName, cid, pname, fname)
               .arg(lname, department, bankBranch, signatureHex(), amounts);
}

QString fixture() {
    QString sql;
    sql += row(1, u"2569"_s, u"03"_s, u"มีนาคม"_s, kA, u"นาย"_s, u"สมชาย"_s, u"'ใจดี'"_s, u"กองคลัง"_s,
               u"'สาขาแพร่'"_s, u"35220, 1234567.89, '', 0, 'ค่าน้ำประปา', 120, -150.5, 2500.75, 33569.5"_s);
    sql += row(2, u"2569"_s, u"03"_s, u"มีนาคม"_s, kB, u"นางสาว"_s, u"อัญชลี"_s, u"'แซ่''ลี้'"_s, u"กองช่าง"_s,
               u"NULL"_s, u"18000, 18000, 'ค่าไฟ KF1', 75.25, NULL, 0, 0, 75.25, 17924.75"_s);
    sql += row(3, u"2569"_s, u"03"_s, u"มีนาคม"_s, kC, u"นาย"_s, u"กิตติ"_s, u"'ทองคำ'"_s, u"กองคลัง"_s,
               u"'สาขาน่าน'"_s, u"9999.99, 9999.99, NULL, 0, '', 0, 0, 0, 9999.99"_s);
    sql += row(4, u"2569"_s, u"02"_s, u"กุมภาพันธ์"_s, kA, u"นาย"_s, u"สมชาย"_s, u"'ใจดี'"_s, u"กองคลัง"_s,
               u"'สาขาแพร่'"_s, u"35220, 35220, '', 0, '', 0, 0, 0, 35220"_s);
    sql += row(5, u"2569"_s, u"02"_s, u"กุมภาพันธ์"_s, kE, u"นาย"_s, u"ปกรณ์"_s, u"'มีสุข'"_s, u"สำนักปลัด"_s,
               u"'สาขาแพร่'"_s, u"1, 1, '', 0, '', 0, 0, 0, 1"_s);
    sql += row(6, u"2568"_s, u"03"_s, u"มีนาคม"_s, kD, u"นาง"_s, u"มาลี"_s, u"'ศรีสุข'"_s, u"กองสาธารณสุข"_s,
               u"'สาขาแพร่'"_s, u"100, 100, '', 0, '', 0, 0, 0, 100"_s);
    sql += row(7, u"2568"_s, u"03"_s, u"มีนาคม"_s, kD, u"นาง"_s, u"มาลี"_s, u"'ศรีสุข'"_s, u"กองสาธารณสุข"_s,
               u"'สาขาแพร่'"_s, u"200, 200, '', 0, '', 0, 0, 0, 200"_s);
    sql +=
        u"INSERT INTO users (user_name, user_cid) VALUES ('สมชาย ใจดี', '%1'), ('สมชาย ใจดี (2)', '%1'), "
        u"('อัญชลี', '%2');\n"_s.arg(kA, kB);
    return sql;
}

QStringList column(const db::Query &q, const QString &field) {
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, q.fieldIndex(field));
    return out;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

void chooseKey(ui::LookupCombo *combo, const QString &key) {
    const int i = combo->findData(key);
    QVERIFY2(i >= 0, qPrintable(key));
    testui::choose(combo, i);
}

// Year, month and (optionally) division chosen as the user does.
void choosePeriod(TPrintFrm &f, const QString &year, const QString &month, const QString &division = {}) {
    chooseKey(f.txtYear, year);
    if (!month.isEmpty()) chooseKey(f.txtMonth, month);
    if (!division.isEmpty()) chooseKey(f.txtDepart, division);
}

double mm(double points) {
    return points * 25.4 / 72.0;
}

struct Printed {
    int pageCount = 0;
    QVector<report::Report::FilePart> parts;
    QStringList pages;
    QList<testpdf::Word> words;
};

Printed print(TPrintFrm &f) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"slips.pdf"_s);
    report::PreviewRecorder recorder;
    Printed out;
    recorder.inspect = [&](report::Report &r) {
        out.pageCount = r.pageCount();
        out.parts = r.fileParts();
        r.renderPdf(pdf);
    };
    QTest::mouseClick(f.PrintOne, Qt::LeftButton);
    if (!recorder.shown.empty()) {
        out.pages = testpdf::pdfPages(pdf);
        out.words = testpdf::pdfWords(pdf);
    }
    return out;
}

// The slips saved one file per member from the preview into `folder`; beside them, in `plain`, each
// part rendered as the engine renders it without any protection, under the same name.
void saveFiles(TPrintFrm &f, ui::MessageRecorder &rec, const QString &folder, const QString &plain) {
    rec.fileAnswers = {folder};
    report::PreviewRecorder recorder;
    recorder.inspect = [&](report::Report &r) {
        for (const auto &part : r.fileParts())
            r.renderPdf(QDir(plain).filePath(part.name + u".pdf"_s), part.firstPage, part.lastPage);
        report::PreviewDialog dialog(r);
        QTest::mouseClick(dialog.findChild<QToolButton *>(u"btnSavePdfFiles"_s), Qt::LeftButton);
    };
    QTest::mouseClick(f.PrintOne, Qt::LeftButton);
}

// A PDF's bytes with the moment it was written (to the second) and the file's identifier (made from
// its contents, that moment included) blanked: two renders of the same pages may fall on either
// side of a second.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    static const QRegularExpression created(u"/CreationDate \\(D:[0-9]+|/ID \\[<[0-9a-f]+><[0-9a-f]+>\\]"_s);
    for (auto it = created.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bytes.replace(m.capturedStart(), m.capturedLength(), QByteArray(m.capturedLength(), '0'));
    }
    return bytes;
}

const testpdf::Word *findWord(const Printed &p, int page, const QString &text) {
    for (const testpdf::Word &w : p.words)
        if (w.page == page && w.text == text) return &w;
    return nullptr;
}
}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
    QString dbName;
    std::unique_ptr<TDataModule1> dm;
    db::Connection setup;  // the fixture's: what is beyond the tab's rights, and changes made elsewhere
    ui::StatusBar bar;
    QTemporaryDir tmp;

    // The deployment file the form reads: its [slip-protection] section, or no file at all.
    void useProtection(const QString &section) {
        const QString path = tmp.filePath(u"deploy.ini"_s);
        QFile::remove(path);
        if (!section.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((u"[slip-protection]\n"_s + section).toUtf8());
        }
        qputenv("VARNELAPP_DEPLOY", QFile::encodeName(path));
    }

private slots:
    void initTestCase() {
        for (int i = 0; i < 8; ++i) bar.addPanel();
        ui::CurrentUser::attach(&bar);
        ui::CurrentUser::set(u"3999999999999"_s, u"นายผู้ดูแล ระบบ"_s, u"admin"_s, u"1"_s, {});
        dbName = testdb::create(u"slipprint"_s, true, fixture());
        dm = std::make_unique<TDataModule1>();
        // The salary tab is the administrators': one of them runs the form.
        testdb::connectAs(dm->slip, dbName, testdb::person(u"pr_admin"_s, registry::menuSetFor(9).role));
        testdb::connect(setup, dbName);
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
    }
    void init() { useProtection({}); }

    void formOpens() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        QCOMPARE(f.dxBarHeader->caption(), u"จัดการรายงานสลิปเงินเดือนสมาชิก"_s);
        for (const QString &name : {u"txtYear"_s, u"txtMonth"_s, u"txtDepart"_s, u"txtSearch"_s,
                                    u"cxButton2"_s, u"cxGrid1"_s, u"cxGrid2"_s, u"txtCIDin"_s, u"PrintOne"_s})
            QVERIFY2(f.findChild<QWidget *>(name), qPrintable(name));
        QCOMPARE(f.cxButton2->text(), u"ประมวลผล"_s);
        QCOMPARE(f.PrintOne->text(), u"สลิปเงินเดือน"_s);
        QVERIFY(!f.PrintOne->isEnabled());
        QVERIFY(!f.txtMonth->isEnabled());
        QCOMPARE(f.lblCID->text(), u"3999999999999"_s);
        QCOMPARE(f.lblAdmin->text(), u"นายผู้ดูแล ระบบ"_s);
        QCOMPARE(column(f.YearQr, u"pay_year"_s), (QStringList{u"2569"_s, u"2568"_s}));
        QCOMPARE(f.MonthQr.recordCount(), 12);
        QCOMPARE(f.SignatureQr.recordCount(), 0);
        QCOMPARE(testui::column(f.cxGrid1, 0).size(), 0);
        QCOMPARE(f.cxGrid1->model()->headerData(1, Qt::Horizontal).toString(), u"FULL NAME"_s);
        QVERIFY(rec.shown.empty());
    }

    void processMessages_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("printEnabled");
        QTest::addColumn<int>("members");  // -1: the list was never filled
        QTest::newRow("nothing chosen")
            << QString() << QString() << QStringList{kNoYear, kNoMonth} << false << -1;
        QTest::newRow("year only") << u"2569"_s << QString() << QStringList{kNoMonth} << true << -1;
        QTest::newRow("year and month") << u"2569"_s << u"มีนาคม"_s << QStringList{} << true << 3;
    }
    void processMessages() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QStringList, messages);
        QFETCH(bool, printEnabled);
        QFETCH(int, members);
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        if (!year.isEmpty()) choosePeriod(f, year, month);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(rec.infos(), messages);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(f.PrintOne->isEnabled(), printEnabled);
        QCOMPARE(f.UserQr.isActive() ? f.UserQr.recordCount() : -1, members);
        // Enter in the search box runs Process too.
        rec.clear();
        QTest::keyClick(f.txtSearch, Qt::Key_Return);
        QCOMPARE(rec.infos(), messages);
    }

    void monthFollowsYear() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        QVERIFY(!f.txtMonth->isEnabled());
        chooseKey(f.txtYear, u"2569"_s);
        QVERIFY(f.txtMonth->isEnabled());
        QCOMPARE(f.txtDepart->count(), 0);  // no month yet: no divisions
        chooseKey(f.txtMonth, u"มีนาคม"_s);
        QCOMPARE(f.txtMonth->keyValue(), u"มีนาคม"_s);
        // Another year keeps the month and lists that period's divisions.
        chooseKey(f.txtYear, u"2568"_s);
        QCOMPARE(column(f.ListQr, u"department"_s), QStringList{u"กองสาธารณสุข"_s});
        // Clearing the year clears and disables the month.
        f.txtYear->showKey(QString());
        f.txtYearPropertiesEditValueChanged();
        QVERIFY(!f.txtMonth->isEnabled());
        QVERIFY(f.txtMonth->keyValue().isEmpty());
        QVERIFY(rec.shown.empty());
    }

    // Delete clears a chosen look-up: the division back to all divisions, the year with its month.
    void lookupsAreCleared() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s, u"กองคลัง"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(sorted(testui::column(f.cxGrid1, 0)), sorted(QStringList{kA, kC}));
        QTest::keyClick(f.txtDepart, Qt::Key_Delete);
        QCOMPARE(f.txtDepart->keyValue(), QString());
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QCOMPARE(sorted(testui::column(f.cxGrid1, 0)), sorted(QStringList{kA, kB, kC}));
        chooseKey(f.txtDepart, u"กองคลัง"_s);
        QTest::keyClick(f.txtYear, Qt::Key_Delete);
        QCOMPARE(f.txtYear->keyValue(), QString());
        QVERIFY(!f.txtMonth->isEnabled());
        QCOMPARE(f.txtMonth->keyValue(), QString());
        // No period, no divisions: none of another period is left to pick.
        QCOMPARE(f.txtDepart->count(), 0);
        QCOMPARE(f.txtDepart->keyValue(), QString());
        QVERIFY(rec.shown.empty());
    }

    void divisions_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("divisions");
        QTest::newRow("March") << u"มีนาคม"_s << QStringList{u"กองคลัง"_s, u"กองช่าง"_s};
        QTest::newRow("February") << u"กุมภาพันธ์"_s << QStringList{u"กองคลัง"_s, u"สำนักปลัด"_s};
        QTest::newRow("no rows") << u"มกราคม"_s << QStringList{};
    }
    void divisions() {
        QFETCH(QString, month);
        QFETCH(QStringList, divisions);
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, month);
        QCOMPARE(sorted(column(f.ListQr, u"department"_s)), sorted(divisions));
        QCOMPARE(f.txtDepart->count(), int(divisions.size()));
    }

    // The division list, the member list, the slips and a member's rows find the published month by
    // the index on year, month name and division, not by reading every month of the year.
    void printingUsesTheMonthIndex_data() {
        QTest::addColumn<int>("statement");
        QTest::newRow("divisions") << 0;
        QTest::newRow("member list") << 1;
        QTest::newRow("slips") << 2;
        QTest::newRow("a member's rows") << 3;
    }
    void printingUsesTheMonthIndex() {
        QFETCH(int, statement);
        db::Connection &c = dm->slip;
        const salary::SlipFilter f{u"2569"_s, u"มีนาคม"_s, u"กองคลัง"_s, {}};
        const db::SqlText sql = statement == 0   ? salary::divisionsSql(c, f.year, f.month)
                                : statement == 1 ? salary::memberListSql(c, f)
                                : statement == 2 ? salary::slipSql(c, f)
                                                 : salary::memberSql(c, salary::slipHead(c), f, kA);
        db::Query q(c);
        q.setSql(sql);
        q.open();
        QVERIFY(q.recordCount() > 0);
        q.setSql(db::SqlText(c).lit(u"EXPLAIN ").append(sql));
        q.open();
        QStringList keys;  // of the one read of apr_horizontal (a member's rows may merge it with the cid's)
        for (q.first(); !q.eof(); q.next())
            if (q.asString(u"table"_s) == u"apr_horizontal"_s) keys << q.asString(u"key"_s);
        QCOMPARE(keys.size(), 1);
        QVERIFY2(keys.first().split(u',').contains(u"apr_horizontal_month_name"_s), qPrintable(keys.first()));
    }

    void search_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("division");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("members");  // citizen numbers in the member list
        QTest::addColumn<QStringList>("slips");    // published rows (ids) found for the print
        QTest::newRow("all") << u"2569"_s << QString() << QString() << QStringList{kA, kB, kC}
                             << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("division") << u"2569"_s << u"กองคลัง"_s << QString() << QStringList{kA, kC}
                                  << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("part of a name")
            << u"2569"_s << QString() << u"ชาย ใจ"_s << QStringList{kA} << QStringList{u"1"_s};
        QTest::newRow("name with a quote")
            << u"2569"_s << QString() << u"แซ่'ลี้"_s << QStringList{kB} << QStringList{u"2"_s};
        QTest::newRow("prefix and name")
            << u"2569"_s << QString() << u"นางสาวอัญ"_s << QStringList{kB} << QStringList{u"2"_s};
        QTest::newRow("part of a citizen number")
            << u"2569"_s << QString() << u"0000003"_s << QStringList{kC} << QStringList{u"3"_s};
        QTest::newRow("citizen number with a quote")
            << u"2569"_s << QString() << u"0000000001' OR '1'='1"_s << QStringList{} << QStringList{};
        QTest::newRow("wildcard is literal")
            << u"2569"_s << QString() << u"%"_s << QStringList{} << QStringList{};
        QTest::newRow("several rows, one line")
            << u"2568"_s << QString() << QString() << QStringList{kD} << QStringList{u"6"_s, u"7"_s};
    }
    void search() {
        QFETCH(QString, year);
        QFETCH(QString, division);
        QFETCH(QString, search);
        QFETCH(QStringList, members);
        QFETCH(QStringList, slips);
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, year, u"มีนาคม"_s, division);
        testui::type(f.txtSearch, search);
        QTest::keyClick(f.txtSearch, Qt::Key_Return);
        QVERIFY(rec.shown.empty());
        QCOMPARE(sorted(testui::column(f.cxGrid1, 0)), sorted(members));
        QCOMPARE(sorted(column(f.DataQr, u"id"_s)), sorted(slips));  // each once, two accounts or not
        QCOMPARE(sorted(column(f.ReportQr, u"id"_s)), sorted(slips));
    }

    void memberClick_data() {
        QTest::addColumn<QString>("division");
        QTest::addColumn<QStringList>("afterClick");  // ids the print covers after clicking สมชาย
        QTest::newRow("with division") << u"กองคลัง"_s << QStringList{u"1"_s};
        QTest::newRow("without division: everyone found") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s};
    }
    void memberClick() {
        QFETCH(QString, division);
        QFETCH(QStringList, afterClick);
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s, division);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        const int rowOfA = testui::column(f.cxGrid1, 0).indexOf(kA);
        QVERIFY(rowOfA >= 0);
        testui::clickRow(f.cxGrid1, rowOfA);
        QCOMPARE(f.txtCIDin->text(), kA);
        QCOMPARE(sorted(column(f.ReportQr, u"id"_s)), afterClick);
        QCOMPARE(sorted(column(f.DataQr, u"id"_s)), afterClick);
        QVERIFY(f.PrintOne->isEnabled());
        const Printed p = print(f);
        QCOMPARE(int(p.parts.size()), int(afterClick.size()));
        QVERIFY(rec.errors().isEmpty());
    }

    // Three members found: three slips, each from a new page, with its heading, captions, amounts,
    // signature block and the legend that follows on the slip's next page.
    void slipsToPdf() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        const Printed p = print(f);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(p.parts.size(), 3);
        QCOMPARE(p.pages.size(), p.pageCount);
        QStringList firstPages;  // the slip heading's member on the first page of each slip
        for (const auto &part : p.parts) {
            const QString text = p.pages.at(part.firstPage);
            // Read back exactly as typed: tone marks, SARA AM, the vowel below before the tone mark.
            QVERIFY2(text.contains(u"ใบรับรองการจ่ายเงินเดือน - ค่าจ้างประจำและเงินอื่น"_s), qPrintable(text));
            QVERIFY2(text.contains(u"เงินประจำตำแหน่ง/วิชาชีพ"_s), qPrintable(text));
            QVERIFY(text.contains(u"ลงชื่อ"_s));
            QVERIFY(text.contains(u"เงินดี"_s));  // the payer stored with the row
            QVERIFY(text.contains(u"คลังจังหวัด"_s));
            QVERIFY(p.pages.at(part.lastPage).contains(u"หมายเหตุ"_s));
            QVERIFY(p.pages.at(part.lastPage).contains(u"ง.ก. Comp ICT"_s));
            for (const QString &cid : {kA, kB, kC})
                if (QString(part.name).endsWith(cid)) firstPages << cid;
            QVERIFY(text.contains(u"ประจำเดือน มีนาคม"_s));
            QVERIFY(text.contains(u"2569 ของ"_s));
        }
        QCOMPARE(sorted(firstPages), (QStringList{kA, kB, kC}));
        // Each slip starts a page: the first pages are the parts' own.
        for (int i = 1; i < p.parts.size(); ++i)
            QCOMPARE(p.parts.at(i).firstPage, p.parts.at(i - 1).lastPage + 1);

        const auto slipOf = [&](const QString &cid) {
            for (const auto &part : p.parts)
                if (part.name == u"2569-03_"_s + cid) return part.firstPage;
            return -1;
        };
        const int a = slipOf(kA), b = slipOf(kB);
        QVERIFY(a >= 0 && b >= 0);
        // Amounts right-aligned in their column, thousands separators, two decimals, the minus kept.
        const double amountRight = 6.35 + 159.809 + 21.960;
        for (const auto &[text, top] : {std::pair{u"35,220.00"_s, 37.571},
                                        {u"1,234,567.89"_s, 119.063},
                                        {u"-150.50"_s, 217.753},
                                        {u"2,500.75"_s, 225.161},
                                        {u"33,569.50"_s, 232.569},
                                        {u"120.00"_s, 210.344}}) {
            const testpdf::Word *w = findWord(p, a, text);
            QVERIFY2(w, qPrintable(text));
            QVERIFY2(qAbs(mm(w->box.right()) - amountRight) < 1.0, qPrintable(text));
            QVERIFY2(qAbs(mm(w->box.top()) - (6.35 + top)) < 4.0, qPrintable(text));
        }
        // Captions at the left of their lines.
        for (const auto &[text, top] : {std::pair{u"เงินเดือน/ค่าจ้างประจำ"_s, 37.571},
                                        {u"รวมรายรับ"_s, 119.063},
                                        {u"ค่าฌาปนกิจ"_s, 195.527}}) {
            const testpdf::Word *w = findWord(p, a, text);
            QVERIFY2(w, qPrintable(text));
            QVERIFY2(qAbs(mm(w->box.left()) - (6.35 + 3.704)) < 1.0, qPrintable(text));
            QVERIFY2(qAbs(mm(w->box.top()) - (6.35 + top)) < 4.0, qPrintable(text));
        }
        // An empty mn_60 prints its stand-in caption; a given one prints itself.
        const testpdf::Word *standIn = findWord(p, a, u"รายการหักเงิน.."_s);
        QVERIFY(standIn);
        QVERIFY(qAbs(mm(standIn->box.top()) - (6.35 + 202.936)) < 4.0);
        QVERIFY(findWord(p, a, u"ค่าน้ำประปา"_s));
        QVERIFY(findWord(p, b, u"KF1"_s));
        QVERIFY(findWord(p, b, u"75.25"_s));
        // The bank line: printed whole, or empty when a part of it is null.
        QVERIFY(p.pages.at(a).contains(u"โอนเงินเข้า"_s));
        QVERIFY(p.pages.at(a).contains(u"9876543210"_s));
        QVERIFY(!p.pages.at(b).contains(u"โอนเงินเข้า"_s));
        QVERIFY(!p.pages.at(b).contains(u"9876543210"_s));
        QVERIFY(p.pages.at(b).contains(u"หน่วยงาน กระทรวงมหาดไทย กองช่าง"_s));
    }

    // From the preview: one PDF per slip into a folder, named by period and citizen number.
    void oneFilePerSlip() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out;
        rec.fileAnswers = {out.path()};
        report::PreviewRecorder recorder;
        QStringList written;
        recorder.inspect = [&](report::Report &r) {
            report::PreviewDialog dialog(r);
            QTest::mouseClick(dialog.findChild<QToolButton *>(u"btnSavePdfFiles"_s), Qt::LeftButton);
        };
        QTest::mouseClick(f.PrintOne, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        const QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{u"2569-03_"_s + kA + u".pdf"_s, u"2569-03_"_s + kB + u".pdf"_s,
                                     u"2569-03_"_s + kC + u".pdf"_s}));
        const QStringList names{u"สมชาย"_s, u"อัญชลี"_s, u"กิตติ"_s};
        for (int i = 0; i < files.size(); ++i) {
            const QStringList pages = testpdf::pdfPages(out.filePath(files.at(i)));
            QVERIFY(!pages.isEmpty());
            QVERIFY2(pages.first().contains(names.at(i)), qPrintable(files.at(i)));
            for (int j = 0; j < names.size(); ++j)
                if (j != i) QVERIFY(!pages.join(u'\n').contains(names.at(j)));
        }
    }

    // A member's file that cannot be written (a folder holds its name) does not stop the others:
    // they are written whole, and one message names the member, the file and why.
    void oneFileNotWritten() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out;
        const QString blocked = u"2569-03_"_s + kB + u".pdf"_s;
        QVERIFY(QDir(out.path()).mkdir(blocked));
        QTemporaryDir plain;
        saveFiles(f, rec, out.path(), plain.path());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u"2569-03_"_s + kA + u".pdf"_s, u"2569-03_"_s + kC + u".pdf"_s}));
        for (const QString &cid : {kA, kC}) {
            const QString file = u"2569-03_"_s + cid + u".pdf"_s;
            const QStringList pages = testpdf::pdfPages(out.filePath(file));
            QCOMPARE(pages.size(), 2);
            QCOMPARE(pages, testpdf::pdfPages(plain.filePath(file)));
        }
        QCOMPARE(rec.shown.size(), size_t(2));  // the folder asked for, then one message
        QCOMPARE(rec.errors().size(), 1);
        const QString error = rec.errors().first();
        QVERIFY2(error.contains(u"นางสาวอัญชลี แซ่'ลี้"_s) && error.contains(blocked) &&
                     error.contains(u"โฟลเดอร์ชื่อเดียวกัน"_s) && error.contains(u"บันทึกไฟล์ PDF 2 ไฟล์"_s) &&
                     error.contains(u"ไม่ได้บันทึก 1 ไฟล์ จาก 3 ไฟล์"_s),
                 qPrintable(error));
    }

    // The save shows its progress; its cancel button stops it between two files: the file started
    // is finished whole, no other is begun, and the message says so.
    void cancelledSave() {
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        // Cancel is clicked, as the user would, once the first file is counted.
        struct CancelAfterFirst : QObject {
            QStringList labels;
            QList<QObject *> followed;
            bool eventFilter(QObject *watched, QEvent *event) override {
                auto *dialog = qobject_cast<QProgressDialog *>(watched);
                if (dialog && event->type() == QEvent::Show && !followed.contains(dialog)) {
                    followed << dialog;
                    QObject::connect(dialog->findChild<QProgressBar *>(), &QProgressBar::valueChanged, dialog,
                                     [this, dialog](int value) {
                                         labels << dialog->findChild<QLabel *>()->text();
                                         if (value != 1) return;
                                         QPushButton *cancel = dialog->findChild<QPushButton *>();
                                         QCOMPARE(cancel->text(), u"ยกเลิก"_s);
                                         QTest::mouseClick(cancel, Qt::LeftButton);
                                     });
                }
                return false;
            }
        } canceller;
        qApp->installEventFilter(&canceller);
        QTemporaryDir out, plain;
        saveFiles(f, rec, out.path(), plain.path());
        qApp->removeEventFilter(&canceller);
        const QString first = u"2569-03_"_s + kA + u".pdf"_s;
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList{first});
        const QStringList pages = testpdf::pdfPages(out.filePath(first));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages, testpdf::pdfPages(plain.filePath(first)));
        QVERIFY2(canceller.labels.contains(u"กำลังบันทึกไฟล์ PDF 1 จาก 3 ไฟล์"_s),
                 qPrintable(canceller.labels.join(u'|')));
        QCOMPARE(rec.errors(), QStringList());
        QCOMPARE(rec.infos().size(), 1);
        QVERIFY2(rec.infos().first().contains(u"บันทึกไฟล์ PDF 1 ไฟล์"_s) &&
                     rec.infos().first().contains(u"ยกเลิกการบันทึกแล้ว อีก 2 ไฟล์"_s),
                 qPrintable(rec.infos().first()));
    }

    // Each member's file opens with that member's password alone, holds the very text of the
    // unlocked slip, may be printed and not changed; the member is told the rule, never a password.
    void lockedFilePerSlip_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("passwords");  // of kA, kB, kC
        QTest::newRow("citizen number") << u"{cid:-6}"_s << u"รหัสผ่านคือเลขบัตรประชาชน 6 หลักท้าย"_s
                                        << QStringList{u"000001"_s, u"000002"_s, u"000003"_s};
        QTest::newRow("a prefix and the citizen number")
            << u"SAL-{cid:-4}"_s << u"รหัสผ่านคือ \"SAL-\" ตามด้วยเลขบัตรประชาชน 4 หลักท้าย"_s
            << QStringList{u"SAL-0001"_s, u"SAL-0002"_s, u"SAL-0003"_s};
    }
    void lockedFilePerSlip() {
        QFETCH(QString, pattern);
        QFETCH(QString, rule);
        QFETCH(QStringList, passwords);
        useProtection(u"Enabled=on\nPattern=%1\n"_s.arg(pattern));
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        QVERIFY(f.lblProtection->isVisible());
        QVERIFY2(f.lblProtection->text().endsWith(rule), qPrintable(f.lblProtection->text()));
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out, plain;
        saveFiles(f, rec, out.path(), plain.path());
        QVERIFY2(rec.errors().isEmpty(), qPrintable(rec.errors().join(u'\n')));
        QCOMPARE(rec.infos().size(), 1);
        QVERIFY2(rec.infos().first().contains(rule), qPrintable(rec.infos().first()));
        const QString names[] = {u"2569-03_"_s + kA, u"2569-03_"_s + kB, u"2569-03_"_s + kC};
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{names[0] + u".pdf"_s, names[1] + u".pdf"_s, names[2] + u".pdf"_s}));
        for (int i = 0; i < 3; ++i) {
            const QString pdf = QDir(out.path()).filePath(names[i] + u".pdf"_s);
            QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            const QStringList pages = testpdf::pdfPages(pdf, passwords.at(i));
            QVERIFY(!pages.isEmpty());
            QCOMPARE(pages, testpdf::pdfPages(QDir(plain.path()).filePath(names[i] + u".pdf"_s)));
            QVERIFY(testpdf::pdfPages(pdf).isEmpty());
            QVERIFY(testpdf::pdfPages(pdf, passwords.at((i + 1) % 3)).isEmpty());
            QVERIFY(testpdf::qpdfOpens(pdf, passwords.at(i)));
            QVERIFY(!testpdf::qpdfOpens(pdf, passwords.at((i + 2) % 3)));
            QVERIFY(!testpdf::qpdfOpens(pdf, QString()));
            const QString how = testpdf::qpdfEncryption(pdf);
            for (const QString &said :
                 {u"R = 6"_s, u"stream encryption method: AESv3"_s, u"print high resolution: allowed"_s,
                  u"modify other: not allowed"_s, u"modify document assembly: not allowed"_s})
                QVERIFY2(how.contains(said), qPrintable(how));
            for (const auto &m : rec.shown) QVERIFY(!m.text.contains(passwords.at(i)));
        }
    }

    // A member whose fields cannot give the pattern's password gets no file; the message names the
    // member, never a password; the other members' files are written, locked.
    void memberWithoutPassword_data() {
        QTest::addColumn<QString>("account");  // kB's bank account, as SQL
        QTest::addColumn<QString>("why");
        QTest::newRow("no account") << u"NULL"_s << u"ไม่มีเลขที่บัญชีธนาคาร"_s;
        QTest::newRow("a short account") << u"'1-2'"_s << u"เลขที่บัญชีธนาคารมีไม่ถึง 4 หลัก"_s;
    }
    void memberWithoutPassword() {
        QFETCH(QString, account);
        QFETCH(QString, why);
        useProtection(u"Enabled=on\nPattern=SAL-{bank_sn:-4}\n"_s);
        testdb::run(dbName, u"UPDATE apr_horizontal SET bank_sn=%1 WHERE cid='%2'"_s.arg(account, kB));
        const auto restore = qScopeGuard([&] {
            testdb::run(dbName, u"UPDATE apr_horizontal SET bank_sn='9876543210' WHERE cid='%1'"_s.arg(kB));
        });
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out, plain;
        saveFiles(f, rec, out.path(), plain.path());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"2569-03_"_s + kA + u".pdf"_s, u"2569-03_"_s + kC + u".pdf"_s}));
        QCOMPARE(rec.errors().size(), 1);
        const QString error = rec.errors().first();
        QVERIFY2(error.contains(u"นางสาวอัญชลี แซ่'ลี้"_s) && error.contains(why) && !error.contains(kB) &&
                     !error.contains(u"3210"_s),
                 qPrintable(error));
        for (const QString &cid : {kA, kC})
            QVERIFY(
                !testpdf::pdfPages(QDir(out.path()).filePath(u"2569-03_"_s + cid + u".pdf"_s), u"SAL-3210"_s)
                     .isEmpty());
    }

    // The whole file the office keeps: as it was, or locked with the office's password (which the
    // database keeps) when asked.
    void wholeFile_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("password");  // empty: the file is not locked
        QTest::newRow("members' files locked, the whole file not")
            << u"Enabled=on\nPattern={cid:-6}\n"_s << QString();
        QTest::newRow("the office's password")
            << u"Enabled=on\nPattern={cid:-6}\nCombined=on\n"_s << u"Office-2569!"_s;
    }
    void wholeFile() {
        QFETCH(QString, section);
        QFETCH(QString, password);
        useProtection(section);
        // Set either way: only Combined=on locks the whole file with it.
        salary::setOfficeSecret(setup, salary::kSlipOfficePassword, u"Office-2569!"_s);
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out;
        const QString pdf = out.filePath(u"slips.pdf"_s);
        rec.fileAnswers = {pdf};
        report::PreviewRecorder recorder;
        recorder.inspect = [&](report::Report &r) {
            report::PreviewDialog dialog(r);
            QVERIFY(dialog.savePdf());
        };
        QTest::mouseClick(f.PrintOne, Qt::LeftButton);
        QVERIFY(rec.errors().isEmpty());
        QCOMPARE(testpdf::pdfPages(pdf).size(), password.isEmpty() ? 6 : 0);
        if (!password.isEmpty()) {
            QCOMPARE(testpdf::pdfPages(pdf, password).size(), 6);
            QVERIFY(testpdf::pdfPages(pdf, u"000001"_s).isEmpty());
        }
    }

    // Protection off, or no section at all: the files are byte for byte those of the engine alone.
    void unlockedFilesUnchanged_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("no section") << QString();
        QTest::newRow("switched off") << u"Enabled=off\nPattern={cid:-6}\n"_s;
    }
    void unlockedFilesUnchanged() {
        QFETCH(QString, section);
        useProtection(section);
        ui::MessageRecorder rec;
        TPrintFrm f;
        f.show();
        QVERIFY(!f.lblProtection->isVisible());
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTemporaryDir out, plain;
        saveFiles(f, rec, out.path(), plain.path());
        const QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3);
        QCOMPARE(QDir(plain.path()).entryList(QDir::Files, QDir::Name), files);
        for (const QString &file : files) {
            const QByteArray written = bytesOf(QDir(out.path()).filePath(file));
            QVERIFY(written.startsWith("%PDF"));
            QVERIFY2(written == bytesOf(QDir(plain.path()).filePath(file)), qPrintable(file));
        }
        QCOMPARE(rec.infos().size(), 1);
        QVERIFY(!rec.infos().first().contains(u"รหัสผ่าน"_s));
    }

    void missingLayout() {
        QTemporaryDir empty;
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(empty.path()));
        ui::MessageRecorder rec;
        report::PreviewRecorder recorder;
        TPrintFrm f;
        f.show();
        choosePeriod(f, u"2569"_s, u"มีนาคม"_s);
        QTest::mouseClick(f.cxButton2, Qt::LeftButton);
        QTest::mouseClick(f.PrintOne, Qt::LeftButton);
        qputenv("VARNELAPP_REPORT_DIR", QFile::encodeName(testdb::sourcePath(u"Report"_s)));
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.errors().first().contains(u"Report_print_one.rtm"_s));
        QVERIFY(recorder.shown.empty());
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
