/*
 * Wraps IniDocument with typed reads and a queue of pending changes. Each write is applied at once
 * to the in-memory document, so reads see it, and is also recorded in m_pending. save reads the
 * file again, replays the queue onto that fresh parse and writes the result through QSaveFile.
 * Only after that succeeds does it adopt the new document and clear the queue. Integer and date
 * texts follow the class's own parse rules rather than Qt's conversions.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    QByteArray bytes;
    // A missing or unreadable file leaves the bytes empty, which parses to an empty document.
    m_existed = readFile(m_path, &bytes);
    m_document = IniDocument::parse(bytes);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_document.value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = m_document.value(section, key);
    int value = 0;
    if (!text || !parseInteger(*text, &value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The boolean default becomes 1 or 0, so an empty or unparsable text still yields it.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    const std::optional<QString> text = m_document.value(section, key);
    if (!text)
        return defaultValue;
    const QDate date = parseDate(*text);
    return date.isValid() ? date : defaultValue;
}

bool IniFile::hasSection(const QString &section) const
{
    return m_document.hasSection(section);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return m_document.value(section, key).has_value();
}

QStringList IniFile::sections() const
{
    return m_document.sections();
}

QStringList IniFile::keys(const QString &section) const
{
    return m_document.keys(section);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const Operation operation{Operation::Set, section, key, value};
    apply(m_document, operation);
    m_pending.append(operation);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, formatDate(value));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const Operation operation{Operation::RemoveKey, section, key, {}};
    apply(m_document, operation);
    m_pending.append(operation);
}

void IniFile::removeSection(const QString &section)
{
    const Operation operation{Operation::RemoveSection, section, {}, {}};
    apply(m_document, operation);
    m_pending.append(operation);
}

void IniFile::apply(IniDocument &document, const Operation &operation)
{
    switch (operation.kind) {
    case Operation::Set:
        document.setValue(operation.section, operation.key, operation.value);
        break;
    case Operation::RemoveKey:
        document.removeKey(operation.section, operation.key);
        break;
    case Operation::RemoveSection:
        document.removeSection(operation.section);
        break;
    }
}

bool IniFile::save(QString *error)
{
    QByteArray bytes;
    const bool exists = readFile(m_path, &bytes);
    // Tells a file that does not exist, which is then created from empty, from one that exists but
    // cannot be read; without this check the latter would be overwritten with the pending changes
    // alone.
    if (!exists && QFileInfo::exists(m_path)) {
        if (error)
            *error = QStringLiteral("Die Datei %1 konnte nicht gelesen werden.").arg(m_path);
        return false;
    }
    // Replaying the operations onto the current file keeps any changes other programs made since
    // this object read it.
    IniDocument document = IniDocument::parse(bytes);
    for (const Operation &operation : std::as_const(m_pending))
        apply(document, operation);
    const QByteArray output = document.serialize();

    // Write through a symbolic link to its target, as the profile functions do.
    QString target = m_path;
    const QFileInfo info(m_path);
    // canonicalFilePath is empty for a dangling link; the link path itself is then used.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    QSaveFile file(target);
    // A file we may change in a folder we may not write to is rewritten in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                         .arg(m_path, file.errorString());
        return false;
    }
    // The document is adopted and the queue cleared only after the commit succeeds, so a failed
    // save keeps m_pending for another attempt.
    m_document = std::move(document);
    m_existed = true;
    m_pending.clear();
    return true;
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    if (digits.isEmpty())
        return false;
    qint64 result = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f')
            digit = c.toLower().unicode() - u'a' + 10;
        if (digit < 0)
            return false;
        result = result * base + digit;
        // The limit is INT_MAX + 1 so that "-2147483648" can be built before the sign is applied.
        // It also keeps qint64 from overflowing on long digit strings.
        if (result > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        result = -result;
    // "+2147483648" passes the loop but is rejected here.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return false;
    *value = int(result);
    return true;
}

QDate IniFile::parseDate(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3)
        return {};
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        // Day and month take one or two digits and the year up to four, so "001.1.2000" is
        // rejected.
        if (part.isEmpty() || part.size() > (i == 2 ? 4 : 2))
            return {};
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return {};
        }
        numbers[i] = part.toInt();
    }
    // A short year such as in "1.2.24" is rejected; only the year must have exactly four digits.
    if (parts.at(2).size() != 4)
        return {};
    // QDate is invalid for impossible values such as day 31 of month 2, and readDate then returns
    // its default.
    return QDate(numbers[2], numbers[1], numbers[0]);
}
