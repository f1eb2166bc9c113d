/*
 * Maps job kinds to template subfolders below the form folder and builds folder and template paths
 * from them, collapsing doubled separators so that a form path ending in a separator leaves no
 * pair behind.
 */
#include "reportjobs/FormFolders.h"

#include "jobs/JobKind.h"
#include "platform/EnsureFolder.h"
#include "reportjobs/FolderPlaceholders.h"

#include <QDir>

namespace FormFolders {

QString subfolder(int kind)
{
    switch (kind) {
    case JobKind::DeliveryNote:
        return QStringLiteral("Lieferschein");
    case JobKind::LoadingList:
        return QStringLiteral("Auftrag");
    case JobKind::ReturnSlip:
        return QStringLiteral("Rueckschein");
    case JobKind::VehicleLoadingSlip:
        return QStringLiteral("LagerFahrzeugLadeschein");
    case JobKind::PackingSlip:
        return QStringLiteral("LagerPackzettel");
    case JobKind::InspectionSlip:
        return QStringLiteral("LagerPruefzettel");
    case JobKind::BarcodeLabel:
    case JobKind::QrCodeLabel:
        return QStringLiteral("Etiketten");
    default:
        // An unknown kind gives an empty name, and folder passes that on as an empty path.
        return QString();
    }
}

QString folder(const QString &formPath, int kind)
{
    const QString name = subfolder(kind);
    if (name.isEmpty())
        return QString();
    // Example: a form path "C:\Forms\" gives "C:\Forms\\Etiketten" before collapsing,
    // "C:\Forms\Etiketten" after.
    return FolderPlaceholders::collapseSeparators(formPath + QDir::separator() + name);
}

QString templatePath(const QString &formPath, int kind, const QString &form)
{
    return FolderPlaceholders::collapseSeparators(folder(formPath, kind) + QDir::separator() + form);
}

bool ensureAll(const QString &formPath, Dialogs &dialogs)
{
    bool all = true;
    // QR-code labels share the label folder of the barcode labels.
    for (int kind = JobKind::First; kind <= JobKind::BarcodeLabel; ++kind) {
        if (!ensureFolder(folder(formPath, kind), dialogs))
            all = false;
    }
    return all;
}

} // namespace FormFolders
