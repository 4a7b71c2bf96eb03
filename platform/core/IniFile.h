#pragma once
// A small Windows-style INI file: sections and keys keep their order, other sections survive a save.
// Keys and sections compare without case, as Windows does. Saved files are readable by their owner only.
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    explicit IniFile(const QString &path);  // reads the file if it exists

    QString path() const { return path_; }
    bool exists() const;
    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    // Writes the whole file atomically; throws std::runtime_error with a Thai message on failure.
    void save() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QVector<Entry> entries;
    };
    Section *find(const QString &section);
    const Section *find(const QString &section) const;

    QString path_;
    QVector<Section> sections_;
};
