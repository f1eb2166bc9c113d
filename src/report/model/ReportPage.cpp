/*
 * Converts the paper size minus margins from millimetres to template pixels, and finds bands by
 * name regardless of case.
 */
#include "report/model/ReportPage.h"

#include "report/model/ReportUnits.h"

double ReportPage::printableWidthPixels() const
{
    // A4 with 10 mm margins: 190 mm gives about 718 pixels.
    return ReportUnits::mmToPixels(paperWidth - leftMargin - rightMargin);
}

double ReportPage::printableHeightPixels() const
{
    return ReportUnits::mmToPixels(paperHeight - topMargin - bottomMargin);
}

const ReportBand *ReportPage::findBand(const QString &bandName) const
{
    for (const auto &band : bands)
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    return nullptr;
}
