// The five search boxes match typed text literally: % and _ are no wildcards, a backslash and the
// LIKE escape character are ordinary characters, and a quote is harmless.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "agenda/DataU.h"
#include "platform/db/MyMDU.h"
#include "platform/ui/CurrentUser.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "registry/RegistU.h"
#include "supplies/PaidU.h"
#include "supplies/ProductDetialU.h"
#include "supplies/StoreU.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Row i of every list is named kNames[i - 1]; each name holds one character that LIKE treats
// specially, except the last.
const QStringList kNames{u"ลด 50% ทันที"_s, u"แฟ้ม_สีฟ้า"_s, u"ทาง\\ลัด"_s, u"โอ'เค"_s, u"เตือน!"_s, u"ปกติ"_s};

// Builds the fixture script: one organisation, one sub-unit and one product group, then, for each
// name, a user, a product, a lot, an order and a row in mn_group_province, all numbered by the
// same index i.
QString fixture() {
    QString sql =
        uR"(
        INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');
        INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
          (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป');
        INSERT INTO product_group (product_group_id, product_group_name, product_group_status) VALUES
          (1, 'วัสดุสำนักงาน', 'Y');
    )"_s;
    for (int i = 1; i <= kNames.size(); ++i) {
        QString name = kNames.at(i - 1);
        // Backslashes and quotes are doubled so that each name is stored exactly as written inside
        // the quoted literals. For example, "โอ'เค" goes into the script as 'โอ''เค'.
        name.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"''"_s);
        // The first arg pads i to two digits, so i = 3 gives "03", the citizen number
        // '1000000000003' and the vn '20261101-0000003'. The name fills %2 last, so the % in "ลด
        // 50% ทันที" is never read as a placeholder.
        sql +=
            uR"(
            INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, org_sub_id)
              VALUES ('10000000000%1', '%2', 'user', 'Y', 1);
            INSERT INTO product_main_list (product_id, product_group_id, product_name, product_units, product_status)
              VALUES (%1, 1, '%2', 'ชิ้น', 'Y');
            INSERT INTO opitems (id, org_sub_id, product_id, cid, vstdate, qty, sn_year)
              VALUES (%1, 1, %1, '1000000000001', '2026-11-01', 10, 2027);
            INSERT INTO opitems_order (vn, vstdate, org_sub_id, cid, p_id, qty)
              VALUES ('20261101-00000%1', '2026-11-01', 1, '10000000000%1', %1, 1);
            INSERT INTO mn_group_province (m_id, m_office, m_fullname, m_position, m_status)
              VALUES (%1, 'หน่วยงาน', '%2', 'ตำแหน่ง', 'Yes');
        )"_s.arg(i, 2, 10, QLatin1Char('0'))
                .arg(name);
    }
    return sql;
}

// The names a grid lists in one column, top to bottom.
QStringList names(const QAbstractItemView *grid, int column) {
    QStringList out;
    // Reads the display text of every row of the model in the given column.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

// A form with its search box, search button, and the grid column that shows the names.
struct SearchForm {
    std::unique_ptr<QDialog> form;
    QLineEdit *box;
    QPushButton *button;
    const ui::DataGrid *grid;
    int nameColumn;
};
// The unique_ptr owns the new form, and the box, button and grid pointers stay valid only while it
// lives. Every Form must expose txtSearch, cxButton1 and cxGrid1.
template <typename Form>
SearchForm make(int nameColumn) {
    auto *f = new Form;
    return {std::unique_ptr<QDialog>(f), f->txtSearch, f->cxButton1, f->cxGrid1, nameColumn};
}
// Only TRegistFrm shows its names in column 0; any name not listed here falls through to TPaidFrm.
SearchForm make(const QString &name) {
    if (name == u"RegistFrm"_s) return make<TRegistFrm>(0);
    if (name == u"DataFrm"_s) return make<TDataFrm>(1);
    if (name == u"StoreFrm"_s) return make<TStoreFrm>(1);
    if (name == u"ProductDetialFrm"_s) return make<TProductDetialFrm>(1);
    return make<TPaidFrm>(1);
}
}  // namespace

class TestSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<TDataModule1> dm;

private slots:
    // The database is created with the fixture before any form exists. The current user's citizen
    // number is the same one the fixture writes into every lot's cid.
    void initTestCase() {
        const QString db = testdb::create(u"search"_s, true, fixture());
        dm = std::make_unique<TDataModule1>();
        testdb::connect(dm->slip, db);
        ui::CurrentUser::set(u"1000000000001"_s, u"ผู้ทดสอบ"_s, u"admin"_s, u"1"_s, {});
    }

    void typedTextIsMatchedLiterally_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        for (const QString &form :
             {u"RegistFrm"_s, u"DataFrm"_s, u"StoreFrm"_s, u"ProductDetialFrm"_s, u"PaidFrm"_s}) {
            // Each row gets a tag such as "StoreFrm percent" and expects the single name at
            // nameIndex.
            const auto row = [&](const char *tag, const QString &typed, int nameIndex) {
                QTest::addRow("%s %s", qPrintable(form), tag) << form << typed << kNames.at(nameIndex);
            };
            // Each typed character occurs in exactly one name, so a literal match leaves one row,
            // and "ปกติ" never matches.
            row("percent", u"%"_s, 0);
            row("underscore", u"_"_s, 1);
            row("backslash", u"\\"_s, 2);
            row("quote", u"'"_s, 3);
            row("escape character", u"!"_s, 4);
        }
    }
    // Builds and shows the form, checks the full list, types the text, clicks search, then
    // compares what the grid lists.
    void typedTextIsMatchedLiterally() {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // Collects every message the form shows, so an error raised by the search fails the test
        // instead of blocking it.
        ui::MessageRecorder rec;
        const SearchForm f = make(form);
        f.form->show();
        // The unfiltered grid lists all six names first, so the single row afterwards is the
        // search's doing.
        QCOMPARE(names(f.grid, f.nameColumn).size(), kNames.size());
        f.box->setText(typed);
        QTest::mouseClick(f.button, Qt::LeftButton);
        QVERIFY2(rec.errors().isEmpty(), qPrintable(rec.errors().join(u'\n')));
        // A wildcard or an unescaped special character would let extra rows through, and a broken
        // query would leave none.
        QCOMPARE(names(f.grid, f.nameColumn), QStringList{found});
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
