#include "sql/TableMarker.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <array>

namespace {

struct Keyword
{
    const char16_t *text;
    bool tableContext; // the context after the keyword
    int advance;       // characters of the statement text to skip (a line break counts two)
};

// Tried in this order; the first match wins.
constexpr std::array<Keyword, 14> keywords{{
    {u" FROM ", true, 5},
    {u"UPDATE ", true, 6},
    {u"INSERT INTO ", true, 11},
    {u" TABLE ", true, 6},
    {u" SEQUENCE ", true, 9},
    {u" TRIGGER ", true, 8},
    {u" SELECT ", true, 7},
    {u" CREATE ", true, 7},
    {u" INDEX ", true, 6},
    {u" WHERE ", false, 7},
    {u" SET ", false, 5},
    {u" VALUES ", false, 8},
    {u" begin ", false, 6},
    {u" end if", false, 7},
}};

constexpr qsizetype windowLength = 14;

const QString lineBreak = QStringLiteral("\r\n");

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Whether the window of `windowLength` characters at `start`, with each CR LF in it read as one
// blank, begins with `keyword`; case-insensitive for the letters a-z only, as the keywords are
// plain ASCII. Reads the statement in place: this runs at every character of every statement.
bool windowStartsWith(const QString &text, qsizetype start, const char16_t *keyword)
{
    const qsizetype end = std::min(text.size(), start + windowLength);
    qsizetype j = start;
    for (qsizetype i = 0; keyword[i] != 0; ++i) {
        if (j >= end)
            return false;
        char16_t c = text.at(j).unicode();
        if (c == u'\r' && j + 1 < end && text.at(j + 1) == u'\n') {
            c = u' ';
            ++j;
        }
        ++j;
        if (asciiUpper(c) != asciiUpper(keyword[i]))
            return false;
    }
    return true;
}

// Length of the run that follows a marker: up to, not including, the next blank or CR LF.
qsizetype nameRunLength(const QString &text, qsizetype start)
{
    qsizetype i = start;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u' ')
            break;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            break;
        ++i;
    }
    return i - start;
}

} // namespace

namespace TableMarker {

bool tableNameAfterMarker(const QString &statement, qsizetype markerIndex, DatabaseType type, QString *name)
{
    QString rest = statement.mid(markerIndex + 1);
    rest.replace(lineBreak, QStringLiteral(" "));
    const qsizetype blank = rest.indexOf(u' ');
    if (blank >= 0)
        rest.truncate(blank);
    rest = TextCase::trimControls(rest);
    if (rest.isEmpty()) {
        if (name)
            name->clear();
        return false;
    }
    if (name)
        *name = type == DatabaseType::MySQL ? TextCase::toLowerFull(rest) : TextCase::toUpperFull(rest);
    return true;
}

QString applyTablePrefix(const QString &statement, const SqlContext &context)
{
    // Only a marker is ever replaced; most statements have none and need no scan.
    if (!statement.contains(u'~'))
        return statement;
    QString text = statement;
    bool tableContext = false;
    qsizetype p = 0; // 0-based; the last character is never examined
    while (p < text.size() - 1) {
        bool matched = false;
        // Every keyword begins with a blank (a CR LF reads as one), U or I: other characters
        // need no comparison.
        const char16_t first = asciiUpper(text.at(p).unicode());
        const bool keywordCanStart = first == u' ' || first == u'\r' || first == u'U' || first == u'I';
        for (const Keyword &keyword : keywords) {
            if (!keywordCanStart)
                break;
            if (windowStartsWith(text, p, keyword.text)) {
                tableContext = keyword.tableContext;
                p += keyword.advance;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;

        if (tableContext && text.at(p) == u'~') {
            QString name;
            tableNameAfterMarker(text, p, context.type, &name);
            const qsizetype runLength = nameRunLength(text, p + 1);
            text.replace(p, 1 + runLength, context.tablePrefix + name);
        }
        ++p;
    }
    return text;
}

bool containsForbiddenStatement(const QString &text)
{
    return text.contains(QStringLiteral("DROP DATA"), Qt::CaseSensitive);
}

bool checkWhereClause(const QString &statement)
{
    const QString text = TextCase::toUpperAscii(TextCase::trimControls(statement));
    if (!text.startsWith(QStringLiteral("UPDATE")) && !text.startsWith(QStringLiteral("DELETE")))
        return true;
    return text.contains(QStringLiteral("WHERE"));
}

} // namespace TableMarker
