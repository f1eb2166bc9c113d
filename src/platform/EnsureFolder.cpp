/*
 * Checks for the folder, tries a single mkdir, and warns through the dialogs when both fail.
 */
#include "platform/EnsureFolder.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

bool ensureFolder(const QString &path, Dialogs &dialogs)
{
    if (QFileInfo(path).isDir())
        return true;
    // An empty path skips mkdir and goes straight to the warning.
    if (!path.isEmpty() && QDir().mkdir(path))
        return true;
    dialogs.questionSound();
    dialogs.notice(MessageKind::Warning, QStringLiteral("Das Verzeichnis ") + path +
                                             QStringLiteral("\n konnte nicht angelegt werden!"));
    return false;
}
