#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as templates store it: a Windows colour value, 0x00BBGGRR for plain colours,
// negative (0xFF0000nn) for system colours, and the two markers "none" (transparent) and
// "default". Kept as the stored number so that unchanged templates are written back unchanged.
class ReportColor
{
public:
    static constexpr qint64 noneValue = 0x1FFFFFFF;
    static constexpr qint64 defaultValue = 0x20000000;

    constexpr ReportColor() = default;
    constexpr explicit ReportColor(qint64 value) : m_value(value) {}

    static ReportColor none() { return ReportColor(noneValue); }
    static ReportColor black() { return ReportColor(0); }
    static ReportColor white() { return ReportColor(0xFFFFFF); }
    static ReportColor fromQColor(const QColor &color);

    qint64 value() const { return m_value; }
    bool isNone() const { return m_value == noneValue; }

    // The colour to paint with; `fallback` stands in for "default". A transparent colour for "none".
    QColor toQColor(const QColor &fallback = Qt::black) const;

    friend bool operator==(const ReportColor &, const ReportColor &) = default;

private:
    qint64 m_value = 0;
};
