#pragma once

// Template coordinates: object and band positions are stored in "template pixels" of 1/96 inch,
// paper sizes and margins in millimetres.
namespace ReportUnits {

constexpr double pixelsPerInch = 96.0;
constexpr double mmPerInch = 25.4;
constexpr double pixelsPerMm = pixelsPerInch / mmPerInch;

constexpr double mmToPixels(double mm)
{
    return mm * pixelsPerMm;
}
constexpr double pixelsToMm(double px)
{
    return px / pixelsPerMm;
}

} // namespace ReportUnits
