/*
 * Turns document-folder templates into paths: values are cleaned into single names and substituted
 * for their placeholders, and doubled separators are collapsed while a leading pair for a network
 * share is kept. fixedParent finds the part before the first placeholder; the two note functions
 * phrase the job messages.
 */
#include "reportjobs/FolderPlaceholders.h"

#include <QDir>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Pairs are replaced from the left without overlap, so three separators in a row become two, not
// one.
QString collapsePairs(const QString &text, QChar separator)
{
    const QString pair(2, separator);
    if (!text.contains(pair))
        return text;
    // A leading pair is a network share's prefix and stays.
    if (text.startsWith(pair)) {
        QString rest = text.mid(2);
        rest.replace(pair, QString(separator));
        return pair + rest;
    }
    QString result = text;
    result.replace(pair, QString(separator));
    return result;
}

} // namespace

namespace FolderPlaceholders {

QString cleanName(const QString &value)
{
    QString result = value;
    for (QChar &c : result) {
        // Characters below 0x20 and the nine reserved characters each become "_".
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    // An empty value stays empty; "." and "..." alike become "_".
    bool onlyDots = !result.isEmpty();
    for (QChar c : result) {
        if (c != u'.')
            onlyDots = false;
    }
    if (onlyDots)
        result = QStringLiteral("_");
    return result;
}

QString fill(const QString &folderTemplate, const FolderPlaceholderValues &values)
{
    QString result = folderTemplate;
    const std::initializer_list<std::pair<const char *, const QString *>> order = {
        {"{KONTAKT}", &values.contact},  {"{AUFTRNR}", &values.orderNumber}, {"{NR}", &values.orderNumber},
        {"{VANAME}", &values.eventName}, {"{VAORT}", &values.eventPlace},    {"{STATUS}", &values.statusText},
        {"{FILIALE}", &values.branch},   {"{ARTNR}", &values.articleNumber},
    };
    // Matching ignores case, so "{kontakt}" is filled like "{KONTAKT}".
    for (const auto &[placeholder, value] : order)
        result.replace(QLatin1String(placeholder), cleanName(*value), Qt::CaseInsensitive);
    return collapseSeparators(result);
}

QString fixedParent(const QString &folderTemplate)
{
    // Starts at the template's end, so without any placeholder the whole template counts as the
    // fixed part.
    qsizetype firstPlaceholder = folderTemplate.size();
    for (const char *placeholder :
         {"{KONTAKT}", "{AUFTRNR}", "{NR}", "{VANAME}", "{VAORT}", "{STATUS}", "{FILIALE}", "{ARTNR}"}) {
        const qsizetype at = folderTemplate.indexOf(QLatin1String(placeholder), 0, Qt::CaseInsensitive);
        if (at >= 0 && at < firstPlaceholder)
            firstPlaceholder = at;
    }
    const QString fixed = collapseSeparators(folderTemplate.left(firstPlaceholder));
    // Example: "D:\Dok\{KONTAKT}\{AUFTRNR}" keeps "D:\Dok\" before the first placeholder and is
    // cut at its last separator to "D:\Dok".
    const qsizetype cut = std::max(fixed.lastIndexOf(u'/'), fixed.lastIndexOf(QDir::separator()));
    if (cut < 0)
        return QString();
    return fixed.left(cut);
}

QString collapseSeparators(const QString &path)
{
    // Backslashes are collapsed on every platform, and the native separator in addition where it
    // is another character, such as "/".
    QString result = collapsePairs(path, u'\\');
    const QChar native = QDir::separator();
    if (native != u'\\')
        result = collapsePairs(result, native);
    return result;
}

QString noDocumentFolderNote(const QString &key)
{
    return QStringLiteral("Für das PDF-Dokument ist kein Dokumenten-Ordner eingestellt "
                          "(TARPARAM DOKUMENTE/%1)!")
        .arg(key);
}

QString folderNotCreatedNote(const QString &folder)
{
    return QStringLiteral("Das Verzeichnis \"%1\" für das PDF-Dokument konnte nicht angelegt werden!")
        .arg(folder);
}

} // namespace FolderPlaceholders
