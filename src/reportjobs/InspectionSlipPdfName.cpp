#include "reportjobs/InspectionSlipPdfName.h"

#include "platform/FileHelpers.h"
#include "reportjobs/FolderPlaceholders.h"

namespace InspectionSlipPdfName {

QString cleanInventoryNumber(const QString &inventoryNumber)
{
    // The cleaning leaves texts under two characters alone; two neutral characters in front make
    // it treat this one like any other (a ":" in third place is no drive letter).
    QString result = inventoryNumber.size() >= 2
                         ? removeSpecialChars(inventoryNumber)
                         : removeSpecialChars(QStringLiteral("__") + inventoryNumber).mid(2);
    // It keeps backslashes (it is meant for whole paths) and most control characters; in a file
    // name they would add a folder level or make the name unusable.
    for (QChar &c : result) {
        if (c == u'\\' || c.unicode() < 0x20)
            c = u'_';
    }
    return result;
}

QString articleFolderName(const QString &articleNumber)
{
    return FolderPlaceholders::cleanName(articleNumber);
}

QString path(const QString &documentFolder, const QString &articleNumber, const QString &inventoryNumber,
             const QDate &date, const QTime &time, QChar separator)
{
    const QString name = documentFolder + separator + articleFolderName(articleNumber) + separator +
                         cleanInventoryNumber(inventoryNumber) +
                         date.toString(QStringLiteral(" dd-MM-yyyy-")) +
                         time.toString(QStringLiteral("HH-mm-ss")) + QStringLiteral(".pdf");
    return FolderPlaceholders::collapseSeparators(name);
}

QString fileName(const QString &pdfPath)
{
    const qsizetype cut = std::max(pdfPath.lastIndexOf(u'\\'), pdfPath.lastIndexOf(QDir::separator()));
    return pdfPath.mid(cut + 1);
}

} // namespace InspectionSlipPdfName
