/*
 * Builds the SQL texts for slip_data and apr_horizontal from one column list, columns(), which
 * also decides which mn_ columns are amounts. The normalisation turns the amount columns from
 * satang into decimals and moves rows from "N" to "Y". Publication copies "Y" rows into
 * apr_horizontal with the current signature, and the mark statement moves them to "A" under the
 * same waitingRows condition, so both touch the same rows. publish() hands off to publishPending
 * with unsigned rows allowed.
 */
#include "salary/core/SalarySql.h"

#include "salary/core/MonthName.h"
#include "salary/core/Publication.h"

using namespace Qt::StringLiterals;

namespace salary {
namespace {
// The money columns that hold text; every other mn_ column is an amount.
bool isTextMoney(int n) {
    // Text columns: 34, 36, 38 and 40, the eight even numbers 60 to 74, and 79, which is 13 of the
    // 66 mn_ columns, leaving the 53 amounts.
    return n == 34 || n == 36 || n == 38 || n == 40 || (n >= 60 && n <= 74 && n % 2 == 0) || n == 79;
}
}  // namespace

const QStringList &columns() {
    // Built once, on the first call; C++ initialises a function static only once, even across
    // threads.
    static const QStringList list = [] {
        QStringList c{u"pay_year"_s,   u"pay_month"_s,  u"cid"_s,        u"pname"_s,      u"fname"_s,
                      u"lname"_s,      u"ministry"_s,   u"department"_s, u"bank_hcode"_s, u"bank_hname"_s,
                      u"bank_scode"_s, u"bank_sname"_s, u"bank_sn"_s};
        // The 13 named columns take indexes 0 to 12, so mn_14 lands at index 13 and mn_79 at 78,
        // matching workbook ColumnN at index N - 1.
        for (int n = 14; n <= 79; ++n) c << u"mn_%1"_s.arg(n);
        return c;
    }();
    return list;
}

bool isAmount(const QString &column) {
    if (!column.startsWith(u"mn_"_s)) return false;
    bool ok = false;
    const int n = column.mid(3).toInt(&ok);
    // Without the range check, a name such as mn_5 or mn_80 would count as an amount.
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
    // The stored terms are separated by CR LF; without line breaks they are removed so the
    // expression stays on one line.
    QString text = QString::fromUtf16(kMonthNameTerms);
    if (!lineBreaks) text.remove(u"\r\n"_s);
    text += u" "_s + alias;
    if (lineBreaks) text += u"\r\n"_s;
    return text;
}

bool normalisedAmount(const QString &column) {
    return column.startsWith(u"mn_"_s) && isAmount(column);
}

// For %1 = -5 this gives ROUND(IF(LENGTH(-5)>0,-5/100,0),2), which is -0.05; for an empty value
// LENGTH is 0, giving 0.
QString normalisedAmountExpression(const QString &satang) {
    // Whole satang, signed: divided rather than cut at the last two characters, which turned -5
    // into ".-5" and read 5 as nothing. An empty value is zero.
    return u"ROUND(IF(LENGTH(%1)>0,%1/100,0),2)"_s.arg(satang);
}

QString normalisationStatement() {
    QStringList sets;
    // Amount columns get the normalised value; text mn_ columns are set to themselves; the 13
    // named columns are not set at all.
    for (const QString &c : columns()) {
        if (normalisedAmount(c))
            sets << c + u"="_s + normalisedAmountExpression(c);
        else if (c.startsWith(u"mn_"_s))
            sets << u"%1=%1"_s.arg(c);
    }
    sets << u"chk_score='Y'"_s;
    return u"UPDATE slip_data SET "_s + sets.join(u","_s) + u" WHERE chk_score='N'"_s;
}

namespace {
const QString kCrLf = u"\r\n"_s;

// Column names in lines of `perLine`, each line ending in a comma and CR LF.
QString inLines(const QStringList &names, int perLine, const QString &indent = {}) {
    QString text;
    // Five names with perLine 5 make one line "a,b,c,d,e," plus CR LF; the trailing comma lets the
    // next part of the list follow.
    for (qsizetype i = 0; i < names.size(); i += perLine)
        text += indent + names.mid(i, perLine).join(u","_s) + u","_s + kCrLf;
    return text;
}
}  // namespace

QString periodListStatement() {
    QString months = monthNameExpression(u"month_name"_s, true);
    months.replace(0, 2, u"if"_s);
    return u"SELECT pay_year, pay_month,chk_score ,"_s + kCrLf + months + u"FROM slip_data"_s + kCrLf +
           u"GROUP BY pay_year, pay_month ,chk_score"_s + kCrLf + u"ORDER BY pay_year DESC, pay_month DESC"_s;
}

QString periodRowsStatement() {
    return u"SELECT * FROM slip_data WHERE pay_year = :pay_year AND pay_month = :pay_month"_s;
}

namespace {
// The condition on the rows waiting: every one, or those of `keys` alone, found by the key.
QString waitingRows(const QList<qlonglong> &keys) {
    // No keys means every row in "Y" is taken, across all periods.
    if (keys.isEmpty()) return u"WHERE chk_score='Y'"_s;
    QStringList numbers;
    numbers.reserve(keys.size());
    for (const qlonglong key : keys) numbers << QString::number(key);
    return u"WHERE chk_score='Y' AND slip_id IN ("_s + numbers.join(u',') + u')';
}
}  // namespace

QString publicationStatement(const QList<qlonglong> &keys) {
    const QStringList &all = columns();
    // Everything from index 13 on: the 66 mn_ columns, mn_14 to mn_79.
    const QStringList money = all.mid(13);
    QStringList selected;
    // Amounts are rounded to two places under their own name; text money passes as it stands.
    for (const QString &c : money) selected << (isAmount(c) ? u"ROUND(%1,2) %1"_s.arg(c) : c);
    // All three subqueries read the same row, the highest id in use; with none in use each gives
    // NULL and the rows are published unsigned.
    const QString signature = u"FROM h_slip_sign WHERE use_status='Y' ORDER BY id DESC LIMIT 1 )"_s;
    QString text =
        u"INSERT INTO apr_horizontal(pay_month_name,pay_year,pay_month,cid,pname,fname,lname,ministry,department,"_s +
        kCrLf;
    text += inLines(all.mid(8, 5), 5, u"    "_s);
    text += inLines(money, 11, u"    "_s);
    text += u"    h_name,h_position,h_signature)"_s + kCrLf;
    text += u"("_s + kCrLf;
    text += u"SELECT "_s + monthNameExpression(u"pay_month_name,"_s, true);
    text +=
        u"pay_year,pay_month,cid,pname,fname,lname,ministry,department,bank_hcode,bank_hname,bank_scode,"
        "bank_sname,bank_sn,"_s +
        kCrLf;
    text += inLines(selected, 6);
    text += u"(SELECT full_name "_s + signature + u" A,"_s + kCrLf;
    text += u"(SELECT position_name "_s + signature + u" B ,"_s + kCrLf;
    text += u"(SELECT sign_img "_s + signature + u" C"_s + kCrLf;
    // With keys, the primary key is forced, so the copy reads only the rows that publishPending
    // locked by key.
    text += (keys.isEmpty() ? u"FROM slip_data "_s : u"FROM slip_data FORCE INDEX (PRIMARY) "_s) + kCrLf +
            waitingRows(keys) + kCrLf + u");"_s;
    return text;
}

QString markPublishedStatement(const QList<qlonglong> &keys) {
    return (keys.isEmpty() ? u"UPDATE slip_data SET chk_score='A' "_s
                           : u"UPDATE slip_data FORCE INDEX (PRIMARY) SET chk_score='A' "_s) +
           kCrLf + waitingRows(keys);
}

QString currentSignatureStatement() {
    return u"SELECT * FROM h_slip_sign WHERE use_status='Y' ORDER BY id DESC LIMIT 1"_s;
}

quint64 publish(db::Connection &connection, const std::function<void()> &beforeCommit) {
    // A NoSignature result cannot occur here; a TooWide refusal comes back as 0 rows.
    return publishPending(connection, Unsigned::Allow, {}, beforeCommit).rows;
}

}  // namespace salary
