/*
 * Drives DesignCanvas over a TemplateDocument built from a fixed template. Synthetic key, mouse,
 * wheel and drag-and-drop events go to its viewport, and each test checks object geometry,
 * selection, emitted signals and the undo stack. The Canvas helper owns the document and the
 * canvas together; its drag and click methods turn page points into viewport points before sending
 * events. Sizes are written in millimetres and converted with mmToPixels; object geometry is
 * relative to its band, while objectPageRect is in page coordinates. The later tests call
 * ObjectItem::forDesign and PagePainter directly, and open every template file found to check that
 * the canvas shows one item per object.
 */
#include "designer/DesignCanvas.h"

#include "../report/ReportTestSupport.h"
#include "report/edit/TemplateDocument.h"
#include "report/fr3/Fr3Reader.h"
#include "report/layout/ObjectItem.h"
#include "report/model/PictureData.h"
#include "report/model/ReportUnits.h"
#include "report/paint/PagePainter.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>

using ReportUnits::mmToPixels;

namespace {

// A4 page, 10 mm margins; a title band over a data band with three memos well apart, so that
// no alignment guide catches the gestures below by chance.
ReportTemplate fixture()
{
    // The title band starts 20 px down and the data band starts 20 px below the title's bottom, so
    // the bands do not touch.
    ReportTemplate t = ReportTemplate::blank();
    ReportPage &page = t.pages.first();
    ReportBand title;
    title.kind = ReportBand::Kind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.top = 20;
    title.height = mmToPixels(20);
    ReportBand data;
    data.kind = ReportBand::Kind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.top = title.top + title.height + 20;
    data.height = mmToPixels(40);
    // Positions are in millimetres relative to the band's top-left corner; the text repeats the
    // name so each memo paints something.
    const auto memo = [](const QString &name, double x, double y, double w, double h) {
        ReportObject o;
        o.kind = ReportObject::Kind::Memo;
        o.name = name;
        o.text = name;
        o.geometry = QRectF(mmToPixels(x), mmToPixels(y), mmToPixels(w), mmToPixels(h));
        return o;
    };
    // A at (10, 5) mm, B at (60, 22) mm, C at (130, 25) mm; later tests use these distances, for
    // example 49.2 mm to bring A within 0.8 mm of B.
    data.objects = {memo(QStringLiteral("MemoA"), 10, 5, 30, 10),
                    memo(QStringLiteral("MemoB"), 60, 22, 30, 10),
                    memo(QStringLiteral("MemoC"), 130, 25, 20, 8)};
    page.bands = {title, data};
    return t;
}

// Page 0, band 1 (the data band), objects 0 to 2 in the order given above.
const ObjectRef memoA{0, 1, 0};
const ObjectRef memoB{0, 1, 1};
const ObjectRef memoC{0, 1, 2};

struct Canvas
{
    // Declared before the canvas so it is constructed first; the canvas is handed the document at
    // construction.
    TemplateDocument document{fixture()};
    DesignCanvas canvas{document};

    Canvas()
    {
        // A fixed size and zoom 1.0 make the mapping between page and viewport the same in every
        // test that does not change it.
        canvas.resize(1000, 1300);
        canvas.setZoom(1.0);
    }

    // geometry() is the stored, band-relative rectangle, while centre() is in page coordinates and
    // so includes the band's offset.
    QRectF geometry(const ObjectRef &ref) const { return document.object(ref)->geometry; }
    QPointF centre(const ObjectRef &ref) const { return canvas.objectPageRect(ref).center(); }

    void mouse(QEvent::Type type, const QPoint &at, Qt::KeyboardModifiers modifiers)
    {
        // Press and move report the left button held, release reports none held; the button that
        // causes each event is always the left one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), canvas.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, modifiers);
        QApplication::sendEvent(canvas.viewport(), &event);
    }

    // Presses at one page point, moves through the middle to another and releases there.
    void drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Viewport points are integers, so page points are rounded here; the move through the
        // midpoint gives the canvas motion before the final position.
        const QPoint a = canvas.viewportPointFromPage(from);
        const QPoint b = canvas.viewportPointFromPage(to);
        mouse(QEvent::MouseButtonPress, a, modifiers);
        mouse(QEvent::MouseMove, (a + b) / 2, modifiers);
        mouse(QEvent::MouseMove, b, modifiers);
        mouse(QEvent::MouseButtonRelease, b, modifiers);
    }

    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint p = canvas.viewportPointFromPage(at);
        mouse(QEvent::MouseButtonPress, p, modifiers);
        mouse(QEvent::MouseButtonRelease, p, modifiers);
    }
};

bool near(double a, double b, double tolerance = 1e-6)
{
    // The default tolerance of 1e-6 pixels only absorbs floating-point error.
    return std::abs(a - b) <= tolerance;
}

// Share of pixels that are not white.
double ink(const QImage &image)
{
    // Counts every pixel whose value is not exactly opaque white.
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    // A fraction of the image's area, from 0 to 1.
    return double(count) / (image.width() * image.height());
}

} // namespace

class TestDesignCanvas : public QObject
{
    Q_OBJECT

private slots:
    void arrowKeysNudgeInOneUndoStep_data();
    void arrowKeysNudgeInOneUndoStep();
    void nudgesOfAnotherSelectionAreAnotherStep();
    void resizeHandleMovesOnlyItsEdges_data();
    void resizeHandleMovesOnlyItsEdges();
    void backwardsLineKeepsDirection();
    void dragSnapsToMillimetreGrid_data();
    void dragSnapsToMillimetreGrid();
    void dragAlignsWithOtherObjects();
    void dragMovesWholeSelection();
    void dragIntoAnotherBandMovesThere();
    void clicksSelectAndToggle();
    void rubberBandSelectsObjectsInside();
    void deleteAndUndoRestore();
    void selectionFollowsObjectsThroughChanges();
    void bandHeightDragMovesLaterBands();
    void armedInsertionPlacesObject_data();
    void armedInsertionPlacesObject();
    void escapeCancelsInsertion();
    void droppedFieldBecomesMemo();
    void ctrlWheelZoomsAroundCursor();
    void designItemPaints_data();
    void designItemPaints();
    void everySymbologyHasValidSample_data();
    void everySymbologyHasValidSample();
    void templateOpensWithItemPerObject_data();
    void templateOpensWithItemPerObject();
};

void TestDesignCanvas::arrowKeysNudgeInOneUndoStep_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Expected change per key press in millimetres: x, y, width, height.
    QTest::addColumn<QRectF>("step");
    // Plain arrows move by 0.1 mm, Shift moves by 1 mm, Control resizes by 0.1 mm, and Control
    // with Shift resizes by 1 mm.
    QTest::newRow("right 0.1") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QRectF(0.1, 0, 0, 0);
    QTest::newRow("left 0.1") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QRectF(-0.1, 0, 0, 0);
    QTest::newRow("down 0.1") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QRectF(0, 0.1, 0, 0);
    QTest::newRow("shift up 1") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QRectF(0, -1, 0, 0);
    QTest::newRow("shift right 1") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << QRectF(1, 0, 0, 0);
    QTest::newRow("ctrl right widens")
        << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << QRectF(0, 0, 0.1, 0);
    QTest::newRow("ctrl left narrows")
        << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << QRectF(0, 0, -0.1, 0);
    QTest::newRow("ctrl shift down 1")
        << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << QRectF(0, 0, 0, 1);
    QTest::newRow("ctrl shift up 1") << int(Qt::Key_Up)
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                     << QRectF(0, 0, 0, -1);
}

void TestDesignCanvas::arrowKeysNudgeInOneUndoStep()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QRectF, step);
    Canvas c;
    c.canvas.setSelection({memoA, memoB});
    const QRectF a = c.geometry(memoA);
    const QRectF b = c.geometry(memoB);
    // Three presses with both memos selected, so each expected change below is three steps; for
    // example, shift right moves 3 mm.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&c.canvas, Qt::Key(key), modifiers);

    for (const auto &[ref, before] : {std::pair(memoA, a), std::pair(memoB, b)}) {
        const QRectF after = c.geometry(ref);
        QVERIFY2(near(after.x(), before.x() + 3 * mmToPixels(step.x())),
                 qPrintable(QString::number(after.x())));
        QVERIFY(near(after.y(), before.y() + 3 * mmToPixels(step.y())));
        QVERIFY(near(after.width(), before.width() + 3 * mmToPixels(step.width())));
        QVERIFY(near(after.height(), before.height() + 3 * mmToPixels(step.height())));
    }
    // All three presses on the same selection merge into one undo command.
    QCOMPARE(c.document.undoStack()->count(), 1);
    c.document.undoStack()->undo();
    QCOMPARE(c.geometry(memoA), a);
    QCOMPARE(c.geometry(memoB), b);
    // Undo restores geometry and leaves the selection as it was.
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoB}));
}

void TestDesignCanvas::nudgesOfAnotherSelectionAreAnotherStep()
{
    Canvas c;
    c.canvas.setSelection({memoA});
    QTest::keyClick(&c.canvas, Qt::Key_Right);
    QTest::keyClick(&c.canvas, Qt::Key_Right);
    // A resize right after moves is a step of its own.
    QTest::keyClick(&c.canvas, Qt::Key_Right, Qt::ControlModifier);
    c.canvas.setSelection({memoB});
    QTest::keyClick(&c.canvas, Qt::Key_Right);
    c.canvas.setSelection({memoA});
    QTest::keyClick(&c.canvas, Qt::Key_Right);
    // Four steps: both moves of A merged (1), the resize (2), the move of B (3), and the move of A
    // after the selection changed (4).
    QCOMPARE(c.document.undoStack()->count(), 4);
}

void TestDesignCanvas::resizeHandleMovesOnlyItsEdges_data()
{
    // The handle as a point of the unit square over the object, and the expected change of its
    // left, top, right and bottom edges in millimetres when dragged by (5 mm, 5 mm).
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<QRectF>("edges");
    QTest::newRow("right") << QPointF(1, 0.5) << QRectF(0, 0, 5, 0);
    QTest::newRow("left") << QPointF(0, 0.5) << QRectF(5, 0, 0, 0);
    QTest::newRow("bottom") << QPointF(0.5, 1) << QRectF(0, 0, 0, 5);
    QTest::newRow("top") << QPointF(0.5, 0) << QRectF(0, 5, 0, 0);
    QTest::newRow("bottom right") << QPointF(1, 1) << QRectF(0, 0, 5, 5);
    QTest::newRow("top left") << QPointF(0, 0) << QRectF(5, 5, 0, 0);
}

void TestDesignCanvas::resizeHandleMovesOnlyItsEdges()
{
    QFETCH(QPointF, handle);
    QFETCH(QRectF, edges);
    Canvas c;
    c.canvas.setSelection({memoA});
    const QRectF before = c.geometry(memoA);
    const QRectF shown = c.canvas.objectPageRect(memoA);
    // The handle's point on the shown rectangle; for example, (1, 0.5) is the middle of the right
    // edge.
    const QPointF grab(shown.left() + handle.x() * shown.width(), shown.top() + handle.y() * shown.height());
    // Every drag goes 5 mm right and 5 mm down. A left handle therefore moves the left edge by 5
    // mm and keeps the right edge, narrowing the memo by 5 mm.
    c.drag(grab, grab + QPointF(mmToPixels(5), mmToPixels(5)));

    const QRectF after = c.geometry(memoA);
    const double tolerance = 1e-6;
    QVERIFY2(near(after.left(), before.left() + mmToPixels(edges.x()), tolerance), "left");
    QVERIFY2(near(after.top(), before.top() + mmToPixels(edges.y()), tolerance), "top");
    QVERIFY2(near(after.right(), before.right() + mmToPixels(edges.width()), tolerance), "right");
    QVERIFY2(near(after.bottom(), before.bottom() + mmToPixels(edges.height()), tolerance), "bottom");
    QCOMPARE(c.document.undoStack()->count(), 1);
    // The shown item takes the new size.
    QCOMPARE(c.canvas.objectPageRect(memoA).size(), after.size());
}

void TestDesignCanvas::backwardsLineKeepsDirection()
{
    // A diagonal line stored from its bottom-right to its top-left end (negative size).
    Canvas c;
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.diagonal = true;
    line.name = QStringLiteral("Line1");
    // Starts at (120, 30) mm and runs 20 mm left and 10 mm up.
    line.geometry = QRectF(mmToPixels(120), mmToPixels(30), -mmToPixels(20), -mmToPixels(10));
    const ObjectRef ref = c.document.insertObjects({0, 1}, {line}, QStringLiteral("setup")).first();
    c.canvas.setSelection({ref});
    QTest::keyClick(&c.canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // Control+Shift+Right widens by 1 mm; for a negative width the size grows in magnitude, from
    // -20 to -21 mm, keeping its sign.
    QVERIFY(near(c.geometry(ref).width(), -mmToPixels(21)));
    QCOMPARE(c.geometry(ref).height(), line.geometry.height());

    // Dragging the handle at its lower end (the start point) moves that end only.
    const QRectF before = c.geometry(ref);
    const QRectF shown = c.canvas.objectPageRect(ref);
    // The shown rectangle is normalised, so its bottom-right corner is the stored start point.
    c.drag(shown.bottomRight(), shown.bottomRight() + QPointF(mmToPixels(4), mmToPixels(3)));
    const QRectF after = c.geometry(ref);
    // The sizes stay negative: the start point (left, top of the stored rectangle) moves by 4 and
    // 3 mm while the end point stays.
    QVERIFY(after.width() < 0 && after.height() < 0);
    QVERIFY(near(after.right(), before.right()) && near(after.bottom(), before.bottom()));
    QVERIFY(near(after.left(), before.left() + mmToPixels(4)));
    QVERIFY(near(after.top(), before.top() + mmToPixels(3)));
}

void TestDesignCanvas::dragSnapsToMillimetreGrid_data()
{
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("gridOn");
    // Snapping happens only when the grid is on and Alt is not held.
    QTest::newRow("snapped") << false << true;
    QTest::newRow("alt moves freely") << true << true;
    QTest::newRow("grid off") << false << false;
}

void TestDesignCanvas::dragSnapsToMillimetreGrid()
{
    QFETCH(bool, alt);
    QFETCH(bool, gridOn);
    Canvas c;
    c.canvas.setSnapToGrid(gridOn);
    // An object off the grid lands on it: the grid snaps the position, not the distance.
    ReportObject offGrid = *c.document.object(memoA);
    // Moves A off the grid by 0.37 mm and 0.21 mm.
    offGrid.geometry.translate(mmToPixels(0.37), mmToPixels(0.21));
    c.document.changeObjects({memoA}, {offGrid}, QStringLiteral("setup"));
    // Clears the setup step so that only the drag is counted below.
    c.document.undoStack()->clear();

    const QPointF from = c.centre(memoA);
    const QPointF to = from + QPointF(13, 10);
    // The distance the canvas actually receives, after both ends are rounded to viewport pixels
    // and mapped back.
    const QPointF rawDelta = c.canvas.pagePointFromViewport(c.canvas.viewportPointFromPage(to)) -
                             c.canvas.pagePointFromViewport(c.canvas.viewportPointFromPage(from));
    c.drag(from, to, alt ? Qt::AltModifier : Qt::NoModifier);

    const QRectF after = c.geometry(memoA);
    QCOMPARE(after.size(), offGrid.geometry.size());
    // Snapped: the new position lies on whole millimetres and no more than 0.5 mm from where the
    // unsnapped move would have put it.
    if (gridOn && !alt) {
        const double x = ReportUnits::pixelsToMm(after.x());
        const double y = ReportUnits::pixelsToMm(after.y());
        QVERIFY2(near(x, std::round(x)) && near(y, std::round(y)),
                 qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
        QVERIFY(std::abs(after.x() - offGrid.geometry.x() - rawDelta.x()) <= mmToPixels(0.5) + 1e-6);
        QVERIFY(std::abs(after.y() - offGrid.geometry.y() - rawDelta.y()) <= mmToPixels(0.5) + 1e-6);
    } else {
        // Unsnapped: the object moves by exactly the received distance.
        QVERIFY(near(after.x(), offGrid.geometry.x() + rawDelta.x(), 1e-6));
        QVERIFY(near(after.y(), offGrid.geometry.y() + rawDelta.y(), 1e-6));
    }
    QCOMPARE(c.document.undoStack()->count(), 1);
}

void TestDesignCanvas::dragAlignsWithOtherObjects()
{
    Canvas c;
    // A's left edge comes to rest 0.8 mm left of B's: the guide wins over the grid.
    const QPointF from = c.centre(memoA);
    // A's left edge moves from 10 mm to 59.2 mm, 0.8 mm short of B's at 60 mm.
    c.drag(from, from + QPointF(mmToPixels(49.2), 0));
    QVERIFY2(near(c.geometry(memoA).left(), c.geometry(memoB).left()),
             qPrintable(QString::number(ReportUnits::pixelsToMm(c.geometry(memoA).left()))));
    // Its right edge close to C's centre line snaps there as well.
    const QRectF cc = c.geometry(memoC);
    const QRectF a = c.geometry(memoA);
    // Aims A's right edge 3 px short of C's horizontal centre.
    c.drag(c.centre(memoA), c.centre(memoA) + QPointF(cc.center().x() - a.right() - 3, 0));
    QVERIFY(near(c.geometry(memoA).right(), cc.center().x()));
}

void TestDesignCanvas::dragMovesWholeSelection()
{
    Canvas c;
    c.canvas.setSelection({memoA, memoC});
    const QRectF a = c.geometry(memoA);
    const QRectF b = c.geometry(memoB);
    const QRectF cc = c.geometry(memoC);
    // Dragging one selected object moves all selected ones by the same (snapped) distance.
    c.drag(c.centre(memoA), c.centre(memoA) + QPointF(mmToPixels(3), mmToPixels(2)));
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoC}));
    // 3 mm and 2 mm are whole millimetres, so snapping keeps the distances exact.
    QVERIFY(near(c.geometry(memoA).x() - a.x(), mmToPixels(3)));
    QVERIFY(near(c.geometry(memoC).x() - cc.x(), mmToPixels(3)));
    QVERIFY(near(c.geometry(memoC).y() - cc.y(), mmToPixels(2)));
    // B is not selected and stays where it was.
    QCOMPARE(c.geometry(memoB), b);
    QCOMPARE(c.document.undoStack()->count(), 1);
    // The undo of the move keeps the selection and puts the items back.
    c.document.undoStack()->undo();
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoC}));
    QCOMPARE(c.canvas.objectPageRect(memoA).size(), a.size());
    // The two items' distance is back to the original one.
    QCOMPARE(c.canvas.objectPageRect(memoC).topLeft() - c.canvas.objectPageRect(memoA).topLeft(),
             cc.topLeft() - a.topLeft());
}

void TestDesignCanvas::dragIntoAnotherBandMovesThere()
{
    Canvas c;
    const ReportTemplate before = c.document.reportTemplate();
    const QRectF shown = c.canvas.objectPageRect(memoA);
    c.canvas.setSelection({memoA});
    // 30 mm up: MemoA now starts inside the title band and belongs to it, at the same place.
    c.drag(shown.center(), shown.center() - QPointF(0, mmToPixels(30)));
    // The title band now holds one object, MemoA, at index 0.
    QCOMPARE(c.document.band(0, 0)->objects.size(), 1);
    const ObjectRef moved{0, 0, 0};
    QCOMPARE(c.document.object(moved)->name, QStringLiteral("MemoA"));
    QVERIFY(near(c.canvas.objectPageRect(moved).top(), shown.top() - mmToPixels(30)));
    QVERIFY(near(c.canvas.objectPageRect(moved).left(), shown.left()));
    // The selection follows the object to its new reference in band 0.
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>{moved});
    QCOMPARE(c.document.undoStack()->count(), 1);
    c.document.undoStack()->undo();
    // Undo restores the whole template, and the selection returns to the old reference.
    QVERIFY(c.document.reportTemplate() == before);
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>{memoA});
}

void TestDesignCanvas::clicksSelectAndToggle()
{
    Canvas c;
    // Counts every selection change; setSelection emits the signal just as clicks do.
    QSignalSpy changed(&c.canvas, &DesignCanvas::selectionChanged);
    c.click(c.centre(memoA));
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA}));
    c.click(c.centre(memoB), Qt::ShiftModifier);
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoB}));
    c.click(c.centre(memoA), Qt::ControlModifier);
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoB}));
    // A plain click on one of several selected objects selects only it.
    c.canvas.setSelection({memoA, memoB});
    c.click(c.centre(memoA));
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA}));
    // (100, 250) mm is clear of every object, so the click deselects all.
    c.click(QPointF(mmToPixels(100), mmToPixels(250)));
    QVERIFY(c.canvas.selection().isEmpty());
    // Six changes: click on A, Shift adds B, Control toggles A off, setSelection, plain click on
    // A, and the empty click.
    QCOMPARE(changed.count(), 6);
    // Selection changes never reach the undo stack.
    QCOMPARE(c.document.undoStack()->count(), 0);
}

void TestDesignCanvas::rubberBandSelectsObjectsInside()
{
    Canvas c;
    // From above and left of A to below and right of B: A and B lie inside, C only partly.
    const QRectF a = c.canvas.objectPageRect(memoA);
    const QRectF b = c.canvas.objectPageRect(memoB);
    const QRectF cc = c.canvas.objectPageRect(memoC);
    // The band ends at C's horizontal centre, so C is only half inside and not selected.
    c.drag(a.topLeft() - QPointF(8, 8), QPointF(cc.center().x(), b.bottom() + 8));
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoB}));
    // With Shift the band adds to the selection.
    c.drag(cc.topLeft() - QPointF(4, 4), cc.bottomRight() + QPointF(4, 4), Qt::ShiftModifier);
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA, memoB, memoC}));
    QCOMPARE(c.document.undoStack()->count(), 0);
}

void TestDesignCanvas::deleteAndUndoRestore()
{
    Canvas c;
    const ReportTemplate before = c.document.reportTemplate();
    c.canvas.setSelection({memoA, memoC});
    QTest::keyClick(&c.canvas, Qt::Key_Delete);
    // Deleting A and C leaves B alone at index 0.
    QCOMPARE(c.document.band(0, 1)->objects.size(), 1);
    QCOMPARE(c.document.object({0, 1, 0})->name, QStringLiteral("MemoB"));
    QVERIFY(c.canvas.selection().isEmpty());
    // The canvas drops the deleted objects' items as well.
    QCOMPARE(c.canvas.objectItemCount(), 1);
    c.document.undoStack()->undo();
    QVERIFY(c.document.reportTemplate() == before);
    QCOMPARE(c.canvas.objectItemCount(), 3);
    // Undo rebuilds C's item with its stored size.
    QCOMPARE(c.canvas.objectPageRect(memoC).size(), c.geometry(memoC).size());
}

void TestDesignCanvas::selectionFollowsObjectsThroughChanges()
{
    Canvas c;
    c.canvas.setSelection({memoB, memoC});
    // Removing A moves B and C one place up: the selection follows them.
    c.document.removeObjects({memoA});
    // B and C are renumbered to indices 0 and 1.
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({ObjectRef{0, 1, 0}, ObjectRef{0, 1, 1}}));
    c.document.undoStack()->undo();
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoB, memoC}));
    // An object that is gone leaves the selection.
    QSignalSpy changed(&c.canvas, &DesignCanvas::selectionChanged);
    c.document.removeObjects({memoB});
    // B leaves the selection and C's reference moves from index 2 to 1, all in one
    // selectionChanged signal.
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({ObjectRef{0, 1, 1}}));
    QCOMPARE(changed.count(), 1);
}

void TestDesignCanvas::bandHeightDragMovesLaterBands()
{
    Canvas c;
    const ReportBand title = *c.document.band(0, 0);
    const ReportBand data = *c.document.band(0, 1);
    // A point on the title band's bottom edge, 100 mm across.
    const QPointF edge(mmToPixels(100), title.top + title.height);
    // The extra pixel is absorbed: the height grows by exactly 5 mm.
    c.drag(edge, edge + QPointF(0, mmToPixels(5) + 1));
    QVERIFY(near(c.document.band(0, 0)->height, title.height + mmToPixels(5)));
    // The later data band moves down by the same amount and keeps its height.
    QVERIFY(near(c.document.band(0, 1)->top, data.top + mmToPixels(5)));
    QCOMPARE(c.document.band(0, 1)->height, data.height);
    // The objects of the moved band are drawn where it now is.
    QVERIFY(near(c.canvas.objectPageRect(memoA).top(), data.top + mmToPixels(5) + c.geometry(memoA).top()));
    QCOMPARE(c.document.undoStack()->count(), 1);
    c.document.undoStack()->undo();
    QCOMPARE(c.document.band(0, 1)->top, data.top);
    QCOMPARE(c.document.band(0, 0)->height, title.height);
}

void TestDesignCanvas::armedInsertionPlacesObject_data()
{
    QTest::addColumn<bool>("dragSize");
    QTest::newRow("click keeps the prototype's size") << false;
    QTest::newRow("drag sets the size") << true;
}

void TestDesignCanvas::armedInsertionPlacesObject()
{
    QFETCH(bool, dragSize);
    Canvas c;
    ReportObject prototype;
    prototype.kind = ReportObject::Kind::Barcode;
    // Reuses MemoA's name so the insertion has to pick a free one.
    prototype.name = QStringLiteral("MemoA");
    prototype.barType = QStringLiteral("bcCode128");
    prototype.text = QStringLiteral("12345");
    prototype.geometry = QRectF(0, 0, mmToPixels(40), mmToPixels(15));
    QSignalSpy inserted(&c.canvas, &DesignCanvas::objectInserted);
    // Arms the canvas; the next click or drag inserts a copy of the prototype.
    c.canvas.armInsert(prototype);
    QVERIFY(c.canvas.isInsertArmed());

    const ReportBand &band = *c.document.band(0, 1);
    // 20 mm across and 20 mm into the data band.
    const QPointF at(mmToPixels(20), band.top + mmToPixels(20));
    if (dragSize)
        c.drag(at, at + QPointF(mmToPixels(25), mmToPixels(10)));
    else
        c.click(at);

    QCOMPARE(inserted.count(), 1);
    const ObjectRef ref = inserted.first().first().value<ObjectRef>();
    // The new object is appended after the three memos, at index 3 in band 1.
    QCOMPARE(ref, (ObjectRef{0, 1, 3}));
    const ReportObject *object = c.document.object(ref);
    QVERIFY(object);
    QCOMPARE(object->kind, ReportObject::Kind::Barcode);
    // The prototype's name is taken: the object gets a free one.
    QVERIFY(object->name != QStringLiteral("MemoA"));
    // Position and size are allowed half a pixel of rounding from the viewport.
    QVERIFY(near(object->geometry.x(), mmToPixels(20), 0.5));
    QVERIFY(near(object->geometry.y(), mmToPixels(20), 0.5));
    const QSizeF size = dragSize ? QSizeF(mmToPixels(25), mmToPixels(10)) : prototype.geometry.size();
    QVERIFY(near(object->geometry.width(), size.width(), 0.5));
    QVERIFY(near(object->geometry.height(), size.height(), 0.5));
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({ref}));
    // Arming lasts for one insertion only.
    QVERIFY(!c.canvas.isInsertArmed());
    QCOMPARE(c.canvas.objectItemCount(), 4);
    QCOMPARE(c.document.undoStack()->count(), 1);
}

void TestDesignCanvas::escapeCancelsInsertion()
{
    Canvas c;
    c.canvas.setSelection({memoA});
    c.canvas.armInsert(*c.document.object(memoB));
    // With an insertion armed, Escape only disarms and keeps the selection.
    QTest::keyClick(&c.canvas, Qt::Key_Escape);
    QVERIFY(!c.canvas.isInsertArmed());
    QCOMPARE(c.canvas.selection(), QList<ObjectRef>({memoA}));
    // After the cancel, a click on empty paper inserts nothing.
    c.click(QPointF(mmToPixels(100), mmToPixels(250)));
    QCOMPARE(c.document.undoStack()->count(), 0);
    QTest::keyClick(&c.canvas, Qt::Key_Escape);
    QVERIFY(c.canvas.selection().isEmpty());
}

void TestDesignCanvas::droppedFieldBecomesMemo()
{
    Canvas c;
    QSignalSpy inserted(&c.canvas, &DesignCanvas::objectInserted);
    const QString field = QStringLiteral("[Einzelartikel.\"INVENTARNR\"]");
    QMimeData mime;
    mime.setText(field);
    const ReportBand &band = *c.document.band(0, 1);
    const QPointF at(mmToPixels(70), band.top + mmToPixels(5));
    const QPointF point(c.canvas.viewportPointFromPage(at));
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.canvas.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.canvas.viewport(), &drop);

    QCOMPARE(inserted.count(), 1);
    const ReportObject *memo = c.document.object(inserted.first().first().value<ObjectRef>());
    QVERIFY(memo);
    QCOMPARE(memo->kind, ReportObject::Kind::Memo);
    QCOMPARE(memo->text, field);
    // The memo lands at the drop point relative to the band: 70 mm across, 5 mm down.
    QVERIFY(near(memo->geometry.x(), mmToPixels(70), 1e-6));
    QVERIFY(near(memo->geometry.y(), mmToPixels(5), 1e-6));
    // The drop goes to the band under the point, here the data band.
    QCOMPARE(inserted.first().first().value<ObjectRef>().band, 1);
}

void TestDesignCanvas::ctrlWheelZoomsAroundCursor()
{
    Canvas c;
    // A smaller view the page does not fit in, shown and exposed, so that scrolling by centerOn
    // takes effect.
    c.canvas.resize(500, 400);
    c.canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.canvas));
    c.canvas.centerOn(400, 500);
    const QPoint cursor(200, 150);
    const QPointF before = c.canvas.pagePointFromViewport(cursor);
    QSignalSpy zoomed(&c.canvas, &DesignCanvas::zoomChanged);
    // An angle delta of 240 is two notches of 120; with Control held it zooms instead of
    // scrolling.
    QWheelEvent wheel(QPointF(cursor), c.canvas.viewport()->mapToGlobal(QPointF(cursor)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.canvas.viewport(), &wheel);
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(c.canvas.zoom() > 1.2);
    const QPointF after = c.canvas.pagePointFromViewport(cursor);
    // The page point under the cursor may shift by at most one pixel across the zoom.
    QVERIFY2(
        QLineF(before, after).length() <= 1.0,
        qPrintable(
            QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));

    c.canvas.zoomToFit();
    // Page coordinates start inside the 10 mm margin, so the A4 sheet spans -10 to 200 mm across
    // and -10 to 287 mm down.
    const QRect paper(c.canvas.viewportPointFromPage(QPointF(-mmToPixels(10), -mmToPixels(10))),
                      c.canvas.viewportPointFromPage(QPointF(mmToPixels(200), mmToPixels(287))));
    // After zoomToFit the whole sheet fits in the viewport, with one pixel of slack, and fills at
    // least one direction to within 40 px.
    QVERIFY(c.canvas.viewport()->rect().adjusted(-1, -1, 1, 1).contains(paper));
    QVERIFY(paper.width() >= c.canvas.viewport()->width() - 40 ||
            paper.height() >= c.canvas.viewport()->height() - 40);
}

void TestDesignCanvas::designItemPaints_data()
{
    QTest::addColumn<ReportObject>("object");
    QTest::addColumn<int>("type");

    // Every sample starts at (10, 10) px with all frame sides set, inside the 200 by 120 image
    // painted below.
    const auto make = [](ReportObject::Kind kind, double w = 120, double h = 60) {
        ReportObject o;
        o.kind = kind;
        o.name = QStringLiteral("Object1");
        o.geometry = QRectF(10, 10, w, h);
        o.frame.sides = ReportFrame::All;
        return o;
    };
    using T = PreparedItem::Type;
    ReportObject memo = make(ReportObject::Kind::Memo);
    memo.text = QStringLiteral("Nr. [Einzelartikel.\"INVENTARNR\"]");
    // In design, a memo shows its expression text as written.
    QTest::newRow("memo with expression") << memo << int(T::Text);

    ReportObject code = make(ReportObject::Kind::Barcode, 160, 60);
    code.barType = QStringLiteral("bcCode128");
    code.text = QStringLiteral("ABC-123");
    QTest::newRow("barcode literal") << code << int(T::Barcode);
    code.barType = QStringLiteral("bcCodeEAN13");
    code.text = QStringLiteral("[Einzelartikel.\"EAN\"]");
    // A barcode fed from data shows a sample value of its symbology.
    QTest::newRow("barcode from data shows a sample") << code << int(T::Barcode);
    code.text = QStringLiteral("nicht-numerisch");
    // A non-numeric value, an unknown type, a box too narrow and a negative width each give a
    // placeholder.
    QTest::newRow("barcode invalid value") << code << int(T::Placeholder);
    code.barType = QStringLiteral("bcCodeGibtEsNicht");
    QTest::newRow("barcode unknown type") << code << int(T::Placeholder);
    code.barType = QStringLiteral("bcCode128");
    code.text = QStringLiteral("A very long value that cannot fit in a small box at all");
    code.geometry.setWidth(20);
    QTest::newRow("barcode too small for its box") << code << int(T::Placeholder);
    code.geometry.setWidth(-160);
    QTest::newRow("barcode negative width") << code << int(T::Placeholder);

    ReportObject qr = make(ReportObject::Kind::Barcode2D, 80, 80);
    qr.barType = QStringLiteral("bcCodeQR");
    // A 2D code takes its content from the expression field.
    qr.expression = QStringLiteral("<Einzelartikel.\"INVENTARNR\">");
    QTest::newRow("qr from expression") << qr << int(T::Barcode);
    qr.barType = QStringLiteral("bcCodeDataMatrix");
    qr.expression.clear();
    qr.text = QStringLiteral("Lager 7");
    qr.rotation = 90;
    QTest::newRow("datamatrix rotated") << qr << int(T::Barcode);

    ReportObject picture = make(ReportObject::Kind::Picture);
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture.pictureData = PictureData::encodePng(image);
    QTest::newRow("picture") << picture << int(T::Picture);
    picture.pictureData = QByteArray("kein Bild");
    picture.dataField = QStringLiteral("FOTO");
    // Bytes that are not an image, with a data field set, give a placeholder.
    QTest::newRow("picture from data") << picture << int(T::Placeholder);

    ReportObject line = make(ReportObject::Kind::Line, 100, 0);
    QTest::newRow("line") << line << int(T::Line);
    line.diagonal = true;
    // Stored from (100, 60) backwards by 80 and 40 px.
    line.geometry = QRectF(100, 60, -80, -40);
    QTest::newRow("diagonal line backwards") << line << int(T::Line);

    ReportObject shape = make(ReportObject::Kind::Shape);
    shape.shape = ReportObject::ShapeKind::Ellipse;
    shape.fillColor = ReportColor::fromQColor(Qt::yellow);
    QTest::newRow("filled ellipse") << shape << int(T::Shape);

    ReportObject filled = make(ReportObject::Kind::Memo);
    filled.fillColor = ReportColor::fromQColor(Qt::green);
    filled.text = QStringLiteral("<b>fett</b>");
    // With HTML tags allowed, the item text drops the tags, so "<b>fett</b>" shows as "fett".
    filled.allowHtmlTags = true;
    filled.rotation = 270;
    QTest::newRow("memo filled html rotated") << filled << int(T::Text);

    ReportObject unknown = make(ReportObject::Kind::Unknown);
    unknown.typeName = QStringLiteral("TfrxChartView");
    QTest::newRow("unknown element") << unknown << int(T::Placeholder);
}

void TestDesignCanvas::designItemPaints()
{
    QFETCH(ReportObject, object);
    QFETCH(int, type);
    ReportFont font;
    const PreparedItem item = ObjectItem::forDesign(object, font);
    QCOMPARE(int(item.type), type);
    // The item's rectangle is the stored geometry unchanged, including negative sizes.
    QCOMPARE(item.rect, object.geometry);
    if (item.type == PreparedItem::Type::Placeholder)
        QVERIFY(!item.text.isEmpty());
    if (object.kind == ReportObject::Kind::Memo)
        QCOMPARE(item.text, object.allowHtmlTags ? QStringLiteral("fett") : object.text);

    QImage canvas(200, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    PagePainter::paintItem(painter, item);
    painter.end();
    // More than 0.1 % of the image must be ink.
    QVERIFY(ink(canvas) > 0.001);
}

void TestDesignCanvas::everySymbologyHasValidSample_data()
{
    QTest::addColumn<QString>("type");
    // Each symbology becomes its own row, named after it.
    for (const char *type : {"bcCode128",
                             "bcCode128A",
                             "bcCode128B",
                             "bcCode128C",
                             "bcCodeEAN128",
                             "bcCodeEAN128A",
                             "bcCodeEAN128B",
                             "bcCodeEAN128C",
                             "bcCode39",
                             "bcCode39Extended",
                             "bcCode93",
                             "bcCode93Extended",
                             "bcCodeEAN8",
                             "bcCodeEAN13",
                             "bcCodeUPC_A",
                             "bcCodeUPC_E0",
                             "bcCodeUPC_E1",
                             "bcCodeUPC_Supp2",
                             "bcCodeUPC_Supp5",
                             "bcCode_2_5_interleaved",
                             "bcCode_2_5_industrial",
                             "bcCode_2_5_matrix",
                             "bcCodeITF14",
                             "bcCodeMSI",
                             "bcCodePostNet",
                             "bcCodeCodabar",
                             "bcCodeUSPSIntelligentMail",
                             "bcCodeQR",
                             "bcCodeMicroQR",
                             "bcCodeDataMatrix",
                             "bcCodePDF417",
                             "bcCodeAztec",
                             "bcCodeMaxiCode"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestDesignCanvas::everySymbologyHasValidSample()
{
    // A code fed by a data field shows the sample value of its symbology, which must encode.
    QFETCH(QString, type);
    ReportObject code;
    // The kind follows BarcodeEncoder's split between 1D and 2D codes.
    code.kind =
        BarcodeEncoder::isTwoDimensional(type) ? ReportObject::Kind::Barcode2D : ReportObject::Kind::Barcode;
    code.barType = type;
    // A data field with no text makes forDesign use the symbology's sample value.
    code.dataField = QStringLiteral("EAN");
    code.geometry = QRectF(0, 0, 400, 200);
    const PreparedItem item = ObjectItem::forDesign(code, ReportFont());
    // On failure the placeholder's text explains why the sample did not encode.
    QVERIFY2(item.type == PreparedItem::Type::Barcode, qPrintable(item.text));
}

void TestDesignCanvas::templateOpensWithItemPerObject_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = ReportTestSupport::allTemplateFiles();
    // Checked here so that an empty or short list of templates fails instead of producing no rows.
    QVERIFY(files.size() >= 9);
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TestDesignCanvas::templateOpensWithItemPerObject()
{
    QFETCH(QString, path);
    ReportTemplate reportTemplate;
    // Each template must parse before the canvas is built on it.
    QVERIFY(Fr3Reader().readFile(path, reportTemplate));
    TemplateDocument document(reportTemplate, path);
    DesignCanvas canvas(document);
    canvas.resize(800, 600);
    canvas.zoomToFit();
    const ReportTemplate &t = document.reportTemplate();
    for (int p = 0; p < t.pages.size(); ++p) {
        // The canvas holds items for the current page only, so each page is counted after it is
        // selected.
        canvas.setCurrentPage(p);
        const ReportPage &page = t.pages.at(p);
        // Page-level objects plus the objects of every band.
        int objects = int(page.objects.size());
        for (const ReportBand &band : page.bands)
            objects += int(band.objects.size());
        QCOMPARE(canvas.objectItemCount(), objects);
        for (const ObjectRef &ref : document.allObjects()) {
            if (ref.page != p)
                continue;
            const ReportBand *band = document.band(ref.page, ref.band);
            // Objects outside any band are placed at the page origin.
            const QPointF origin = band ? QPointF(band->left, band->top) : QPointF();
            // Normalised so that backwards objects are compared by their positive-size extent.
            const QRectF expected = document.object(ref)->geometry.normalized().translated(origin);
            const QRectF shown = canvas.objectPageRect(ref);
            QVERIFY2(near(shown.x(), expected.x()) && near(shown.y(), expected.y()) &&
                         near(shown.width(), expected.width()) && near(shown.height(), expected.height()),
                     qPrintable(document.object(ref)->name));
        }
        // Painting the whole page goes through every item without trouble.
        QImage image(canvas.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Only needs to finish; the image's content is not checked.
        canvas.render(&painter);
    }
}

QTEST_MAIN(TestDesignCanvas)
#include "TestDesignCanvas.moc"
