/*
 * Packs objects onto a blank template's first page and writes it with Fr3Writer. Reading parses
 * any template and gathers its objects back into one flat list.
 */
#include "report/edit/ObjectClipboard.h"

#include "report/fr3/Fr3Reader.h"
#include "report/fr3/Fr3Writer.h"
#include "report/model/ReportTemplate.h"

namespace ObjectClipboard {

QString mimeType()
{
    return QStringLiteral("application/x-spoolex-fr3-objects");
}

QByteArray toFr3(const QList<ReportObject> &objects)
{
    ReportTemplate clip = ReportTemplate::blank();
    clip.pages.first().objects = objects;
    return Fr3Writer().write(clip);
}

QList<ReportObject> fromFr3(const QByteArray &data)
{
    ReportTemplate clip;
    if (!Fr3Reader().readData(data, QStringLiteral("Zwischenablage"), clip))
        return {};
    QList<ReportObject> objects;
    // For each page, page-level objects come before band objects, and which band an object sat in
    // is not kept.
    for (const ReportPage &page : clip.pages) {
        objects.append(page.objects);
        for (const ReportBand &band : page.bands)
            objects.append(band.objects);
    }
    return objects;
}

} // namespace ObjectClipboard
