/*
 * Converts between Windows-1252 bytes and QString one unit at a time. Decode looks bytes 0x80-0x9F
 * up in a 32-entry table and takes every other byte as the character of the same value. Encode
 * passes the ranges shared with Latin-1 straight through and searches the table for everything
 * else.
 */
#include "platform/Windows1252.h"

#include <array>

namespace {

// Indexed by byte minus 0x80, so entry 0 belongs to byte 0x80 and entry 31 to byte 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80-0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88-0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90-0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98-0x9F
};

} // namespace

namespace Windows1252 {

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Below 0x80 and 0xA0-0xFF the two code pages agree. Each UTF-16 unit yields exactly one
        // byte, so a character outside the BMP becomes two bytes.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        char mapped = '?';
        // A linear search over the 32 entries; the first match gives the byte.
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        }
        bytes.append(mapped);
    }
    return bytes;
}

} // namespace Windows1252
