#pragma once

#include "report/barcode/BarcodeGraphic.h"
#include "report/paint/PreparedPage.h"

#include <QImage>

class QPainter;

// Second render phase: paints one finished page on any QPainter — printer, PDF writer or preview
// image — so all three show the same. The painter's origin must be the paper's top-left corner;
// the scale from template pixels (1/96 inch) to the device is taken from the device's resolution.
class PagePainter
{
public:
    static void paint(QPainter &painter, const PreparedPage &page);
    // Paints with an explicit scale: device units per template pixel.
    static void paint(QPainter &painter, const PreparedPage &page, double scale);
    // Paints items in the painter's current coordinates, which must be template pixels (the
    // designer's canvas paints one object at a time this way). Leaves the world transform as it is.
    static void paintItems(QPainter &painter, const QList<PreparedItem> &items);
    static void paintItem(QPainter &painter, const PreparedItem &item);
    // A preview of the page at `dpi` dots per inch on white.
    static QImage image(const PreparedPage &page, double dpi);
    // Where and how a barcode item is drawn, in template pixels: its box, rotation, colour and
    // module size (the item's, else the template's module width or 2-D pixel size and zoom).
    static BarcodeGraphic::Placement barcodePlacement(const PreparedItem &item);
};
