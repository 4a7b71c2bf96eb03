#include "salary/core/PrintSql.h"

#include "salary/core/MonthName.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {
// The account is joined for its columns only: one account row per citizen number, so a number that
// has two accounts still gives each published row once (and prints each slip once).
constexpr char16_t kJoinUsers[] =
    u"LEFT JOIN users u ON u.user_cid=tmp.cid  AND u.user_id=(SELECT MIN(x.user_id) FROM users x WHERE "
    u"x.user_cid=tmp.cid)  ";

// What both heads continue with, up to the year's value.
void continuation(db::SqlText &s) {
    s.lit(u"select *,CONCAT(pname,fname,' ',lname) fullname ,\r\n")
        .lit(kMonthNameTerms)
        .lit(u" \r\n month_name\r\nfrom apr_horizontal\r\nWHERE pay_year = ");
}

// The part after the head that Process builds: period, division, order, the account join and the
// search.
void processPart(db::SqlText &s, const SlipFilter &f, bool slip) {
    s.str(f.year).lit(u" \r\n").lit(u"AND pay_month_name = ").str(f.month).lit(u"     ");
    if (!f.department.isEmpty()) s.lit(u"AND department=").str(f.department).lit(u" \r\n");
    s.lit(u"ORDER BY pay_year DESC,pay_month DESC) tmp  ").lit(kJoinUsers);
    if (!f.search.isEmpty())
        s.lit(u"WHERE (tmp.fullname like ")
            .like(f.search)
            .lit(u"  OR tmp.cid like ")
            .like(f.search)
            .lit(slip, u")   ", u") ");
}
}  // namespace

db::SqlText divisionsSql(const db::Connection &c, const QString &year, const QString &month) {
    db::SqlText s(c);
    s.lit(u"SELECT ministry,department   FROM apr_horizontal     WHERE pay_year= ")
        .str(year)
        .lit(u"  ")
        .lit(u" AND pay_month_name=")
        .str(month)
        .lit(u"  ")
        .lit(u" GROUP BY department ");
    return s;
}

db::SqlText memberListHead(const db::Connection &c) {
    db::SqlText s(c);
    s.lit(u"    SELECT * FROM (");
    continuation(s);
    return s;
}

db::SqlText slipHead(const db::Connection &c) {
    db::SqlText s(c);
    s.lit(
        u"    SELECT tmp.* ,       CONCAT('ประจำเดือน ', tmp.month_name, ' ปีพ.ศ. ' ,tmp.pay_year ,' "
        u"ของ',tmp.pname,tmp.fname,' ',tmp.lname) AS b2,      CONCAT('หน่วยงาน ', tmp.ministry,' "
        u"',tmp.department) AS b3,           CONCAT('โอนเงินเข้า ', tmp.bank_hname,' ',tmp.bank_sname, ' "
        u"เลขที่บัญชี ' ,tmp.bank_sn) AS b4,         IF(tmp.mn_60 <> '',tmp.mn_60,'รายการหักเงิน..') as "
        u"lb_mn_60,       IF(tmp.mn_62 <> '',tmp.mn_62,'รายการหักเงิน..') as lb_mn_62 FROM (");
    continuation(s);
    return s;
}

db::SqlText memberListSql(const db::Connection &c, const SlipFilter &f) {
    db::SqlText s = memberListHead(c);
    processPart(s, f, false);
    s.lit(u"GROUP BY tmp.cid\r\nORDER BY tmp.fname");
    return s;
}

db::SqlText slipSql(const db::Connection &c, const SlipFilter &f) {
    db::SqlText s = slipHead(c);
    processPart(s, f, true);
    return s;
}

db::SqlText memberSql(const db::Connection &c, const db::SqlText &head, const SlipFilter &f,
                      const QString &cid) {
    db::SqlText s(c);
    s.append(head).str(f.year).lit(u"\r\n");
    if (!f.month.isEmpty()) s.lit(u"AND pay_month_name = ").str(f.month).lit(u"     ");
    s.lit(u"AND department=")
        .str(f.department)
        .lit(u" \r\n")
        .lit(u"ORDER BY pay_year DESC,pay_month DESC) tmp  ")
        .lit(kJoinUsers)
        .lit(u"WHERE tmp.cid= ")
        .str(cid)
        .lit(u"  ");
    return s;
}

}  // namespace salary
