/*
 * Turns server and client error codes into Thai text. readRefusal picks, for codes a user can act
 * on, the column or value the English server text names, using quoted and deniedTable.
 * refusalMessage builds the message from the code, that ServerRefusal and the caller's field
 * caption. connectionFailureMessage covers codes met when opening a connection, and
 * editedElsewhereMessage is fixed text.
 */
#include "platform/db/ServerMessages.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

namespace {
// kDbAccessDenied reuses kNoRightOnDatabase from the header, so that code is defined in one place.
enum : unsigned int {
    kDupEntry = 1062,
    kBadNull = 1048,
    kNoDefault = 1364,
    kDataTooLong = 1406,
    kOutOfRange = 1264,
    kTruncatedWrongValue = 1292,
    kIncorrectValue = 1366,
    kRowIsReferenced = 1451,
    kNoReferencedRow = 1452,
    kLockWaitTimeout = 1205,
    kDeadlock = 1213,
    // What the account's role does not allow.
    kDbAccessDenied = kNoRightOnDatabase,
    kTableAccessDenied = 1142,
    kColumnAccessDenied = 1143,
    kNeedPrivilege = 1227,
    kNoAdminOption = 1698,
    kRoleNotGranted = 1959,
};

// The table a privilege refusal names: "... for table `db`.`name`" or "... in table 'name'".
QString deniedTable(const QString &text) {
    // Example: "... for table `shop`.`items`" matches shop`.` in the optional schema part and
    // captures items; "... in table 'items'" has no dot, so that part matches nothing and items is
    // captured.
    static const QRegularExpression re(u"table\\s+[`']?(?:[^`'.\\s]+[`']?\\.[`']?)?([^`'\\s]+)[`']?"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString quoted(const QString &text, const QString &before) {
    // The server quotes names and values with ' after a fixed word: "column 'x'", "entry 'v'".
    const QRegularExpression re(QRegularExpression::escape(before) + u"\\s*'((?:[^']|'')*)'"_s,
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}
}  // namespace

bool readRefusal(unsigned int code, const QString &serverText, ServerRefusal *refusal) {
    // r starts empty, so a code whose text names nothing still returns true with empty column and
    // value.
    ServerRefusal r;
    switch (code) {
        case kDupEntry:
            r.value = quoted(serverText, u"entry"_s);
            break;
        case kBadNull:
            r.column = quoted(serverText, u"Column"_s);
            break;
        case kNoDefault:
            r.column = quoted(serverText, u"Field"_s);
            break;
        case kDataTooLong:
        case kOutOfRange:
        case kTruncatedWrongValue:
        case kIncorrectValue:
            r.column = quoted(serverText, u"column"_s);
            break;
        case kTableAccessDenied:
        case kColumnAccessDenied:
            r.value = deniedTable(serverText);
            // A column refusal names both the table, kept in value, and the column.
            if (code == kColumnAccessDenied) r.column = quoted(serverText, u"column"_s);
            break;
        case kRowIsReferenced:
        case kNoReferencedRow:
        case kLockWaitTimeout:
        case kDeadlock:
        case kDbAccessDenied:
        case kNeedPrivilege:
        case kNoAdminOption:
        case kRoleNotGranted:
            break;
        default:
            return false;
    }
    // refusal may be null when the caller only asks whether the code is one of these; an unknown
    // code leaves it untouched.
    if (refusal) *refusal = r;
    return true;
}

QString refusalMessage(unsigned int code, const ServerRefusal &refusal, const QString &field) {
    // The caller's caption wins; the server's column name is used only when field is empty, and
    // both may be empty.
    const QString f = field.isEmpty() ? refusal.column : field;
    switch (code) {
        case kDupEntry:
            return u"ข้อมูล \"%1\" ซ้ำกับรายการที่มีอยู่แล้ว จึงบันทึกไม่ได้"_s.arg(refusal.value);
        case kBadNull:
        case kNoDefault:
            return u"กรุณากรอกช่อง \"%1\" ก่อนบันทึก"_s.arg(f);
        case kDataTooLong:
            return u"ข้อความในช่อง \"%1\" ยาวเกินกว่าที่เก็บได้ จึงบันทึกไม่ได้"_s.arg(f);
        case kOutOfRange:
            return u"ค่าในช่อง \"%1\" เกินช่วงที่เก็บได้ จึงบันทึกไม่ได้"_s.arg(f);
        case kTruncatedWrongValue:
        case kIncorrectValue:
            return u"ค่าในช่อง \"%1\" ไม่ถูกต้อง จึงบันทึกไม่ได้"_s.arg(f);
        case kRowIsReferenced:
            return u"รายการนี้ยังถูกใช้อยู่ในข้อมูลอื่น จึงลบหรือแก้ไขไม่ได้"_s;
        case kNoReferencedRow:
            return u"ค่าที่เลือกไม่มีอยู่ในข้อมูลหลักแล้ว จึงบันทึกไม่ได้"_s;
        case kLockWaitTimeout:
        case kDeadlock:
            return u"รายการนี้กำลังถูกใช้งานที่เครื่องอื่น กรุณาลองใหม่อีกครั้ง"_s;
        case kTableAccessDenied:
        case kColumnAccessDenied:
            // Without a table name, table and column refusals fall through to the general
            // permission text.
            if (!refusal.value.isEmpty())
                return u"สิทธิ์การใช้งานของท่านไม่อนุญาตให้ทำรายการนี้กับข้อมูล \"%1\" กรุณาติดต่อผู้ดูแลระบบ"_s.arg(
                    refusal.value);
            [[fallthrough]];
        case kDbAccessDenied:
        case kNeedPrivilege:
        case kNoAdminOption:
        case kRoleNotGranted:
            return u"สิทธิ์การใช้งานของท่านไม่อนุญาตให้ทำรายการนี้ กรุณาติดต่อผู้ดูแลระบบ"_s;
        default:
            return {};
    }
}

QString connectionFailureMessage(unsigned int code, const QString &clientText, const QString &server,
                                 const QString &port, const QString &database) {
    // Server codes and the client library's CR_ codes that connecting can return; kDatabaseDenied
    // again reuses kNoRightOnDatabase.
    enum : unsigned int {
        kTooManyConnections = 1040,
        kDatabaseDenied = kNoRightOnDatabase,  // also said of a database that does not exist
        kUnknownDatabase = 1049,
        kHostBlocked = 1129,
        kHostNotAllowed = 1130,
        kLocalSocket = 2002,  // CR_CONNECTION_ERROR
        kNoAnswer = 2003,     // CR_CONN_HOST_ERROR
        kUnknownHost = 2005,  // CR_UNKNOWN_HOST
        kGone = 2006,         // CR_SERVER_GONE_ERROR
        kHandshake = 2012,    // CR_SERVER_HANDSHAKE_ERR
        kLost = 2013,         // CR_SERVER_LOST
    };
    switch (code) {
        case kLocalSocket:
        case kNoAnswer:
        case kGone:
        case kHandshake:
        case kLost:
            return u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูล %1 พอร์ต %2 ไม่ได้ เซิร์ฟเวอร์ไม่ตอบ "
                   u"(ชื่อเซิร์ฟเวอร์หรือพอร์ตอาจไม่ถูกต้อง เซิร์ฟเวอร์อาจปิดอยู่ หรือเครือข่ายขัดข้อง)"_s.arg(server, port);
        case kUnknownHost:
            return u"ไม่พบเครื่องเซิร์ฟเวอร์ฐานข้อมูลชื่อ %1 กรุณาตรวจสอบชื่อเซิร์ฟเวอร์"_s.arg(server);
        case kUnknownDatabase:
        case kDatabaseDenied:
            return u"ไม่พบฐานข้อมูล %1 บนเซิร์ฟเวอร์ %2 หรือบัญชีนี้ไม่มีสิทธิ์ใช้ฐานข้อมูลนี้ "
                   u"กรุณาตรวจสอบชื่อฐานข้อมูล"_s.arg(database, server);
        case kHostBlocked:
        case kHostNotAllowed:
            return u"เซิร์ฟเวอร์ฐานข้อมูล %1 ไม่อนุญาตให้เครื่องนี้เชื่อมต่อ กรุณาติดต่อผู้ดูแลระบบ"_s.arg(server);
        case kTooManyConnections:
            return u"เซิร์ฟเวอร์ฐานข้อมูล %1 มีผู้เชื่อมต่อเต็มแล้ว กรุณาลองใหม่อีกครั้ง"_s.arg(server);
        default:
            break;
    }
    // The program's own words (the encryption checks) are Thai already.
    for (const QChar c : clientText)
        if (c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B) return clientText;
    // Otherwise the client's English text is dropped and only the numeric code is shown.
    return u"เชื่อมต่อฐานข้อมูลที่เซิร์ฟเวอร์ %1 พอร์ต %2 ไม่ได้ (รหัสข้อผิดพลาด %3)"_s.arg(server, port,
                                                                            QString::number(code));
}

QString editedElsewhereMessage() {
    return u"ข้อมูลนี้ถูกแก้ไขโดยผู้ใช้อื่นแล้ว\nรายการแสดงข้อมูลล่าสุดพร้อมกับที่ท่านแก้ไขไว้ "
           u"กรุณาตรวจสอบแล้วกดบันทึกอีกครั้ง"_s;
}

}  // namespace db
