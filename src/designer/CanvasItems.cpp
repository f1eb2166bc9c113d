/*
 * Paints the design canvas's page, band and object items. It reuses the report engine's
 * PagePainter, so frames, fills and objects look as they do when printed. Each item paints from
 * copies taken in its constructor or in setObject(); the band item drops the band's objects from
 * its copy, since objects are separate items. Z values stack the page at 0, bands at 1 and objects
 * at 2. Size changes call prepareGeometryChange() before the stored size changes, so the scene can
 * refresh its index for the new boundingRect().
 */
#include "designer/CanvasItems.h"

#include "report/layout/ObjectItem.h"
#include "report/model/ReportUnits.h"
#include "report/paint/PagePainter.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Edge pixels of lines drawn on top of the paper: thin, in screen pixels whatever the zoom.
QPen cosmeticPen(const QColor &color, Qt::PenStyle style = Qt::SolidLine)
{
    // Width 0 together with setCosmetic keeps the line one device pixel wide whatever the view's
    // zoom.
    QPen pen(color, 0, style);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

// --- CanvasPageItem ---------------------------------------------------------------------------------

CanvasPageItem::CanvasPageItem(const ReportPage &page)
{
    using ReportUnits::mmToPixels;
    m_paper = QRectF(0, 0, mmToPixels(page.paperWidth), mmToPixels(page.paperHeight));
    m_printable = QRectF(mmToPixels(page.leftMargin), mmToPixels(page.topMargin), page.printableWidthPixels(),
                         page.printableHeightPixels());
    m_frame = page.frame;
    setZValue(0);
}

QRectF CanvasPageItem::boundingRect() const
{
    // Grows 6 pixels right and down to cover the shadow that paint() draws 4 pixels below and to
    // the right of the paper.
    return m_paper.adjusted(0, 0, 6, 6);
}

void CanvasPageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    // The shadow is translucent black, and the white paper covers all of it except the offset
    // strip.
    painter->fillRect(m_paper.translated(4, 4), QColor(0, 0, 0, 40));
    painter->fillRect(m_paper, Qt::white);
    painter->setPen(cosmeticPen(QColor(160, 160, 160)));
    painter->drawRect(m_paper);

    // Grid: 10 mm lines always, 1 mm dots once a millimetre is at least 6 screen pixels wide.
    const double lod = option->levelOfDetailFromTransform(painter->worldTransform());
    const double mm = ReportUnits::pixelsPerMm;
    // Only the part of the printable area that needs repainting gets grid work.
    const QRectF area = m_printable.intersected(option->exposedRect);
    if (!area.isEmpty()) {
        // Gives the first grid position at or after `from` on the lattice origin + k·step. For
        // example, origin 10, step 4 and from 21 give 10 + ceil(2.75)·4 = 22.
        const auto firstLine = [&](double from, double origin, double step) {
            return origin + std::ceil((from - origin) / step) * step;
        };
        // Dots start once a millimetre is at least 6 screen pixels wide. At 96 dpi, with about
        // 3.78 scene pixels per millimetre, that needs lod ≥ 1.59.
        if (mm * lod >= 6) {
            painter->setPen(cosmeticPen(QColor(200, 205, 215)));
            QList<QPointF> dots;
            for (double y = firstLine(area.top(), m_printable.top(), mm); y <= area.bottom(); y += mm)
                for (double x = firstLine(area.left(), m_printable.left(), mm); x <= area.right(); x += mm)
                    dots.append(QPointF(x, y));
            painter->drawPoints(dots.constData(), int(dots.size()));
        }
        // The 10 mm lines need only 8 screen pixels between them, so they appear at much lower
        // zoom than the dots and are drawn over them.
        if (10 * mm * lod >= 8) {
            painter->setPen(cosmeticPen(QColor(232, 236, 242)));
            for (double x = firstLine(area.left(), m_printable.left(), 10 * mm); x <= area.right();
                 x += 10 * mm)
                painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            for (double y = firstLine(area.top(), m_printable.top(), 10 * mm); y <= area.bottom();
                 y += 10 * mm)
                painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    painter->setPen(cosmeticPen(QColor(120, 140, 190), Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_printable);
    // The page's own frame around the printable area, as printed.
    PreparedItem frame;
    frame.type = PreparedItem::Type::Box;
    frame.rect = m_printable;
    frame.frame = m_frame;
    PagePainter::paintItem(*painter, frame);
}

// --- CanvasBandItem ---------------------------------------------------------------------------------

CanvasBandItem::CanvasBandItem(const ReportBand &band, double width)
    : m_band(band), m_width(width), m_height(band.height)
{
    // Objects are painted by their own CanvasObjectItems, so the copy keeps only the band's frame
    // and fill.
    m_band.objects.clear();
    m_caption = kindName(band.kind) + QStringLiteral(": ") + band.name;
    if (!band.dataSetName.isEmpty())
        m_caption += QStringLiteral(" (%1)").arg(band.dataSetName);
    setZValue(1);
}

QString CanvasBandItem::kindName(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::ReportTitle:
        return QStringLiteral("Berichtstitel");
    case ReportBand::Kind::ReportSummary:
        return QStringLiteral("Berichtsabschluss");
    case ReportBand::Kind::PageHeader:
        return QStringLiteral("Seitenkopf");
    case ReportBand::Kind::PageFooter:
        return QStringLiteral("Seitenfuß");
    case ReportBand::Kind::Header:
        return QStringLiteral("Kopfbereich");
    case ReportBand::Kind::Footer:
        return QStringLiteral("Fußbereich");
    case ReportBand::Kind::MasterData:
        return QStringLiteral("Hauptdaten");
    case ReportBand::Kind::DetailData:
        return QStringLiteral("Detaildaten");
    case ReportBand::Kind::SubdetailData:
        return QStringLiteral("Unterdetaildaten");
    case ReportBand::Kind::GroupHeader:
        return QStringLiteral("Gruppenkopf");
    case ReportBand::Kind::GroupFooter:
        return QStringLiteral("Gruppenfuß");
    case ReportBand::Kind::ColumnHeader:
        return QStringLiteral("Spaltenkopf");
    case ReportBand::Kind::ColumnFooter:
        return QStringLiteral("Spaltenfuß");
    case ReportBand::Kind::Child:
        return QStringLiteral("Unterband");
    case ReportBand::Kind::Overlay:
        return QStringLiteral("Überlagerung");
    }
    // Reached only for a value outside the listed kinds, and gives an empty name.
    return QString();
}

void CanvasBandItem::setPreviewHeight(double height)
{
    // Must come before m_height changes, because boundingRect() depends on it.
    prepareGeometryChange();
    m_height = height;
}

QRectF CanvasBandItem::boundingRect() const
{
    // Includes the caption strip above the band's origin (negative y), plus 2 pixels on each side
    // for the outline pens.
    return QRectF(0, -captionHeight, m_width, m_height + captionHeight).adjusted(-2, -2, 2, 2);
}

void CanvasBandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF body(0, 0, m_width, m_height);
    // The band's own frame and fill, as the page painter prints them.
    PreparedItem box;
    box.type = PreparedItem::Type::Box;
    box.rect = body;
    box.frame = m_band.frame;
    box.fill = m_band.fillColor;
    PagePainter::paintItem(*painter, box);

    painter->setPen(cosmeticPen(QColor(150, 170, 210), Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(body);

    const QRectF caption(0, -captionHeight, m_width, captionHeight);
    painter->fillRect(caption, QColor(222, 230, 244, 220));
    // The pixel size is in scene pixels, so the caption text grows and shrinks with the zoom.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    painter->setFont(font);
    painter->setPen(QColor(50, 60, 90));
    painter->drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}

// --- CanvasObjectItem -------------------------------------------------------------------------------

CanvasObjectItem::CanvasObjectItem(const ObjectRef &ref, const ReportObject &object,
                                   const ReportFont &inheritedFont)
    : m_ref(ref)
{
    setZValue(2);
    setObject(object, inheritedFont);
}

void CanvasObjectItem::setObject(const ReportObject &object, const ReportFont &inheritedFont)
{
    m_object = object;
    m_inheritedFont = inheritedFont;
    // Builds m_shown and m_item from the new object.
    setPreviewGeometry(object.geometry);
    // Hidden objects stay editable; they are drawn faint.
    setOpacity(object.visible ? 1.0 : 0.35);
}

void CanvasObjectItem::setPreviewGeometry(const QRectF &geometry)
{
    prepareGeometryChange();
    // Starts from m_object every time, so previews never build on each other; only the geometry
    // differs between m_object and m_shown.
    m_shown = m_object;
    m_shown.geometry = geometry;
    // Rebuilt from the updated copy, so the painted item matches the geometry that boundingRect()
    // uses.
    m_item = ObjectItem::forDesign(m_shown, m_inheritedFont);
}

QRectF CanvasObjectItem::boundingRect() const
{
    // The margin is three times the frame width, and at least 3 pixels, so thick frames drawn
    // across the edge stay inside the bounds. For example, a frame width of 2 gives 6 pixels on
    // each side.
    const double pen = std::max(1.0, m_shown.frame.width) * 3;
    return m_shown.geometry.normalized().adjusted(-pen, -pen, pen, pen);
}

QRectF CanvasObjectItem::sceneGeometry() const
{
    return m_shown.geometry.normalized().translated(pos());
}

void CanvasObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    PagePainter::paintItem(*painter, m_item);
    // An object without frame or fill would be invisible when empty: a faint outline shows it.
    if (m_shown.frame.sides == 0 && m_shown.kind != ReportObject::Kind::Line &&
        m_shown.kind != ReportObject::Kind::Shape && m_item.type != PreparedItem::Type::Placeholder) {
        painter->setPen(cosmeticPen(QColor(180, 180, 180), Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(m_shown.geometry.normalized());
    }
}
