#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QString>

#include <memory>

class QIODevice;
class PdfCanvasEngine;

// A paint device that writes a PDF document, for the page painter's output to files and print
// jobs. It writes what a report page needs and writes it lean: vector paths and rectangles,
// images, and text as text in Type 3 fonts whose glyph procedures come from a per-thread cache
// (PdfFontCache), so a label job does not build, subset and compress a font each time. Text
// that the cache cannot place exactly where the painter's layout put it (right-to-left, glyphs
// the font lacks, fonts without outlines) is drawn as filled outlines instead.
//
// Coordinates are device pixels at `kResolution` dots per inch from the paper's top-left corner,
// as for QPdfWriter with that resolution and no margins. Use: construct on an open device, set
// the page layout, paint with one QPainter; newPage() between pages; QPainter::end() finishes
// the document and is false when the device did not take every byte.
class PdfCanvas : public QPaintDevice
{
public:
    static constexpr int kResolution = 1200;

    explicit PdfCanvas(QIODevice *device);
    ~PdfCanvas() override;

    void setTitle(const QString &title);
    void setCreator(const QString &creator);
    // For the page being painted while nothing has been drawn on it yet, else for the next one.
    void setPageLayout(const QPageLayout &layout);
    // Ends the current page and starts another; false once the device failed.
    bool newPage();

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<PdfCanvasEngine> m_engine;
};
