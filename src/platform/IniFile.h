#pragma once

#include "platform/IniDocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A Windows-style INI file read and written the way the Windows profile functions do it, so the
// file can be shared with the product family's other programs:
// - section and key names compare case-insensitively and without surrounding blanks;
// - the first matching section and, inside it, the first matching key count;
// - a value loses surrounding blanks and one pair of surrounding quotes ('...' or "...");
// - a missing key yields the default, a present but empty text yields the empty text, an integer
//   or boolean that is empty or not a number yields the default; booleans are integers (0 false,
//   anything else true) written as "1"/"0"; dates are "dd.MM.yyyy".
// Writing changes only the lines it must: every other line, comment, key, blank line, line ending
// and byte of the file stays as it was. Files in UTF-8, in Windows-1252 (each line that is not
// valid UTF-8 is read as Windows-1252, and new text in such a file is written in Windows-1252)
// and UTF-16LE with byte-order mark are understood.
//
// The file is never held open: the constructor reads it once (one group of reads), and save()
// reads it again and applies the writes made since onto what is on disk then (one group of
// writes), so changes made meanwhile by other programs survive.
class IniFile
{
public:
    // `path` is a file-system path; resolving bare names is the caller's business (Folders).
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    // Whether the file existed and could be read when it was last read.
    bool existed() const { return m_existed; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue = {}) const;

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes are kept in memory (reads see them at once) until save().
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeDate(const QString &section, const QString &key, const QDate &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    bool hasPendingWrites() const { return !m_pending.isEmpty(); }

    // Re-reads the file, applies the pending writes in order and writes it back. Creates the file
    // (not its folder) when missing. On failure returns false with a German reason in *error and
    // keeps the pending writes.
    bool save(QString *error = nullptr);

    // The integer rule on its own: optional sign, decimal digits or hexadecimal after "$" or
    // "0x"; anything else (including an empty text or a number out of range) is not a number.
    static bool parseInteger(const QString &text, int *value);
    // The date rule on its own: "dd.MM.yyyy" (also without leading zeros).
    static QDate parseDate(const QString &text);
    static QString formatDate(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

private:
    struct Operation
    {
        enum Kind
        {
            Set,
            RemoveKey,
            RemoveSection
        } kind;
        QString section;
        QString key;
        QString value;
    };

    static void apply(IniDocument &document, const Operation &operation);

    QString m_path;
    bool m_existed = false;
    IniDocument m_document;
    QList<Operation> m_pending;
};
