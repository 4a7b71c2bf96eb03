/*
 * Builds the SQL that lists divisions, members and slips for printing from apr_horizontal. Each
 * query wraps a filtered, ordered select in a derived table named tmp, joins one users row per
 * citizen number, and adds its own outer filter. The shared continuation ends inside an open quote
 * after pay_year, so the next piece appended must always be the year value and its closing quote.
 */
#include "salary/PrintSql.h"

#include "salary/SalarySql.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
const QString kCrlf = u"\r\n"_s;

// The account is joined for its columns only: one account row per citizen number, so a number that
// has two accounts still gives each published row once (and prints each slip once).
const QString kJoinUsers =
    u"LEFT JOIN users u ON u.user_cid=tmp.cid  AND u.user_id=(SELECT MIN(x.user_id) FROM users x WHERE "
    u"x.user_cid=tmp.cid)  "_s;

QString continuation() {
    // Selects every column plus a built full name and month name. The text stops after "pay_year =
    // '", leaving the quote open for the year.
    return u"select *,CONCAT(pname,fname,' ',lname) fullname ,"_s + kCrlf + monthNameExpression({}, true) +
           u" month_name"_s + kCrlf + u"from apr_horizontal"_s + kCrlf + u"WHERE pay_year = '"_s;
}

// The part after the head that Process builds: period, division, order, the account join and the
// search.
void processPart(db::SqlText &s, const SlipFilter &f, const QString &searchEnd) {
    // The year and month go in with val, between quotes the literals open and close. The
    // department is added only when one is chosen.
    s.val(f.year).lit(u"' "_s + kCrlf).lit(u"AND pay_month_name = '"_s).val(f.month).lit(u"'     "_s);
    if (!f.department.isEmpty()) s.lit(u"AND department="_s).str(f.department).lit(u" "_s + kCrlf);
    s.lit(u"ORDER BY pay_year DESC,pay_month DESC) tmp  "_s).lit(kJoinUsers);
    // Searches the full name and the citizen number with the same pattern. searchEnd closes the
    // parenthesis and sets the spacing the caller needs after it.
    if (!f.search.isEmpty())
        s.lit(u"WHERE (tmp.fullname like "_s)
            .like(f.search)
            .lit(u"  OR tmp.cid like "_s)
            .like(f.search)
            .lit(searchEnd);
}
}  // namespace

db::SqlText divisionsSql(const db::Connection &c, const QString &year, const QString &month) {
    db::SqlText s(c);
    // Grouped by department, so each department of the period comes back once.
    s.lit(u"SELECT ministry,department   FROM apr_horizontal     WHERE pay_year= "_s)
        .str(year)
        .lit(u"  "_s)
        .lit(u" AND pay_month_name="_s)
        .str(month)
        .lit(u"  "_s)
        .lit(u" GROUP BY department "_s);
    return s;
}

QString memberListHead() {
    return u"    SELECT * FROM ("_s + continuation();
}

QString slipHead() {
    // Adds the slip's printed lines b2 to b4, and generic labels for the 60 and 62 deduction items
    // when their names are empty.
    return u"    SELECT tmp.* ,       CONCAT('ประจำเดือน ', tmp.month_name, ' ปีพ.ศ. ' ,tmp.pay_year ,' "
           u"ของ',tmp.pname,tmp.fname,' ',tmp.lname) AS b2,      CONCAT('หน่วยงาน ', tmp.ministry,' "
           u"',tmp.department) AS b3,           CONCAT('โอนเงินเข้า ', tmp.bank_hname,' ',tmp.bank_sname, ' "
           u"เลขที่บัญชี ' ,tmp.bank_sn) AS b4,         IF(tmp.mn_60 <> '',tmp.mn_60,'รายการหักเงิน..') as "
           u"lb_mn_60,       IF(tmp.mn_62 <> '',tmp.mn_62,'รายการหักเงิน..') as lb_mn_62 FROM ("_s +
           continuation();
}

db::SqlText memberListSql(const db::Connection &c, const SlipFilter &f) {
    db::SqlText s(c);
    s.lit(memberListHead());
    processPart(s, f, u") "_s);
    // One row per citizen number, ordered by first name.
    s.lit(u"GROUP BY tmp.cid"_s + kCrlf + u"ORDER BY tmp.fname"_s);
    return s;
}

db::SqlText slipSql(const db::Connection &c, const SlipFilter &f) {
    db::SqlText s(c);
    s.lit(slipHead());
    processPart(s, f, u")   "_s);
    return s;
}

// Selects one person's rows under a head the caller passes. Unlike processPart, the month here is
// optional while the department is always applied; with no month, every month of the year comes
// back.
db::SqlText memberSql(const db::Connection &c, const QString &head, const SlipFilter &f, const QString &cid) {
    db::SqlText s(c);
    s.lit(head).val(f.year).lit(u"'"_s + kCrlf);
    if (!f.month.isEmpty()) s.lit(u"AND pay_month_name = '"_s).val(f.month).lit(u"'     "_s);
    s.lit(u"AND department="_s)
        .str(f.department)
        .lit(u" "_s + kCrlf)
        .lit(u"ORDER BY pay_year DESC,pay_month DESC) tmp  "_s)
        .lit(kJoinUsers)
        .lit(u"WHERE tmp.cid= "_s)
        .str(cid)
        .lit(u"  "_s);
    return s;
}

}  // namespace salary
