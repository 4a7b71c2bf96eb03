#pragma once
// The passwords of the members' slip files: a pattern over the slip's own fields, the Thai sentence
// that tells members the rule (never their password), and the deployment's settings checked before
// anything is printed.
//
// Pattern syntax: plain text is taken as it is; {field} is the field's digits, {field:-N} its last N
// digits, {field:N} its first N. Fields: cid (citizen number), bank_sn (bank account number).
// Examples: {cid:-6}, SAL-{bank_sn:-4}.
#include <QString>
#include <QVector>

#include "platform/core/Settings.h"
#include "platform/report/core/Report.h"

namespace salary {

// The shortest password a slip file may get, and the least of it that must come from the member's
// own fields (a fixed prefix alone protects no one from a colleague).
constexpr int kMinSlipPasswordLength = 6;
constexpr int kMinMemberCharacters = 4;

class SlipPasswordPolicy {
public:
    // Throws std::runtime_error (Thai) for an empty pattern, an unknown field, a brace left open or
    // a pattern that cannot give a password of the minimum length.
    explicit SlipPasswordPolicy(const QString &pattern);

    // "รหัสผ่านคือเลขบัตรประชาชน 6 หลักท้าย": the rule, for the member.
    QString rule() const;
    // The password of row `row`; empty, with `why` set (Thai, without any password), when that row's
    // fields are too short for the pattern.
    QString passwordFor(const report::DataSource &data, int row, QString *why) const;

private:
    struct Piece {
        QString text;   // plain text; empty for a field
        QString field;  // the field's name; empty for plain text
        int count = 0;  // digits taken: > 0 from the start, < 0 from the end, 0 all of them
    };
    QVector<Piece> pieces_;
};

// Empty when the deployment's slip protection may be used (or is off), else why not, in Thai: a bad
// pattern, or a section whose intent is unclear (a pattern without Enabled; Enabled or Combined
// other than on or off).
QString slipProtectionProblem(const settings::Deployment &d);

// The protection slip saves use under the deployment: nothing locked when it is off; a member's file
// that cannot be written is said by the member's name either way. The whole file
// is locked with `officePassword` when Combined=on (salary/core/OfficeSecrets.h). Throws
// report::ReportError with slipProtectionProblem's message when the settings are wrong, or when the
// office password is missing or too short.
report::Report::Protection slipProtection(const settings::Deployment &d, const QString &officePassword);

}  // namespace salary
