#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text encoding of the protocol file, one line per entry, every line ended by CR LF.
//
// Writing: on Windows the system's ANSI code page without byte-order mark (what older
// installations and their readers expect); text the code page cannot hold is written as UTF-8 with
// a byte-order mark instead of being replaced by "?". Elsewhere UTF-8 without byte-order mark.
//
// Reading: a byte-order mark (UTF-8, UTF-16, UTF-32) decides the encoding of the whole file.
// Without one, Windows reads the ANSI code page; elsewhere each line is read as UTF-8 when it is
// valid UTF-8 and as Windows-1252 otherwise, so files written by the Windows version (umlauts as
// single bytes) and files written here can both be read, even when one file holds both.
class ProtocolFileCodec
{
public:
    static QByteArray encode(const QStringList &lines);
    static QStringList decode(const QByteArray &data);

    // Splits at CR LF, CR and LF; a break at the very end does not start another (empty) line.
    static QStringList splitLines(const QString &text);
};
