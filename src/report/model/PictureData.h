#pragma once

#include <QByteArray>
#include <QImage>
#include <QVariant>

// Images of picture objects. Templates store a picture as the Windows picture stream (a property
// record naming the graphic class, followed by the image file's bytes); reading looks for the
// PNG, JPEG, GIF or BMP data inside it, writing wraps PNG bytes in such a record.
class PictureData
{
public:
    static QImage decode(const QByteArray &stream);
    static QByteArray encodePng(const QImage &image);
    // An image from a data field: bytes of an image file, or the name of an image file.
    static QImage fromValue(const QVariant &value);
};
