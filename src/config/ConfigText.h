#pragma once

#include <QString>

// Text rules of the configuration values, which follow the product family's conventions rather
// than Unicode's: only the letters a-z are upper-cased, and trimming removes blanks and control
// characters (everything up to U+0020) at both ends.
QString upperAscii(const QString &text);
QString trimControl(const QString &text);
