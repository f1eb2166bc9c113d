#pragma once

#include "report/model/ReportColor.h"

#include <QFont>
#include <QString>

// A font as templates describe it. `height` is the Windows font height: negative values are the
// character height in template pixels (1/96 inch), so -13 is about 10 pt.
class ReportFont
{
public:
    enum Style
    {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        StrikeOut = 8
    };

    QString name = QStringLiteral("Arial");
    int height = -13;
    int style = 0;
    ReportColor color = ReportColor::black();
    int charset = 1;

    double pointSize() const;
    void setPointSize(double points);

    // The font for painting in template pixels (the painter's unit): the pixel size is the
    // character height, so a painter scaled from template pixels to the device keeps the size.
    QFont toQFont() const;

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};
