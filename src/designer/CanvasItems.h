#pragma once

#include "report/edit/ObjectRef.h"
#include "report/model/ReportBand.h"
#include "report/model/ReportFont.h"
#include "report/model/ReportObject.h"
#include "report/model/ReportPage.h"
#include "report/paint/PreparedItem.h"

#include <QGraphicsItem>

// Scene items of the design canvas. Scene coordinates are template pixels (1/96 inch) from the
// paper's top-left corner. The items only paint; the canvas does all hit testing and editing.

// The paper with its margins and, when zoomed in far enough to be useful, the millimetre grid.
class CanvasPageItem : public QGraphicsItem
{
public:
    explicit CanvasPageItem(const ReportPage &page);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Paper rect and printable area in scene coordinates.
    QRectF paperRect() const { return m_paper; }
    QRectF printableRect() const { return m_printable; }

private:
    QRectF m_paper;
    QRectF m_printable;
    ReportFrame m_frame;
};

// A band: its area (with its frame and fill as they print) and a caption strip above it with
// its kind and name. Positioned at the band's top-left corner.
class CanvasBandItem : public QGraphicsItem
{
public:
    static constexpr double captionHeight = 14.0;

    CanvasBandItem(const ReportBand &band, double width);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The band's height while its bottom edge is dragged.
    void setPreviewHeight(double height);
    double height() const { return m_height; }
    QRectF bodySceneRect() const { return QRectF(pos(), QSizeF(m_width, m_height)); }

    // German name of a band kind ("Hauptdaten", "Seitenkopf", ...).
    static QString kindName(ReportBand::Kind kind);

private:
    ReportBand m_band;
    QString m_caption;
    double m_width;
    double m_height;
};

// One template object, painted by the engine's page painter from its design-view item. The item
// sits at the origin of its container (band or printable area); the object's geometry places
// the drawing inside it.
class CanvasObjectItem : public QGraphicsItem
{
public:
    CanvasObjectItem(const ObjectRef &ref, const ReportObject &object, const ReportFont &inheritedFont);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const ObjectRef &ref() const { return m_ref; }
    void setRef(const ObjectRef &ref) { m_ref = ref; }
    const ReportObject &object() const { return m_object; }
    void setObject(const ReportObject &object, const ReportFont &inheritedFont);
    // Shows the object with another geometry (container coordinates) while it is resized;
    // setObject() or setPreviewGeometry(object().geometry) ends the preview.
    void setPreviewGeometry(const QRectF &geometry);
    // Where the object is drawn, in scene coordinates (normalised: lines may run backwards).
    QRectF sceneGeometry() const;
    const PreparedItem &preparedItem() const { return m_item; }

private:
    void prepare();

    ObjectRef m_ref;
    // The item paints from these copies; `m_item` points into them.
    ReportObject m_object;
    ReportObject m_shown;
    ReportFont m_inheritedFont;
    PreparedItem m_item;
};
