// What each menu set's role lets a person do at the server, against the table of who may do what:
// the roles the server enables are the tabs the ribbon shows, each tab's work runs, and what
// belongs to no tab of the set (salaries, slip accounts, passwords, another role) is refused with
// the program's Thai message.
#include <QtTest>

#include "platform/db/Query.h"
#include "registry/core/Login.h"
#include "registry/core/Rights.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRefused = u"สิทธิ์การใช้งานของท่านไม่อนุญาต"_s;

// Statements of a tab's forms: a read and a write of what only that tab changes. The writes touch
// no row, but the server checks the right all the same.
const QHash<QString, QStringList> &tabStatements() {
    static const QHash<QString, QStringList> statements{
        {u"product_menu"_s,
         {u"SELECT * FROM store_total_all LIMIT 1"_s, u"DELETE FROM opitems_order WHERE id = 0"_s,
          u"UPDATE opitems SET org_sub_id = org_sub_id WHERE id = 0"_s}},
        {u"salary_menu"_s,
         {u"SELECT * FROM slip_data LIMIT 1"_s, u"UPDATE slip_data SET cid = cid WHERE slip_id = 0"_s,
          u"SELECT * FROM apr_horizontal LIMIT 1"_s, u"SELECT * FROM users LIMIT 1"_s,
          u"SELECT value FROM office_secrets"_s, u"SELECT df_password FROM df_pwd"_s}},
        {u"activity_menu"_s,
         {u"SELECT * FROM mn_activity_detail LIMIT 1"_s, u"DELETE FROM mn_activity_detail WHERE id = 0"_s}},
        {u"document_menu"_s,
         {u"SELECT * FROM doc_regist LIMIT 1"_s, u"DELETE FROM doc_regist WHERE doc_regist_id = 0"_s}},
        {u"manager_menu"_s,
         {u"SELECT * FROM mn_group_province LIMIT 1"_s,
          u"UPDATE mn_group_province SET m_office = m_office WHERE m_id = 0"_s}},
        {u"regist_menu"_s,
         {u"SELECT * FROM user_regist LIMIT 1"_s, u"SELECT password FROM user_regist LIMIT 1"_s,
          u"UPDATE organize_list SET org_full_name = org_full_name WHERE org_id = 0"_s}},
        {u"dxRibbon1Tab1"_s,
         {u"SELECT * FROM show_project_data LIMIT 1"_s, u"DELETE FROM regist_project WHERE proj_id = 0"_s}},
    };
    return statements;
}

}  // namespace

class TestRoles : public QObject {
    Q_OBJECT
    QString dbName;

private slots:
    void initTestCase() {
        dbName = testdb::create(u"roles"_s);
        for (const registry::MenuSet &set : registry::menuSets())
            testdb::person(u"rl_"_s + QString::number(set.logChkRows), set.role);
    }

    // The server's roles open exactly the tabs of the table, no more.
    void enabledRolesAreTheTabsOfTheSet_data() {
        QTest::addColumn<int>("rows");
        for (const registry::MenuSet &set : registry::menuSets())
            QTest::newRow(qPrintable(set.role)) << set.logChkRows;
    }
    void enabledRolesAreTheTabsOfTheSet() {
        QFETCH(int, rows);
        const registry::MenuSet &set = registry::menuSetFor(rows);
        db::Connection c;
        testdb::connectAs(c, dbName, {u"rl_"_s + QString::number(rows), u"Passw0rd1"_s});
        QCOMPARE(c.sessionRole(), set.role);
        QCOMPARE(registry::tabsOf(c.enabledRoles()), set.tabs);
        QStringList expected{set.role, u"varnel_login"_s};
        for (const registry::TabRight &r : registry::tabRights())
            if (set.tabs.contains(r.tab)) expected << r.role;
        QStringList enabled = c.enabledRoles();
        enabled.sort();
        expected.sort();
        QCOMPARE(enabled, expected);
    }

    // Every tab's statements, run by every menu set: allowed exactly when the set has the tab.
    void statements_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        for (const registry::MenuSet &set : registry::menuSets()) {
            for (const registry::TabRight &r : registry::tabRights())
                for (const QString &sql : tabStatements().value(r.tab))
                    QTest::addRow("%s: %s", qPrintable(set.role), qPrintable(sql))
                        << set.logChkRows << sql << set.tabs.contains(r.tab);
            // What every set needs at its login and start.
            for (const QString &sql : {u"SELECT MAX(version) FROM schema_version"_s,
                                       u"SELECT user_cid, user_fullname, user_chk, org_sub_id, mm_id FROM "
                                       u"user_regist LIMIT 1"_s,
                                       u"SELECT COUNT(*) FROM log_chk"_s})
                QTest::addRow("%s: %s", qPrintable(set.role), qPrintable(sql))
                    << set.logChkRows << sql << true;
            // No one raises their own rights.
            for (const QString &sql : {u"SET ROLE varnel_salary"_s, u"GRANT varnel_salary TO CURRENT_USER"_s,
                                       u"GRANT SELECT ON slip_data TO CURRENT_USER"_s})
                QTest::addRow("%s: %s", qPrintable(set.role), qPrintable(sql))
                    << set.logChkRows << sql << false;
        }
    }
    void statements() {
        QFETCH(int, rows);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        db::Connection c;
        testdb::connectAs(c, dbName, {u"rl_"_s + QString::number(rows), u"Passw0rd1"_s});
        try {
            c.execute(sql);
            QVERIFY2(allowed, "the server allowed it");
        } catch (const db::DbError &e) {
            QVERIFY2(!allowed, qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(kRefused), qPrintable(e.message()));
        }
    }

    // The tabs the login hands to the ribbon are the server's, whatever log_chk says meanwhile.
    void loginTabsComeFromTheServer() {
        testdb::run(
            dbName,
            u"INSERT INTO user_regist (user_cid, user_fullname, user_chk, user_status, username) VALUES "
            u"('1000000000003', 'ผู้ใช้', 'user', 'Y', 'rl_3');"
            u"INSERT INTO log_chk (type, log_menu) VALUES ('user', 'extra'), ('user', 'extra');"_s);
        db::Connection c;
        testdb::connectAs(c, dbName, {u"rl_3"_s, u"Passw0rd1"_s});
        const registry::LoginOutcome out = registry::checkLogin(c);
        QCOMPARE(out.result, registry::LoginResult::Accepted);
        QCOMPARE(out.tabs, QStringList{u"document_menu"_s});
    }
};

QTEST_MAIN(TestRoles)
#include "tst_roles.moc"
