#pragma once

#include "report/barcode/BarcodeGraphic.h"
#include "report/model/ReportColor.h"
#include "report/model/ReportFrame.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class ReportObject;
class ReportFont;

// One finished element of a page: where it goes and what it shows, with every expression already
// evaluated. Style details (font, alignment, frame) are read from the template object it came
// from, which the prepared report keeps alive.
class PreparedItem
{
public:
    enum class Type
    {
        Box,
        Text,
        Barcode,
        Picture,
        Line,
        Shape,
        // Only on the design surface, never on a prepared page: an object that cannot be drawn
        // as it would print (its code cannot be encoded, the engine does not know the element),
        // shown as a hatched box with `text` saying why.
        Placeholder
    };

    Type type = Type::Box;
    // Position on the paper in template pixels (1/96 inch) from the paper's top-left corner.
    QRectF rect;
    // The template object (null for band boxes); `font` is the object's or the inherited one.
    const ReportObject *object = nullptr;
    const ReportFont *font = nullptr;
    // The font ready for painting (shared, cheap to copy) and whether the text overflows its box
    // and must be clipped; both decided while the page is prepared.
    QFont qfont;
    bool clip = false;
    // Boxes of bands: frame and fill.
    ReportFrame frame;
    ReportColor fill = ReportColor::none();
    // Text items: the printed text; barcodes: the encoded symbol; pictures: the image.
    QString text;
    std::shared_ptr<const BarcodeGraphic> barcode;
    // Barcodes: the module size in template pixels, chosen when the page was prepared so that
    // the code fits its box; 0 takes the template's.
    double moduleWidth = 0.0;
    QImage image;
};
