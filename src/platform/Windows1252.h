#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of files written by the Windows installations: bytes 0x80-0x9F
// hold typographic characters, the rest is Latin-1. The five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control character of the same value, as Windows
// itself does.
namespace Windows1252 {

QString decode(const QByteArray &bytes);

// Characters without a Windows-1252 byte become '?'.
QByteArray encode(const QString &text);

} // namespace Windows1252
