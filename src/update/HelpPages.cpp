/*
 * Builds the address of the operator's help page for a window page and hands it to the desktop. A
 * configured wiki base takes precedence. Otherwise the address is a file URL into the shipped help
 * folder, which is looked for beside the program and then in the installed share folder.
 */
#include "update/HelpPages.h"

#include "platform/IniFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace HelpPages {

QString title(Page page)
{
    switch (page) {
    case Page::Overview:
        return QStringLiteral("Spoolex_Bedienungsanleitung_Hauptfenster");
    case Page::FormSettings:
        return QStringLiteral("Spoolex_Bedienungsanleitung_Formulareinstellungen");
    case Page::GeneralSettings:
        return QStringLiteral("Spoolex_Bedienungsanleitung_Allgemeine_Einstellungen");
    case Page::Designer:
        return QStringLiteral("Spoolex_Bedienungsanleitung_Designer");
    }
    // A value outside the enumerators gives an empty title, which the address builders turn into
    // the bare base or the folder's index page.
    return {};
}

QString wikiAddress(const QString &base, const QString &title)
{
    if (title.isEmpty())
        return base;
    // The title is appended as it stands, without URL encoding.
    return base + QStringLiteral("/index.php?title=") + title;
}

QString shippedAddress(const QString &helpFolder, const QString &title)
{
    const QDir folder(helpFolder);
    QString file = folder.filePath(title + QStringLiteral(".html"));
    // The fallback index.html is not itself checked for existence.
    if (title.isEmpty() || !QFileInfo::exists(file))
        file = folder.filePath(QStringLiteral("index.html"));
    // Making the path absolute before the conversion yields a complete file URL even for a
    // relative help folder.
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
}

QString shippedFolder(const QString &programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("help"));
    if (QFileInfo(beside).isDir())
        return beside;
    // An installed program: <prefix>/bin/spoolex with the pages in <prefix>/share/spoolex/help.
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral("../share/spoolex/help")));
    // When neither folder exists, the folder beside the program is still returned, so the address
    // points into a folder that is not there.
    return QFileInfo(installed).isDir() ? installed : beside;
}

QString configuredBase(const QString &iniPath)
{
    if (iniPath.isEmpty())
        return {};
    // Trimming makes a value of blanks only count as empty, so the shipped pages are used instead.
    return IniFile(iniPath).readString(QStringLiteral("Options"), QStringLiteral("HilfeURL")).trimmed();
}

QString address(const QString &configuredBase, const QString &helpFolder, const QString &title)
{
    if (!configuredBase.isEmpty())
        return wikiAddress(configuredBase, title);
    return shippedAddress(helpFolder, title);
}

void open(const QString &address)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's own opener, found on PATH: it chooses the browser the user set up, and does
    // so on every platform plugin (the offscreen one included).
    QProcess::startDetached(QStringLiteral("xdg-open"), {address});
#else
    // On other platforms the URL goes to Qt's desktop services, which pick the handler registered
    // for the scheme.
    QDesktopServices::openUrl(QUrl(address));
#endif
}

} // namespace HelpPages
