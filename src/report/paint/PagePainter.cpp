/*
 * Draws prepared report items on a QPainter in template pixels. paint sets the scale from template
 * pixels to device units and the render hints, then paintItems hands each item to paintItem, which
 * chooses a drawing routine by item type. Boxes, texts, barcodes and pictures are filled first and
 * framed last, so the frame lies over the content. image runs the same path on a white ARGB image,
 * and barcodePlacement turns an item's template settings into what the barcode graphic needs.
 */
#include "report/paint/PagePainter.h"

#include "report/model/ReportObject.h"
#include "report/model/ReportUnits.h"
#include "report/paint/TextLayout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Dot and AltDot both map to Qt's dotted line. Double and any other unlisted style fall back to a
// solid line, and drawFrame draws the double look itself.
Qt::PenStyle penStyle(ReportFrame::Style style)
{
    switch (style) {
    case ReportFrame::Style::Dash:
        return Qt::DashLine;
    case ReportFrame::Style::Dot:
    case ReportFrame::Style::AltDot:
        return Qt::DotLine;
    case ReportFrame::Style::DashDot:
        return Qt::DashDotLine;
    case ReportFrame::Style::DashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

QPen framePen(const ReportFrame &frame)
{
    // Widths below 0.1 are raised to 0.1, so a zero-width frame still shows as a thin line; flat
    // caps end each side line at the corner instead of half a pen width beyond it.
    QPen pen(frame.color.toQColor(), std::max(0.1, frame.width), penStyle(frame.style));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter &painter, const QRectF &r, const ReportFrame &frame)
{
    // No side set means no frame at all, and not even the pen is changed.
    if (frame.sides == 0)
        return;
    painter.setPen(framePen(frame));
    // All four sides are drawn as one rectangle so the corners join. A double frame adds a second
    // rectangle inset by twice the width, with at least 2 pixels: a width of 3 insets it by 6.
    if ((frame.sides & ReportFrame::All) == ReportFrame::All) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        if (frame.style == ReportFrame::Style::Double) {
            const double d = std::max(1.0, frame.width) * 2;
            painter.drawRect(r.adjusted(d, d, -d, -d));
        }
        return;
    }
    // Single sides are drawn as separate lines, so their corners do not join.
    if (frame.sides & ReportFrame::Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.sides & ReportFrame::Right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.sides & ReportFrame::Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.sides & ReportFrame::Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void fill(QPainter &painter, const QRectF &r, const ReportColor &color)
{
    // A colour of none leaves the background as it is, so items underneath show through.
    if (!color.isNone())
        painter.fillRect(r, color.toQColor(Qt::white));
}

void drawPicture(QPainter &painter, const PreparedItem &item)
{
    if (item.image.isNull())
        return;
    const ReportObject &o = *item.object;
    QRectF target = item.rect;
    const QSizeF imageSize = item.image.size();
    // Without stretching, the image keeps the size given by its pixels and sits at the box's
    // top-left corner unless centred.
    if (!o.stretchPicture) {
        // Natural size: image pixels at 96 dpi.
        target.setSize(imageSize);
        if (o.center)
            target.moveCenter(item.rect.center());
    } else if (o.keepAspectRatio && imageSize.width() > 0 && imageSize.height() > 0) {
        // Example: a 200×100 image in a 100×100 box becomes 100×50 and, when centred, sits 25
        // pixels below the top.
        const QSizeF fitted = imageSize.scaled(item.rect.size(), Qt::KeepAspectRatio);
        target.setSize(fitted);
        if (o.center)
            target.moveCenter(item.rect.center());
    }
    // save/restore confines the clip to this picture, so an image larger than its box is cut at
    // the box instead of covering its neighbours.
    painter.save();
    painter.setClipRect(item.rect, Qt::IntersectClip);
    painter.drawImage(target, item.image);
    painter.restore();
}

void drawShape(QPainter &painter, const PreparedItem &item)
{
    const ReportObject &o = *item.object;
    const QRectF r = item.rect;
    // Without a positive frame width the shape has no outline; without a fill colour it is hollow.
    painter.setPen(o.frame.width > 0 ? framePen(o.frame) : QPen(Qt::NoPen));
    painter.setBrush(o.fillColor.isNone() ? QBrush(Qt::NoBrush) : QBrush(o.fillColor.toQColor(Qt::white)));
    switch (o.shape) {
    case ReportObject::ShapeKind::Rectangle:
        painter.drawRect(r);
        break;
    case ReportObject::ShapeKind::RoundRectangle: {
        // The corner radius is an eighth of the shorter side: an 80×40 box gets radius 5.
        const double radius = std::min(r.width(), r.height()) / 8;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case ReportObject::ShapeKind::Ellipse:
        painter.drawEllipse(r);
        break;
    case ReportObject::ShapeKind::Triangle:
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ReportObject::ShapeKind::Diamond:
        painter.drawPolygon(
            QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                       QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    // Diagonal1 runs bottom-left to top-right and Diagonal2 top-left to bottom-right; both use the
    // pen only.
    case ReportObject::ShapeKind::Diagonal1:
        painter.drawLine(r.bottomLeft(), r.topRight());
        break;
    case ReportObject::ShapeKind::Diagonal2:
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
}

void drawLine(QPainter &painter, const PreparedItem &item)
{
    const ReportObject &o = *item.object;
    painter.setPen(framePen(o.frame));
    const QRectF r = item.rect;
    // A straight line follows the longer side of its box along the top or left edge: a 100×2 box
    // gives a horizontal line at its top, and a 2×100 box a vertical line at its left.
    if (o.diagonal)
        painter.drawLine(r.topLeft(), r.bottomRight());
    else if (std::abs(r.width()) >= std::abs(r.height()))
        painter.drawLine(r.topLeft(), QPointF(r.right(), r.top()));
    else
        painter.drawLine(r.topLeft(), QPointF(r.left(), r.bottom()));
}

void drawPlaceholder(QPainter &painter, const PreparedItem &item)
{
    // normalized() turns boxes with a negative width or height into ones that are drawn and
    // clipped the right way round.
    const QRectF r = item.rect.normalized();
    painter.save();
    painter.setPen(QPen(QColor(200, 40, 40), 0.75, Qt::DashLine));
    painter.setBrush(QBrush(QColor(200, 40, 40, 90), Qt::BDiagPattern));
    painter.drawRect(r);
    // The text is clipped to the box and inset 2 by 1 pixels, so the hint never spills over
    // neighbouring items.
    painter.setClipRect(r, Qt::IntersectClip);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(150, 20, 20));
    painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, item.text);
    painter.restore();
}

} // namespace

BarcodeGraphic::Placement PagePainter::barcodePlacement(const PreparedItem &item)
{
    const ReportObject &o = *item.object;
    const bool twoD = item.barcode && item.barcode->twoDimensional;
    BarcodeGraphic::Placement placement;
    placement.box = item.rect;
    // A zoom that is no positive number (a damaged template) counts as 1.
    const double zoom = std::isfinite(o.zoom) && o.zoom > 0 ? o.zoom : 1.0;
    // The item's own module width wins. Otherwise a 2-D code uses its pixel size, at least 1,
    // times the zoom, and a 1-D code uses the zoom alone. Example: a 2-D code with pixel size 0
    // and zoom 2 gets modules 2 pixels wide.
    placement.moduleWidth = item.moduleWidth > 0 ? item.moduleWidth
                            : twoD               ? std::max(1, o.pixelSize) * zoom
                                                 : zoom;
    // The rotation is brought into 0 to 359, negative values too: -90 becomes 270.
    placement.rotation = ((o.rotation % 360) + 360) % 360;
    // 0, 1 and 2 stand for left, centre and right; 2-D codes always get 0.
    placement.align =
        twoD ? 0
             : (o.hAlign == ReportObject::HAlign::Center ? 1
                                                         : (o.hAlign == ReportObject::HAlign::Right ? 2 : 0));
    placement.color = o.barColor.toQColor();
    placement.font = item.qfont;
    placement.showText = o.showText;
    return placement;
}

void PagePainter::paint(QPainter &painter, const PreparedPage &page)
{
    const QPaintDevice *device = painter.device();
    // Without a device the scale is 1; a 600 dpi printer gives 600 / 96 = 6.25 device units per
    // template pixel.
    const double dpi = device ? device->logicalDpiX() : ReportUnits::pixelsPerInch;
    paint(painter, page, dpi / ReportUnits::pixelsPerInch);
}

void PagePainter::paint(QPainter &painter, const PreparedPage &page, double scale)
{
    // No save/restore around items: in PDF output every painter state change starts a new
    // graphics state, so the painter is only touched where an item needs something else.
    const QTransform transform = QTransform::fromScale(scale, scale);
    if (painter.worldTransform() != transform)
        painter.setWorldTransform(transform);
    const QPainter::RenderHints hints =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    // Hints that are already on are left alone; missing ones are added without switching any
    // others off.
    if ((painter.renderHints() & hints) != hints)
        painter.setRenderHints(hints, true);
    paintItems(painter, page.items);
}

void PagePainter::paintItems(QPainter &painter, const QList<PreparedItem> &items)
{
    for (const PreparedItem &item : items)
        paintItem(painter, item);
}

void PagePainter::paintItem(QPainter &painter, const PreparedItem &item)
{
    switch (item.type) {
    case PreparedItem::Type::Box:
        fill(painter, item.rect, item.fill);
        drawFrame(painter, item.rect, item.frame);
        break;
    case PreparedItem::Type::Text:
        fill(painter, item.rect, item.object->fillColor);
        TextLayout::draw(painter, *item.object, item.qfont, item.font->color.toQColor(), item.rect, item.text,
                         item.clip);
        drawFrame(painter, item.rect, item.object->frame);
        break;
    case PreparedItem::Type::Barcode:
        fill(painter, item.rect, item.object->fillColor);
        // A barcode item without a generated barcode still gets its fill and its frame.
        if (item.barcode)
            item.barcode->paint(painter, barcodePlacement(item));
        drawFrame(painter, item.rect, item.object->frame);
        break;
    case PreparedItem::Type::Picture:
        fill(painter, item.rect, item.object->fillColor);
        drawPicture(painter, item);
        drawFrame(painter, item.rect, item.object->frame);
        break;
    case PreparedItem::Type::Line:
        // Lines and shapes set their own pen and brush and have no separate fill or frame step.
        drawLine(painter, item);
        break;
    case PreparedItem::Type::Shape:
        drawShape(painter, item);
        break;
    case PreparedItem::Type::Placeholder:
        drawPlaceholder(painter, item);
        break;
    }
}

QImage PagePainter::image(const PreparedPage &page, double dpi)
{
    const double pixelsPerMm = dpi / ReportUnits::mmPerInch;
    // The page size comes from millimetres, rounded and at least one pixel each way: 100 mm at 300
    // dpi gives 1181 pixels.
    const QSize size(std::max(1, int(std::lround(page.widthMm * pixelsPerMm))),
                     std::max(1, int(std::lround(page.heightMm * pixelsPerMm))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The resolution is stored as dots per metre, so the image carries its dpi: 300 dpi becomes
    // 11811.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The image is filled white first, because a new QImage's contents are undefined.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page, dpi / ReportUnits::pixelsPerInch);
    // Ending the painter before returning finishes all painting on the image.
    painter.end();
    return image;
}
