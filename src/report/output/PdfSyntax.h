#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

// The small pieces of PDF syntax the PDF canvas writes: numbers, names, text strings and
// compressed stream bodies. Appending to one buffer, no temporaries: a label's page holds a few
// hundred numbers and is written in well under a millisecond.
namespace PdfSyntax {

// A real number with up to four decimals, no exponent, no trailing zeros ("12.5", "-0.0417",
// "3"); values that are not finite are written as 0, huge ones are clamped to ±1e9.
void appendNumber(QByteArray &out, double value);
void appendInteger(QByteArray &out, long long value);

// A text string for the document information (title, creator): UTF-16BE with its byte-order
// mark, in hex, so any character survives.
QByteArray textString(const QString &text);

// A stream body compressed for /FlateDecode (zlib format): fast for what is written once per
// document (page contents), small for what is compressed once and kept (glyphs, images).
enum class Level
{
    Fast,
    Small
};
QByteArray deflate(const QByteArray &data, Level level);

// Four hex digits per UTF-16 unit of `text`, for a ToUnicode map.
void appendUtf16Hex(QByteArray &out, const QString &text);
void appendHexByte(QByteArray &out, unsigned value);

// The path's construction operators (m, l, c, and h where a subpath ends where it began), with
// every y multiplied by `yScale` (-1 turns Qt's y-down outlines into glyph space).
void appendPath(QByteArray &out, const QPainterPath &path, double yScale = 1.0);

} // namespace PdfSyntax
