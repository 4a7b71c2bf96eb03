/*
 * Reads the database's recorded schema version, picks the start-up message for it and applies the
 * numbered upgrade files in order. upgradeSchema takes the version from schemaVersion and the
 * checked file list from upgradesIn. It splits each file with splitStatements, runs the statements
 * one by one, then inserts a schema_version row; at holds the version reached, skipping files
 * already applied and naming the version in failure messages.
 */
#include "platform/db/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {
// Counts matching rows in information_schema for the current database; the name goes through
// SqlText.str as a quoted literal.
bool hasTable(Connection &connection, const char16_t *name) {
    SqlText sql(connection);
    sql.lit(
           u"SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
           u"AND TABLE_NAME = ")
        .str(QString::fromUtf16(name));
    Query q(connection);
    q.setSql(sql);
    q.open();
    return q.asInt(u"n"_s) > 0;
}
}  // namespace

int schemaVersion(Connection &connection) {
    if (!hasTable(connection, u"schema_version")) {
        // The program's oldest table: present means a database of the time before versions.
        return hasTable(connection, u"tmp_sql") ? 1 : 0;
    }
    Query q(connection);
    // COALESCE gives 1 when schema_version exists but holds no row.
    q.setSql(u"SELECT COALESCE(MAX(version), 1) AS v FROM schema_version"_s);
    q.open();
    return int(q.asInt(u"v"_s));
}

QString schemaVersionMessage(int version, bool *refuse) {
    *refuse = version > kSchemaVersion;
    if (version > kSchemaVersion)
        return u"ฐานข้อมูลนี้เป็นรุ่น %1 ใหม่กว่าที่โปรแกรมรุ่นนี้รู้จัก (รุ่น %2) จึงไม่เปิดใช้งาน "
               u"เพื่อไม่ให้ข้อมูลเสียหาย กรุณาติดตั้งโปรแกรมรุ่นใหม่"_s.arg(version)
                   .arg(kSchemaVersion);
    if (version > 0 && version < kSchemaVersion)
        return u"ฐานข้อมูลนี้เป็นรุ่น %1 เก่ากว่าโปรแกรม (รุ่น %2) กรุณาแจ้งผู้ดูแลระบบให้สำรองข้อมูลแล้วปรับรุ่นฐานข้อมูล "
               u"(varnelctl backup แล้ว varnelctl upgrade)"_s.arg(version)
                   .arg(kSchemaVersion);
    return {};
}

QList<Upgrade> upgradesIn(const QString &folder) {
    // Three digits, a dash, a name of letters, digits, _ or -, then .sql; other .sql files are
    // ignored, and zero-padding makes name order numeric.
    static const QRegularExpression name(u"^(\\d{3})-([A-Za-z0-9_-]+)\\.sql$"_s);
    QList<Upgrade> list;
    const QStringList files = QDir(folder).entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const auto m = name.match(f);
        if (!m.hasMatch()) continue;
        list.append({m.captured(1).toInt(), m.captured(2), QDir(folder).filePath(f)});
    }
    // Versions must run 2, 3, 4 with no gap or repeat. Example: 002, 003, 005 fails at index 2,
    // which expects 4 and names the 005 file.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).version != int(i) + 2)
            throw DbError(u"ไฟล์ปรับรุ่นฐานข้อมูลใน %1 ไม่ครบหรือซ้ำ: ต้องการรุ่น %2 แต่พบ %3"_s.arg(
                QDir::toNativeSeparators(folder), QString::number(i + 2),
                QFileInfo(list.at(i).path).fileName()));
    return list;
}

QStringList splitStatements(const QString &text) {
    QStringList out;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside a quote every character is kept; a backslash also keeps the next one, so \' does
        // not end the string.
        if (!quote.isNull()) {
            current += c;
            if (c == u'\\' && i + 1 < text.size()) {
                current += text.at(++i);
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            current += c;
        } else if (c == u'-' && text.mid(i, 3) == u"-- "_s) {
            while (i < text.size() && text.at(i) != u'\n') ++i;
        } else if (c == u'/' && i + 1 < text.size() && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u';') {
            if (!current.trimmed().isEmpty()) out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

QList<int> upgradeSchema(Connection &connection, const QString &folder,
                         const std::function<void(const Upgrade &)> &starting) {
    const int from = schemaVersion(connection);
    if (from == 0) throw DbError(u"ฐานข้อมูลว่าง ไม่มีอะไรให้ปรับรุ่น (ฐานข้อมูลใหม่สร้างจาก db/schema.sql)"_s);
    const QList<Upgrade> upgrades = upgradesIn(folder);
    // With no files the newest version is 1, so a database at 1 applies nothing and one above 1 is
    // refused.
    const int newest = upgrades.isEmpty() ? 1 : upgrades.last().version;
    if (from > newest) throw DbError(u"ฐานข้อมูลเป็นรุ่น %1 ใหม่กว่าไฟล์ปรับรุ่นที่มี (รุ่น %2)"_s.arg(from).arg(newest));
    QList<int> applied;
    int at = from;
    for (const Upgrade &u : upgrades) {
        // Only files above the last recorded version run, so a rerun starts at the first file not
        // yet recorded.
        if (u.version <= at) continue;
        if (starting) starting(u);
        QFile file(u.path);
        const auto failed = [&](const QString &why) {
            return DbError(
                u"การปรับรุ่นฐานข้อมูลหยุดที่ไฟล์ %1: %2 ฐานข้อมูลค้างอยู่ที่รุ่น %3 "
                u"ให้กู้คืนจากไฟล์สำรองที่ทำไว้ก่อนปรับรุ่น (varnelctl restore) แล้วแก้ไขสาเหตุก่อนปรับรุ่นอีกครั้ง"_s
                    .arg(QFileInfo(u.path).fileName(), why)
                    .arg(at));
        };
        // failed names the file and at, the last version recorded, where the database is left.
        if (!file.open(QIODevice::ReadOnly)) throw failed(file.errorString());
        try {
            // Table changes commit on their own on the server; the version is recorded last, so a
            // file that stops half-way leaves the version where it was.
            for (const QString &statement : splitStatements(QString::fromUtf8(file.readAll())))
                connection.execute(statement);
            SqlText record(connection);
            record.lit(u"INSERT INTO schema_version (version, name) VALUES (")
                .num(u.version)
                .lit(u", ")
                .str(u.name)
                .lit(u")");
            connection.execute(record.text());
        } catch (const DbError &e) {
            // The file's own check, which runs before it changes anything, refused the database.
            if (e.code() == kUpgradeCheckRefused)
                throw DbError(
                    u"ปรับรุ่นฐานข้อมูลเป็นรุ่น %1 (ไฟล์ %2) ไม่ได้: %3 ฐานข้อมูลยังเป็นรุ่น %4 "
                    u"ไม่มีการเปลี่ยนแปลงใด ๆ จากไฟล์นี้ เมื่อแก้ไขแล้วให้ปรับรุ่นอีกครั้ง"_s.arg(u.version)
                        .arg(QFileInfo(u.path).fileName(), e.message())
                        .arg(at),
                    e.code());
            throw failed(e.message());
        }
        at = u.version;
        applied << u.version;
    }
    return applied;
}

}  // namespace db
