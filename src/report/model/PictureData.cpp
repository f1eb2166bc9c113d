#include "report/model/PictureData.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {

// Larger images are refused: decoding them would take seconds and hundreds of megabytes, far
// beyond anything a label or slip shows (40 million pixels is a 20 x 20 cm picture at 800 dpi).
constexpr qint64 maxPixels = 40000000;

// A picture stream is searched for the image inside it; a signature may also occur by chance
// before the real image (two bytes "BM"), so a few places are tried for each, never all: a
// stream of nothing but signatures costs linear time.
constexpr int maxTriesPerSignature = 4;

QImage readImage(QIODevice *device)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QImage readImage(const QByteArray &bytes)
{
    QByteArray shared = bytes; // the buffer reads the same bytes, not a copy
    QBuffer buffer(&shared);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return readImage(&buffer);
}

} // namespace

QImage PictureData::decode(const QByteArray &stream)
{
    if (stream.isEmpty())
        return QImage();
    static const char *const signatures[] = {"\x89PNG", "\xFF\xD8\xFF", "GIF8", "BM"};
    for (const char *signature : signatures) {
        qsizetype at = stream.indexOf(signature);
        for (int tries = 0; at >= 0 && tries < maxTriesPerSignature; ++tries) {
            // A view of the rest of the stream, without copying it.
            const QByteArray rest = QByteArray::fromRawData(stream.constData() + at, stream.size() - at);
            const QImage image = readImage(rest);
            if (!image.isNull())
                return image;
            at = stream.indexOf(signature, at + 1);
        }
    }
    return readImage(stream);
}

QByteArray PictureData::encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray picture;
    picture.append(char(9)).append("TPngImage").append(png);
    QByteArray stream;
    stream.append(char(4)).append("Data").append(char(0x0A));
    char length[4];
    qToLittleEndian<qint32>(qint32(picture.size()), length);
    stream.append(length, 4).append(picture).append(char(0));
    return stream;
}

QImage PictureData::fromValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QImage();
    if (value.typeId() == QMetaType::QByteArray) {
        const QImage image = readImage(value.toByteArray());
        return image.isNull() ? decode(value.toByteArray()) : image;
    }
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    const QString path = value.toString().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return readImage(&file);
}
