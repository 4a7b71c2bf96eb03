// How forms and lists present themselves: every window title is Thai, as the form's header names it
// (never the class's name); grid headers show whole; the disposal list keeps its headings and its
// total with its rows.
#include <QApplication>
#include <QHeaderView>
#include <QtTest>
#include <functional>
#include <memory>

#include "agenda/ActivityU.h"
#include "agenda/DataU.h"
#include "agenda/MNRegisU.h"
#include "agenda/ReportActivityU.h"
#include "app/Connect2U.h"
#include "documents/DocExpireU.h"
#include "documents/DocRegistU.h"
#include "documents/DocTypeU.h"
#include "platform/db/MyMDU.h"
#include "platform/report/core/DataSource.h"
#include "platform/report/core/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "projects/ImportProjectU.h"
#include "projects/ProjExportU.h"
#include "projects/ProjectU.h"
#include "projects/SearchProjU.h"
#include "registry/DepartU.h"
#include "registry/OrganizeU.h"
#include "registry/RegistU.h"
#include "registry/core/Rights.h"
#include "salary/AddU.h"
#include "salary/CheckDataU.h"
#include "salary/ImportExcel2U.h"
#include "salary/ManagerU.h"
#include "salary/MemberU.h"
#include "salary/PrintU.h"
#include "supplies/DocReportU.h"
#include "supplies/PaidU.h"
#include "supplies/ProductDetialU.h"
#include "supplies/ProductGrU.h"
#include "supplies/ProductOrderU.h"
#include "supplies/ProductU.h"
#include "supplies/StoreU.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

// A test object whose slots share one database, one connection and one table of form factories;
// every case switches the connection to the right person before it builds a form, then owns and
// deletes that form itself.
class TestAppearance : public QObject {
    Q_OBJECT
    QString db_;
    // Its slip connection is the one openAs closes and reopens as the clerk or the administrator.
    std::unique_ptr<TDataModule1> dm;
    // Built on dm->slip once the first connection is open; the AddFrm factory passes it by
    // reference, so it must outlive every dialog that factory makes.
    std::unique_ptr<db::Dataset> accounts;
    // Maps the key used by the test rows to a factory that returns a new dialog; the caller takes
    // ownership, here through a unique_ptr.
    QHash<QString, std::function<QDialog *()>> forms;
    // Each form opens for a person whose menu set shows its tab: the projects forms for a clerk of the
    // general set, every other form for an administrator.
    testdb::Person clerk;
    // Both people come from testdb::person with a menu-set role, so openAs can hand either
    // straight to testdb::connectAs.
    testdb::Person admin;
    // Picks the person by whether the key contains "Proj": "SearchProjFrm" and "ImportProjectFrm"
    // go to the clerk, "DocTypeFrm" and an empty key to the administrator.
    void openAs(const QString &form) {
        const testdb::Person &who = form.contains(u"Proj"_s) ? clerk : admin;
        // An open connection already logged in as that person is kept, so a run of cases for the
        // same person does not reconnect each time.
        if (dm->slip.isOpen() && dm->slip.user() == who.name) return;
        dm->slip.close();
        testdb::connectAs(dm->slip, db_, who);
    }

    // Registers a form whose default constructor is enough.
    template <class Form>
    void add(const QString &name) {
        // The lambda captures nothing, and each call builds a fresh dialog.
        forms.insert(name, [] { return new Form; });
    }

private slots:
    void initTestCase() {
        // One database for the whole run, shared by every case below.
        db_ = testdb::create(u"appearance"_s, true, QString());
        dm = std::make_unique<TDataModule1>();
        clerk = testdb::person(u"pa_clerk"_s, registry::menuSetFor(0).role);
        admin = testdb::person(u"pa_admin"_s, registry::adminMenuSet().role);
        // An empty key connects as the administrator; the connection must be open before accounts
        // is built on it.
        openAs(QString());
        accounts = std::make_unique<db::Dataset>(dm->slip);
        add<TConnect2Frm>(u"Connect2Frm"_s);
        add<TOrganizeFrm>(u"OrganizeFrm"_s);
        add<TDepartFrm>(u"DepartFrm"_s);
        add<TRegistFrm>(u"RegistFrm"_s);
        add<TCheckDataFrm>(u"CheckDataFrm"_s);
        add<TManagerFrm>(u"ManagerFrm"_s);
        add<TPrintFrm>(u"PrintFrm"_s);
        add<TMemberFrm>(u"MemberFrm"_s);
        add<TImportExcel2Frm>(u"ImportExcel2Frm"_s);
        // This form needs the accounts dataset, so it gets its own factory capturing this instead
        // of add().
        forms.insert(u"AddFrm"_s, [this] { return new TAddFrm(*accounts, QString()); });
        add<TDocReportFrm>(u"DocReportFrm"_s);
        add<TProductFrm>(u"ProductFrm"_s);
        add<TProductGrFrm>(u"ProductGrFrm"_s);
        add<TProductOrderFrm>(u"ProductOrderFrm"_s);
        add<TStoreFrm>(u"StoreFrm"_s);
        add<TPaidFrm>(u"PaidFrm"_s);
        add<TProductDetialFrm>(u"ProductDetialFrm"_s);
        add<TReportActivityFrm>(u"ReportActivityFrm"_s);
        add<TDataFrm>(u"DataFrm"_s);
        add<TMNRegisFrm>(u"MNRegisFrm"_s);
        add<TActivityFrm>(u"ActivityFrm"_s);
        add<TDocExpireFrm>(u"DocExpireFrm"_s);
        add<TDocTypeFrm>(u"DocTypeFrm"_s);
        add<TDocRegistFrm>(u"DocRegistFrm"_s);
        add<TProjectFrm>(u"ProjectFrm"_s);
        add<TSearchProjFrm>(u"SearchProjFrm"_s);
        add<TImportProjectFrm>(u"ImportProjectFrm"_s);
        add<TProjExportFrm>(u"ProjExportFrm"_s);
    }

    void title_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        // Each key must also be registered in initTestCase, or the case stops at the QVERIFY on
        // forms.contains.
        const QList<std::pair<QString, QString>> rows{
            {u"Connect2Frm"_s, u"ตั้งค่าการเชื่อมต่อฐานข้อมูล"_s},
            {u"OrganizeFrm"_s, u"ฟอร์มบันทึก องค์กร"_s},
            {u"DepartFrm"_s, u"ฟอร์มบันทึก กลุ่มงาน"_s},
            {u"RegistFrm"_s, u"แบบฟอร์ม จัดการสมาชิก"_s},
            {u"CheckDataFrm"_s, u"ตรวจสอบข้อมูลเงินเดือนเจ้าหน้าที่"_s},
            {u"ManagerFrm"_s, u"ลายมือชื่อผู้มีอำนาจจ่ายเงิน"_s},
            {u"PrintFrm"_s, u"จัดการรายงานสลิปเงินเดือนสมาชิก"_s},
            {u"MemberFrm"_s, u"จัดการสมาชิก"_s},
            {u"ImportExcel2Frm"_s, u"นำเข้าข้อมูลเงินเดือน"_s},
            {u"AddFrm"_s, u"ฟอร์มเพิ่มเจ้าหน้าที่"_s},
            {u"DocReportFrm"_s, u"สรุปรายงานการเบิก-จ่าย วัสดุสำนักงาน"_s},
            {u"ProductFrm"_s, u"ฟอร์มบันทึก รายการวัสดุสำนักงาน"_s},
            {u"ProductGrFrm"_s, u"ฟอร์มบันทึก ประเภทวัสดุสำนักงาน"_s},
            {u"ProductOrderFrm"_s, u"แบบฟอร์ม ขอเบิกวัสดุสำนักงาน"_s},
            {u"StoreFrm"_s, u"สรุปวัสดุคงคลัง"_s},
            {u"PaidFrm"_s, u"บันทึกจ่าย วัสดุสำนักงาน"_s},
            {u"ProductDetialFrm"_s, u"แบบฟอร์มบันทึกรายการวัสดุสำนักงานคงคลัง"_s},
            {u"ReportActivityFrm"_s, u"วาระผู้บริหาร"_s},
            {u"DataFrm"_s, u"ข้อมูลผู้บริหารและข้อมูลที่สำคัญของจังหวัด"_s},
            {u"MNRegisFrm"_s, u"ทะเบียนผู้บริหาร"_s},
            {u"ActivityFrm"_s, u"แบบฟอร์มบันทึกวาระบริหาร"_s},
            {u"DocExpireFrm"_s, u"รายงานเอกสารครบกำหนดจำหน่าย"_s},
            {u"DocTypeFrm"_s, u"ประเภทการจัดเก็บเอกสาร"_s},
            {u"DocRegistFrm"_s, u"ลงทะเบียนเอกสาร"_s},
            {u"ProjectFrm"_s, u"ฟอร์มบันทึกโครงการฯ"_s},
            {u"SearchProjFrm"_s, u"แบบฟอร์มตรวจสอบข้อมูลโครงการฯ"_s},
            {u"ImportProjectFrm"_s, u"ฟอร์มนำเข้าข้อมูลโครงการใหม่ในปีงบประมาณฯ"_s},
            {u"ProjExportFrm"_s, u"ฟอร์มรายงาน/การส่งออกข้อมูล"_s},
        };
        // Each row is named after its form key, so a failure reports which form's title is wrong.
        for (const auto &[form, title] : rows) QTest::newRow(qPrintable(form)) << form << title;
    }
    void title() {
        QFETCH(QString, form);
        QFETCH(QString, title);
        ui::MessageRecorder rec;  // a form that reads its lists at once finds the tables empty
        QVERIFY(forms.contains(form));
        // Connecting before construction means the form is built under the rights of the person
        // whose tab shows it.
        openAs(form);
        std::unique_ptr<QDialog> f(forms.value(form)());
        QCOMPARE(f->windowTitle(), title);
    }
    // A grid's header shows whole, within the grid as the form lays it out with believable rows:
    // the check form's status icons ("imp" last) and the appointment form's executives.
    void gridHeadersShowWhole_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("column");
        QTest::newRow("check form: imp") << u"SearchProjFrm"_s << 3;
        QTest::newRow("check form: 5 ปี") << u"SearchProjFrm"_s << 2;
        // The second value is the header column index checked in that form's grid.
        QTest::newRow("appointments: ตำแหน่ง") << u"ActivityFrm"_s << 2;
    }
    void gridHeadersShowWhole() {
        QFETCH(QString, form);
        QFETCH(int, column);
        // Each run wipes and refills both tables, so either query below returns exactly two rows,
        // with long Thai names that widen the columns.
        testdb::run(db_,
                    uR"(
            DELETE FROM regist_project; DELETE FROM mn_items;
            INSERT INTO regist_project (proj_id, proj_year, proj_name, ogr_work) VALUES
              (1, '2567', 'ถนนลาดยาง', 'องค์การบริหารส่วนตำบลนาจักร อำเภอเมืองแพร่ จังหวัดแพร่'),
              (2, '2567', 'ฝายน้ำล้น', 'อำเภอลอง');
            INSERT INTO mn_items (m_id, m_fullname, m_position, m_status) VALUES
              (1, 'นายประเสริฐศักดิ์ จันทร์รวงทองสุวรรณ', 'ผู้ว่าราชการจังหวัดแพร่', 'Y'),
              (2, 'นางวิไลวรรณ ทองคำเปลว', 'รองผู้ว่าราชการจังหวัดแพร่', 'Y');)"_s);
        ui::MessageRecorder rec;
        openAs(form);
        std::unique_ptr<QDialog> f(forms.value(form)());
        // A fixed size lets the column widths be judged against a known grid width.
        f->resize(1280, 800);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // The grid is looked up by object name; if the form has no child with that name the
        // pointer is null and the next line fails.
        auto *grid = f->findChild<ui::DataGrid *>(u"cxGrid1"_s);
        db::Dataset &ds = grid->gridModel()->dataset();
        // The dataset must be closed before its query is replaced and reopened over the fresh
        // rows.
        ds.close();
        ds.setSql(form == u"SearchProjFrm"_s ? u"SELECT * FROM show_project_data ORDER BY proj_id"_s
                                             : u"SELECT * FROM mn_items WHERE m_status='Y' ORDER BY m_id"_s);
        ds.open();
        // Two rows, matching the two inserted above for the table that form reads.
        QCOMPARE(ds.recordCount(), 2);
        // Lets the grid take in the reopened rows and resize its sections before any width is
        // read.
        QApplication::processEvents();
        const QHeaderView *h = grid->horizontalHeader();
        // need is the width the header asks for to draw this caption whole.
        const int need = h->sectionSizeHint(column);
        QStringList sizes;
        for (int c = 0; c < h->count(); ++c) sizes << QString::number(h->sectionSize(c));
        // A failure message such as "sections 40,120,300 in 1250" lists every section width and
        // the viewport width.
        const QString where =
            u"sections %1 in %2"_s.arg(sizes.join(u','), QString::number(h->viewport()->width()));
        QVERIFY2(h->sectionSize(column) >= need, qPrintable(where));
        // The caption in sight: a header draws it at the middle of its section.
        const int middle = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        // The caption is centred, so half of need must fit on each side: a section at 1100 of
        // width 200 has its middle at 1200, and with need 160 the caption spans 1120 to 1280,
        // which fails in a 1250-wide viewport.
        QVERIFY2(middle - need / 2 >= 0 && middle + need / 2 <= h->viewport()->width(), qPrintable(where));
    }

    // Rows enough to fill one page and run onto the next, each count in turn: a page never shows
    // the column headings without rows under them, and the total follows the last row whenever the
    // page has room for its line.
    void disposalListKeepsHeadingsAndTotalWithRows() {
        // Column names of the in-memory data; each addRow below gives ten values in this same
        // order.
        const QStringList fields{u"doc_regist_id"_s,     u"doc_regist_date"_s, u"doc_regist_name"_s,
                                 u"doc_regist_member"_s, u"year_exp"_s,        u"type_fullname"_s,
                                 u"doc_room_name"_s,     u"user_fullname"_s,   u"org_sub_fullname"_s,
                                 u"until_date"_s};
        // 210 - 8 - 7 gives 195 as the lowest point a row may reach on a page.
        const double bodyEnd = 210 - 8 - 7;  // landscape A4, margin, page footer
        // Space the total line needs below the last row.
        const double totalLine = 9.5;
        // Every count from 1 to 45 gets a fresh data set and report, so each page break is tried.
        for (int n = 1; n <= 45; ++n) {
            report::MemoryData data(fields);
            for (int r = 0; r < n; ++r)
                data.addRow({QString::number(r + 1), u"2010-01-01"_s, u"ฎีกาเบิกจ่าย %1"_s.arg(r + 1), u"แฟ้ม"_s,
                             u"2020-01-01"_s, u"ฎีกา  (จัดเก็บ 10 ปี) "_s, u"ห้อง 1"_s, u"นายสมชาย ใจดี"_s,
                             u"สำนักงานจังหวัดแพร่ :: กลุ่มงานอำนวยการ"_s, u"2030-01-01"_s});
            report::Report r(testdb::sourcePath(u"Report/Report_DocExpire.rtm"_s), data);
            // -1 means neither the total nor the last row has been found on any page yet.
            int totalPage = -1, lastRowPage = -1;
            double lastRowBottom = 0;
            for (int i = 0; i < r.pageCount(); ++i) {
                const report::Page page = r.page(i);
                bool rows = false, headings = false;
                for (const report::PlacedItem &item : page.items) {
                    if (item.band == report::BandKind::Detail) {
                        rows = true;
                        // Row n - 1 is the last row; the bottom is the lowest of that row's items.
                        if (item.row == n - 1) {
                            lastRowPage = i;
                            lastRowBottom = std::max(lastRowBottom, item.rect.bottom());
                        }
                    }
                    // The heading caption and the total caption are found by their text, anywhere
                    // on the page.
                    if (item.text() == u"ชื่อรายการ"_s) headings = true;
                    if (item.text() == u"รวมทั้งสิ้น"_s) totalPage = i;
                }
                // A page that carries the heading caption with no detail item fails, naming the
                // count and the page from 1.
                QVERIFY2(rows || !headings,
                         qPrintable(u"%1 rows: headings over no row on page %2"_s.arg(n).arg(i + 1)));
            }
            // Checked only when there was room: a last row ending at 186 leaves 9, under 9.5, so
            // the total may go to the next page; one ending at 185 leaves 10 and must share its
            // page.
            if (bodyEnd - lastRowBottom >= totalLine)
                QVERIFY2(totalPage == lastRowPage,
                         qPrintable(u"%1 rows: the total is apart from the last row"_s.arg(n)));
        }
    }
};

// Creates the application and runs the private slots in order, initTestCase first, then each case
// once for every data row.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
