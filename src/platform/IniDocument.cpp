/*
 * Parses INI bytes into lines, each keeping its decoded text, its bytes as read and its own line
 * end, and writes them back with only changed lines re-encoded. parse detects a UTF-16LE or UTF-8
 * byte-order mark; without one it decodes each line as UTF-8 and falls back to Windows-1252 for
 * that line alone. Section and key look-ups scan the decoded text line by line, and a section
 * reaches to the next header. setValue, removeKey and removeSection edit the list in place, and
 * new or changed lines are marked dirty so that serialize encodes them in the document's encoding.
 */
#include "platform/IniDocument.h"

#include "platform/Windows1252.h"

#include <QStringDecoder>

namespace {

bool isBlank(QChar c)
{
    // Carriage return counts as blank, so a stray CR left inside a line does not become part of a
    // name or value.
    return c == u' ' || c == u'\t' || c == u'\r';
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// "[name]" (leading blanks allowed; a header without "]" runs to the end of the line).
bool sectionName(const QString &text, QString *name)
{
    const QString trimmed = trimBlanks(text);
    if (!trimmed.startsWith(u'['))
        return false;
    // For "[a]b" the name is "a"; for "[abc" with no closing bracket it is "abc".
    qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        close = trimmed.size();
    *name = trimBlanks(trimmed.mid(1, close - 1));
    return true;
}

// "key=value": the key is what stands before the first '='; `valueStart` is the index after it.
bool keyLine(const QString &text, QString *key, qsizetype *valueStart)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return false;
    QString name;
    // A header such as "[a=b]" contains "=" but is a section line, not a key line.
    if (sectionName(text, &name))
        return false;
    *key = trimBlanks(text.left(equals));
    // A line such as "=x" has no key and is not a key line.
    if (key->isEmpty())
        return false;
    if (valueStart)
        *valueStart = equals + 1;
    return true;
}

QString profileValue(const QString &raw)
{
    QString value = trimBlanks(raw);
    // Only one matching pair is removed: "'a'" inside double quotes gives 'a', and a lone leading
    // quote stays.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString IniDocument::storedText(const QString &value)
{
    QString text = value;
    // CRLF is replaced first so that it becomes one blank, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const QChar last = text.back();
    const bool trimmed = isBlank(first) || isBlank(last);
    // Wrapping in double quotes lets profileValue strip exactly that pair: " a" is stored with
    // quotes around it and read back as " a", and 'x' is stored as "'x'" and read back as 'x'.
    const bool quoted = text.size() >= 2 && (first == u'"' || first == u'\'') && last == first;
    if (trimmed || quoted)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

namespace {

bool decodeUtf8(const QByteArray &bytes, QString *text)
{
    // The decoder is stateless, so each line is judged on its own, and hasError reports any
    // invalid sequence in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument document;
    QByteArray body = bytes;
    // UTF-16LE text is decoded as a whole and keeps no raw bytes, so serialize re-encodes every
    // line; the two mark bytes are kept for writing back.
    if (body.startsWith("\xFF\xFE")) {
        document.m_encoding = Encoding::Utf16LE;
        document.m_bom = body.left(2);
        body.remove(0, 2);
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(body);
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf(u'\n', start);
            Line line;
            if (end < 0) {
                line.text = text.mid(start);
                start = text.size();
            } else {
                // The end > start test keeps an empty line "\n" from looking one character before
                // the line.
                const bool crlf = end > start && text.at(end - 1) == u'\r';
                line.text = text.mid(start, end - start - (crlf ? 1 : 0));
                line.eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
                start = end + 1;
            }
            document.m_lines.append(line);
        }
    } else {
        if (body.startsWith("\xEF\xBB\xBF")) {
            document.m_bom = body.left(3);
            body.remove(0, 3);
        }
        bool anyWindows1252 = false;
        qsizetype start = 0;
        while (start < body.size()) {
            qsizetype end = body.indexOf('\n', start);
            Line line;
            if (end < 0) {
                line.raw = body.mid(start);
                start = body.size();
            } else {
                const bool crlf = end > start && body.at(end - 1) == '\r';
                line.raw = body.mid(start, end - start - (crlf ? 1 : 0));
                line.eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
                start = end + 1;
            }
            // The fallback is per line, so a file mixing UTF-8 and Windows-1252 lines still gives
            // each line readable text.
            if (!decodeUtf8(line.raw, &line.text)) {
                line.text = Windows1252::decode(line.raw);
                anyWindows1252 = true;
            }
            document.m_lines.append(line);
        }
        // A UTF-8 byte-order mark keeps the encoding UTF-8 even when some lines needed
        // Windows-1252; new text is then written as UTF-8, while untouched lines still go out as
        // their raw bytes.
        if (anyWindows1252 && document.m_bom.isEmpty())
            document.m_encoding = Encoding::Windows1252;
    }
    // The first line end found is used for new lines; a file with none (empty, or one line without
    // an end) uses the platform's.
    for (const Line &line : std::as_const(document.m_lines)) {
        if (!line.eol.isEmpty()) {
            document.m_newline = line.eol;
            break;
        }
    }
    if (document.m_newline.isEmpty()) {
#ifdef Q_OS_WIN
        document.m_newline = QStringLiteral("\r\n");
#else
        document.m_newline = QStringLiteral("\n");
#endif
    }
    return document;
}

QByteArray IniDocument::encode(const QString &text) const
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Windows1252:
        return Windows1252::encode(text);
    case Encoding::Utf16LE: {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return encoder.encode(text);
    }
    }
    return text.toUtf8();
}

QByteArray IniDocument::serialize() const
{
    QByteArray bytes = m_bom;
    for (const Line &line : m_lines) {
        // In byte encodings, untouched lines go out exactly as read. UTF-16LE lines have no raw
        // bytes, and their line ends are encoded too, so they come out as two-byte characters.
        if (m_encoding == Encoding::Utf16LE || line.dirty)
            bytes += encode(line.text);
        else
            bytes += line.raw;
        bytes += encode(line.eol);
    }
    return bytes;
}

int IniDocument::findSection(const QString &section) const
{
    const QString wanted = trimBlanks(section);
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching header wins, compared case-insensitively and without surrounding
        // blanks.
        if (sectionName(m_lines.at(i).text, &name) && sameName(name, wanted))
            return i;
    }
    return -1;
}

int IniDocument::sectionEnd(int headerIndex) const
{
    QString name;
    // A section runs to the next header line, or to the end of the file.
    for (int i = headerIndex + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines.at(i).text, &name))
            return i;
    }
    return int(m_lines.size());
}

int IniDocument::findKey(int headerIndex, const QString &key) const
{
    const QString wanted = trimBlanks(key);
    const int end = sectionEnd(headerIndex);
    QString name;
    for (int i = headerIndex + 1; i < end; ++i) {
        // A commented-out assignment such as ";x=1" is a key line with the key ";x", so findKey
        // can match it, while keys() leaves such names out.
        if (keyLine(m_lines.at(i).text, &name, nullptr) && sameName(name, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int index = findKey(header, key);
    if (index < 0)
        return std::nullopt;
    QString name;
    qsizetype valueStart = 0;
    const QString &text = m_lines.at(index).text;
    // keyLine is called again only to learn where the value starts; findKey has already shown that
    // the line is a key line.
    keyLine(text, &name, &valueStart);
    return profileValue(text.mid(valueStart));
}

QStringList IniDocument::sections() const
{
    QStringList names;
    QString name;
    for (const Line &line : m_lines) {
        if (sectionName(line.text, &name))
            names.append(name);
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    const int header = findSection(section);
    if (header < 0)
        return names;
    const int end = sectionEnd(header);
    QString name;
    for (int i = header + 1; i < end; ++i) {
        if (keyLine(m_lines.at(i).text, &name, nullptr) && !name.startsWith(u';'))
            names.append(name);
    }
    return names;
}

void IniDocument::terminateLastLine()
{
    // Without this, a header appended after a last line that lacks a line end would join onto that
    // line.
    if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
        m_lines.last().eol = m_newline;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString stored = storedText(value);
    const int header = findSection(section);
    // A missing section is added at the end of the file, with the key as its only line.
    if (header < 0) {
        terminateLastLine();
        Line headerLine;
        headerLine.text = QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']');
        headerLine.eol = m_newline;
        headerLine.dirty = true;
        Line keyLineNew;
        keyLineNew.text = trimBlanks(key) + QLatin1Char('=') + stored;
        keyLineNew.eol = m_newline;
        keyLineNew.dirty = true;
        m_lines.append(headerLine);
        m_lines.append(keyLineNew);
        return;
    }
    const int index = findKey(header, key);
    if (index >= 0) {
        Line &line = m_lines[index];
        // Keep the key's spelling and the spacing around "=" as they stand.
        qsizetype valueStart = line.text.indexOf(u'=') + 1;
        while (valueStart < line.text.size() && isBlank(line.text.at(valueStart)))
            ++valueStart;
        line.text = line.text.left(valueStart) + stored;
        line.dirty = true;
        return;
    }
    // A new key goes after the last non-blank line of its section.
    int insertAfter = header;
    const int end = sectionEnd(header);
    // Trailing blank lines of the section stay below the new key. With the header at 0, "a=1" at
    // 1, a blank line at 2 and the next header at 3, insertAfter is 1 and the key goes in at 2.
    // Comment lines count as non-blank.
    for (int i = header + 1; i < end; ++i) {
        if (!trimBlanks(m_lines.at(i).text).isEmpty())
            insertAfter = i;
    }
    // The line the key follows may be the last of the file and lack a line end.
    if (m_lines[insertAfter].eol.isEmpty())
        m_lines[insertAfter].eol = m_newline;
    Line line;
    line.text = trimBlanks(key) + QLatin1Char('=') + stored;
    line.eol = m_newline;
    line.dirty = true;
    m_lines.insert(insertAfter + 1, line);
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    const int index = findKey(header, key);
    // Only the first matching key line is removed; any later duplicates stay.
    if (index >= 0)
        m_lines.removeAt(index);
}

void IniDocument::removeSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    const int end = sectionEnd(header);
    // Removes the header and every line up to the next header, including comments and blank lines;
    // only the first matching section goes.
    m_lines.remove(header, end - header);
}
