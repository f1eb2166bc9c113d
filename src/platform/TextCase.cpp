#include "platform/TextCase.h"

namespace {

// Maps every code point through `map`, keeping surrogate pairs together; a code point whose
// mapping would need more than one character (none does with QChar's simple mapping) keeps its length.
template <typename Map> QString mapCodePoints(const QString &text, Map map)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(c, text.at(i + 1)));
            result.append(QString::fromUcs4(&mapped, 1));
            ++i;
        } else {
            result.append(QChar(static_cast<char16_t>(map(c.unicode()))));
        }
    }
    return result;
}

} // namespace

namespace TextCase {

QString toUpperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

QString toUpperFull(const QString &text)
{
    return mapCodePoints(text, [](char32_t cp) { return QChar::toUpper(cp); });
}

QString toLowerFull(const QString &text)
{
    return mapCodePoints(text, [](char32_t cp) { return QChar::toLower(cp); });
}

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' ')) // const test: no copy of a shared text
        text.chop(1);
    return text;
}

bool isBlank(const QString &text)
{
    return trimControls(text).isEmpty();
}

} // namespace TextCase
