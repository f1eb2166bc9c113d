/*
 * Turns a barcode stored as module-based rectangles, hexagons, circles and text labels into
 * painter output at a chosen module size, box, rotation and alignment. drawnSize gives the
 * symbol's extent before rotation. fittedModuleWidth shrinks the module size until that extent
 * fits the box. paint uses drawnSize to align the symbol, sets up a rotated coordinate system when
 * asked, and scales every primitive by the module width. All three read the same Placement and
 * agree on which box side runs along the symbol: the box height for 90 and 270 degrees, the width
 * otherwise.
 */
#include "report/barcode/BarcodeGraphic.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Height of one line in the placement's font. All three methods use it as the text band under the
// symbol, so they reserve the same space.
double textLineHeight(const BarcodeGraphic::Placement &placement)
{
    return QFontMetricsF(placement.font).height();
}

} // namespace

QSizeF BarcodeGraphic::drawnSize(const Placement &placement) const
{
    // Width always scales with the module size: 100 modules at 0.5 units give 50 units, quiet
    // zones included.
    const double width = size.width() * placement.moduleWidth;
    if (twoDimensional) {
        double height = size.height() * placement.moduleWidth;
        if (placement.showText && !labels.isEmpty())
            height += textLineHeight(placement);
        return QSizeF(width, height);
    }
    // A 1-D symbol takes the whole box side across its bars, whatever its module count; only 90
    // and 270 swap which side that is.
    const bool vertical = placement.rotation == 90 || placement.rotation == 270;
    return QSizeF(width, vertical ? placement.box.width() : placement.box.height());
}

double BarcodeGraphic::fittedModuleWidth(const Placement &placement) const
{
    const bool vertical = placement.rotation == 90 || placement.rotation == 270;
    const double along = vertical ? placement.box.height() : placement.box.width();
    const double across = vertical ? placement.box.width() : placement.box.height();
    // A symbol of zero width keeps the placement's own module size as the fit. Example: a 40-unit
    // box along the symbol and a 100-module symbol give 0.4.
    double fit = size.width() > 0 ? along / size.width() : placement.moduleWidth;
    if (twoDimensional && size.height() > 0) {
        const double text = placement.showText && !labels.isEmpty() ? textLineHeight(placement) : 0.0;
        // A 2-D code must also fit across, after the text line: across 30, text 6 and 48 modules
        // high give 0.5. The smaller of both limits wins. 1-D codes get no such limit because
        // their bars stretch.
        fit = std::min(fit, (across - text) / size.height());
    }
    // A box of no usable size (none, negative or not a number) fits nothing.
    if (!(fit > 0) || !(placement.moduleWidth > 0) || !std::isfinite(placement.moduleWidth))
        return 0.0;
    // Never enlarges: a placement module of 0.3 and a fit of 0.4 give 0.3.
    return std::min(placement.moduleWidth, fit);
}

void BarcodeGraphic::paint(QPainter &painter, const Placement &placement) const
{
    const bool vertical = placement.rotation == 90 || placement.rotation == 270;
    const QSizeF drawn = drawnSize(placement);
    // The box as seen along the symbol's own axes.
    const double boxLength = vertical ? placement.box.height() : placement.box.width();
    double offset = 0.0;
    // Alignment shifts along the symbol's length only. A 60-unit box and a 40-unit symbol give 10
    // for centre and 20 for right. Other values keep the symbol at the start, and a symbol longer
    // than the box gets a negative offset.
    if (placement.align == 1)
        offset = (boxLength - drawn.width()) / 2.0;
    else if (placement.align == 2)
        offset = boxLength - drawn.width();

    // Unrotated symbols are drawn in place; rotated ones through a transformation.
    const bool rotated = placement.rotation == 90 || placement.rotation == 180 || placement.rotation == 270;
    QPointF origin = placement.box.topLeft() + QPointF(offset, 0);
    // Each case moves the origin to the box corner where the symbol starts and turns the axes so
    // local x runs along the symbol: at 90 from the bottom-left corner upwards, at 180 from the
    // bottom-right leftwards, at 270 from the top-right downwards. Any rotation value other than
    // these three is drawn unrotated.
    if (rotated) {
        // Saved only here, so the restore at the end must stay under the same condition.
        painter.save();
        painter.translate(placement.box.topLeft());
        switch (placement.rotation) {
        case 90:
            painter.translate(0, placement.box.height());
            painter.rotate(-90);
            break;
        case 180:
            painter.translate(placement.box.width(), placement.box.height());
            painter.rotate(180);
            break;
        default:
            painter.translate(placement.box.width(), 0);
            painter.rotate(90);
            break;
        }
        // In the transformed system the box starts at the local origin, so only the alignment
        // offset remains.
        origin = QPointF(offset, 0);
    }

    const double m = placement.moduleWidth;
    // Zero when text is off or there are no labels, so no space is reserved. For yScale below: a
    // 30-unit box height, a 6-unit text line and bars 48 modules high give 0.5 units per module
    // vertically. A text line taller than the box flattens the bars to zero height, and a zero
    // barsHeight falls back to the module width.
    const double textHeight = placement.showText && !labels.isEmpty() ? textLineHeight(placement) : 0.0;
    // 1-D bars stretch to the box height less the text line; 2-D modules stay square.
    const double yScale =
        twoDimensional ? m : (barsHeight > 0 ? std::max(0.0, drawn.height() - textHeight) / barsHeight : m);
    const double x0 = origin.x(), y0 = origin.y();

    // Bars as rectangles (compact in PDF: one "re" each), other shapes as one path.
    QList<QRectF> rects;
    rects.reserve(this->bars.size());
    // Each bar is scaled in x by the module width and in y by yScale, then offset to the origin.
    for (const QRectF &r : this->bars)
        rects.append(QRectF(x0 + r.x() * m, y0 + r.y() * yScale, r.width() * m, r.height() * yScale));
    // Pen and brush are changed only when they differ. Without an outline, the rectangles keep
    // exactly their computed size.
    if (painter.pen().style() != Qt::NoPen)
        painter.setPen(Qt::NoPen);
    if (painter.brush().style() != Qt::SolidPattern || painter.brush().color() != placement.color)
        painter.setBrush(placement.color);
    painter.drawRects(rects.constData(), int(rects.size()));
    QPainterPath shapes;
    for (const Hexagon &h : hexagons) {
        QPolygonF polygon;
        const double radius = h.diameter * m / 2.0;
        // Six corners 60 degrees apart, starting at 90 degrees. With y pointing down, the first
        // corner sits straight below the centre, so each hexagon has corners at top and bottom.
        // The radius is the corner distance: half the diameter, times the module size.
        for (int i = 0; i < 6; ++i) {
            const double angle = M_PI / 3.0 * i + M_PI / 2.0;
            polygon << QPointF(x0 + h.centre.x() * m + radius * std::cos(angle),
                               y0 + h.centre.y() * m + radius * std::sin(angle));
        }
        // Repeating the first point closes the outline.
        polygon << polygon.first();
        shapes.addPolygon(polygon);
    }
    // All hexagons fill as one path in a single call.
    if (!shapes.isEmpty())
        painter.fillPath(shapes, placement.color);
    // Circles are painted one by one in list order, so a later white background circle covers what
    // was painted before it.
    for (const Circle &c : circles) {
        const QPointF centre(x0 + c.centre.x() * m, y0 + c.centre.y() * m);
        const double radius = c.diameter * m / 2.0;
        const QColor color = c.background ? QColor(Qt::white) : placement.color;
        QPainterPath circle;
        circle.addEllipse(centre, radius, radius);
        // A positive line width strokes a ring whose pen scales with the module size; zero fills a
        // disc.
        if (c.lineWidth > 0)
            painter.strokePath(circle, QPen(color, c.lineWidth * m));
        else
            painter.fillPath(circle, color);
    }

    if (textHeight > 0) {
        // Pen and font are switched only when they differ, since the shapes above left the pen at
        // NoPen.
        if (painter.pen().color() != placement.color || painter.pen().style() != Qt::SolidLine)
            painter.setPen(placement.color);
        if (painter.font() != placement.font)
            painter.setFont(placement.font);
        // 2-D text starts just below the modules. 1-D text fills the bottom textHeight of the
        // drawn height, under the stretched bars.
        const double top = y0 + (twoDimensional ? size.height() * m : drawn.height() - textHeight);
        const QFontMetricsF metrics(placement.font);
        for (const Label &label : labels) {
            const double x = x0 + label.x * m;
            // The rectangle is twice the drawn width (at least 2 units) and is not clipped, so a
            // label can extend past its anchor on the side its alignment leaves open.
            const double wide = std::max(drawn.width(), 1.0) * 2;
            // The data under a 2-D code can be far wider than the code: it is shortened to the
            // code's width rather than drawn past the box.
            const QString text =
                twoDimensional ? metrics.elidedText(label.text, Qt::ElideRight, drawn.width()) : label.text;
            QRectF rect;
            int flags = Qt::AlignTop | Qt::TextDontClip;
            // Align 1 starts the text at the anchor, 2 ends it there, and any other value centres
            // it on the anchor.
            if (label.align == 1) {
                rect = QRectF(x, top, wide, textHeight);
                flags |= Qt::AlignLeft;
            } else if (label.align == 2) {
                rect = QRectF(x - wide, top, wide, textHeight);
                flags |= Qt::AlignRight;
            } else {
                rect = QRectF(x - wide / 2, top, wide, textHeight);
                flags |= Qt::AlignHCenter;
            }
            painter.drawText(rect, flags, text);
        }
    }
    // Pairs with the save made for rotated symbols.
    if (rotated)
        painter.restore();
}
