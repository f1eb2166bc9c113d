#pragma once

#include "report/model/ReportColor.h"

// The border of an object: which sides are drawn (bit mask), the line width in template pixels,
// the line style and colour.
class ReportFrame
{
public:
    enum Side
    {
        Left = 1,
        Right = 2,
        Top = 4,
        Bottom = 8,
        All = 15
    };
    enum class Style
    {
        Solid,
        Dash,
        Dot,
        DashDot,
        DashDotDot,
        Double,
        AltDot,
        Square
    };

    int sides = 0;
    double width = 1.0;
    Style style = Style::Solid;
    ReportColor color = ReportColor::black();

    friend bool operator==(const ReportFrame &, const ReportFrame &) = default;
};
