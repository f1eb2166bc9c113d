#include "log/ProtocolFileCodec.h"

#include "platform/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// Splits a QString or a QByteArray at CR LF, CR and LF. The break characters are ASCII, so this
// is safe on UTF-8 and Windows-1252 bytes alike.
template <typename Text> QList<Text> splitAtBreaks(const Text &text)
{
    QList<Text> parts;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        parts.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        parts.append(text.mid(start));
    return parts;
}

struct ByteOrderMark
{
    QStringConverter::Encoding encoding;
    qsizetype length;
};

std::optional<ByteOrderMark> byteOrderMark(const QByteArray &data)
{
    const auto startsWith = [&data](std::initializer_list<unsigned char> bytes) {
        if (data.size() < qsizetype(bytes.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bytes) {
            if (static_cast<unsigned char>(data.at(i++)) != b)
                return false;
        }
        return true;
    };
    // UTF-32 LE before UTF-16 LE: its mark begins with the UTF-16 LE mark.
    if (startsWith({0xFF, 0xFE, 0x00, 0x00}))
        return ByteOrderMark{QStringConverter::Utf32LE, 4};
    if (startsWith({0x00, 0x00, 0xFE, 0xFF}))
        return ByteOrderMark{QStringConverter::Utf32BE, 4};
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return ByteOrderMark{QStringConverter::Utf8, 3};
    if (startsWith({0xFF, 0xFE}))
        return ByteOrderMark{QStringConverter::Utf16LE, 2};
    if (startsWith({0xFE, 0xFF}))
        return ByteOrderMark{QStringConverter::Utf16BE, 2};
    return std::nullopt;
}

// Strict UTF-8: nullopt when `bytes` is not valid UTF-8. A U+FEFF inside the text is kept.
std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QStringList ProtocolFileCodec::splitLines(const QString &text)
{
    return splitAtBreaks(text);
}

QStringList ProtocolFileCodec::decode(const QByteArray &data)
{
    if (const auto bom = byteOrderMark(data)) {
        QStringDecoder decoder(bom->encoding, QStringConverter::Flag::ConvertInitialBom);
        return splitLines(decoder.decode(data.mid(bom->length)));
    }
#ifdef Q_OS_WIN
    QStringDecoder ansi(QStringConverter::System);
    return splitLines(ansi.decode(data));
#else
    // Most files are all UTF-8 or all Windows-1252; only a file that fails as a whole is looked
    // at line by line.
    if (const auto whole = decodeUtf8Strictly(data))
        return splitLines(*whole);
    QStringList lines;
    for (const QByteArray &raw : splitAtBreaks(data)) {
        const auto utf8 = decodeUtf8Strictly(raw);
        lines.append(utf8 ? *utf8 : Windows1252::decode(raw));
    }
    return lines;
#endif
}

QByteArray ProtocolFileCodec::encode(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
#ifdef Q_OS_WIN
    QStringEncoder ansi(QStringConverter::System);
    const QByteArray bytes = ansi.encode(text);
    QStringDecoder back(QStringConverter::System);
    if (!ansi.hasError() && back.decode(bytes) == text)
        return bytes;
    // The code page cannot hold every character: keep the text intact rather than write "?".
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
#else
    return text.toUtf8();
#endif
}
