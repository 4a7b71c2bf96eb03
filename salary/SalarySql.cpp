/*
 * Describes the salary columns and builds two SQL pieces from them. columns() lists 13 identity
 * and bank columns followed by mn_14 to mn_79. isAmount marks which mn_ columns hold amounts, and
 * amountColumns keeps those in columns() order. monthNameExpression writes nested IF terms for
 * pay_month, and normalisationStatement rewrites the amounts of unconverted slip_data rows.
 */
#include "salary/SalarySql.h"

using namespace Qt::StringLiterals;

namespace salary {
namespace {
// The money columns that hold text; every other mn_ column is an amount.
bool isTextMoney(int n) {
    // Traced: 60, 62 and 74 are text, while 61, 75 and 78 are amounts.
    return n == 34 || n == 36 || n == 38 || n == 40 || (n >= 60 && n <= 74 && n % 2 == 0) || n == 79;
}
}  // namespace

const QStringList &columns() {
    // Each static list is built once, on the first call, and shared by reference afterwards.
    static const QStringList list = [] {
        QStringList c{u"pay_year"_s,   u"pay_month"_s,  u"cid"_s,        u"pname"_s,      u"fname"_s,
                      u"lname"_s,      u"ministry"_s,   u"department"_s, u"bank_hcode"_s, u"bank_hname"_s,
                      u"bank_scode"_s, u"bank_sname"_s, u"bank_sn"_s};
        for (int n = 14; n <= 79; ++n) c << u"mn_%1"_s.arg(n);
        return c;
    }();
    return list;
}

bool isAmount(const QString &column) {
    if (!column.startsWith(u"mn_"_s)) return false;
    bool ok = false;
    // mid(3) drops "mn_". Both mn_abc (toInt fails) and mn_80 (above 79) give false.
    const int n = column.mid(3).toInt(&ok);
    return ok && n >= 14 && n <= 79 && !isTextMoney(n);
}

const QStringList &amountColumns() {
    static const QStringList list = [] {
        QStringList a;
        for (const QString &c : columns())
            if (isAmount(c)) a << c;
        return a;
    }();
    return list;
}

const QStringList &monthNames() {
    static const QStringList names{u"มกราคม"_s,  u"กุมภาพันธ์"_s, u"มีนาคม"_s,   u"เมษายน"_s,
                                   u"พฤษภาคม"_s, u"มิถุนายน"_s,  u"กรกฎาคม"_s, u"สิงหาคม"_s,
                                   u"กันยายน"_s,  u"ตุลาคม"_s,   u"พศจิกายน"_s, u"ธันวาคม"_s};
    return names;
}

QString monthNameExpression(const QString &alias, bool lineBreaks) {
    QString text;
    const QStringList &names = monthNames();
    for (int m = 1; m <= 12; ++m) {
        // Months are padded to two digits, so m=3 yields "IF(pay_month = 03," followed by the
        // third name.
        text += u"IF(pay_month = %1,'%2',"_s.arg(m, 2, 10, QLatin1Char('0')).arg(names.at(m - 1));
        if (m == 12) {
            // chop(1) removes the trailing comma. One parenthesis after 'error' plus eleven more
            // closes all twelve IF terms before the alias.
            text.chop(1);
            text += u",'error')"_s + QString(11, QLatin1Char(')')) + u" "_s + alias;
        }
        if (lineBreaks) text += u"\r\n"_s;
    }
    return text;
}

QString normalisationStatement() {
    QStringList sets;
    for (const QString &c : columns()) {
        if (c.startsWith(u"mn_"_s) && isAmount(c))
            sets << u"%1=ROUND(if(LENGTH(%1)>1,concat(LEFT(%1,LENGTH(%1)-2),'.',RIGHT(%1,2)),'0.00'),2)"_s
                        .arg(c);
        else if (c.startsWith(u"mn_"_s))
            sets << u"%1=%1"_s.arg(c);
    }
    sets << u"chk_score='Y'"_s;
    // chk_score is set to 'Y' in the same statement, so a second run skips rows that are already
    // converted.
    return u"UPDATE slip_data SET "_s + sets.join(u","_s) + u" WHERE chk_score='N'"_s;
}

}  // namespace salary
