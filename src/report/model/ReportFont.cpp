#include "report/model/ReportFont.h"

#include <cmath>

double ReportFont::pointSize() const
{
    return std::abs(height) * 72.0 / 96.0;
}

void ReportFont::setPointSize(double points)
{
    height = -int(std::lround(points * 96.0 / 72.0));
}

QFont ReportFont::toQFont() const
{
    QFont font(name.isEmpty() ? QStringLiteral("Arial") : name);
    // Positive heights include the internal leading; the difference is small enough to ignore.
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Latin text is set from the font's own advances (and its kerning table) without running
    // the OpenType shaper, which costs more than the rest of a label; scripts that need shaping
    // still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}
