/*
 * Maps a memo's alignment, wrapping, padding and rotation onto Qt text flags and painter
 * transforms. requiredHeight and overflows measure with the same flags that draw passes to the
 * painter, so a band stretched to requiredHeight and a clip chosen by overflows agree with what is
 * painted. draw takes an unclipped fast path for upright text that fits, handing single unwrapped
 * lines to drawLine, and otherwise saves the painter, clips and rotates about the box centre.
 * stripHtml is a separate plain-text conversion.
 */
#include "report/paint/TextLayout.h"

#include "report/paint/FontWidths.h"
#include "report/model/ReportFont.h"
#include "report/model/ReportObject.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

// Each case adds exactly one Qt flag; for example Center, Bottom and wrapping give AlignHCenter |
// AlignBottom | TextWordWrap.
int TextLayout::flags(const ReportObject &memo)
{
    int f = 0;
    switch (memo.hAlign) {
    case ReportObject::HAlign::Left:
        f |= Qt::AlignLeft;
        break;
    case ReportObject::HAlign::Right:
        f |= Qt::AlignRight;
        break;
    case ReportObject::HAlign::Center:
        f |= Qt::AlignHCenter;
        break;
    case ReportObject::HAlign::Block:
        f |= Qt::AlignJustify;
        break;
    }
    switch (memo.vAlign) {
    case ReportObject::VAlign::Top:
        f |= Qt::AlignTop;
        break;
    case ReportObject::VAlign::Bottom:
        f |= Qt::AlignBottom;
        break;
    case ReportObject::VAlign::Center:
        f |= Qt::AlignVCenter;
        break;
    }
    if (memo.wordWrap)
        f |= Qt::TextWordWrap;
    return f;
}

double TextLayout::requiredHeight(const ReportObject &memo, const ReportFont &font, const QString &text)
{
    // At 90 or 270 degrees the text runs along the box's height, so the height becomes the
    // wrapping width.
    const bool sideways = memo.rotation == 90 || memo.rotation == 270;
    const double width = (sideways ? memo.geometry.height() : memo.geometry.width()) - 2 * memo.gapX;
    const QFontMetricsF metrics(font.toQFont());
    // Measured in a practically unbounded rectangle with vertical alignment removed, so only the
    // wrapped lines decide the height; a width under 1 is raised to 1. Example: a 100-pixel memo
    // with gapX 4 wraps at 92.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1.0e6),
                                               flags(memo) & ~Qt::AlignVertical_Mask, text);
    return bounds.height() + 2 * memo.gapY;
}

bool TextLayout::overflows(const ReportObject &memo, const FontWidths &widths, const QRectF &box,
                           const QString &text)
{
    if (text.isEmpty())
        return false;
    const bool sideways = memo.rotation == 90 || memo.rotation == 270;
    // Sideways text swaps the box so that width is always along the line.
    const QSizeF size = sideways ? QSizeF(box.height(), box.width()) : box.size();
    const QSizeF inner(size.width() - 2 * memo.gapX, size.height() - 2 * memo.gapY);
    const QFontMetricsF &metrics = widths.metrics();
    // Line height includes the descent below the last line, which may reach into the frame.
    const double heightSlack = 0.5 + metrics.descent();
    const bool lineBreaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    // The shortcuts below apply only to one line whose height fits; anything else is measured in
    // full further down.
    if (!lineBreaks && metrics.height() <= size.height() + heightSlack) {
        // Most label texts are far shorter than their box: no need to shape them to know they
        // fit. The sum of unshaped advances leaves room for kerning, which may widen a text a
        // little; ligatures only narrow it.
        if (text.size() * metrics.maxWidth() <= inner.width())
            return false;
        const double unshaped = widths.unshapedWidth(text);
        // A negative result is not used. The 2 % plus half a pixel is the kerning margin: 88
        // unshaped pixels give 90.26, which still fits into 92.
        if (unshaped >= 0.0 && unshaped * 1.02 + 0.5 <= inner.width())
            return false;
    }
    // A single unwrapped line is checked by its advance against the width and its line height
    // against the box height.
    if (!memo.wordWrap && !lineBreaks)
        return metrics.horizontalAdvance(text) > inner.width() + 0.5 ||
               metrics.height() > size.height() + heightSlack;
    // Wrapped or multi-line text is measured with the full flags, as draw will lay it out.
    const QRectF needed = metrics.boundingRect(QRectF(QPointF(0, 0), inner), flags(memo), text);
    return needed.width() > inner.width() + 0.5 || needed.height() > size.height() + heightSlack;
}

void TextLayout::drawLine(QPainter &painter, const QRectF &area, int alignment, const QString &text)
{
    // Hard breaks, line separators and tabs need Qt's own layout; TextDontClip keeps this path
    // unclipped like the placement below.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QChar::LineSeparator) || text.contains(QLatin1Char('\t'))) {
        painter.drawText(area, alignment | Qt::TextDontClip, text);
        return;
    }
    // One line placed the way a text layout places it (baseline one ascent below the line's
    // top, the line's height being ascent and descent), without building the layout: line
    // breaking and layout bookkeeping cost more than drawing a short label text.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.ascent() + metrics.descent();
    double y = area.top();
    // Example: an area 20 high and a line of 14 centred vertically start 3 below the area's top.
    if (alignment & Qt::AlignBottom)
        y = area.bottom() - lineHeight;
    else if (alignment & Qt::AlignVCenter)
        y = area.top() + (area.height() - lineHeight) / 2;
    double x = area.left();
    // The advance is measured only when right or centre alignment needs it.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double width = metrics.horizontalAdvance(text);
        x = (alignment & Qt::AlignRight) ? area.right() - width : area.left() + (area.width() - width) / 2;
    }
    // The point form of drawText takes the baseline, hence the ascent is added to the line's top.
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

void TextLayout::draw(QPainter &painter, const ReportObject &memo, const QFont &font, const QColor &color,
                      const QRectF &box, const QString &text, bool clip)
{
    if (text.isEmpty())
        return;
    if (painter.font() != font)
        painter.setFont(font);
    // A non-solid pen is replaced too, since setPen with a colour gives a solid pen.
    if (painter.pen().color() != color || painter.pen().style() != Qt::SolidLine)
        painter.setPen(color);
    // Normalises the angle into 0..359, so -90 becomes 270; any angle other than 90, 180 or 270 is
    // drawn upright.
    const int rotation = ((memo.rotation % 360) + 360) % 360;
    const int alignment = flags(memo);
    const bool rotated = rotation == 90 || rotation == 180 || rotation == 270;
    if (!rotated && !clip) {
        // The text fits (decided while preparing): no clip, which Qt would otherwise add.
        const QRectF area = box.adjusted(memo.gapX, memo.gapY, -memo.gapX, -memo.gapY);
        // Justification and wrapping need Qt's layout, which drawLine does not do.
        if (!memo.wordWrap && memo.hAlign != ReportObject::HAlign::Block)
            drawLine(painter, area, alignment, text);
        else
            painter.drawText(area, alignment | Qt::TextDontClip, text);
        return;
    }
    // save and restore bracket the clip and the transform, so later items start from the painter's
    // previous state.
    painter.save();
    // The clip is set before the transform, so it is the item's unrotated box on the page.
    if (clip)
        painter.setClipRect(box, Qt::IntersectClip);
    QRectF area = box;
    if (rotated) {
        painter.translate(box.center());
        // Qt rotates clockwise for positive angles, so the negated angle turns the text
        // counter-clockwise; at 90 it reads from bottom to top.
        painter.rotate(-rotation);
        // Example: a box 40 wide and 100 high at 90 degrees gives an area 100 wide and 40 high,
        // from (-50, -20) around the box's centre.
        const QSizeF size = rotation != 180 ? QSizeF(box.height(), box.width()) : box.size();
        area = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    painter.drawText(area.adjusted(memo.gapX, memo.gapY, -memo.gapX, -memo.gapY), alignment, text);
    painter.restore();
}

QString TextLayout::stripHtml(const QString &text)
{
    // Line breaks are turned into newlines before the tag pattern runs, which would otherwise drop
    // them.
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    // A tag must start with a letter after "<" or "</", so text such as "a < b" or "<5" stays.
    static const QRegularExpression tag(QStringLiteral("</?[a-zA-Z][^<>]*>"));
    QString out = text;
    out.replace(br, QStringLiteral("\n"));
    out.remove(tag);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // The ampersand entity is decoded last, so "&amp;lt;" becomes the text "&lt;" and not "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}
