#pragma once

#include "report/model/RawAttributes.h"
#include "report/model/RawElement.h"
#include "report/model/ReportBand.h"
#include "report/model/ReportFrame.h"
#include "report/model/ReportObject.h"

#include <QList>
#include <QSizeF>
#include <QString>

// One printable page of a template.
class ReportPage
{
public:
    enum class Orientation
    {
        Portrait,
        Landscape
    };

    QString name;
    // Paper as the page is printed, in millimetres: for landscape pages the width is already the
    // long side. `paperSizeCode` is the Windows paper number (9 = A4, 11 = A5, 256 = custom).
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    int paperSizeCode = 9;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10.0;
    double rightMargin = 10.0;
    double topMargin = 10.0;
    double bottomMargin = 10.0;
    bool visible = true;
    // The page grows with its content instead of breaking (receipts, endless labels).
    bool endlessHeight = false;
    // On the first page the report title comes before the page header (else after it).
    bool titleBeforeHeader = true;
    // Multi-column pages (label sheets): column count and width in millimetres; `columnPositions`
    // are the left edges in millimetres when given.
    int columns = 0;
    double columnWidth = 0.0;
    QList<double> columnPositions;
    ReportFrame frame;
    ReportFont font;

    QList<ReportBand> bands;
    // Objects placed directly on the page, printed on every page.
    QList<ReportObject> objects;
    RawAttributes attributes;
    QList<RawElement> rawChildren;

    // Printable width and height inside the margins, in template pixels.
    double printableWidthPixels() const;
    double printableHeightPixels() const;

    const ReportBand *findBand(const QString &bandName) const;

    friend bool operator==(const ReportPage &, const ReportPage &) = default;
};
