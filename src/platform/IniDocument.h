#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of an INI file as read, with just enough structure to find sections and keys the way
// the Windows profile functions do. Lines that are not touched are written back byte for byte.
// IniFile is the interface to use; this class is its parsed form.
class IniDocument
{
public:
    enum class Encoding
    {
        Utf8,
        Windows1252,
        Utf16LE
    };

    static IniDocument parse(const QByteArray &bytes);
    QByteArray serialize() const;

    Encoding encoding() const { return m_encoding; }

    // The value as the profile functions return it (blanks and one pair of quotes removed);
    // nullopt when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const { return findSection(section) >= 0; }
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    // The text to put after "=" so that reading it back yields `value`: line breaks (which cannot
    // be stored) become blanks, and a value the reader would trim or unquote is put in quotes.
    static QString storedText(const QString &value);

private:
    struct Line
    {
        QString text;   // decoded content without the line end
        QByteArray raw; // content bytes as read (byte encodings only)
        QString eol;    // "\r\n", "\n" or "" for a last line without line end
        bool dirty = false;
    };

    int findSection(const QString &section) const;
    int sectionEnd(int headerIndex) const;
    int findKey(int headerIndex, const QString &key) const;
    QByteArray encode(const QString &text) const;
    void terminateLastLine();

    QList<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_bom;
    QString m_newline;
};
