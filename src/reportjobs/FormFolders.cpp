#include "reportjobs/FormFolders.h"

#include "platform/EnsureFolder.h"
#include "reportjobs/FolderPlaceholders.h"

#include <QDir>

namespace FormFolders {

QString subfolder(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Lieferschein");
    case 2:
        return QStringLiteral("Auftrag");
    case 3:
        return QStringLiteral("Rueckschein");
    case 4:
        return QStringLiteral("LagerFahrzeugLadeschein");
    case 5:
        return QStringLiteral("LagerPackzettel");
    case 6:
        return QStringLiteral("LagerPruefzettel");
    case 7:
    case 8:
        return QStringLiteral("Etiketten");
    default:
        return QString();
    }
}

QString folder(const QString &formPath, int kind)
{
    const QString name = subfolder(kind);
    if (name.isEmpty())
        return QString();
    return FolderPlaceholders::collapseSeparators(formPath + QDir::separator() + name);
}

QString templatePath(const QString &formPath, int kind, const QString &form)
{
    return FolderPlaceholders::collapseSeparators(folder(formPath, kind) + QDir::separator() + form);
}

bool ensureAll(const QString &formPath, Dialogs &dialogs)
{
    bool all = true;
    for (int kind = 1; kind <= 7; ++kind) {
        if (!ensureFolder(folder(formPath, kind), dialogs))
            all = false;
    }
    return all;
}

} // namespace FormFolders
