/*
 * Turns a memo's alignment, wrapping, rotation and padding into Qt text flags, and uses those same
 * flags both to measure the height text needs and to paint it, so measured and drawn text agree.
 * Both requiredHeight and draw call flags. stripHtml separately reduces simple markup and a few
 * entities to plain text.
 */
#include "report/TextLayout.h"

#include "report/ReportFont.h"
#include "report/ReportObject.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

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
    // Only rotation values of exactly 90 or 270 swap width and height here; for those the text
    // lines run along the box's height.
    const bool sideways = memo.rotation == 90 || memo.rotation == 270;
    // Padding comes off both sides of the line width, e.g. a memo 200 wide with gapX 4 wraps at
    // 192.
    const double width = (sideways ? memo.geometry.height() : memo.geometry.width()) - 2 * memo.gapX;
    const QFontMetricsF metrics(font.toQFont());
    // The near-unbounded height lets text wrap freely, and the vertical alignment bits are masked
    // off because they only place text within a box. The width is clamped to at least 1 so a memo
    // narrower than its padding still measures.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1.0e6),
                                               flags(memo) & ~Qt::AlignVertical_Mask, text);
    // Vertical padding is added for both top and bottom.
    return bounds.height() + 2 * memo.gapY;
}

void TextLayout::draw(QPainter &painter, const ReportObject &memo, const ReportFont &font, const QRectF &box,
                      const QString &text)
{
    if (text.isEmpty())
        return;
    // Saving and restoring keeps the clip, font, pen and rotation from leaking into whatever the
    // painter draws next.
    painter.save();
    // Text stays inside its box, as in the designer.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font.toQFont());
    painter.setPen(font.color.toQColor());
    QRectF area = box;
    // Normalises any angle into 0..359, e.g. -90 becomes 270 and 450 becomes 90; other angles draw
    // unrotated.
    const int rotation = ((memo.rotation % 360) + 360) % 360;
    if (rotation == 90 || rotation == 180 || rotation == 270) {
        // The painter rotates about the box centre; the negated angle turns the text
        // counterclockwise on the y-down page.
        painter.translate(box.center());
        painter.rotate(-rotation);
        const bool sideways = rotation != 180;
        const QSizeF size = sideways ? QSizeF(box.height(), box.width()) : box.size();
        // The text area is centred on the new origin with swapped sides for quarter turns, e.g. a
        // 40x100 box at 90 gives a 100x40 area.
        area = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    // Padding is applied after rotation, so gapX always pads along the text lines.
    area.adjust(memo.gapX, memo.gapY, -memo.gapX, -memo.gapY);
    painter.drawText(area, flags(memo), text);
    painter.restore();
}

QString TextLayout::stripHtml(const QString &text)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    // A letter must follow "<" or "</", so a lone "<" as in "a < b" survives.
    static const QRegularExpression tag(QStringLiteral("</?[a-zA-Z][^<>]*>"));
    QString out = text;
    out.replace(br, QStringLiteral("\n"));
    out.remove(tag);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // &amp; is decoded last so that "&amp;lt;" yields "&lt;" rather than "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}
