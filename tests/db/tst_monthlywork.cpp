// The monthly work through varnelctl, run as a process against the test server on the demo office:
// a salary workbook imported once (again only when asked), published with its count, and every
// refusal leaving the database as it was. Each person logs in with their own server account, whose
// menu role must open the tab of the command's work.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ctl/Progress.h"
#include "platform/core/PasswordHash.h"
#include "platform/db/SchemaVersion.h"
#include "platform/xls/WorkbookReader.h"
#include "registry/core/Rights.h"
#include "tests/db/Varnelctl.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDb.h"
#include "tests/support/WriteFailures.h"

using namespace Qt::StringLiterals;

namespace {
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString fixture(const QString &name) {
    return testdb::sourcePath(u"tests/salary/fixtures/"_s + name);
}
// The demo office's log-in names carry this suite's prefix, as do their server accounts.
QString login(const QString &name) {
    return u"mw_"_s + name;
}
const QString kPassword = u"Passw0rd1"_s;  // every person's of this suite
}  // namespace

class TestMonthlyWork : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString dbName;
    QString deploy;  // the deployment settings file the command reads
    db::Connection conn;

    QString scalar(const QString &sql) { return testdb::scalar(conn, sql); }
    // slip_data by period and status, and how many rows the portal holds.
    QString salaryState() {
        return scalar(
                   u"SELECT GROUP_CONCAT(p ORDER BY p SEPARATOR ' ') FROM (SELECT CONCAT(pay_year, '/', "
                   u"pay_month, "
                   "'/', chk_score, '=', COUNT(*)) p FROM slip_data GROUP BY pay_year, pay_month, chk_score) t"_s) +
               u" portal="_s + scalar(u"SELECT COUNT(*) FROM apr_horizontal"_s);
    }
    varnelctl::Run ctl(const QStringList &args, const QString &password = kPassword) {
        return varnelctl::run(tmp, dbName, deploy, args, password);
    }
    // The deployment file: the office's salary work switched on, and `more` after it.
    void useDeployment(const QString &more, const QString &salary = u"[salary]\nButtons=on\n"_s) {
        deploy = tmp.filePath(u"deploy.ini"_s);
        QFile f(deploy);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((salary + more).toUtf8());
    }

private slots:
    // The demo office's people by their role values (log_chk rows): admin 9, staff 5, user 3, the
    // executive "boss" none; one more administrator locked, one on a password that has expired.
    void initTestCase() {
        testdb::create(u"monthlywork"_s, false);  // the menu roles come with the upgrade files
        testdb::person(login(u"admin"_s), registry::menuSetFor(9).role);
        testdb::person(login(u"staff"_s), registry::menuSetFor(5).role);
        testdb::person(login(u"user"_s), registry::menuSetFor(3).role);
        testdb::person(login(u"boss"_s), registry::menuSetFor(0).role);
        testdb::person(login(u"locked"_s), registry::menuSetFor(9).role);
        testdb::person(login(u"expired"_s), registry::menuSetFor(9).role);
        testdb::run(u"mysql"_s,
                    u"ALTER USER '%1'@'%' ACCOUNT LOCK; ALTER USER '%2'@'%' PASSWORD EXPIRE;"_s.arg(
                        login(u"locked"_s), login(u"expired"_s)));
    }
    void init() {
        dbName = testdb::create(u"monthlywork"_s, true,
                                QString::fromUtf8(readFile(testdb::sourcePath(u"db/demo.sql"_s))) +
                                    u"UPDATE user_regist SET username = CONCAT('mw_', username);"_s);
        testdb::connect(conn, dbName);
        useDeployment({});
    }

    // A month imported, refused the second time unless --again, then published with its count.
    void importAndPublish() {
        const QString before = salaryState();
        QVERIFY2(!before.contains(u"2569/01/"_s), qPrintable(before));

        const varnelctl::Run first =
            ctl({u"import-salary"_s, fixture(u"good.xls"_s), u"--login"_s, login(u"admin"_s)});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY2(!first.err.contains(u'\r'), qPrintable(first.err));  // no terminal: no progress
        QCOMPARE(first.out.trimmed(), u"3"_s);
        QCOMPARE(scalar(u"SELECT GROUP_CONCAT(CONCAT_WS('/', cid, chk_score, mn_14, mn_78) ORDER BY cid "
                        u"SEPARATOR ' ') "
                        "FROM slip_data WHERE pay_year='2569' AND pay_month='01'"_s),
                 u"3100100100101/Y/25341/27340.55 3100100100102/Y/25342/27341.55 "
                 "3100100100103/Y/25343/27342.55"_s);
        const QString imported = salaryState();

        const varnelctl::Run twice =
            ctl({u"import-salary"_s, fixture(u"good.xls"_s), u"--login"_s, login(u"admin"_s)});
        QCOMPARE(twice.exitCode, 1);
        QVERIFY2(
            twice.err.contains(u"ปี พ.ศ. 2569 เดือน 01 มีอยู่แล้ว 3 รายการ"_s) && twice.err.contains(u"--again"_s),
            qPrintable(twice.err));
        QCOMPARE(salaryState(), imported);

        const varnelctl::Run again =
            ctl({u"import-salary"_s, fixture(u"good.xls"_s), u"--again"_s, u"--login"_s, login(u"admin"_s)});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE pay_year='2569' AND pay_month='01'"_s),
                 u"6"_s);

        const varnelctl::Run publish = ctl({u"publish"_s, u"--login"_s, login(u"admin"_s)});
        QVERIFY2(publish.exitCode == 0, qPrintable(publish.err));
        QCOMPARE(publish.out.trimmed(), u"6"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM slip_data WHERE chk_score<>'A'"_s), u"0"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM apr_horizontal WHERE pay_year='2569' AND pay_month='01'"_s),
                 u"6"_s);
        // Nothing left: published again, nothing more.
        const varnelctl::Run empty = ctl({u"publish"_s, u"--login"_s, login(u"admin"_s)});
        QCOMPARE(empty.exitCode, 0);
        QCOMPARE(empty.out.trimmed(), u"0"_s);
    }

    // An office whose deployment keeps the salary tab closed (no [salary] section, or Buttons=off)
    // runs no salary command either: refused before it connects, with nothing written.
    void salaryWorkFollowsTheDeployment_data() {
        QTest::addColumn<QString>("salary");  // the deployment's [salary] section
        QTest::addColumn<QStringList>("args");
        const QString never = tmp.filePath(u"never"_s);
        const QStringList import{u"import-salary"_s, fixture(u"good.xls"_s)};
        QTest::newRow("import, no section") << QString() << import;
        QTest::newRow("import, switched off") << u"[salary]\nButtons=off\n"_s << import;
        QTest::newRow("publish, no section") << QString() << QStringList{u"publish"_s};
        QTest::newRow("print slips, no section")
            << QString() << QStringList{u"print-slips"_s, u"2569"_s, u"11"_s, never};
        QTest::newRow("print accounts, no section") << QString() << QStringList{u"print-accounts"_s, never};
    }
    void salaryWorkFollowsTheDeployment() {
        QFETCH(QString, salary);
        QFETCH(QStringList, args);
        testdb::run(dbName, u"UPDATE slip_data SET chk_score = 'Y' WHERE chk_score = 'A' LIMIT 2"_s);
        const QString before = salaryState();
        useDeployment({}, salary);
        const varnelctl::Run r = ctl(args + QStringList{u"--login"_s, login(u"admin"_s)});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(u"[salary] Buttons=on"_s) && r.err.contains(args.first()), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(salaryState(), before);
        QVERIFY(!QFileInfo::exists(tmp.filePath(u"never"_s)));
        // Switched on, the same command runs.
        if (args.first() == u"publish"_s) {
            useDeployment({});
            const varnelctl::Run on = ctl(args + QStringList{u"--login"_s, login(u"admin"_s)});
            QVERIFY2(on.exitCode == 0, qPrintable(on.err));
            QVERIFY(salaryState() != before);
        }
    }

    // A period's slips, one PDF each under the name the slip form's files carry, each holding its
    // own member's slip; --division narrows them; the files are their owner's alone.
    void printSlips_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("names");  // the first name on each file's slip
        const QString a = u"2569-11_3540100010334.pdf"_s, b = u"2569-11_3540100010709.pdf"_s,
                      c = u"2569-11_3540100011071.pdf"_s;
        QTest::newRow("a division, month by number")
            << QString() << QStringList{u"2569"_s, u"11"_s, u"--division"_s, u"กลุ่มงานอำนวยการ"_s}
            << QStringList{a, b, c} << QStringList{u"วีระพงษ์"_s, u"รัตนา"_s, u"ณัฐธิดา"_s};
        QTest::newRow("another division, month by name")
            << QString() << QStringList{u"2569"_s, u"พศจิกายน"_s, u"--division"_s, u"กลุ่มงานติดตามและประเมินผล"_s}
            << QStringList{u"2569-11_3540100012558.pdf"_s, u"2569-11_3540100012922.pdf"_s,
                           u"2569-11_3540100013295.pdf"_s}
            << QStringList{u"สุรเชษฐ์"_s, u"อรอุมา"_s, u"บุษบา"_s};
        // A member published twice in the month: the second file of the same name is numbered.
        QTest::newRow("two slips of one member")
            << u"CREATE TEMPORARY TABLE t SELECT * FROM apr_horizontal WHERE cid='3540100010709'; "
               "ALTER TABLE t MODIFY id INT NULL; UPDATE t SET id=NULL; "
               "INSERT INTO apr_horizontal SELECT * FROM t;"_s
            << QStringList{u"2569"_s, u"11"_s, u"--division"_s, u"กลุ่มงานอำนวยการ"_s}
            << QStringList{a, b, u"2569-11_3540100010709_2.pdf"_s, c}
            << QStringList{u"วีระพงษ์"_s, u"รัตนา"_s, u"รัตนา"_s, u"ณัฐธิดา"_s};
    }
    void printSlips() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, args);
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        if (!fixture.isEmpty()) testdb::run(dbName, fixture);
        QTemporaryDir folder;
        const varnelctl::Run r =
            ctl(QStringList{u"print-slips"_s} + args.mid(0, 2) + QStringList{folder.path()} + args.mid(2) +
                QStringList{u"--login"_s, login(u"admin"_s)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), files);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            const QString pdf = QDir(folder.path()).filePath(files.at(i));
            QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            const QStringList pages = testpdf::pdfPages(pdf);
            // One slip: its heading on the first page, the notes closing it on the second.
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages.last().contains(u"หมายเหตุ"_s));
            for (const QString &name : names)
                QVERIFY2(pages.first().contains(name) == (name == names.at(i)),
                         qPrintable(name + u" in "_s + files.at(i)));
        }
    }

    // A file that cannot be written (a folder holds its name) does not stop the others: they are
    // written whole, the one left out is named with its member and why, and the command fails. Standard
    // error is no terminal here: it carries the messages and no progress.
    void printSlipsPartlyWritten() {
        QTemporaryDir folder;
        const QString blocked = u"2569-11_3540100010709.pdf"_s;  // รัตนา's
        QVERIFY(QDir(folder.path()).mkdir(blocked));
        const varnelctl::Run r = ctl({u"print-slips"_s, u"2569"_s, u"11"_s, folder.path(), u"--division"_s,
                                      u"กลุ่มงานอำนวยการ"_s, u"--login"_s, login(u"admin"_s)});
        QCOMPARE(r.exitCode, 1);
        const QStringList written{u"2569-11_3540100010334.pdf"_s, u"2569-11_3540100011071.pdf"_s};
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), written);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{folder.filePath(written.at(0)), folder.filePath(written.at(1))}));
        for (const QString &file : written) {
            const QStringList pages = testpdf::pdfPages(folder.filePath(file));
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages.last().contains(u"หมายเหตุ"_s));
        }
        QVERIFY2(r.err.contains(blocked) && r.err.contains(u"รัตนา"_s) &&
                     r.err.contains(u"โฟลเดอร์ชื่อเดียวกัน"_s) && r.err.contains(u"ไม่ได้บันทึก 1 ไฟล์"_s),
                 qPrintable(r.err));
        QVERIFY2(!r.err.contains(u'\r') && !r.err.contains(u"/3"_s), qPrintable(r.err));
    }

    // The progress of long work: "N/M" redrawn on one line of standard error when it is a terminal,
    // nothing at all when it is not.
    void progressPrinter_data() {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<qint64>("step");  // what one step of 0, 1, 1, 3 of 3 is
        QTest::addColumn<QString>("expected");
        QTest::newRow("a terminal") << true << false << qint64(1)
                                    << u"\rกำลังพิมพ์ 0/3\rกำลังพิมพ์ 1/3\rกำลังพิมพ์ 3/3\n"_s;
        QTest::newRow("megabytes") << true << true << qint64(1024 * 1024)
                                   << u"\rกำลังพิมพ์ 0.0/3.0 MB\rกำลังพิมพ์ 1.0/3.0 MB\rกำลังพิมพ์ 3.0/3.0 MB\n"_s;
        QTest::newRow("kilobytes") << true << true << qint64(100 * 1024)
                                   << u"\rกำลังพิมพ์ 0/300 KB\rกำลังพิมพ์ 100/300 KB\rกำลังพิมพ์ 300/300 KB\n"_s;
        QTest::newRow("no terminal") << false << false << qint64(1) << QString();
        QTest::newRow("no terminal, bytes") << false << true << qint64(1024 * 1024) << QString();
    }
    void progressPrinter() {
        QFETCH(bool, terminal);
        QFETCH(bool, bytes);
        QFETCH(qint64, step);
        QFETCH(QString, expected);
        QString text;
        {
            QTextStream to(&text);
            ctl::Progress progress(to, u"กำลังพิมพ์"_s, terminal,
                                   bytes ? ctl::Progress::Bytes : ctl::Progress::Count);
            // The same twice: drawn once.
            for (const qint64 done : {0, 1, 1, 3}) progress(done * step, 3 * step);
            QCOMPARE(bool(progress.callback()), terminal);  // no terminal: the work need not report
        }
        QCOMPARE(text, expected);
    }

    // Nothing to print writes nothing.
    void printSlipsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a month not published") << QStringList{u"2569"_s, u"12"_s} << 1;
        QTest::newRow("a division without slips")
            << QStringList{u"2569"_s, u"11"_s, u"--division"_s, u"ไม่มีกองนี้' OR '1'='1"_s} << 1;
        QTest::newRow("no such month") << QStringList{u"2569"_s, u"13"_s} << 2;
    }
    void printSlipsRefused() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"slips"_s);
        const varnelctl::Run r = ctl(QStringList{u"print-slips"_s} + args.mid(0, 2) + QStringList{target} +
                                     args.mid(2) + QStringList{u"--login"_s, login(u"admin"_s)});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!QFileInfo::exists(target));
    }

    // Under the deployment's [slip-protection], each member's file opens with that member's password
    // alone and holds the text of the unlocked file; the rule (never a password) ends standard
    // output; a member whose fields give no password gets no file, is named, and the command fails.
    void printSlipsLocked_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("field");  // the field the password is made of
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("digits");  // its last digits taken
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("refused");  // the member left without a file, by name
        QTest::newRow("citizen number") << u"{cid:-6}"_s << QString() << u"cid"_s << QString() << 6
                                        << u"รหัสผ่านคือเลขบัตรประชาชน 6 หลักท้าย"_s << QString();
        QTest::newRow("a member without an account")
            << u"SAL-{bank_sn:-4}"_s << u"UPDATE apr_horizontal SET bank_sn=NULL WHERE cid='3540100010709'"_s
            << u"bank_sn"_s << u"SAL-"_s << 4 << u"รหัสผ่านคือ \"SAL-\" ตามด้วยเลขที่บัญชีธนาคาร 4 หลักท้าย"_s
            << u"รัตนา"_s;
    }
    void printSlipsLocked() {
        QFETCH(QString, pattern);
        QFETCH(QString, fixture);
        QFETCH(QString, field);
        QFETCH(QString, prefix);
        QFETCH(int, digits);
        QFETCH(QString, rule);
        QFETCH(QString, refused);
        if (!fixture.isEmpty()) testdb::run(dbName, fixture);
        const QStringList args{u"print-slips"_s,    u"2569"_s,    u"11"_s,          u"--division"_s,
                               u"กลุ่มงานอำนวยการ"_s, u"--login"_s, login(u"admin"_s)};
        QTemporaryDir plain, locked;
        QVERIFY(ctl(QStringList(args) << plain.path()).exitCode == 0);
        useDeployment(u"[slip-protection]\nEnabled=on\nPattern=%1\n"_s.arg(pattern));
        const varnelctl::Run r = ctl(QStringList(args) << locked.path());
        QCOMPARE(r.exitCode, refused.isEmpty() ? 0 : 1);
        const QStringList files = QDir(locked.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), refused.isEmpty() ? 3 : 2);
        const QStringList out = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), files.size() + 1);
        QCOMPARE(out.last(), rule);
        if (!refused.isEmpty())
            QVERIFY2(r.err.contains(u"ไม่ได้บันทึกไฟล์สลิปของ"_s) && r.err.contains(refused), qPrintable(r.err));
        QStringList passwords;
        for (const QString &file : files) {
            const QString cid = file.section(u'_', 1).section(u'.', 0, 0);
            const QString value =
                scalar(u"SELECT %1 FROM apr_horizontal WHERE cid='%2' LIMIT 1"_s.arg(field, cid));
            passwords << prefix + value.right(digits);
        }
        for (int i = 0; i < files.size(); ++i) {
            const QString pdf = QDir(locked.path()).filePath(files.at(i));
            QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            QVERIFY(!r.err.contains(passwords.at(i)));  // standard output: the paths and the rule alone
            QVERIFY(testpdf::qpdfOpens(pdf, passwords.at(i)));
            QVERIFY(!testpdf::qpdfOpens(pdf, QString()));
            const QStringList pages = testpdf::pdfPages(pdf, passwords.at(i));
            QCOMPARE(pages.size(), 2);
            QCOMPARE(pages, testpdf::pdfPages(QDir(plain.path()).filePath(files.at(i))));
            const QString other = passwords.at((i + 1) % passwords.size());
            if (other != passwords.at(i)) QVERIFY(testpdf::pdfPages(pdf, other).isEmpty());
        }
    }

    // A rule that would protect no one stops varnelctl before it connects, writing nothing; the
    // message does not repeat what could be part of a password.
    void protectionRefusedAtStart_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("secret");  // must not be in the message
        QTest::newRow("no pattern") << u"Enabled=on"_s << u"ยังไม่ได้กำหนดรูปแบบรหัสผ่าน"_s << QString();
        QTest::newRow("unknown field")
            << u"Enabled=on\nPattern={birthday:-6}"_s << u"ไม่รู้จักข้อมูล \"birthday\""_s << QString();
        QTest::newRow("brace left open") << u"Enabled=on\nPattern=Q{cid:-6"_s << u"ไม่ได้ปิด"_s << QString();
        QTest::newRow("closing brace alone")
            << u"Enabled=on\nPattern=cid:-6}"_s << u"ไม่มีวงเล็บ { เปิด"_s << QString();
        QTest::newRow("digits not a number")
            << u"Enabled=on\nPattern={cid:last6}"_s << u"จำนวนหลัก"_s << QString();
        QTest::newRow("too short") << u"Enabled=on\nPattern={cid:-5}"_s << u"สั้นกว่า 6 ตัวอักษร"_s << QString();
        QTest::newRow("the same for everyone") << u"Enabled=on\nPattern=Slip2569Pass"_s
                                               << u"ข้อมูลของสมาชิกเองอย่างน้อย 4 หลัก"_s << u"Slip2569Pass"_s;
        QTest::newRow("too little of the member")
            << u"Enabled=on\nPattern=Office{cid:-2}"_s << u"ข้อมูลของสมาชิกเองอย่างน้อย 4 หลัก"_s << u"Office"_s;
        // Whether the files are to be locked at all is unclear: refused, never taken as off.
        QTest::newRow("a pattern without Enabled") << u"Pattern={cid:-6}"_s << u"Enabled=on"_s << QString();
        QTest::newRow("Enabled=y") << u"Enabled=y\nPattern={cid:-6}"_s << u"Enabled=y"_s << QString();
        QTest::newRow("Enabled=yes") << u"Enabled=yes\nPattern={cid:-6}"_s << u"Enabled=yes"_s << QString();
    }
    void protectionRefusedAtStart() {
        QFETCH(QString, section);
        QFETCH(QString, said);
        QFETCH(QString, secret);
        deploy = tmp.filePath(u"deploy.ini"_s);
        QFile f(deploy);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((u"[slip-protection]\n"_s + section + u"\n"_s).toUtf8());
        f.close();
        QTemporaryDir folder;
        const QString target = folder.filePath(u"slips"_s);
        const varnelctl::Run r =
            ctl({u"print-slips"_s, u"2569"_s, u"11"_s, target, u"--login"_s, login(u"admin"_s)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"ตั้งค่ารหัสผ่านไฟล์สลิปไม่ถูกต้อง"_s) && r.err.contains(said), qPrintable(r.err));
        if (!secret.isEmpty()) QVERIFY(!r.err.contains(secret));
        QVERIFY(!QFileInfo::exists(target));
    }

    // Combined=on while the database keeps no office password, or one too short: print-slips writes
    // no file and says which secret is missing, never the password.
    void officePasswordRefused_data() {
        QTest::addColumn<QString>("office");  // slip_office_password in office_secrets; empty: no row
        QTest::newRow("no office password") << QString();
        QTest::newRow("a short office password") << u"Kp9x!"_s;
    }
    void officePasswordRefused() {
        QFETCH(QString, office);
        if (!office.isEmpty())
            testdb::run(dbName,
                        u"INSERT INTO office_secrets (name, value) VALUES ('slip_office_password', "
                        u"'%1')"_s.arg(office));
        useDeployment(u"[slip-protection]\nEnabled=on\nPattern={cid:-6}\nCombined=on\n"_s);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"slips"_s);
        const varnelctl::Run r =
            ctl({u"print-slips"_s, u"2569"_s, u"11"_s, target, u"--login"_s, login(u"admin"_s)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"slip_office_password"_s), qPrintable(r.err));
        if (!office.isEmpty()) QVERIFY(!r.err.contains(office));
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
    }

    // The account sheets of the accounts still on the database's default password, one file.
    void printAccounts() {
        const QString password = u"welcome-2569"_s;
        const QString hash = password::bcrypt(password);
        testdb::run(dbName,
                    u"INSERT INTO office_secrets (name, value) VALUES ('slip_default_password', '%1') "
                    u"ON DUPLICATE KEY UPDATE value=VALUES(value); "
                    u"INSERT INTO df_pwd (id, df_password) VALUES (1, '%2') "
                    u"ON DUPLICATE KEY UPDATE df_password=VALUES(df_password);"_s.arg(password, hash));
        QTemporaryDir folder;
        QCOMPARE(ctl({u"print-accounts"_s, folder.path(), u"--login"_s, login(u"admin"_s)}).exitCode,
                 1);  // none yet
        QVERIFY(QDir(folder.path()).isEmpty());
        testdb::run(dbName,
                    u"UPDATE users SET user_password='%1' WHERE user_cid IN ('3540100007741', "
                    "'3540100009590')"_s.arg(hash));
        const varnelctl::Run r = ctl({u"print-accounts"_s, folder.path(), u"--login"_s, login(u"admin"_s)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString pdf = QDir(folder.path()).filePath(files.first());
        QCOMPARE(r.out.trimmed(), pdf);
        QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const QString text = testpdf::normalizeThai(testpdf::pdfPages(pdf).join(u'\n'));
        QVERIFY2(text.contains(u"กนกวรรณ"_s) && text.contains(u"อนุชา"_s) && text.contains(password) &&
                     !text.contains(u"สมชาย"_s),
                 qPrintable(text));
        // A database without its default password prints nothing.
        testdb::run(dbName, u"DELETE FROM office_secrets WHERE name='slip_default_password'"_s);
        QTemporaryDir none;
        QCOMPARE(ctl({u"print-accounts"_s, none.path(), u"--login"_s, login(u"admin"_s)}).exitCode, 1);
        QVERIFY(QDir(none.path()).isEmpty());
    }

    // The project exports, read back: the header row as the report grids caption it, every row of
    // the list, amounts as numbers; for the logins whose menu set opens the projects tab alone.
    void exports_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("field");   // a header to look up
        QTest::addColumn<QString>("values");  // its values, sorted, joined by "|"
        QTest::addColumn<QString>("sumField");
        QTest::addColumn<qlonglong>("sum");
        db::Connection c;
        testdb::connect(c, testdb::create(u"monthlywork_data"_s, true,
                                          QString::fromUtf8(readFile(testdb::sourcePath(u"db/demo.sql"_s)))));
        const auto value = [&c](const QString &sql) { return testdb::scalar(c, sql); };
        const QString summary =
            u" FROM show_project_data WHERE proj_year='2566' AND proj_numb_name IS NOT NULL"_s;
        QTest::newRow("five-year list")
            << QStringList{u"export-five-year"_s} << 12 << u"รหัสโครงการ"_s
            << value(u"SELECT GROUP_CONCAT(main_id ORDER BY main_id SEPARATOR '|') FROM tmp_project_2565"_s)
            << u"m1"_s << value(u"SELECT SUM(m1) FROM tmp_project_2565"_s).toLongLong();
        QTest::newRow("a year's projects")
            << QStringList{u"export-projects"_s, u"2567"_s} << 8 << u"โครงการปีงบฯ"_s
            << u"2567|2567|2567|2567|2567|2567|2567|2567"_s << u"รวมงบประมาณ"_s << 11510000LL;
        QTest::newRow("a year's budget summary")
            << QStringList{u"export-projects"_s, u"2566"_s, u"--summary"_s}
            << value(u"SELECT COUNT(*) FROM (SELECT 1"_s + summary + u" GROUP BY proj_numb_name, money) t"_s)
                   .toInt()
            << u"ประเด็นการพัฒนา"_s
            << value(u"SELECT GROUP_CONCAT(n ORDER BY n SEPARATOR '|') FROM (SELECT proj_numb_name n"_s +
                     summary + u" GROUP BY proj_numb_name, money) t"_s)
            << u"สรุปงบประมาณ"_s << value(u"SELECT SUM(year_total)"_s + summary).toLongLong();
    }
    void exports() {
        QFETCH(QStringList, args);
        QFETCH(int, rows);
        QFETCH(QString, field);
        QFETCH(QString, values);
        QFETCH(QString, sumField);
        QFETCH(qlonglong, sum);
        QVERIFY(rows > 0);
        const QString file = tmp.filePath(u"export.xls"_s);
        QFile::remove(file);
        const qsizetype positional = args.size() - (args.last().startsWith(u"--"_s) ? 1 : 0);
        QStringList call = args.mid(0, positional) + QStringList{file} + args.mid(positional);
        call << u"--login"_s << login(u"boss"_s);
        const varnelctl::Run r = ctl(call);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QString::number(rows));
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const xls::WorkbookReader book(file, u"Sheet1"_s);
        QCOMPARE(book.rowCount(), rows);
        QVERIFY2(book.fieldIndex(field) >= 0, qPrintable(book.fieldNames().join(u'|')));
        QStringList got;
        for (int i = 0; i < rows; ++i) got << book.text(i, book.fieldIndex(field));
        got.sort();
        QCOMPARE(got.join(u'|'), values);
        qlonglong total = 0;
        for (int i = 0; i < rows; ++i) total += book.wholeNumber(i, book.fieldIndex(sumField));
        QCOMPARE(total, sum);
        // The administrator's menu set has no projects tab.
        QFile::remove(file);
        call.replace(call.size() - 1, login(u"admin"_s));
        QCOMPARE(ctl(call).exitCode, 3);
        QVERIFY(!QFile::exists(file));
    }

    // The documents due for disposal by a date, of the login's own work group, as one PDF.
    void printDisposal_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notListed");
        // The first words of each title: a title wraps in its column.
        QTest::newRow("work group 1")
            << u"staff"_s << QStringList{u"ฎีกาเบิก"_s, u"บันทึกการประชุม"_s, u"สำเนาหนังสือเวียน"_s, u"คณะทำงาน"_s}
            << QStringList{u"ข้อมูลประกอบแผน"_s, u"ใบเบิกวัสดุ"_s};
        QTest::newRow("work group 2")
            << u"user"_s << QStringList{u"ข้อมูลประกอบแผน"_s} << QStringList{u"ฎีกาเบิก"_s, u"ใบเบิกวัสดุ"_s};
    }
    void printDisposal() {
        QFETCH(QString, user);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notListed);
        const QString today = scalar(u"SELECT CURDATE()"_s);
        const QString pdf = tmp.filePath(u"disposal.pdf"_s);
        QFile::remove(pdf);
        const varnelctl::Run r = ctl({u"print-disposal"_s, today, pdf, u"--login"_s, login(user)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const QString text = testpdf::pdfPages(pdf).join(u'\n').remove(u' ');
        for (const QString &t : listed) QVERIFY2(text.contains(QString(t).remove(u' ')), qPrintable(t));
        for (const QString &t : notListed) QVERIFY2(!text.contains(QString(t).remove(u' ')), qPrintable(t));
        // Long before anything is due: nothing to print, no file.
        QFile::remove(pdf);
        QCOMPARE(ctl({u"print-disposal"_s, u"2000-01-01"_s, pdf, u"--login"_s, login(user)}).exitCode, 1);
        QVERIFY(!QFile::exists(pdf));
    }

    // One rule when there is nothing to write, for every command that writes a file: no file, the
    // reason in Thai, exit code 1, so that a cron job learns that nothing was made.
    void nothingToWrite_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("args");  // the file is given after them
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("says");
        QTest::newRow("a year without projects") << QString() << QStringList{u"export-projects"_s, u"2500"_s}
                                                 << u"none.xls"_s << u"boss"_s << u"ไม่มีข้อมูลโครงการ"_s;
        QTest::newRow("its budget summary")
            << QString() << QStringList{u"export-projects"_s, u"--summary"_s, u"2500"_s} << u"none.xls"_s
            << u"boss"_s << u"ไม่มีข้อมูลโครงการ"_s;
        QTest::newRow("an empty five-year list")
            << u"DELETE FROM tmp_project_2565"_s << QStringList{u"export-five-year"_s} << u"none.xls"_s
            << u"boss"_s << u"ไม่มีข้อมูลโครงการ"_s;
        QTest::newRow("nothing due for disposal")
            << QString() << QStringList{u"print-disposal"_s, u"2000-01-01"_s} << u"none.pdf"_s << u"staff"_s
            << u"ไม่มีเอกสารที่ครบกำหนดจำหน่าย"_s;
        QTest::newRow("a day without appointments, PDF")
            << QString() << QStringList{u"agenda"_s, u"2000-01-01"_s} << u"none.pdf"_s << u"staff"_s
            << u"ไม่มีข้อมูลนัดงาน"_s;
        QTest::newRow("a day without appointments, calendar")
            << QString() << QStringList{u"agenda"_s, u"2000-01-01"_s} << u"none.ics"_s << u"staff"_s
            << u"ไม่มีข้อมูลนัดงาน"_s;
    }
    void nothingToWrite() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(QString, says);
        if (!fixture.isEmpty()) testdb::run(dbName, fixture);
        const QString path = tmp.filePath(file);
        QFile::remove(path);
        const varnelctl::Run r = ctl(args + QStringList{path, u"--login"_s, login(user)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(says) && r.err.contains(u"จึงไม่ได้บันทึกไฟล์"_s), qPrintable(r.err));
        QVERIFY2(!r.err.contains(u"XDG_RUNTIME_DIR"_s), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A database newer than this program knows is refused as the program refuses it: the work
    // touches nothing; the upkeep tells the version and backs it up, and does nothing else.
    void newerDatabaseRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QStringList admin{u"--login"_s, login(u"admin"_s)};
        const QStringList maintenance{u"--db-user"_s, testdb::server().user};
        const QString never = tmp.filePath(u"never"_s);
        QTest::newRow("import-salary")
            << QStringList{u"import-salary"_s, fixture(u"good.xls"_s)} + admin << 1;
        QTest::newRow("publish") << QStringList{u"publish"_s} + admin << 1;
        QTest::newRow("print-slips") << QStringList{u"print-slips"_s, u"2569"_s, u"11"_s, never} + admin << 1;
        QTest::newRow("upgrade") << QStringList{u"upgrade"_s} + maintenance << 1;
        QTest::newRow("accounts") << QStringList{u"accounts"_s, never} + maintenance << 1;
        QTest::newRow("version") << QStringList{u"version"_s} + maintenance << 0;
        QTest::newRow("backup") << QStringList{u"backup"_s, never} + maintenance << 0;
    }
    void newerDatabaseRefused() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        testdb::run(dbName,
                    u"UPDATE slip_data SET chk_score = 'Y' WHERE chk_score = 'A' LIMIT 2; "
                    u"INSERT INTO schema_version (version, name) VALUES (99, 'future');"_s);
        const QString before = salaryState();
        const varnelctl::Run r = ctl(args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(salaryState(), before);
        const QString never = tmp.filePath(u"never"_s);
        if (exitCode != 0) {
            QVERIFY2(r.err.contains(u"ใหม่กว่าที่โปรแกรมรุ่นนี้รู้จัก"_s), qPrintable(r.err));
            QCOMPARE(r.out, QString());
            QVERIFY(!QFileInfo::exists(never));
        } else if (args.first() == u"version"_s) {
            QCOMPARE(r.out.trimmed(), u"99 %1"_s.arg(db::kSchemaVersion));
        } else {
            QVERIFY(QFile::remove(never));
        }
    }

    // The day's agenda of the executives' group or of the group directors, as a PDF or a calendar.
    void agenda_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::addColumn<int>("events");  // calendar events, -1 for a PDF
        QTest::newRow("executives, PDF")
            << QStringList{} << u"agenda.pdf"_s << QStringList{u"ศรีสุวรรณ"_s, u"ทองคำ"_s}
            << QStringList{u"มณีรัตน์"_s} << -1;
        QTest::newRow("directors, PDF") << QStringList{u"--directors"_s} << u"agenda.pdf"_s
                                        << QStringList{u"มณีรัตน์"_s} << QStringList{u"ศรีสุวรรณ"_s} << -1;
        QTest::newRow("executives, calendar")
            << QStringList{} << u"agenda.ics"_s << QStringList{u"ศรีสุวรรณ"_s, u"ทองคำ"_s}
            << QStringList{u"มณีรัตน์"_s} << 3;
        QTest::newRow("one executive, calendar")
            << QStringList{u"--executive"_s, u"นางวิไลวรรณ ทองคำ"_s} << u"agenda.ics"_s
            << QStringList{u"ทองคำ"_s} << QStringList{u"ศรีสุวรรณ"_s} << 1;
    }
    void agenda() {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        QFETCH(int, events);
        const QString today = scalar(u"SELECT CURDATE()"_s);
        const QString path = tmp.filePath(file);
        QFile::remove(path);
        const varnelctl::Run r = ctl(QStringList{u"agenda"_s, today, path} + options +
                                     QStringList{u"--login"_s, login(u"staff"_s)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const QString text =
            events < 0 ? testpdf::pdfPages(path).join(u'\n') : QString::fromUtf8(readFile(path));
        // One calendar object, whatever the number of executives: a calendar program imports the
        // first object of a file alone.
        if (events >= 0) {
            QCOMPARE(int(text.count(u"BEGIN:VEVENT"_s)), events);
            QCOMPARE(int(text.count(u"END:VEVENT"_s)), events);
            QCOMPARE(int(text.count(u"BEGIN:VCALENDAR"_s)), 1);
            QCOMPARE(int(text.count(u"END:VCALENDAR"_s)), 1);
            QVERIFY(text.startsWith(u"BEGIN:VCALENDAR\r\n"_s) && text.endsWith(u"END:VCALENDAR\r\n"_s));
        }
        for (const QString &t : shown) QVERIFY2(text.contains(t), qPrintable(t));
        for (const QString &t : notShown) QVERIFY2(!text.contains(t), qPrintable(t));
    }

    // A file that cannot be written whole (a full disk, a read-only folder) fails the command with a
    // message naming it and saying why; the file written before stays as it was, with nothing beside
    // it. The full disk is a file size limit of half the file.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<QStringList>("args");  // %date: today, %file: the file
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("full");  // a full disk, else a read-only folder
        const QStringList agenda{u"agenda"_s, u"%date"_s, u"%file"_s, u"--login"_s, login(u"staff"_s)};
        const QStringList fiveYear{u"export-five-year"_s, u"%file"_s, u"--login"_s, login(u"boss"_s)};
        const QStringList backup{u"backup"_s, u"%file"_s, u"--db-user"_s, testdb::server().user};
        for (const bool full : {true, false}) {
            const QByteArray how = full ? "full disk" : "read-only folder";
            QTest::newRow(("PDF, " + how).constData()) << agenda << u"agenda.pdf"_s << full;
            QTest::newRow(("workbook, " + how).constData()) << fiveYear << u"five-year.xls"_s << full;
            QTest::newRow(("calendar, " + how).constData()) << agenda << u"agenda.ics"_s << full;
            QTest::newRow(("backup, " + how).constData()) << backup << u"backup.sql"_s << full;
        }
    }
    void failedWriteKeepsOldFile() {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(bool, full);
#if !defined(Q_OS_UNIX)
        QSKIP("a file size limit and folder permissions are Unix's");
#else
        args.replaceInStrings(u"%date"_s, scalar(u"SELECT CURDATE()"_s));
        QTemporaryDir work;
        const QString good = work.filePath(name);
        const varnelctl::Run first = ctl(QStringList(args).replaceInStrings(u"%file"_s, good));
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QByteArray old = readFile(good);
        QVERIFY(old.size() > 100);

        QString target = good;
        QString reason = u"ไฟล์ใหญ่เกินกว่าที่ระบบยอมให้เขียน"_s;
        std::unique_ptr<writefail::Unwritable> readOnly;
        if (!full) {
            readOnly = std::make_unique<writefail::Unwritable>(work.path(), name, old);
            target = readOnly->target();
            reason = readOnly->reason();
        }
        const QString folder = QFileInfo(target).path();
        const QStringList before =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const varnelctl::Run r =
            varnelctl::run(tmp, dbName, deploy, args.replaceInStrings(u"%file"_s, target), kPassword,
                           full ? old.size() / 2 : -1);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"บันทึกไฟล์ %1 ไม่ได้: %2"_s.arg(QDir::toNativeSeparators(target), reason)),
                 qPrintable(r.err));
        if (full || readOnly->hasOld())
            QCOMPARE(readFile(target), old);
        else
            QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
#endif
    }

    // Refusals write nothing: wrong use, a workbook that cannot be imported.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        const QStringList admin{u"--login"_s, login(u"admin"_s)};
        const QString never = tmp.filePath(u"never"_s);
        QTest::newRow("no file") << QStringList{u"import-salary"_s} + admin << kPassword << 2 << u"--help"_s;
        QTest::newRow("publish takes no file")
            << QStringList{u"publish"_s, u"x.xls"_s} + admin << kPassword << 2 << u"--help"_s;
        QTest::newRow("a year that is no year")
            << QStringList{u"export-projects"_s, u"2566 OR 1"_s, never, u"--login"_s, login(u"boss"_s)}
            << kPassword << 2 << u"สี่หลัก"_s;
        QTest::newRow("a date that is no date")
            << QStringList{u"print-disposal"_s, u"13/12/2569"_s, never, u"--login"_s, login(u"staff"_s)}
            << kPassword << 2 << u"ปปปป-ดด-วว"_s;
        QTest::newRow("text amount") << QStringList{u"import-salary"_s, fixture(u"textamount.xls"_s)} + admin
                                     << kPassword << 1 << u"ไม่ใช่จำนวนเต็ม"_s;
        QTest::newRow("a field missing") << QStringList{u"import-salary"_s, fixture(u"missing.xls"_s)} + admin
                                         << kPassword << 1 << u"Column79"_s;
        QTest::newRow("no data sheet")
            << QStringList{u"import-salary"_s, fixture(u"othersheet.xls"_s)} + admin << kPassword << 1
            << u"data"_s;
        QTest::newRow("no rows") << QStringList{u"import-salary"_s, fixture(u"firstempty.xls"_s)} + admin
                                 << kPassword << 1 << u"ไม่มีข้อมูล"_s;
        // A workbook that cannot be opened for reading is said to be so, not to be damaged: a folder
        // in its place, and a file without read permission where that stops reading (not as root).
        const QString folder = tmp.filePath(u"folder.xls"_s);
        QDir().mkpath(folder);
        QTest::newRow("a folder in place of the workbook")
            << QStringList{u"import-salary"_s, folder} + admin << kPassword << 1 << u"เพื่ออ่านไม่ได้"_s;
        const QString locked = tmp.filePath(u"locked.xls"_s);
        QFile::copy(fixture(u"good.xls"_s), locked);
        QFile::setPermissions(locked, {});
        if (!QFile(locked).open(QIODevice::ReadOnly))
            QTest::newRow("a workbook without read permission")
                << QStringList{u"import-salary"_s, locked} + admin << kPassword << 1 << u"เพื่ออ่านไม่ได้"_s;
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const QString before = salaryState();
        const varnelctl::Run r = ctl(args, password);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(salaryState(), before);
        QVERIFY(!QFileInfo::exists(tmp.filePath(u"never"_s)));
    }

    // Who may run what, refused as above: the work runs as a person whose menu set opens its tab,
    // never as the maintenance account, and the upkeep never as a person; the server refuses a
    // wrong password, a locked or unknown account, and a one-time password not yet replaced.
    void whoMayRun_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        const QString never = tmp.filePath(u"never"_s);
        const QStringList import{u"import-salary"_s, fixture(u"good.xls"_s)};
        const auto as = [](const QString &who) { return QStringList{u"--login"_s, login(who)}; };
        const QStringList maintenance{u"--db-user"_s, testdb::server().user};
        const QString noRight = u"ไม่มีสิทธิ์ใช้คำสั่งนี้"_s, refused = u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s;
        QTest::newRow("supplies set imports salary") << import + as(u"staff"_s) << kPassword << 3 << noRight;
        QTest::newRow("supplies set publishes")
            << QStringList{u"publish"_s} + as(u"staff"_s) << kPassword << 3 << noRight;
        QTest::newRow("documents set prints slips")
            << QStringList{u"print-slips"_s, u"2569"_s, u"11"_s, never} + as(u"user"_s) << kPassword << 3
            << noRight;
        QTest::newRow("general set prints accounts")
            << QStringList{u"print-accounts"_s, never} + as(u"boss"_s) << kPassword << 3 << noRight;
        QTest::newRow("documents set's agenda")
            << QStringList{u"agenda"_s, u"2026-12-13"_s, never} + as(u"user"_s) << kPassword << 3 << noRight;
        QTest::newRow("work as the maintenance account")
            << import + maintenance << QString() << 2 << u"--login"_s;
        QTest::newRow("export as the maintenance account")
            << QStringList{u"export-five-year"_s, never} + maintenance << QString() << 2 << u"--login"_s;
        QTest::newRow("upkeep as an administrator")
            << QStringList{u"backup"_s, never} + as(u"admin"_s) << kPassword << 2 << u"--db-user"_s;
        QTest::newRow("wrong password") << import + as(u"admin"_s) << u"Passw0rd2"_s << 3 << refused;
        QTest::newRow("locked account") << import + as(u"locked"_s) << kPassword << 3 << refused;
        QTest::newRow("unknown account") << import + as(u"nobody"_s) << kPassword << 3 << refused;
        QTest::newRow("one-time password")
            << import + as(u"expired"_s) << kPassword << 3 << u"เพื่อตั้งรหัสผ่านของท่านเองก่อน"_s;
    }
    void whoMayRun() {
        refusals();
    }
};

QTEST_GUILESS_MAIN(TestMonthlyWork)
#include "tst_monthlywork.moc"
