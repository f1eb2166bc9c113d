#include "report/paint/FontWidths.h"

FontWidths::FontWidths(const QFont &font) : m_font(font), m_metrics(font)
{
    m_plainSpacing = font.letterSpacing() == 0.0 && font.wordSpacing() == 0.0 &&
                     font.capitalization() == QFont::MixedCase;
    m_advances.fill(-1.0);
}

double FontWidths::unshapedWidth(const QString &text) const
{
    if (!m_plainSpacing)
        return -1.0;
    double width = 0.0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters (line breaks, tabs) take part in layout in ways a sum cannot show.
        if (u >= 256 || u < 32)
            return -1.0;
        double &advance = m_advances[u];
        if (advance < 0.0)
            advance = m_metrics.horizontalAdvance(c);
        width += advance;
    }
    return width;
}
