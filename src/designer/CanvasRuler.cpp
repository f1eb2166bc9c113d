/*
 * Draws a millimetre ruler along one edge of a graphics view and follows the view's current
 * transform. The canvas supplies the page extent through setPage() and the pointer position
 * through setCursorMm(); both only store the values and ask for a repaint. paintEvent() maps
 * millimetres to widget positions through the view's viewport transform. It then shades the paper
 * and printable spans and draws the ticks, labels, edge line and cursor line, in that order.
 */
#include "designer/CanvasRuler.h"

#include "report/model/ReportUnits.h"

#include <QGraphicsView>
#include <QPainter>

#include <cmath>
#include <limits>

CanvasRuler::CanvasRuler(Qt::Orientation orientation, QGraphicsView *view)
    : QWidget(view), m_orientation(orientation), m_view(view),
      m_cursor(std::numeric_limits<double>::quiet_NaN())
{
    const bool horizontal = orientation == Qt::Horizontal;
    setObjectName(horizontal ? QStringLiteral("rulerHorizontal") : QStringLiteral("rulerVertical"));
    setAccessibleName(horizontal ? QStringLiteral("Lineal oben (mm)") : QStringLiteral("Lineal links (mm)"));
    // Allowed because paintEvent() fills the whole rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasRuler::setPage(double paperStartMm, double paperEndMm, double printableEndMm, double originScene)
{
    m_paperStart = paperStartMm;
    m_paperEnd = paperEndMm;
    m_printableEnd = printableEndMm;
    m_originScene = originScene;
    update();
}

void CanvasRuler::setCursorMm(double mm)
{
    // Skips the repaint when there was no cursor and still is none. NaN never compares equal to
    // itself, so only isnan can detect this case.
    if (std::isnan(mm) && std::isnan(m_cursor))
        return;
    m_cursor = mm;
    update();
}

void CanvasRuler::paintEvent(QPaintEvent *)
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const QTransform transform = m_view->viewportTransform();
    // Widget position of a millimetre mark: the viewport and this ruler share the axis.
    const double scale = horizontal ? transform.m11() : transform.m22();
    const double offset = horizontal ? transform.dx() : transform.dy();
    const auto position = [&](double mm) {
        // For example, origin 20, 10 mm ≈ 37.8 pixels, scale 2 and offset −15 give (20 + 37.8)·2 −
        // 15 = 100.6.
        return (m_originScene + ReportUnits::mmToPixels(mm)) * scale + offset;
    };
    // Lines land on device pixel centres, so they stay one device pixel wide and sharp at any
    // device pixel ratio.
    const double ratio = devicePixelRatioF();
    // For example, ratio 2 and v = 10.3 give (floor(20.6) + 0.5) / 2 = 10.25.
    const auto crisp = [&](double v) { return (std::floor(v * ratio) + 0.5) / ratio; };
    const double length = horizontal ? width() : height();
    const double depth = horizontal ? height() : width();

    QPainter painter(this);
    painter.fillRect(rect(), QColor(236, 237, 240));
    const auto span = [&](double from, double to, const QColor &color) {
        // Clamped to the widget, so spans that run off either end are cut, and spans wholly
        // outside it draw nothing.
        const double a = std::clamp(position(from), 0.0, length);
        const double b = std::clamp(position(to), 0.0, length);
        if (b > a)
            painter.fillRect(horizontal ? QRectF(a, 0, b - a, depth) : QRectF(0, a, depth, b - a), color);
    };
    span(m_paperStart, m_paperEnd, QColor(214, 218, 226));
    // The printable span starts at 0 mm and is laid over the paper span.
    span(0.0, m_printableEnd, Qt::white);

    // Tick spacing: the finest of 1, 5, 10 mm that leaves at least 4 pixels between ticks;
    // labels every 10, 50 or 100 mm with room for their text.
    const double pixelsPerMm = ReportUnits::pixelsPerMm * scale;
    // Guards the divisions below against a zero or flipped scale.
    if (pixelsPerMm <= 0)
        return;
    // For example, at 1.9 pixels per mm the tick is 5, since 1.9 < 4 but 9.5 ≥ 4, and the label
    // step is 50, since 19 < 28 but 95 ≥ 28.
    const double tick = pixelsPerMm >= 4 ? 1 : (pixelsPerMm * 5 >= 4 ? 5 : 10);
    const double label = pixelsPerMm * 10 >= 28 ? 10 : (pixelsPerMm * 50 >= 28 ? 50 : 100);
    const double firstMm =
        std::floor((-offset / scale - m_originScene) / ReportUnits::pixelsPerMm / tick) * tick;
    // One extra tick covers the far edge.
    const double lastMm = firstMm + length / pixelsPerMm + tick;

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    QPen pen(QColor(90, 95, 105), 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (double mm = firstMm; mm <= lastMm; mm += tick) {
        // Rounding guards the modulo tests against drift from repeatedly adding a fractional step.
        const long whole = std::lround(mm);
        const bool labelled = whole % long(label) == 0;
        // Labelled ticks are 60% of the ruler's depth, other 5 mm ticks 40%, and the rest 20%.
        const double size = labelled ? depth * 0.6 : (whole % 5 == 0 ? depth * 0.4 : depth * 0.2);
        const double at = crisp(position(mm));
        if (horizontal)
            painter.drawLine(QPointF(at, depth - size), QPointF(at, depth));
        else
            painter.drawLine(QPointF(depth - size, at), QPointF(depth, at));
        if (!labelled)
            continue;
        const QString text = QString::number(whole);
        if (horizontal) {
            painter.drawText(QRectF(at + 2, 0, 40, depth * 0.6), Qt::AlignLeft | Qt::AlignTop, text);
        } else {
            painter.save();
            painter.translate(0, at + 2);
            // Vertical labels are drawn rotated, starting 2 pixels past their tick.
            painter.rotate(90);
            painter.drawText(QRectF(0, -depth * 0.6, 40, depth * 0.6), Qt::AlignLeft | Qt::AlignTop, text);
            painter.restore();
        }
    }
    // The edge line sits on the side next to the canvas.
    painter.drawLine(horizontal ? QLineF(0, crisp(depth - 1), length, crisp(depth - 1))
                                : QLineF(crisp(depth - 1), 0, crisp(depth - 1), length));

    if (!std::isnan(m_cursor)) {
        painter.setPen(QPen(QColor(30, 110, 220), 0));
        const double at = crisp(position(m_cursor));
        painter.drawLine(horizontal ? QLineF(at, 0, at, depth) : QLineF(0, at, depth, at));
    }
}
