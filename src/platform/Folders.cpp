/*
 * Collects three folders: the common documents folder, the folder that takes profile files named
 * without a folder, and the program's own folder. The first two come from an environment variable
 * when it is set; otherwise they come from the shell's known folders on Windows, or from fixed or
 * XDG defaults elsewhere. Override values, the configuration fallback and the program folder are
 * stripped of trailing separators, and resolveProfilePath joins bare names onto the second folder.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <windows.h>
#endif

namespace {

QString withoutTrailingSeparator(QString path)
{
    // Stops at one character, so a root "/" stays "/" instead of becoming empty; "C:\" becomes
    // "C:".
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

#ifdef Q_OS_WIN
QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR raw = nullptr;
    QString path;
    // On failure the path stays empty; the buffer is freed in either case, as SHGetKnownFolderPath
    // requires.
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw)))
        path = QDir::toNativeSeparators(QString::fromWCharArray(raw));
    CoTaskMemFree(raw);
    return path;
}
#endif

} // namespace

Folders Folders::fromEnvironment()
{
    Folders folders;
    if (qEnvironmentVariableIsSet("SPOOLEX_COMMON_DOCUMENTS")) {
        folders.commonDocuments = withoutTrailingSeparator(qEnvironmentVariable("SPOOLEX_COMMON_DOCUMENTS"));
    } else {
#ifdef Q_OS_WIN
        folders.commonDocuments = knownFolder(FOLDERID_PublicDocuments);
#else
        folders.commonDocuments = QStringLiteral("/etc/xdg");
#endif
    }
    if (qEnvironmentVariableIsSet("SPOOLEX_WINDOWS_DIR")) {
        folders.windows = withoutTrailingSeparator(qEnvironmentVariable("SPOOLEX_WINDOWS_DIR"));
    } else {
#ifdef Q_OS_WIN
        folders.windows = knownFolder(FOLDERID_Windows);
#else
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        folders.windows = withoutTrailingSeparator(config);
#endif
    }
    folders.program = programFolderFromSystem();
    return folders;
}

QString Folders::resolveProfilePath(const QString &fileName) const
{
    // On other systems Qt does not see "C:\x" or "\\server\share" as absolute, so these Windows
    // forms are matched here and returned unchanged.
    static const QRegularExpression windowsAbsolute(QStringLiteral(R"(^([A-Za-z]:[\\/]|\\\\))"));
    if (QDir::isAbsolutePath(fileName) || windowsAbsolute.match(fileName).hasMatch())
        return fileName;
    return windows + QDir::separator() + fileName;
}

QString Folders::programFolderFromSystem()
{
    // Without an application object applicationDirPath cannot be used, so Linux follows the
    // /proc/self/exe link and any other system falls back to the working folder.
    if (QCoreApplication::instance())
        return withoutTrailingSeparator(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
#ifdef Q_OS_LINUX
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
#endif
    return withoutTrailingSeparator(QDir::currentPath());
}
