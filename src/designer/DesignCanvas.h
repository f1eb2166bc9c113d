#pragma once

#include "report/edit/ObjectRef.h"
#include "report/model/ReportObject.h"

#include <QGraphicsView>
#include <QList>
#include <memory>

class TemplateDocument;

// The design surface: the template's page at its paper size with its bands and objects, drawn by
// the engine's page painter, with rulers in millimetres, zoom and a millimetre grid. Objects are
// selected, moved and resized with the mouse and the arrow keys; every change goes through the
// document's commands, so it can be undone.
//
// Keys on the canvas: arrows move the selection by 0.1 mm (Shift: 1 mm); Ctrl+arrows resize it
// the same way (consecutive steps are one undo step); Delete removes it; Escape cancels an
// insertion or a drag, else clears the selection; Ctrl+wheel zooms around the cursor. A band's
// height is dragged at its bottom edge. Dragging snaps to the millimetre grid (and
// to other objects' edges, shown as guides) unless Alt is held.
class DesignCanvas : public QGraphicsView
{
    Q_OBJECT

public:
    explicit DesignCanvas(TemplateDocument &document, QWidget *parent = nullptr);
    ~DesignCanvas() override;

    // The page shown (index into the template's pages).
    int currentPage() const;
    void setCurrentPage(int page);

    QList<ObjectRef> selection() const;
    void setSelection(const QList<ObjectRef> &refs);

    // Scale of the page on screen: 1.0 shows it at its real size (96 template pixels per inch
    // times the screen's logical DPI over 96).
    double zoom() const;
    void setZoom(double zoom);
    void zoomToFit();

    bool snapToGrid() const;
    void setSnapToGrid(bool snap);

    // Arms an insertion: the next click on the page places `prototype` there (a drag sets its
    // size). Its name is replaced by a free one. Escape or disarmInsert() cancels.
    void armInsert(const ReportObject &prototype);
    void disarmInsert();
    bool isInsertArmed() const;

    // Position on the page, in template pixels from the printable area's top-left corner, of a
    // point in viewport coordinates (tests and drag-and-drop of fields use it).
    QPointF pagePointFromViewport(const QPoint &viewportPoint) const;
    QPoint viewportPointFromPage(const QPointF &pagePoint) const;

    // Where the canvas draws the object, in page coordinates (template pixels from the printable
    // area's top-left corner); a null rect when it shows no item for it (another page, no such
    // object).
    QRectF objectPageRect(const ObjectRef &ref) const;
    // Number of object items shown for the current page.
    int objectItemCount() const;

signals:
    void selectionChanged();
    void zoomChanged(double zoom);
    // The mouse is over this page point (template pixels), for the status bar.
    void cursorMoved(const QPointF &pagePoint);
    // An armed insertion was placed, or a text dropped on the page became a memo.
    void objectInserted(const ObjectRef &ref);

protected:
    // Implementation in DesignCanvas.cpp (scene, items, rulers, handles, guides).
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void scrollContentsBy(int dx, int dy) override;
    void leaveEvent(QEvent *event) override;
    // Text dropped on the page (a field dragged from the field tree) becomes a memo there.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
