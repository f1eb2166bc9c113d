#pragma once

#include <QRectF>
#include <QString>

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
    // Draws `text` into `box` (template pixels) with the memo's alignment and rotation.
    static void draw(QPainter &painter, const ReportObject &memo, const ReportFont &font, const QRectF &box,
                     const QString &text);
    // Plain text of a memo with simple HTML tags (<b>, <i>, <u>, <br>, <font ...>) and entities.
    static QString stripHtml(const QString &text);
};
