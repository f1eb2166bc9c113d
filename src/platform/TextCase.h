#pragma once

#include <QString>

// Case and trimming rules of the product family (configuration values, statement keys, column
// values). They are deliberately narrower than Qt's own:
// - upper/lower casing maps one character to one character (an "ß" stays "ß"), so a name
//   upper-cased here compares equal to what the database's UPPER() makes of it;
// - "ASCII" upper-casing touches only the letters a-z;
// - trimming removes blanks and control characters (everything up to U+0020), not other
//   Unicode white space.
namespace TextCase {

QString toUpperAscii(const QString &text);
QString toUpperFull(const QString &text);
QString toLowerFull(const QString &text);
QString trimControls(const QString &text);
// Without the blanks (U+0020 only) that fixed-width CHAR columns pad their values with. A text
// without such blanks is returned as it came, without a copy.
QString withoutTrailingBlanks(QString text);
bool isBlank(const QString &text);

} // namespace TextCase
