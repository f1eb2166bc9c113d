/*
 * Turns numbers, text and paths into PDF operand text, and compresses stream bodies with one
 * reusable zlib deflater per level and thread. Numbers are built by writing digits backwards into
 * a small stack buffer and then appending the finished run to the caller's buffer. appendNumber
 * and appendInteger share digitsBefore for the integer digits, and appendPath and textString build
 * on appendNumber and the hex writers. Calls share no state except the thread-local compressors,
 * which each stream resets before use.
 */
#include "report/output/PdfSyntax.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace PdfSyntax {

namespace {

// Writes the digits of `magnitude` ending just before `end`; returns where they begin.
char *digitsBefore(char *end, unsigned long long magnitude)
{
    // A do-while, so zero still writes the single digit "0"; the caller's buffer needs room for up
    // to 20 digits before `end`.
    do {
        *--end = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

} // namespace

void appendInteger(QByteArray &out, long long value)
{
    char buffer[24];
    char *const end = buffer + sizeof buffer;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest value exact: for LLONG_MIN the magnitude
    // 9223372036854775808 has no signed counterpart, and its 19 digits plus the sign fit the
    // 24-byte buffer.
    char *begin = digitsBefore(end, negative ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value));
    if (negative)
        *--begin = '-';
    out.append(begin, end - begin);
}

void appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    value = std::clamp(value, -1.0e9, 1.0e9);
    // Fixed point in ten-thousandths; the clamp keeps the product within 1e13, far inside long
    // long. Example: 12.5 becomes 125000 and -0.0417 becomes -417.
    long long scaled = std::llround(value * 10000.0);
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    char buffer[32];
    char *const end = buffer + sizeof buffer;
    char *fractionEnd = end;
    long long fraction = scaled % 10000;
    // Four decimals without their trailing zeros.
    int decimals = 4;
    // Trailing zeros are stripped only from a non-zero fraction: 125000 gives fraction 5000,
    // reduced to 5 with one decimal, so 12.5 is written "12.5"; 417 keeps all four decimals.
    while (decimals > 0 && fraction % 10 == 0 && fraction != 0) {
        fraction /= 10;
        --decimals;
    }
    char *begin = fractionEnd;
    if (fraction != 0) {
        // Writing exactly `decimals` digits restores the leading zeros: 417 with four decimals
        // becomes "0417", so -0.0417 ends as "-0.0417".
        for (int i = 0; i < decimals; ++i) {
            *--begin = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--begin = '.';
    }
    begin = digitsBefore(begin, static_cast<unsigned long long>(scaled / 10000));
    // Checked after rounding, so a value such as -0.00004 that rounds to zero prints as "0" rather
    // than "-0".
    if (negative && scaled != 0)
        *--begin = '-';
    out.append(begin, end - begin);
}

void appendHexByte(QByteArray &out, unsigned value)
{
    static const char hex[] = "0123456789ABCDEF";
    out.append(hex[(value >> 4) & 0xF]);
    out.append(hex[value & 0xF]);
}

void appendUtf16Hex(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        appendHexByte(out, c.unicode() >> 8);
        appendHexByte(out, c.unicode() & 0xFF);
    }
}

void appendPath(QByteArray &out, const QPainterPath &path, double yScale)
{
    const int count = path.elementCount();
    QPointF start;
    QPointF last;
    const auto point = [&](const QPainterPath::Element &e) {
        appendNumber(out, e.x);
        out.append(' ');
        appendNumber(out, e.y * yScale);
        out.append(' ');
    };
    const auto closeIfReturned = [&]() {
        // A subpath is closed with h only when its last point lies exactly on its move-to point;
        // open paths stay open.
        if (last == start)
            out.append("h\n");
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Each new move-to first closes the subpath before it, if that subpath returned to its
            // start.
            if (i > 0)
                closeIfReturned();
            point(e);
            out.append("m\n");
            start = last = QPointF(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            point(e);
            out.append("l\n");
            last = QPointF(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            // A curve uses its own point and the two data elements after it; the index skips both
            // even when the path ends early, and then no c is written.
            if (i + 2 < count) {
                point(e);
                point(path.elementAt(i + 1));
                point(path.elementAt(i + 2));
                out.append("c\n");
                last = QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            }
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break; // consumed with its curve
        }
    }
    // A path with a single element is a bare move-to, so nothing is closed after it.
    if (count > 1)
        closeIfReturned();
}

QByteArray textString(const QString &text)
{
    // FEFF is the byte-order mark that marks the hex string as UTF-16BE.
    QByteArray out("<FEFF");
    appendUtf16Hex(out, text);
    out.append('>');
    return out;
}

namespace {

// One zlib compressor per level and thread, reset between streams: setting one up costs more
// than compressing a label's page.
class Compressor
{
public:
    // `memoryLevel` sizes the match tables that every reset clears: 5 (8 KiB) for the few
    // kilobytes of a page, zlib's default 8 (64 KiB) where size matters more than time.
    Compressor(int level, int memoryLevel)
    {
        m_ready = deflateInit2(&m_stream, level, Z_DEFLATED, MAX_WBITS, memoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;

    QByteArray compress(const QByteArray &data)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return QByteArray();
        // deflateBound gives the largest possible output for this input, so one Z_FINISH call must
        // finish the stream; any other outcome returns an empty array.
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return QByteArray();
        // total_out counts from the last reset, so it is exactly this stream's length.
        out.truncate(qsizetype(m_stream.total_out));
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

QByteArray deflate(const QByteArray &data, Level level)
{
    // thread_local gives each thread its own z_stream, because one z_stream must not be used by
    // two threads at once.
    thread_local Compressor fast(Z_BEST_SPEED, 5);
    thread_local Compressor small(Z_BEST_COMPRESSION, 8);
    return (level == Level::Fast ? fast : small).compress(data);
}

} // namespace PdfSyntax
