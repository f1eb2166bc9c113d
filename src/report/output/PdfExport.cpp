/*
 * Writes a prepared report as PDF. write() rejects empty reports and missing directories, opens
 * the file truncated and hands it to render(). render() paints every page through one QPainter on
 * a PdfCanvas, repeating all pages once per copy. render() also works alone on any device already
 * open for writing.
 */
#include "report/output/PdfExport.h"

#include "report/output/PdfCanvas.h"
#include "report/paint/PagePainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

ReportResult PdfExport::write(const PreparedReport &report, const QString &path, int copies,
                              const QString &title)
{
    if (report.isEmpty())
        return ReportResult::failure(
            QStringLiteral("Der Bericht hat keine Seiten; die PDF-Datei \"%1\" wird nicht geschrieben.")
                .arg(path));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists())
        return ReportResult::failure(
            QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: das Verzeichnis fehlt.")
                .arg(path));

    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        written = render(report, file, copies, title);
        // A full disk shows only here: the writer does not check what its device took.
        written = file.flush() && written;
        file.close();
        // Any error the file recorded while writing or closing fails the export, even when
        // render() returned true.
        written = written && file.error() == QFileDevice::NoError;
    }
    if (!written)
        return ReportResult::failure(
            QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden!").arg(path));
    return ReportResult::success();
}

bool PdfExport::render(const PreparedReport &report, QIODevice &device, int copies, const QString &title)
{
    // Checked again because render() can be called directly, without write()'s guard.
    if (report.isEmpty())
        return false;
    PdfCanvas writer(&device);
    writer.setCreator(QStringLiteral("Spoolex"));
    if (!title.isEmpty())
        writer.setTitle(title);
    writer.setPageLayout(report.pages.first().pageLayout());
    // Labels and lists print every page on the same paper: the layout is set again only when
    // the size changes.
    double widthMm = report.pages.first().widthMm, heightMm = report.pages.first().heightMm;
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // A zero or negative count still gives one run; with 3 copies of 2 pages the PDF has 6 pages.
    const int runs = std::max(1, copies);
    bool first = true;
    for (int copy = 0; copy < runs; ++copy) {
        for (const PreparedPage &page : report.pages) {
            // begin() already started the first page, so each later page needs newPage().
            if (!first) {
                // Exact comparison in millimetres; setting the layout before newPage() makes it
                // apply to the page about to start.
                if (page.widthMm != widthMm || page.heightMm != heightMm) {
                    writer.setPageLayout(page.pageLayout());
                    widthMm = page.widthMm;
                    heightMm = page.heightMm;
                }
                if (!writer.newPage()) {
                    // End the painter before the canvas goes out of scope.
                    painter.end();
                    return false;
                }
            }
            first = false;
            PagePainter::paint(painter, page);
        }
    }
    return painter.end();
}
