#pragma once

#include "report/paint/PreparedItem.h"

#include <QList>
#include <QPageLayout>

// A finished page: its paper and the items on it, in painting order.
class PreparedPage
{
public:
    // Paper as printed, in millimetres (width is the horizontal extent).
    double widthMm = 210.0;
    double heightMm = 297.0;
    // Windows paper number of the template page (9 = A4, 256 = custom), for matching a printer's
    // paper.
    int paperSizeCode = 256;
    QList<PreparedItem> items;

    // Page layout for printers and PDF writers: a standard paper in its orientation when the
    // size is one, otherwise a custom size; no margins (items carry the template's margins).
    QPageLayout pageLayout() const;
};
