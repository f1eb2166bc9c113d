/*
 * Implements the interactive design surface for one page of a report template. It builds graphics
 * items for the page, its bands and their objects from the TemplateDocument, and turns mouse,
 * keyboard, wheel and drop input into selection changes and document edits. All state lives in a
 * private struct. Each mouse gesture runs through pressed, moved and released: items show a
 * preview while dragging, and the document is only changed on release. The document's
 * objectsChanged and structureChanged signals come back to refresh items or rebuild the scene,
 * after which the selection is found again by object name. Scene coordinates are template pixels,
 * while object geometry in the document is relative to its container: a band's corner, or the
 * printable area's corner at the page margins.
 */
#include "designer/DesignCanvas.h"

#include "designer/CanvasItems.h"
#include "designer/CanvasRuler.h"
#include "report/edit/TemplateDocument.h"
#include "report/model/ReportUnits.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUndoStack>
#include <QWheelEvent>

#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Scene units per millimetre. Every millimetre size and step here is a multiple of this, and
// snapToMm rounds to it.
constexpr double mm = ReportUnits::pixelsPerMm;
// Sizes on screen, in device-independent pixels whatever the zoom.
constexpr double handleSize = 7.0;
// Extra reach around objects for hit testing, in screen pixels. objectAt divides it by scale(), so
// at a scale of 2 it covers 2 scene units.
constexpr double grabDistance = 4.0;
// How close, in screen pixels, an edge or centre must come to another object's edge or centre
// before it snaps onto it as a guide.
constexpr double guideDistance = 5.0;
// Thickness of both rulers. It is also the viewport margin reserved for them on the top and left.
constexpr int rulerSize = 20;
// Bounds that setZoom clamps every requested zoom to; for example, a request of 20 becomes 16.
constexpr double minimumZoom = 0.1;
constexpr double maximumZoom = 16.0;

// Undo merge keys of arrow-key nudges: one per gesture, so consecutive nudges of one selection
// become one undo step. Moves and resizes use different keys.
constexpr int nudgeKeyBase = 0x4E000000;

// Resize handles, clockwise from the top-left corner, and the edges each one moves.
enum Edge
{
    // Bit flags, so one handle can move two edges at once.
    LeftEdge = 1,
    RightEdge = 2,
    TopEdge = 4,
    BottomEdge = 8
};
// Indexed by handle number 0 to 7, in the same order as handlePoint and handleCursor; for example,
// handle 4 (bottom-right) moves the right and bottom edges.
constexpr int handleEdges[8] = {LeftEdge | TopEdge,     TopEdge,    RightEdge | TopEdge,   RightEdge,
                                RightEdge | BottomEdge, BottomEdge, LeftEdge | BottomEdge, LeftEdge};

// Position of handle `handle` on `r`. Index 7, and any other value not listed, gives the middle of
// the left edge.
QPointF handlePoint(const QRectF &r, int handle)
{
    switch (handle) {
    case 0:
        return r.topLeft();
    case 1:
        return QPointF(r.center().x(), r.top());
    case 2:
        return r.topRight();
    case 3:
        return QPointF(r.right(), r.center().y());
    case 4:
        return r.bottomRight();
    case 5:
        return QPointF(r.center().x(), r.bottom());
    case 6:
        return r.bottomLeft();
    default:
        return QPointF(r.left(), r.center().y());
    }
}

// Handles on opposite corners or opposite sides share one cursor shape, so the switch pairs 0 with
// 4, 2 with 6, and 1 with 5.
Qt::CursorShape handleCursor(int handle)
{
    switch (handle) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

// `r` (normalised) turned the way `like` runs: lines drawn backwards keep their direction.
QRectF orientedLike(const QRectF &r, const QRectF &like)
{
    // Example: r = (10, 0, 20×5) with like.width() = -20 gives (30, 0, -20×5), so the line still
    // starts at its right end.
    QRectF result = r;
    if (like.width() < 0)
        result = QRectF(result.right(), result.top(), -result.width(), result.height());
    if (like.height() < 0)
        result = QRectF(result.left(), result.bottom(), result.width(), -result.height());
    return result;
}

// A size changed by `delta` in its own direction (sizes of backwards lines are negative), never
// past nothing.
double resized(double size, double delta)
{
    // Example: size -10 with delta 3 gives magnitude 13, so the result is -13; size 2 with delta
    // -5 gives 0.
    const double magnitude = std::max(0.0, std::abs(size) + delta);
    return size < 0 ? -magnitude : magnitude;
}

double snapToMm(double value)
{
    return std::round(value / mm) * mm;
}

// A memo of the usual label size for text dropped on the page.
ReportObject droppedMemo(const QString &text)
{
    // Placed at (0, 0); insertAt later replaces the position and turns the name into a unique one.
    ReportObject memo;
    memo.kind = ReportObject::Kind::Memo;
    memo.name = QStringLiteral("Memo");
    memo.text = text;
    memo.geometry = QRectF(0, 0, 40 * mm, 5 * mm);
    return memo;
}

// Name stem used by uniqueObjectName: "Memo12" gives "Memo". A name that is empty or all digits
// falls back to a stem chosen by kind, and Unknown gives "Objekt".
QString namePrefix(const ReportObject &object)
{
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    QString prefix = object.name;
    prefix.remove(trailingDigits);
    if (!prefix.isEmpty())
        return prefix;
    switch (object.kind) {
    case ReportObject::Kind::Memo:
        return QStringLiteral("Memo");
    case ReportObject::Kind::Barcode:
    case ReportObject::Kind::Barcode2D:
        return QStringLiteral("Barcode");
    case ReportObject::Kind::Picture:
        return QStringLiteral("Bild");
    case ReportObject::Kind::Line:
        return QStringLiteral("Linie");
    case ReportObject::Kind::Shape:
        return QStringLiteral("Form");
    case ReportObject::Kind::Unknown:
        break;
    }
    return QStringLiteral("Objekt");
}

} // namespace

// All canvas state and logic behind DesignCanvas. `q` points back to the view, and `document` is
// the template being edited.
struct DesignCanvas::Private
{
    // Which gesture the left button started; set in pressed() and cleared in released() or
    // cancelDrag().
    enum class Drag
    {
        None,
        Move,
        Resize,
        Rubber,
        BandHeight,
        Insert
    };

    // A selected object and its name: names are unique in a template, so the selection finds its
    // objects again after insertions and removals moved their references.
    struct Selected
    {
        ObjectRef ref;
        QString name;
    };

    DesignCanvas *q;
    TemplateDocument &document;
    QGraphicsScene scene;
    // Index into the template's pages. It can point past the end after pages are removed until
    // structureChanged clamps it.
    int page = 0;
    double zoom = 1.0;
    bool snap = true;

    // Items are owned by `scene`. These pointers and lists are only lookups, rebuilt by rebuild().
    CanvasPageItem *pageItem = nullptr;
    QList<CanvasBandItem *> bandItems;
    // Keyed by ObjectRef, whose band is -1 for objects placed directly on the page.
    QMap<ObjectRef, CanvasObjectItem *> objectItems;
    QList<Selected> selection;
    // Set by armInsert: the next press places a copy of it, either dragged out or at its own size.
    std::optional<ReportObject> prototype;
    CanvasRuler *horizontalRuler = nullptr;
    CanvasRuler *verticalRuler = nullptr;

    // The gesture in progress.
    Drag drag = Drag::None;
    // Scene point of the last press; moved() measures raw deltas from it.
    QPointF pressScene;
    ObjectRef dragRef;
    // Handle index 0 to 7 while resizing, used to look up handleEdges.
    int dragHandle = -1;
    // Index into bandItems of the band whose bottom edge is being dragged.
    int dragBand = -1;
    QRectF dragStartRect; // scene coordinates of the grabbed object (or band body)
    // The snapped offset currently shown on the moved items, applied to the document on release.
    QPointF moveDelta;
    QRectF resizeGeometry; // container coordinates
    QRectF rubberRect;     // scene coordinates
    // Becomes true once the pointer has travelled past the 3-pixel threshold, and stays true until
    // the next press.
    bool dragged = false;
    // Set when an object that is already part of a larger selection is pressed. If no drag
    // follows, the release narrows the selection to that object.
    bool selectOnlyOnRelease = false;
    QList<QLineF> guides; // scene coordinates
    // Bumped on each press and each selection change. nudgeKey derives undo merge keys from it, so
    // nudges after either start a new undo step.
    int gesture = 0;
    // zoomToFit() asked for before the viewport had its size: done on the next resize.
    bool fitPending = false;

    // Stores the owning view and the document; everything else keeps its in-class default until
    // rebuild().
    Private(DesignCanvas *canvas, TemplateDocument &doc) : q(canvas), document(doc) {}

    // Null when there is no page at `page`, for example in a template with no pages.
    const ReportPage *currentPage() const
    {
        const auto &pages = document.reportTemplate().pages;
        return page >= 0 && page < pages.size() ? &pages.at(page) : nullptr;
    }

    // The printable area's corner in scene units: the left and top margins converted from
    // millimetres, or (0, 0) without a page.
    QPointF printableOrigin() const
    {
        const ReportPage *p = currentPage();
        return p ? QPointF(ReportUnits::mmToPixels(p->leftMargin), ReportUnits::mmToPixels(p->topMargin))
                 : QPointF();
    }

    // Scene position of a container's origin: the band's top-left corner or the printable area's.
    QPointF containerOrigin(int band) const
    {
        // A band of -1, or any index out of range, means the printable area itself.
        const ReportPage *p = currentPage();
        if (!p || band < 0 || band >= p->bands.size())
            return printableOrigin();
        return printableOrigin() + QPointF(p->bands.at(band).left, p->bands.at(band).top);
    }

    // A band's own font is used only when the band is valid and does not inherit its font;
    // otherwise the page font applies.
    const ReportFont &inheritedFont(int band) const
    {
        const ReportPage &p = *currentPage();
        if (band >= 0 && band < p.bands.size() && !p.bands.at(band).parentFont)
            return p.bands.at(band).font;
        return p.font;
    }

    // A width of zero or less means the band spans the whole printable width.
    double bandWidth(const ReportBand &band) const
    {
        return band.width > 0 ? band.width : currentPage()->printableWidthPixels();
    }

    // Device-independent pixels per scene unit.
    double scale() const { return zoom * q->logicalDpiX() / ReportUnits::pixelsPerInch; }

    // --- building -----------------------------------------------------------------------------

    void rebuild()
    {
        // Ends any gesture first, so no preview or drag state refers to items that are about to be
        // deleted.
        cancelDrag();
        // One pass without intermediate repaints: the view draws the new items in its next paint.
        q->viewport()->setUpdatesEnabled(false);
        // Deletes every item; the lookup pointers are reset next so nothing dangles.
        scene.clear();
        pageItem = nullptr;
        bandItems.clear();
        objectItems.clear();
        if (const ReportPage *p = currentPage()) {
            pageItem = new CanvasPageItem(*p);
            scene.addItem(pageItem);
            for (int b = 0; b < p->bands.size(); ++b) {
                const ReportBand &band = p->bands.at(b);
                auto *item = new CanvasBandItem(band, bandWidth(band));
                // Bands sit at their container origin. Their objects are placed separately, each
                // at the same origin as its band.
                item->setPos(containerOrigin(b));
                scene.addItem(item);
                bandItems.append(item);
                for (int o = 0; o < band.objects.size(); ++o)
                    addObjectItem({page, b, o});
            }
            // Objects placed directly on the page use band -1.
            for (int o = 0; o < p->objects.size(); ++o)
                addObjectItem({page, -1, o});
            const QRectF paper = pageItem->paperRect();
            // A 40-unit border around the paper leaves room to scroll. zoomToFit fits this whole
            // rectangle.
            scene.setSceneRect(paper.adjusted(-40, -40, 40, 40));
        }
        q->viewport()->setUpdatesEnabled(true);
        q->viewport()->update();
        // Rulers take millimetres relative to the printable corner. Example: margins 10 mm left
        // and right on 210 mm paper give -10, 200 and 190.
        if (const ReportPage *p = currentPage()) {
            horizontalRuler->setPage(-p->leftMargin, p->paperWidth - p->leftMargin,
                                     p->paperWidth - p->leftMargin - p->rightMargin, printableOrigin().x());
            verticalRuler->setPage(-p->topMargin, p->paperHeight - p->topMargin,
                                   p->paperHeight - p->topMargin - p->bottomMargin, printableOrigin().y());
        }
        updateRulers();
    }

    void addObjectItem(const ObjectRef &ref)
    {
        // The ref must name an existing object, because the result is dereferenced.
        const ReportObject *object = document.object(ref);
        auto *item = new CanvasObjectItem(ref, *object, inheritedFont(ref.band));
        item->setPos(containerOrigin(ref.band));
        // Objects placed on the page print first, under the bands and their objects.
        if (ref.band < 0)
            item->setZValue(0.5);
        scene.addItem(item);
        objectItems.insert(ref, item);
    }

    void objectsChanged(const QList<ObjectRef> &refs)
    {
        // Refreshes only the items of the given refs; refs without an item or an object are
        // skipped. Resetting the position also drops any offset left from a move preview.
        for (const ObjectRef &ref : refs) {
            CanvasObjectItem *item = objectItems.value(ref);
            const ReportObject *object = document.object(ref);
            if (item && object) {
                item->setObject(*object, inheritedFont(ref.band));
                item->setPos(containerOrigin(ref.band));
            }
        }
        q->viewport()->update();
    }

    void structureChanged()
    {
        // Clamps the page when pages were removed; for example, showing index 2 of 3 pages when
        // one is removed moves to index 1.
        const int pages = int(document.reportTemplate().pages.size());
        if (page >= pages)
            page = std::max(0, pages - 1);
        rebuild();
        // Find the selected objects again by name; those that are gone leave the selection.
        QList<Selected> kept;
        for (const Selected &s : selection) {
            if (const ObjectRef ref = find(s); ref.isValid())
                kept.append({ref, s.name});
        }
        // The selection counts as changed if its size changed or any ref differs in order; only
        // then is selectionChanged emitted.
        const bool changed = kept.size() != selection.size() ||
                             !std::equal(kept.cbegin(), kept.cend(), selection.cbegin(),
                                         [](const Selected &a, const Selected &b) { return a.ref == b.ref; });
        selection = kept;
        if (changed)
            emit q->selectionChanged();
    }

    // First trusts the stored ref if the object there still has the stored name; otherwise it
    // searches all objects for that name. An empty name cannot be searched, so it gives an invalid
    // ref.
    ObjectRef find(const Selected &s) const
    {
        if (const ReportObject *o = document.object(s.ref); o && o->name == s.name)
            return s.ref;
        if (s.name.isEmpty())
            return {};
        for (const ObjectRef &ref : document.allObjects())
            if (document.object(ref)->name == s.name)
                return ref;
        return {};
    }

    // --- selection ----------------------------------------------------------------------------

    QList<ObjectRef> selectedRefs() const
    {
        // Refs in selection order, which is sorted because select() sorts them.
        QList<ObjectRef> refs;
        for (const Selected &s : selection)
            refs.append(s.ref);
        return refs;
    }

    bool isSelected(const ObjectRef &ref) const
    {
        return std::any_of(selection.cbegin(), selection.cend(),
                           [&](const Selected &s) { return s.ref == ref; });
    }

    // Sorts and removes duplicate refs, and drops refs with no object. If the result equals the
    // current selection, nothing happens: no signal, no gesture bump.
    void select(QList<ObjectRef> refs)
    {
        std::sort(refs.begin(), refs.end());
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
        QList<Selected> next;
        for (const ObjectRef &ref : refs)
            if (const ReportObject *o = document.object(ref))
                next.append({ref, o->name});
        if (next.size() == selection.size() && selectedRefs() == refs)
            return;
        selection = next;
        // A new selection starts a new nudge group, so arrow-key moves do not merge into an undo
        // step made for other objects.
        ++gesture;
        q->viewport()->update();
        emit q->selectionChanged();
    }

    void toggle(const ObjectRef &ref)
    {
        // Adds the ref if absent and removes it if present, then goes through select() for sorting
        // and signalling.
        QList<ObjectRef> refs = selectedRefs();
        if (refs.contains(ref))
            refs.removeAll(ref);
        else
            refs.append(ref);
        select(refs);
    }

    // --- hit testing --------------------------------------------------------------------------

    // The topmost object under a scene point; thin objects (lines) are grabbed a few pixels wide.
    CanvasObjectItem *objectAt(const QPointF &scenePoint) const
    {
        // Converts the screen-pixel grab distance into scene units at the current zoom.
        const double slack = grabDistance / scale();
        CanvasObjectItem *best = nullptr;
        // Scans every item. Among overlapping hits with equal z values, the one later in the map's
        // key order wins because the test uses >=.
        for (CanvasObjectItem *item : objectItems) {
            const QRectF r = item->sceneGeometry().adjusted(-slack, -slack, slack, slack);
            // The one drawn on top: the bands' objects lie over the page's; within one list the
            // later object lies over the earlier.
            if (r.contains(scenePoint) && (!best || item->zValue() >= best->zValue()))
                best = item;
        }
        return best;
    }

    // A handle of a selected object under a scene point: the object and the handle index.
    std::optional<std::pair<ObjectRef, int>> handleAt(const QPointF &scenePoint) const
    {
        // Half a handle plus one pixel, in scene units; at scale 1 that is 4.5 units around each
        // handle point.
        const double reach = (handleSize / 2 + 1) / scale();
        // Selected objects are tried in selection order, and the first handle in reach wins.
        for (const Selected &s : selection) {
            const CanvasObjectItem *item = objectItems.value(s.ref);
            if (!item)
                continue;
            const QRectF r = item->sceneGeometry();
            for (int h = 0; h < 8; ++h) {
                const QPointF p = handlePoint(r, h);
                if (std::abs(p.x() - scenePoint.x()) <= reach && std::abs(p.y() - scenePoint.y()) <= reach)
                    return std::make_pair(s.ref, h);
            }
        }
        return std::nullopt;
    }

    // Index of the band whose bottom edge lies within 3 screen pixels of the point, horizontally
    // within the band body; -1 if none. Later bands are tried first.
    int bandEdgeAt(const QPointF &scenePoint) const
    {
        const double reach = 3.0 / scale();
        for (int b = int(bandItems.size()) - 1; b >= 0; --b) {
            const QRectF body = bandItems.at(b)->bodySceneRect();
            if (scenePoint.x() >= body.left() && scenePoint.x() <= body.right() &&
                std::abs(scenePoint.y() - body.bottom()) <= reach)
                return b;
        }
        return -1;
    }

    // --- snapping -----------------------------------------------------------------------------

    struct AxisSnap
    {
        // Shift to apply along the axis, and the guide coordinate when a guide was found (empty
        // when none was in reach).
        double offset = 0.0;
        std::optional<double> guide;
    };

    // The smallest shift that brings one of `values` onto one of `targets` within reach.
    AxisSnap nearestGuide(const QList<double> &values, const QList<double> &targets) const
    {
        AxisSnap best;
        // Starts at the reach, so only pairs at least this close count. With <=, a later pair at
        // equal distance replaces an earlier one.
        double bestDistance = guideDistance / scale();
        // Example: values {10, 15, 20}, targets {21}, reach 5 gives distances 11, 6 and 1, so
        // offset 1 and guide 21.
        for (double v : values) {
            for (double t : targets) {
                const double distance = std::abs(t - v);
                if (distance <= bestDistance) {
                    bestDistance = distance;
                    best.offset = t - v;
                    best.guide = t;
                }
            }
        }
        return best;
    }

    // Edges and centres of the objects that do not move, in scene coordinates.
    void guideTargets(QList<double> &xs, QList<double> &ys, const QList<ObjectRef> &moving) const
    {
        // Left, centre and right of every object outside `moving`, and likewise top, centre and
        // bottom.
        for (const CanvasObjectItem *item : objectItems) {
            if (moving.contains(item->ref()))
                continue;
            const QRectF r = item->sceneGeometry();
            xs << r.left() << r.center().x() << r.right();
            ys << r.top() << r.center().y() << r.bottom();
        }
    }

    // Draws the guide across the whole paper: a vertical guide at x, or a horizontal one at y.
    // Without a page item it spans the scene rect.
    void addGuide(Qt::Orientation orientation, double at)
    {
        const QRectF paper = pageItem ? pageItem->paperRect() : scene.sceneRect();
        if (orientation == Qt::Vertical)
            guides.append(QLineF(at, paper.top(), at, paper.bottom()));
        else
            guides.append(QLineF(paper.left(), at, paper.right(), at));
    }

    // The move of the selection for a raw mouse delta: guides to other objects win, else the
    // grabbed object's position snaps to the millimetre grid of its container.
    QPointF snappedMove(const QPointF &raw, bool free)
    {
        // Guides are recomputed on each move, so only the current ones are drawn.
        guides.clear();
        if (free)
            return raw;
        QPointF delta = raw;
        const QRectF moved = dragStartRect.translated(raw);
        QList<double> xs, ys;
        guideTargets(xs, ys, selectedRefs());
        // Compares the moved rectangle's left, centre and right against other objects' edges and
        // centres on the same axis.
        const AxisSnap gx = nearestGuide({moved.left(), moved.center().x(), moved.right()}, xs);
        const AxisSnap gy = nearestGuide({moved.top(), moved.center().y(), moved.bottom()}, ys);
        // The grid belongs to the grabbed object's container. Example: a local left of 12.4 mm
        // shifts the delta by -0.4 mm; the other selected objects move by the same delta, so only
        // the grabbed one lands on the grid.
        const QPointF origin = containerOrigin(dragRef.band);
        if (gx.guide) {
            delta.rx() += gx.offset;
            addGuide(Qt::Vertical, *gx.guide);
        } else if (snap) {
            const double local = moved.left() - origin.x();
            delta.rx() += snapToMm(local) - local;
        }
        if (gy.guide) {
            delta.ry() += gy.offset;
            addGuide(Qt::Horizontal, *gy.guide);
        } else if (snap) {
            const double local = moved.top() - origin.y();
            delta.ry() += snapToMm(local) - local;
        }
        return delta;
    }

    // One edge coordinate (scene) being dragged: onto a guide, else onto the grid.
    double snappedEdge(double value, Qt::Orientation orientation, double origin, bool free)
    {
        // Alt (free) gives the raw value with no guide and no grid.
        if (free)
            return value;
        QList<double> xs, ys;
        // Only the object being resized is left out of the targets.
        guideTargets(xs, ys, {dragRef});
        const AxisSnap g = nearestGuide({value}, orientation == Qt::Vertical ? xs : ys);
        if (g.guide) {
            addGuide(orientation, *g.guide);
            return *g.guide;
        }
        // Grid snapping is measured from the container origin. Example: an edge 7.6 mm past the
        // origin lands at 8 mm.
        return snap ? origin + snapToMm(value - origin) : value;
    }

    // --- gestures -----------------------------------------------------------------------------

    void cancelDrag()
    {
        // Moves preview only item positions, so putting items back at their container origins
        // undoes the preview.
        if (drag == Drag::Move) {
            for (const Selected &s : selection)
                if (CanvasObjectItem *item = objectItems.value(s.ref))
                    item->setPos(containerOrigin(s.ref.band));
        } else if (drag == Drag::Resize) {
            if (CanvasObjectItem *item = objectItems.value(dragRef))
                item->setPreviewGeometry(item->object().geometry);
        } else if (drag == Drag::BandHeight && dragBand < bandItems.size()) {
            // Restores the preview height from the document's band height.
            bandItems.at(dragBand)->setPreviewHeight(currentPage()->bands.at(dragBand).height);
        }
        drag = Drag::None;
        guides.clear();
        rubberRect = QRectF();
        q->viewport()->update();
    }

    // The press decides the gesture in this order: insert when a prototype is armed, then a handle
    // of the selection, a band bottom edge, an object, and empty space. Handles are tested before
    // objects so small selected objects can still be resized.
    void pressed(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers)
    {
        ++gesture;
        pressScene = scenePoint;
        dragged = false;
        selectOnlyOnRelease = false;
        guides.clear();
        if (prototype) {
            drag = Drag::Insert;
            // The insert rectangle starts as an empty rectangle at the snapped press point.
            rubberRect = QRectF(snappedInsertPoint(scenePoint, modifiers), QSizeF());
            return;
        }
        if (const auto handle = handleAt(scenePoint)) {
            drag = Drag::Resize;
            dragRef = handle->first;
            dragHandle = handle->second;
            // dragStartRect is in scene coordinates; resizeGeometry starts from the document's
            // geometry in container coordinates.
            dragStartRect = objectItems.value(dragRef)->sceneGeometry();
            resizeGeometry = document.object(dragRef)->geometry;
            return;
        }
        if (const int band = bandEdgeAt(scenePoint); band >= 0) {
            drag = Drag::BandHeight;
            dragBand = band;
            dragStartRect = bandItems.at(band)->bodySceneRect();
            return;
        }
        // Shift or Ctrl toggles an object without starting a move, and makes a rubber band add to
        // the selection.
        const bool toggling = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
        if (CanvasObjectItem *item = objectAt(scenePoint)) {
            if (toggling) {
                toggle(item->ref());
                drag = Drag::None;
                return;
            }
            // Pressing a member of a larger selection keeps the group for a move; released()
            // narrows the selection if the pointer did not move.
            if (isSelected(item->ref()))
                selectOnlyOnRelease = selection.size() > 1;
            else
                select({item->ref()});
            drag = Drag::Move;
            dragRef = item->ref();
            dragStartRect = item->sceneGeometry();
            moveDelta = QPointF();
            return;
        }
        // A plain press on empty space clears the selection before the rubber band starts.
        if (!toggling)
            select({});
        drag = Drag::Rubber;
        rubberRect = QRectF(scenePoint, QSizeF());
    }

    // Snaps the point to the millimetre grid of the container under it. Example: a point 5.3 mm
    // right of a band's corner goes to 5 mm. Alt, or snapping off, returns the raw point.
    QPointF snappedInsertPoint(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers) const
    {
        if (!snap || (modifiers & Qt::AltModifier))
            return scenePoint;
        const QPointF pagePoint = scenePoint - printableOrigin();
        const ContainerRef container = document.containerAt(page, pagePoint);
        const QPointF origin = containerOrigin(container.band);
        const QPointF local = scenePoint - origin;
        return origin + QPointF(snapToMm(local.x()), snapToMm(local.y()));
    }

    void moved(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers)
    {
        // Deltas are always measured from the press, not from the last move, so snapping never
        // piles up.
        const QPointF raw = scenePoint - pressScene;
        // Moves under 3 screen pixels on both axes are ignored until the drag has started, so a
        // click does not nudge objects.
        const double reach = 3.0 / scale();
        if (!dragged && std::abs(raw.x()) < reach && std::abs(raw.y()) < reach)
            return;
        dragged = true;
        const bool free = modifiers & Qt::AltModifier;
        switch (drag) {
        case Drag::Move: {
            // Every selected item shifts by the same snapped delta from its own container origin.
            moveDelta = snappedMove(raw, free);
            for (const Selected &s : selection)
                if (CanvasObjectItem *item = objectItems.value(s.ref))
                    item->setPos(containerOrigin(s.ref.band) + moveDelta);
            break;
        }
        case Drag::Resize: {
            guides.clear();
            // Each edge in the handle's set follows the pointer separately. The min and max keep
            // it from crossing the opposite edge, so dragging the left handle past the right edge
            // gives width 0.
            const int edges = handleEdges[dragHandle];
            const QPointF origin = containerOrigin(dragRef.band);
            QRectF r = dragStartRect;
            if (edges & LeftEdge)
                r.setLeft(std::min(
                    snappedEdge(dragStartRect.left() + raw.x(), Qt::Vertical, origin.x(), free), r.right()));
            if (edges & RightEdge)
                r.setRight(std::max(
                    snappedEdge(dragStartRect.right() + raw.x(), Qt::Vertical, origin.x(), free), r.left()));
            if (edges & TopEdge)
                r.setTop(
                    std::min(snappedEdge(dragStartRect.top() + raw.y(), Qt::Horizontal, origin.y(), free),
                             r.bottom()));
            if (edges & BottomEdge)
                r.setBottom(
                    std::max(snappedEdge(dragStartRect.bottom() + raw.y(), Qt::Horizontal, origin.y(), free),
                             r.top()));
            if (CanvasObjectItem *item = objectItems.value(dragRef)) {
                // Converts to container coordinates and keeps the sign of a backwards line's width
                // or height.
                resizeGeometry = orientedLike(r.translated(-origin), item->object().geometry);
                item->setPreviewGeometry(resizeGeometry);
            }
            break;
        }
        case Drag::BandHeight: {
            double bottom = dragStartRect.bottom() + raw.y();
            // Snaps the height, not the absolute bottom, to whole millimetres; negative heights
            // are clamped to 0.
            if (!free && snap)
                bottom = dragStartRect.top() + snapToMm(bottom - dragStartRect.top());
            bandItems.at(dragBand)->setPreviewHeight(std::max(0.0, bottom - dragStartRect.top()));
            break;
        }
        case Drag::Rubber:
            // Normalised so the contains() test on release works whichever way the user dragged.
            rubberRect = QRectF(pressScene, scenePoint).normalized();
            break;
        case Drag::Insert:
            // The start corner stays fixed and the rectangle may be inverted; placePrototype
            // normalises it on release.
            rubberRect = QRectF(rubberRect.topLeft(), snappedInsertPoint(scenePoint, modifiers));
            break;
        case Drag::None:
            break;
        }
        q->viewport()->update();
    }

    void released(Qt::KeyboardModifiers modifiers)
    {
        // The drag is cleared before any document change. A structureChanged signal rebuilds the
        // scene through cancelDrag, which would otherwise undo the finished gesture's preview.
        const Drag finished = drag;
        drag = Drag::None;
        guides.clear();
        switch (finished) {
        case Drag::Move:
            if (dragged && !moveDelta.isNull()) {
                // The items show the new place already; the document's change confirms it. Where
                // the grabbed object now starts in another band (or outside every band), the
                // selection moves into that container.
                const int target =
                    document.containerAt(page, dragStartRect.topLeft() + moveDelta - printableOrigin()).band;
                const QList<ObjectRef> refs = selectedRefs();
                const bool stays = std::all_of(refs.cbegin(), refs.cend(),
                                               [target](const ObjectRef &ref) { return ref.band == target; });
                if (stays) {
                    // All objects stay in their container, so one offset moves them all.
                    document.moveObjects(refs, moveDelta);
                } else {
                    QList<QRectF> geometries;
                    for (const ObjectRef &ref : refs)
                        geometries.append(document.object(ref)->geometry.translated(
                            moveDelta + containerOrigin(ref.band) - containerOrigin(target)));
                    document.moveObjectsTo(refs, {page, target}, geometries);
                }
            } else {
                // No real move: items go back to their stored positions.
                for (const Selected &s : selection)
                    if (CanvasObjectItem *item = objectItems.value(s.ref))
                        item->setPos(containerOrigin(s.ref.band));
                if (!dragged && selectOnlyOnRelease)
                    select({dragRef});
            }
            break;
        case Drag::Resize:
            // Writes the previewed geometry only after an actual drag; the preview is then reset
            // to whatever the document holds.
            if (dragged && document.object(dragRef))
                document.setGeometry(dragRef, resizeGeometry);
            if (CanvasObjectItem *item = objectItems.value(dragRef))
                item->setPreviewGeometry(document.object(dragRef)->geometry);
            break;
        case Drag::BandHeight:
            if (dragged)
                setBandHeight(dragBand, bandItems.at(dragBand)->height());
            break;
        case Drag::Rubber: {
            // With Shift or Ctrl, the rubber band adds to the current selection. Only objects
            // fully inside the band are taken, and a click without a drag adds nothing.
            QList<ObjectRef> refs =
                modifiers & (Qt::ShiftModifier | Qt::ControlModifier) ? selectedRefs() : QList<ObjectRef>();
            if (dragged)
                for (const CanvasObjectItem *item : objectItems)
                    if (rubberRect.contains(item->sceneGeometry()))
                        refs.append(item->ref());
            select(refs);
            break;
        }
        case Drag::Insert:
            // A click without a drag passes an empty size, so insertAt uses the prototype's own
            // size.
            placePrototype(dragged ? rubberRect.normalized() : QRectF(rubberRect.topLeft(), QSizeF()));
            break;
        case Drag::None:
            break;
        }
        rubberRect = QRectF();
        q->viewport()->update();
    }

    // Sets a band's height; the bands below it move with its bottom edge, so that they do not
    // overlap on the design surface (one undo step).
    void setBandHeight(int bandIndex, double height)
    {
        // Changes of less than 1e-9 are skipped, so no empty undo step is pushed. Bands whose top
        // lies at or below the old bottom, within 0.5 units, move by the same delta. Example: band
        // A at top 0, height 50, and band B at top 50; raising A's height to 70 moves B's top to
        // 70.
        const ReportPage &p = *currentPage();
        ReportBand changed = p.bands.at(bandIndex);
        const double delta = height - changed.height;
        if (std::abs(delta) < 1e-9)
            return;
        const double oldBottom = changed.top + changed.height;
        changed.height = height;
        QUndoStack *stack = document.undoStack();
        stack->beginMacro(QStringLiteral("Bandhöhe ändern"));
        document.changeBand(page, bandIndex, changed);
        for (int b = 0; b < p.bands.size(); ++b) {
            // Each band is read fresh from the document, because changeBand has already replaced
            // the earlier ones.
            const ReportBand &other = document.reportTemplate().pages.at(page).bands.at(b);
            if (b != bandIndex && other.top >= oldBottom - 0.5) {
                ReportBand shifted = other;
                shifted.top += delta;
                document.changeBand(page, b, shifted);
            }
        }
        stack->endMacro();
    }

    // Inserts the armed prototype; `sceneRect` is the dragged area, or a point for its own size.
    void placePrototype(const QRectF &sceneRect)
    {
        // The prototype is cleared before inserting, so each arming places exactly one object.
        if (!prototype)
            return;
        ReportObject object = *prototype;
        prototype.reset();
        q->viewport()->unsetCursor();
        const ObjectRef ref = insertAt(object, sceneRect);
        if (ref.isValid())
            emit q->objectInserted(ref);
    }

    ObjectRef insertAt(ReportObject object, const QRectF &sceneRect)
    {
        // The container is chosen by the top-left corner, and the geometry is stored relative to
        // that container's origin.
        const QPointF pagePoint = sceneRect.topLeft() - printableOrigin();
        const ContainerRef container = document.containerAt(page, pagePoint);
        const QPointF origin = containerOrigin(container.band);
        QSizeF size = sceneRect.size();
        // A drag shorter than 1 unit on both axes counts as a click and uses the object's size. If
        // that is not positive on either axis, it uses 30 × 5 mm. A line dragged 0 wide and 20
        // high keeps its dragged size.
        if (size.width() < 1 && size.height() < 1) {
            size = object.geometry.size();
            if (size.width() <= 0 && size.height() <= 0)
                size = QSizeF(30 * mm, 5 * mm);
        }
        object.geometry = QRectF(sceneRect.topLeft() - origin, size);
        object.name = document.uniqueObjectName(namePrefix(object));
        const QList<ObjectRef> refs =
            document.insertObjects(container, {object}, QStringLiteral("%1 einfügen").arg(object.name));
        // An empty result gives an invalid ref, so callers emit nothing and the selection stays as
        // it was.
        if (refs.isEmpty())
            return {};
        select(refs);
        return refs.first();
    }

    // --- keyboard -----------------------------------------------------------------------------

    int nudgeKey(bool resize) { return nudgeKeyBase + (gesture % 0x100000) * 2 + (resize ? 1 : 0); }

    void nudge(int key, Qt::KeyboardModifiers modifiers)
    {
        // Shift steps by 1 mm; otherwise by 0.1 mm.
        const double step = (modifiers & Qt::ShiftModifier) ? mm : mm / 10;
        QPointF d;
        switch (key) {
        case Qt::Key_Left:
            d = QPointF(-step, 0);
            break;
        case Qt::Key_Right:
            d = QPointF(step, 0);
            break;
        case Qt::Key_Up:
            d = QPointF(0, -step);
            break;
        // Only the four arrow keys reach here, so the default case is Down.
        default:
            d = QPointF(0, step);
            break;
        }
        const QList<ObjectRef> refs = selectedRefs();
        // Ctrl changes sizes; without it, the selected objects move.
        if (modifiers & Qt::ControlModifier) {
            // Right and down grow the objects, left and up shrink them (not below nothing).
            QList<ReportObject> after;
            for (const ObjectRef &ref : refs) {
                ReportObject o = *document.object(ref);
                o.geometry.setWidth(resized(o.geometry.width(), d.x()));
                o.geometry.setHeight(resized(o.geometry.height(), d.y()));
                after.append(o);
            }
            document.changeObjects(refs, after, QStringLiteral("Größe ändern"), nudgeKey(true));
        } else {
            document.moveObjects(refs, d, nudgeKey(false));
        }
    }

    void updateRulers()
    {
        // Rulers repaint by reading the view transform, so a repaint is all that scrolling or
        // zooming needs.
        if (horizontalRuler)
            horizontalRuler->update();
        if (verticalRuler)
            verticalRuler->update();
    }
};

// --- DesignCanvas -----------------------------------------------------------------------------

DesignCanvas::DesignCanvas(TemplateDocument &document, QWidget *parent)
    : QGraphicsView(parent), d(std::make_unique<Private>(this, document))
{
    setObjectName(QStringLiteral("designCanvas"));
    setAccessibleName(QStringLiteral("Entwurfsfläche"));
    viewport()->setAccessibleName(QStringLiteral("Seite der Vorlage"));
    setScene(&d->scene);
    setDragMode(QGraphicsView::NoDrag);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setBackgroundBrush(QColor(226, 228, 232));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // With no anchor, setZoom's new transform does not scroll on its own; wheelEvent keeps the
    // point under the cursor in place itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    // Moves arrive without a button held, which the hover cursors and ruler marks need.
    viewport()->setMouseTracking(true);

    // Leaves a strip above and left of the viewport; resizeEvent places the rulers in it.
    setViewportMargins(rulerSize, rulerSize, 0, 0);
    d->horizontalRuler = new CanvasRuler(Qt::Horizontal, this);
    d->verticalRuler = new CanvasRuler(Qt::Vertical, this);

    // Document edits come back through these signals, including edits made here on release.
    connect(&document, &TemplateDocument::objectsChanged, this,
            [this](const QList<ObjectRef> &refs) { d->objectsChanged(refs); });
    connect(&document, &TemplateDocument::structureChanged, this, [this] { d->structureChanged(); });

    // The rulers already exist here, so rebuild can give them the page. setZoom then applies the
    // first transform.
    d->rebuild();
    setZoom(1.0);
}

DesignCanvas::~DesignCanvas()
{
    // Items go before the scene they refer to.
    d->scene.clear();
}

int DesignCanvas::currentPage() const
{
    return d->page;
}

// Clamps to the existing pages; for example, 5 with 3 pages gives 2. The selection is cleared
// before the rebuild, because its refs belong to the old page.
void DesignCanvas::setCurrentPage(int page)
{
    const int pages = int(d->document.reportTemplate().pages.size());
    page = std::clamp(page, 0, std::max(0, pages - 1));
    if (page == d->page)
        return;
    d->page = page;
    d->select({});
    d->rebuild();
}

QList<ObjectRef> DesignCanvas::selection() const
{
    return d->selectedRefs();
}

void DesignCanvas::setSelection(const QList<ObjectRef> &refs)
{
    d->select(refs);
}

double DesignCanvas::zoom() const
{
    return d->zoom;
}

// The transform is always set again, even when the zoom did not change; only zoomChanged depends
// on a real change.
void DesignCanvas::setZoom(double zoom)
{
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    const bool changed = !qFuzzyCompare(zoom, d->zoom);
    d->zoom = zoom;
    setTransform(QTransform::fromScale(d->scale(), d->scale()));
    d->updateRulers();
    if (changed)
        emit zoomChanged(zoom);
}

// When the widget is not yet visible, the fit is done again on the next resize. Example: viewport
// 800×600, scene rect 900×1200 and unit 1 give min(0.889, 0.5) × 0.98 = 0.49.
void DesignCanvas::zoomToFit()
{
    if (!d->pageItem)
        return;
    d->fitPending = !isVisible();
    // The whole scene (the paper and the border around it) fits, so that no scroll bar appears
    // and takes room; a little slack keeps rounding from bringing one back.
    const QRectF area = sceneRect();
    const QSize viewportSize = viewport()->size();
    const double unit = logicalDpiX() / ReportUnits::pixelsPerInch;
    const double fit =
        std::min(viewportSize.width() / area.width(), viewportSize.height() / area.height()) / unit * 0.98;
    setZoom(fit);
    centerOn(d->pageItem->paperRect().center());
}

bool DesignCanvas::snapToGrid() const
{
    return d->snap;
}

void DesignCanvas::setSnapToGrid(bool snap)
{
    d->snap = snap;
}

// Ends any gesture so a move or resize in progress does not mix with the insert.
void DesignCanvas::armInsert(const ReportObject &prototype)
{
    d->cancelDrag();
    d->prototype = prototype;
    viewport()->setCursor(Qt::CrossCursor);
}

// Does nothing when no prototype is armed; an insert drag in progress is cancelled as well.
void DesignCanvas::disarmInsert()
{
    if (!d->prototype)
        return;
    if (d->drag == Private::Drag::Insert)
        d->cancelDrag();
    d->prototype.reset();
    viewport()->unsetCursor();
}

bool DesignCanvas::isInsertArmed() const
{
    return d->prototype.has_value();
}

// Maps viewport pixels to scene coordinates, then shifts them so the printable corner is (0, 0).
QPointF DesignCanvas::pagePointFromViewport(const QPoint &viewportPoint) const
{
    return viewportTransform().inverted().map(QPointF(viewportPoint)) - d->printableOrigin();
}

QPoint DesignCanvas::viewportPointFromPage(const QPointF &pagePoint) const
{
    return viewportTransform().map(pagePoint + d->printableOrigin()).toPoint();
}

// Uses the item's current scene geometry, so a move preview is included. An unknown ref gives an
// empty rect.
QRectF DesignCanvas::objectPageRect(const ObjectRef &ref) const
{
    const CanvasObjectItem *item = d->objectItems.value(ref);
    return item ? item->sceneGeometry().translated(-d->printableOrigin()) : QRectF();
}

int DesignCanvas::objectItemCount() const
{
    return int(d->objectItems.size());
}

// The keypad flag is removed, so arrow keys on the number pad act the same. Arrow keys and Delete
// are handled only with a selection and no gesture; otherwise they go to QGraphicsView, which may
// scroll.
void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (d->selection.isEmpty() || d->drag != Private::Drag::None)
            break;
        d->nudge(event->key(), modifiers);
        event->accept();
        return;
    case Qt::Key_Delete:
        if (d->selection.isEmpty() || d->drag != Private::Drag::None)
            break;
        // The selection is cleared explicitly, because the removed objects' names are gone.
        d->document.removeObjects(d->selectedRefs());
        d->select({});
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape undoes one thing per press: first it disarms an insert, then it cancels a
        // gesture, and otherwise it clears the selection.
        if (d->prototype)
            disarmInsert();
        else if (d->drag != Private::Drag::None)
            d->cancelDrag();
        else
            d->select({});
        event->accept();
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

// Without Ctrl the wheel scrolls as usual; with Ctrl it zooms by a factor of 1.15 per 120-unit
// notch, so two notches give 1.3225.
void DesignCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Zoom around the cursor: the scene point under it stays under it.
    const QPointF cursor = event->position();
    const QPointF anchor = mapToScene(cursor.toPoint());
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(d->zoom * std::pow(1.15, steps));
    // After zooming, the anchor's new viewport position shows how far to scroll to bring it back
    // under the cursor.
    const QPointF moved = viewportTransform().map(anchor);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    int(std::lround(moved.x() - cursor.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved.y() - cursor.y())));
    event->accept();
}

// Focus is taken so that arrow keys and Delete reach the canvas after a click. Buttons other than
// the left one go to QGraphicsView.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    d->pressed(mapToScene(event->position().toPoint()), event->modifiers());
    viewport()->update();
    event->accept();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Maps the fractional position, which is finer than mapToScene's integer point.
    const QPointF scenePoint = viewportTransform().inverted().map(event->position());
    const QPointF pagePoint = scenePoint - d->printableOrigin();
    emit cursorMoved(pagePoint);
    d->horizontalRuler->setCursorMm(ReportUnits::pixelsToMm(pagePoint.x()));
    d->verticalRuler->setCursorMm(ReportUnits::pixelsToMm(pagePoint.y()));
    if (d->drag != Private::Drag::None) {
        d->moved(scenePoint, event->modifiers());
        event->accept();
        return;
    }
    // Hover: the cursor tells what a press would do.
    if (d->prototype) {
        viewport()->setCursor(Qt::CrossCursor);
    } else if (const auto handle = d->handleAt(scenePoint)) {
        viewport()->setCursor(handleCursor(handle->second));
    } else if (d->bandEdgeAt(scenePoint) >= 0) {
        viewport()->setCursor(Qt::SizeVerCursor);
    } else if (d->objectAt(scenePoint)) {
        viewport()->setCursor(Qt::SizeAllCursor);
    } else {
        viewport()->unsetCursor();
    }
    event->accept();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || d->drag == Private::Drag::None) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // Handles the release position first, so the final spot counts even when no move event came
    // before the release.
    d->moved(viewportTransform().inverted().map(event->position()), event->modifiers());
    d->released(event->modifiers());
    event->accept();
}

void DesignCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Places the rulers in the margins next to the viewport, so they match its width and height.
    const QRect area = viewport()->geometry();
    d->horizontalRuler->setGeometry(area.left(), area.top() - rulerSize, area.width(), rulerSize);
    d->verticalRuler->setGeometry(area.left() - rulerSize, area.top(), rulerSize, area.height());
    // Finishes a zoomToFit that was asked for while the widget was hidden.
    if (d->fitPending && isVisible())
        zoomToFit();
}

void DesignCanvas::scrollContentsBy(int dx, int dy)
{
    // Scrolling changes the view transform that the rulers read.
    QGraphicsView::scrollContentsBy(dx, dy);
    d->updateRulers();
}

void DesignCanvas::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    // NaN hides the cursor marks once the pointer leaves.
    d->horizontalRuler->setCursorMm(std::numeric_limits<double>::quiet_NaN());
    d->verticalRuler->setCursorMm(std::numeric_limits<double>::quiet_NaN());
}

void DesignCanvas::drawForeground(QPainter *painter, const QRectF &)
{
    const double unit = 1.0 / d->scale();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QColor accent(30, 110, 220);

    for (const Private::Selected &s : d->selection) {
        const CanvasObjectItem *item = d->objectItems.value(s.ref);
        if (!item)
            continue;
        const QRectF r = item->sceneGeometry();
        QPen outline(accent, 0, Qt::DashLine);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        QPen handlePen(accent, 0);
        handlePen.setCosmetic(true);
        painter->setPen(handlePen);
        painter->setBrush(Qt::white);
        const double h = handleSize * unit;
        for (int i = 0; i < 8; ++i) {
            const QPointF p = handlePoint(r, i);
            painter->drawRect(QRectF(p.x() - h / 2, p.y() - h / 2, h, h));
        }
    }

    QPen guidePen(QColor(230, 0, 160), 0);
    guidePen.setCosmetic(true);
    painter->setPen(guidePen);
    for (const QLineF &guide : d->guides)
        painter->drawLine(guide);

    // Drawn only during a rubber-band or insert drag, once it has some size. The rubber band is
    // dotted and the insert rectangle solid.
    if (!d->rubberRect.isNull() && (d->drag == Private::Drag::Rubber || d->drag == Private::Drag::Insert)) {
        QPen pen(accent, 0, d->drag == Private::Drag::Rubber ? Qt::DotLine : Qt::SolidLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(QColor(30, 110, 220, 30));
        painter->drawRect(d->rubberRect.normalized());
    }
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying text are accepted; dropEvent turns the text into a memo.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData()->text();
    // Empty text, or no page to drop on, refuses the drop.
    if (text.isEmpty() || !d->currentPage()) {
        event->ignore();
        return;
    }
    // Snaps the drop point like an insert click; Alt during the drop keeps the exact point.
    const QPointF scenePoint =
        d->snappedInsertPoint(viewportTransform().inverted().map(event->position()), event->modifiers());
    const ObjectRef ref = d->insertAt(droppedMemo(text), QRectF(scenePoint, QSizeF()));
    event->acceptProposedAction();
    if (ref.isValid())
        emit objectInserted(ref);
    // Focus is taken so the new, selected memo can be nudged with the keyboard right away.
    setFocus(Qt::OtherFocusReason);
}
