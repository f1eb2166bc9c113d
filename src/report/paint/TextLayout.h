#pragma once

#include <QRectF>
#include <QString>

class FontWidths;
class QColor;
class QFont;
class QPainter;
class ReportFont;
class ReportObject;

// Text of memos: one place decides alignment, wrapping, padding and rotation, so that measuring
// (for stretching bands) and painting agree.
class TextLayout
{
public:
    // Qt alignment and wrapping flags for a memo.
    static int flags(const ReportObject &memo);
    // Height in template pixels the text needs at the memo's width, padding included.
    static double requiredHeight(const ReportObject &memo, const ReportFont &font, const QString &text);
    // True when `text` does not fit into `box` and must be clipped when drawn.
    static bool overflows(const ReportObject &memo, const FontWidths &widths, const QRectF &box,
                          const QString &text);
    // Draws `text` into `box` (template pixels) with the memo's alignment and rotation. The
    // painter's font and pen are changed only when they differ: every change costs a new
    // graphics state in PDF output.
    static void draw(QPainter &painter, const ReportObject &memo, const QFont &font, const QColor &color,
                     const QRectF &box, const QString &text, bool clip);
    // Draws one line of text (no wrapping) aligned in `area` like QPainter::drawText with a
    // rectangle, without clipping; texts with line breaks or tabs go to QPainter::drawText.
    static void drawLine(QPainter &painter, const QRectF &area, int alignment, const QString &text);
    // Plain text of a memo with simple HTML tags (<b>, <i>, <u>, <br>, <font ...>) and entities.
    static QString stripHtml(const QString &text);
};
