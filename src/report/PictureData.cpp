/*
 * Turns picture values into QImage and back. Decode finds a picture inside a byte stream by trying
 * each known header signature at every offset where it occurs. EncodePng wraps PNG data in a
 * length-prefixed envelope. FromValue accepts raw bytes, an image or a file path.
 */
#include "report/PictureData.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

QImage PictureData::decode(const QByteArray &stream)
{
    if (stream.isEmpty())
        return QImage();
    // The stream may carry a prefix before the picture data, so each occurrence of each signature
    // is tried until Qt loads an image from that offset.
    static const char *const signatures[] = {"\x89PNG", "\xFF\xD8\xFF", "GIF8", "BM"};
    for (const char *signature : signatures) {
        qsizetype at = stream.indexOf(signature);
        while (at >= 0) {
            QImage image;
            if (image.loadFromData(stream.mid(at)))
                return image;
            at = stream.indexOf(signature, at + 1);
        }
    }
    QImage image;
    // When no signature offset loads, the whole stream goes to Qt's own format detection as a last
    // try; failure gives a null image.
    image.loadFromData(stream);
    return image;
}

QByteArray PictureData::encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray picture;
    // The picture block is a byte holding 9, the 9-character class name, then the PNG bytes.
    picture.append(char(9)).append("TPngImage").append(png);
    QByteArray stream;
    stream.append(char(4)).append("Data").append(char(0x0A));
    char length[4];
    qToLittleEndian<qint32>(qint32(picture.size()), length);
    // Layout: byte 4, "Data", byte 0x0A, the picture size as a 32-bit little-endian value, the
    // picture and a closing zero. A 100-byte PNG makes a 110-byte picture and a 121-byte stream.
    stream.append(length, 4).append(picture).append(char(0));
    return stream;
}

QImage PictureData::fromValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QImage();
    if (value.typeId() == QMetaType::QByteArray) {
        QImage image;
        // Plain image bytes load directly; only when that fails is an embedded picture searched
        // for.
        if (image.loadFromData(value.toByteArray()))
            return image;
        return decode(value.toByteArray());
    }
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    // Any other value is taken as a file path. A blank path, or a path that is not an existing
    // file, gives a null image.
    const QString path = value.toString().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    return QImage(path);
}
