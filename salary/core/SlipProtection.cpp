/*
 * Turns a deployment's slip-protection settings into passwords for each member's slip file. The
 * SlipPasswordPolicy constructor parses the pattern once into pieces of plain text and field
 * references, and refuses anything it cannot use with a Thai std::runtime_error. rule() and
 * passwordFor() then walk those same pieces: one describes the rule, the other builds a row's
 * password from the report's data. slipProtectionProblem reuses those throws and catches them to
 * return a message. slipProtection builds the Report::Protection, whose per-file callback carries
 * its own copy of the policy.
 */
#include "salary/core/SlipProtection.h"

#include <stdexcept>

#include "platform/report/core/ReportError.h"

using namespace Qt::StringLiterals;

namespace salary {

namespace {

// name is matched both against the pattern and against the data source's field names; thai is used
// in every message and in the rule sentence.
struct Field {
    QStringView name;
    QStringView thai;
    int digits;  // how many a whole value has as a rule, for judging a pattern before any slip
};
// The slip's fields a password may be made of: numbers the member has on their own card and
// passbook. Another field is one line here.
constexpr Field kFields[] = {{u"cid", u"เลขบัตรประชาชน", 13}, {u"bank_sn", u"เลขที่บัญชีธนาคาร", 10}};

// Returns a pointer into kFields, or null for an unlisted name, compared exactly. rule() and
// passwordFor() dereference it unchecked because pieces_ only ever holds names that passed this
// lookup in the constructor.
const Field *field(const QString &name) {
    for (const Field &f : kFields)
        if (f.name == name) return &f;
    return nullptr;
}

// Each field name followed by its Thai label in parentheses, joined with commas, for the
// unknown-field message.
QString fieldList() {
    QStringList l;
    for (const Field &f : kFields) l << u"%1 (%2)"_s.arg(f.name, f.thai);
    return l.join(u", "_s);
}

// Said before every problem with the settings, so the administrator knows where to look; the
// pattern itself is not repeated (plain text in it is part of every password).
[[noreturn]] void refuse(const QString &why) {
    throw std::runtime_error(
        u"ตั้งค่ารหัสผ่านไฟล์สลิปไม่ถูกต้อง (ไฟล์ตั้งค่าการติดตั้ง ส่วน [slip-protection]): %1"_s.arg(why).toStdString());
}

// The member by name: the citizen number could be the very digits of the password.
QString memberName(const report::DataSource &data, int row) {
    QString name;
    const int full = data.fieldIndex(u"fullname"_s);
    if (full >= 0) name = data.text(row, full).trimmed();
    if (name.isEmpty()) {
        const auto text = [&](const QString &f) {
            const int c = data.fieldIndex(f);
            return c < 0 ? QString() : data.text(row, c);
        };
        name = (text(u"pname"_s) + text(u"fname"_s) + u' ' + text(u"lname"_s)).trimmed();
    }
    return name.isEmpty() ? u"แถวที่ %1"_s.arg(row + 1) : name;
}

// Keeps only ASCII digits, so "1-2345-67890-12-3" gives its 13 digits; any other character, Thai
// digits included, is dropped rather than converted.
QString digitsOf(const QString &text) {
    QString d;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') d += c;
    return d;
}

}  // namespace

// Text outside braces gathers in `text`, and flush turns it into a plain piece. Each {…} becomes a
// field piece. length counts the whole password as parsed, while member counts only the characters
// taken from fields.
SlipPasswordPolicy::SlipPasswordPolicy(const QString &pattern) {
    if (pattern.trimmed().isEmpty()) refuse(u"ยังไม่ได้กำหนดรูปแบบรหัสผ่าน (Pattern) เช่น {cid:-6}"_s);
    int length = 0, member = 0;
    QString text;
    const auto flush = [&] {
        if (text.isEmpty()) return;
        pieces_.append({text, {}, 0});
        length += int(text.size());
        text.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // The brace branch jumps i past its matching '}', so a '}' met here has no '{' before it.
        if (c == u'}') refuse(u"มีวงเล็บ } ที่ไม่มีวงเล็บ { เปิด"_s);
        if (c != u'{') {
            text += c;
            continue;
        }
        // close is the first '}' after this '{'. A '{' inside the span means this brace was never
        // closed, as in "{cid{bank_sn}".
        const qsizetype close = pattern.indexOf(u'}', i + 1);
        const QString inner = close < 0 ? QString() : pattern.mid(i + 1, close - i - 1);
        if (close < 0 || inner.contains(u'{')) refuse(u"วงเล็บ { ไม่ได้ปิดด้วย }"_s);
        const qsizetype colon = inner.indexOf(u':');
        const QString name = (colon < 0 ? inner : inner.left(colon)).trimmed();
        const Field *f = field(name);
        if (!f) refuse(u"ไม่รู้จักข้อมูล \"%1\" ใช้ได้เฉพาะ %2"_s.arg(name, fieldList()));
        int count = 0;
        if (colon >= 0) {
            bool number = false;
            count = inner.mid(colon + 1).trimmed().toInt(&number);
            // With cid's 13 digits, {cid:-13} and {cid:1} pass, while {cid:14} and {cid:0} are
            // refused; the whole field is written without a colon.
            if (!number || count == 0 || qAbs(count) > f->digits)
                refuse(u"จำนวนหลักของ {%1:...} ต้องเป็น 1 ถึง %2 (หลักแรก) หรือ -1 ถึง -%2 (หลักท้าย)"_s.arg(
                    name, QString::number(f->digits)));
        }
        // Plain text gathered so far is flushed first so it keeps its place before the field.
        flush();
        pieces_.append({{}, name, count});
        // A whole-field piece is counted at the field's usual length here; a real row may have
        // fewer digits, which passwordFor checks again.
        const int taken = count == 0 ? f->digits : qAbs(count);
        length += taken;
        member += taken;
        i = close;
    }
    flush();
    // "SAL-{bank_sn:-4}" gives member 4 and length 8 and is accepted. "{cid:-3}" fails the member
    // check, and "{cid:-5}" passes it but fails on length 5.
    if (member < kMinMemberCharacters)
        refuse(u"รหัสผ่านต้องมาจากข้อมูลของสมาชิกเองอย่างน้อย %1 หลัก (เช่น {cid:-6})"_s.arg(kMinMemberCharacters));
    if (length < kMinSlipPasswordLength) refuse(u"รหัสผ่านสั้นกว่า %1 ตัวอักษร"_s.arg(kMinSlipPasswordLength));
}

// Builds the sentence from pieces_ alone, never from member data; plain text is quoted, and fields
// are described by their Thai label and count.
QString SlipPasswordPolicy::rule() const {
    QStringList parts;
    for (const Piece &p : pieces_) {
        if (p.field.isEmpty()) {
            parts << u"\"%1\""_s.arg(p.text);
            continue;
        }
        const QString thai = field(p.field)->thai.toString();
        parts << (p.count == 0  ? u"%1ทั้งหมด"_s.arg(thai)
                  : p.count > 0 ? u"%1 %2 หลักแรก"_s.arg(thai).arg(p.count)
                                : u"%1 %2 หลักท้าย"_s.arg(thai).arg(-p.count));
    }
    // Thai joins a word to a name without a space and puts one before the quoted text.
    QString said = u"รหัสผ่านคือ"_s;
    // parts holds exactly one entry per piece, in order, so the same index tells whether an entry
    // is plain text.
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) said += u" ตามด้วย"_s;
        if (pieces_.at(i).field.isEmpty()) said += u' ';
        said += parts.at(i);
    }
    return said;
}

QString SlipPasswordPolicy::passwordFor(const report::DataSource &data, int row, QString *why) const {
    QString password;
    int member = 0;
    for (const Piece &p : pieces_) {
        if (p.field.isEmpty()) {
            password += p.text;
            continue;
        }
        const QString thai = field(p.field)->thai.toString();
        // When the data source lacks the field, column is -1 and digits stay empty, so the row is
        // refused rather than given a shorter password.
        const int column = data.fieldIndex(p.field);
        const QString digits = column < 0 ? QString() : digitsOf(data.text(row, column));
        const int wanted = qAbs(p.count);
        // wanted is 0 for a whole-field piece, so only an empty value refuses it; a value like
        // "12-34" then contributes "1234".
        if (digits.isEmpty() || digits.size() < wanted) {
            if (why)
                *why = digits.isEmpty() ? u"ไม่มี%1"_s.arg(thai) : u"%1มีไม่ถึง %2 หลัก"_s.arg(thai).arg(wanted);
            return {};
        }
        const QString taken = p.count == 0  ? digits
                              : p.count > 0 ? digits.left(wanted)
                                            : digits.right(wanted);
        password += taken;
        member += int(taken.size());
    }
    // Repeats the constructor's limits for the actual row: pattern {cid} passes parsing as 13
    // digits, but a row whose cid has 3 digits gives member 3 and is refused.
    if (member < kMinMemberCharacters || password.size() < kMinSlipPasswordLength) {
        if (why) *why = u"ข้อมูลที่ใช้ตั้งรหัสผ่านสั้นเกินไป"_s;
        return {};
    }
    return password;
}

// The policy built inside is thrown away; only its constructor's checks matter here.
QString slipProtectionProblem(const settings::Deployment &d) {
    try {
        // A switch read as off when it was meant on would write unlocked files without a word: only
        // on and off are taken, and a pattern says nothing until Enabled says which.
        const auto unclear = [](const QString &value) {
            // An empty value counts as not given, not as unclear; "ON" and "Off" are accepted in
            // any case.
            return !value.isEmpty() && value.compare(u"on"_s, Qt::CaseInsensitive) != 0 &&
                   value.compare(u"off"_s, Qt::CaseInsensitive) != 0;
        };
        const QString onOrOff = u"ต้องเป็น on (ใส่รหัสผ่าน) หรือ off (ไม่ใส่รหัสผ่าน)"_s;
        if (unclear(d.slipProtectionSwitch))
            refuse(u"ค่า Enabled=%1 ไม่ชัดเจน %2"_s.arg(d.slipProtectionSwitch, onOrOff));
        if (unclear(d.slipCombinedSwitch))
            refuse(u"ค่า Combined=%1 ไม่ชัดเจน %2"_s.arg(d.slipCombinedSwitch, onOrOff));
        // A pattern is refused only when Enabled is empty and protection is off.
        if (d.slipProtectionSwitch.isEmpty() && !d.slipProtection && !d.slipPasswordPattern.isEmpty())
            refuse(
                u"มีรูปแบบรหัสผ่าน (Pattern) แต่ไม่ได้ระบุว่าจะใส่รหัสผ่านหรือไม่ ระบุ Enabled=on "
                u"เพื่อใส่รหัสผ่าน หรือ Enabled=off เพื่อไม่ใส่"_s);
        if (d.slipProtection) SlipPasswordPolicy policy(d.slipPasswordPattern);
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

report::Report::Protection slipProtection(const settings::Deployment &d, const QString &officePassword) {
    const QString problem = slipProtectionProblem(d);
    // Rethrown as ReportError so the report code gets the same Thai message.
    if (!problem.isEmpty()) throw report::ReportError(problem);
    // Checked before anything is built, counting characters of the office password; with Combined
    // off, any office password is accepted.
    if (d.slipProtectCombined && officePassword.size() < kMinSlipPasswordLength)
        throw report::ReportError(
            u"เปิดการใส่รหัสผ่านไฟล์รวมของสำนักงานไว้ (Combined=on) แต่รหัสผ่านสำนักงาน "
            u"(slip_office_password ในตาราง office_secrets) ว่างหรือสั้นกว่า %1 ตัวอักษร"_s.arg(
                kMinSlipPasswordLength));
    report::Report::Protection p;
    p.owner = memberName;
    if (d.slipProtectCombined) p.whole = officePassword;
    if (!d.slipProtection) return p;
    const SlipPasswordPolicy policy(d.slipPasswordPattern);
    p.rule = policy.rule();
    // The lambda captures the policy by value, so it stays usable after this function returns.
    // Each row gets a FileLock, either with its password or with an empty password and a refusal
    // naming the member.
    p.part = [policy](const report::DataSource &data, int row) {
        report::Report::FileLock lock;
        QString why;
        lock.password = policy.passwordFor(data, row, &why);
        if (lock.password.isEmpty()) {
            lock.refusal =
                u"ไม่ได้บันทึกไฟล์สลิปของ %1: %2 จึงตั้งรหัสผ่านตามที่กำหนดไม่ได้"_s.arg(memberName(data, row), why);
        }
        return lock;
    };
    return p;
}

}  // namespace salary
