/*
 * Cleans texts for use in file names, lists the files in a folder and checks for one file in a
 * folder. Cleaning goes one character at a time through a replacement table. The check reports
 * through Dialogs only when asked to.
 */
#include "platform/FileHelpers.h"

#include "platform/TextCase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The replacement of one character; a null QChar means "remove".
bool replacementFor(QChar c, QString &replacement)
{
    // Returns false for characters that are kept as they are. Returning true with an empty
    // replacement drops the character, so "a.b c" becomes "ab_c".
    switch (c.unicode()) {
    case u':':
    case u'/':
    case u'&':
    case u' ':
    case u'+':
    case u'*':
    case u'"':
    case u'\'':
    case u'´':
    case u'`':
    case u'?':
    case u'$':
    case u'|':
    case u'>':
    case u'<':
        replacement = QStringLiteral("_");
        return true;
    case u'.':
    case u'\n':
    case u'\r':
        replacement.clear();
        return true;
    case u'€':
        replacement = QStringLiteral("E");
        return true;
    case u'(':
        replacement = QStringLiteral("[");
        return true;
    case u')':
        replacement = QStringLiteral("]");
        return true;
    default:
        return false;
    }
}

} // namespace

QString removeSpecialChars(const QString &text)
{
    // A single character is cleaned as well (the result always goes into a file name); the
    // drive-letter exception needs at least two characters anyway.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A colon in second place is kept as a drive letter's, so "C:\x:y" gives "C:\x_y".
        if (c == u':' && i == 1) {
            result.append(c);
            continue;
        }
        QString replacement;
        if (replacementFor(c, replacement))
            result.append(replacement);
        else
            result.append(c);
    }
    return result;
}

QStringList listFolderFiles(const QString &folder, const QString &mask)
{
    const QDir dir(folder);
    // Hidden and system files count too. Folders are left out, and no sorting is applied.
    return dir.entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

bool fileExistsInFolder(Dialogs &dialogs, const QString &fileName, const QString &folder, bool showMessages)
{
    const QString name = TextCase::trimControls(fileName);
    if (name.isEmpty()) {
        if (showMessages) {
            dialogs.notice(MessageKind::Error,
                           QStringLiteral("Fehler bei der Datei-Prüfung in einem Verzeichnis:\r\n"
                                          "Kein Datei-Name angegeben!"));
        }
        return false;
    }
    // The folder is joined to the name without a separator, so it must already end in one. The
    // joined path is trimmed again.
    const QFileInfo info(TextCase::trimControls(folder + name));
    // A folder with the given name does not count as the file.
    if (info.exists() && !info.isDir())
        return true;
    if (showMessages) {
        dialogs.questionSound();
        dialogs.notice(MessageKind::Information,
                       QStringLiteral("Datei %1 in dem Ordner %2 nicht gefunden!").arg(name, folder));
    }
    return false;
}
