/*
 * Walks the text once with a cursor, skipping blanks between arguments and building each argument
 * one character at a time. A run of backslashes is counted before it is used, so the character
 * after it decides how many of them survive.
 */
#include "jobs/WindowsCommandLine.h"

namespace WindowsCommandLine {

QStringList split(const QString &commandLine)
{
    QStringList arguments;
    const qsizetype size = commandLine.size();
    qsizetype i = 0;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (true) {
        while (i < size && isBlank(commandLine.at(i)))
            ++i;
        if (i >= size)
            break;
        QString argument;
        bool quoted = false;
        while (i < size) {
            qsizetype backslashes = 0;
            while (i < size && commandLine.at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < size && commandLine.at(i) == u'"') {
                argument += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    argument += u'"';
                    ++i;
                } else if (quoted && i + 1 < size && commandLine.at(i + 1) == u'"') {
                    argument += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            // Backslashes not followed by a quote stay as counted, so a\\b keeps both.
            argument += QString(backslashes, u'\\');
            if (i >= size || (!quoted && isBlank(commandLine.at(i))))
                break;
            argument += commandLine.at(i);
            ++i;
        }
        // Reached only after a non-blank character, so a lone "" still appends an empty argument.
        arguments.append(argument);
    }
    return arguments;
}

} // namespace WindowsCommandLine
