#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>

// Metrics of one font with the advance widths of Latin-1 characters remembered, so that the
// width of short texts can be bounded without shaping them. Shaping costs far more than the
// texts of a label need: most of them fit their box with room to spare.
class FontWidths
{
public:
    explicit FontWidths(const QFont &font);

    const QFont &font() const { return m_font; }
    const QFontMetricsF &metrics() const { return m_metrics; }

    // Sum of the unshaped advances of `text` in pixels, or a negative value when `text` holds
    // characters outside Latin-1 or the font spaces letters or words (then only shaping knows).
    double unshapedWidth(const QString &text) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    bool m_plainSpacing = true;
    // Advance per Latin-1 character; negative until first asked for.
    mutable std::array<double, 256> m_advances;
};
