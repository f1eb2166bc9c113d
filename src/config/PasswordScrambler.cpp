/*
 * Scrambles and unscrambles with one cyclic shift that shifted applies forward or backward. The
 * shift depends only on the text length and the character position, and shifting changes neither,
 * so the two directions undo each other.
 */
#include "config/PasswordScrambler.h"

namespace {

constexpr int kFirst = 0x21; // '!'
constexpr int kCount = 0x7E - 0x21 + 1;

// position counts from 1
int shiftFor(qsizetype length, qsizetype position)
{
    return int((length * 7 + position * 11 + 3) % kCount);
}

QString shifted(const QString &text, int direction)
{
    if (text.size() > kMaxScrambledLength)
        return {};
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const int code = result.at(i).unicode();
        if (code < kFirst || code >= kFirst + kCount)
            continue;
        const int shift = shiftFor(text.size(), i + 1) * direction;
        // The second modulo keeps the index non-negative when the direction is -1.
        result[i] = QChar(kFirst + ((code - kFirst + shift) % kCount + kCount) % kCount);
    }
    return result;
}

} // namespace

QString unscramblePassword(const QString &scrambled)
{
    return shifted(scrambled, -1);
}

QString scramblePassword(const QString &password)
{
    return shifted(password, +1);
}
