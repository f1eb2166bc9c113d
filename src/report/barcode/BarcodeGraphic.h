#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// An encoded barcode as device-independent vector primitives, in modules (the width of the
// narrowest bar or one cell of a 2-D code). Drawn with QPainter as filled rectangles, hexagons
// and circles, so printers and PDF files get vectors, never an image.
class BarcodeGraphic
{
public:
    struct Hexagon
    {
        QPointF centre;
        double diameter = 0.0;
    };
    struct Circle
    {
        QPointF centre;
        double diameter = 0.0;
        double lineWidth = 0.0; // 0 for a filled disc
        bool background = false;
    };
    // Human-readable text: `x` is the anchor in modules, `align` 0 centred, 1 left, 2 right.
    struct Label
    {
        double x = 0.0;
        int align = 0;
        QString text;
    };

    QList<QRectF> bars;
    QList<Hexagon> hexagons;
    QList<Circle> circles;
    QList<Label> labels;
    // Whole symbol, quiet zones included, in modules; `barsHeight` is the height of the bar part.
    QSizeF size;
    double barsHeight = 0.0;
    bool twoDimensional = false;

    // How the symbol is placed: `moduleWidth` in the painter's units; 1-D codes stretch their
    // bars to fill `box` height less the text line, 2-D codes keep square modules. `rotation` in
    // degrees counter-clockwise (0, 90, 180, 270); the rotated symbol starts at the box's
    // top-left corner, or is centred/right-aligned along its width by `align` (0 left,
    // 1 centre, 2 right).
    struct Placement
    {
        QRectF box;
        double moduleWidth = 1.0;
        int rotation = 0;
        int align = 0;
        QColor color = Qt::black;
        QFont font;
        bool showText = false;
    };

    // Size the drawn symbol takes before rotation, in the painter's units.
    QSizeF drawnSize(const Placement &placement) const;
    // The module size at which the symbol stays inside `placement.box`: the placement's own
    // when the symbol fits, else the largest that fits (the whole symbol scaled, modules kept
    // square; a 2-D code's text line counts). 0 when the box has no usable size.
    double fittedModuleWidth(const Placement &placement) const;

    // The smallest modules a printed code may have. 2-D codes: 0.25 mm. 1-D codes: 0.19 mm
    // (7.5 mil), the narrowest bar that ordinary hand scanners and the usual label printers
    // (203 dpi: one and a half dots) still reproduce and read; narrower codes need
    // high-resolution equipment and would print unreadable.
    static constexpr double minimumModuleMm2D = 0.25;
    static constexpr double minimumModuleMm1D = 0.19;
    void paint(QPainter &painter, const Placement &placement) const;
};
