/*
 * Parses an INI file into ordered sections of key/value entries held in memory. Callers read,
 * change and remove entries by case-insensitive lookup, and save writes the whole structure back.
 * Nothing touches the disk between the constructor and save, and a file that cannot be opened
 * simply gives no sections.
 */
#include "platform/core/IniFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "platform/core/SaveFile.h"

using namespace Qt::StringLiterals;

IniFile::IniFile(const QString &path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    Section *current = nullptr;
    // Lines are split on '\n' only; trimmed() then drops the '\r' of Windows line endings.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Comment lines are dropped here, so they do not survive a save.
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated section header merges into the first section of that name.
            current = find(name);
            if (!current) {
                sections_.append({name, {}});
                current = &sections_.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Key lines before any section, or lines without '=', are ignored.
        if (!current || eq < 0) continue;
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". Duplicate keys are
        // all kept, but readString returns the first one.
        current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

IniFile::Section *IniFile::find(const QString &section) {
    for (Section &s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Section *IniFile::find(const QString &section) const {
    // This shares the lookup with the non-const overload; the section is only returned, never
    // changed.
    return const_cast<IniFile *>(this)->find(section);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const {
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    return fallback;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    Section *s = find(section);
    if (!s) {
        sections_.append({section, {}});
        // This pointer, like any from find, stays valid only until sections_ grows again.
        s = &sections_.last();
    }
    for (Entry &e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    s->entries.append({key, value});
}

void IniFile::remove(const QString &section, const QString &key) {
    if (Section *s = find(section))
        s->entries.removeIf([&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::save() const {
    const QFileInfo info(path_);
    const auto fail = [&](const QString &why) {
        throw std::runtime_error(files::saveFailure(path_, why).toStdString());
    };
    if (!QDir().mkpath(info.absolutePath())) fail(u"สร้างโฟลเดอร์ไม่ได้"_s);
    QByteArray text;
    for (const Section &s : sections_) {
        text += '[' + s.name.toUtf8() + "]\r\n";
        for (const Entry &e : s.entries) text += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        // Every section, the last one included, is followed by a blank line, and all lines end in
        // CRLF.
        text += "\r\n";
    }
    // The file may hold a password: it is created for its owner alone, and written whole or not at all.
    const mode_t previous = ::umask(077);
    const files::SaveResult saved = files::saveBytes(path_, text);
    ::umask(previous);
    // The error text from saveBytes is thrown as it is.
    if (!saved.ok()) throw std::runtime_error(saved.error.toStdString());
}
