#pragma once

#include <QString>
#include <QStringList>

// Splits a command-line text into arguments the way a Windows program's C runtime does, so a
// program started here with a composed parameter text receives the arguments it would receive
// on Windows:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote switches quoting on or off and is dropped; inside quotes, two double quotes
//   in a row give one literal double quote;
// - 2n backslashes before a double quote give n backslashes (the quote then acts as above),
//   2n+1 backslashes before a double quote give n backslashes and a literal double quote;
// - backslashes not followed by a double quote are kept as they are.
// An empty pair of quotes is an (empty) argument of its own or adds nothing to the argument it is
// part of (/TITEL="" gives /TITEL=).
namespace WindowsCommandLine {
QStringList split(const QString &commandLine);
}
