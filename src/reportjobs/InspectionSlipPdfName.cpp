#include "reportjobs/InspectionSlipPdfName.h"

#include "reportjobs/FolderPlaceholders.h"
#include "sql/FileHelpers.h"

namespace InspectionSlipPdfName {

QString cleanInventoryNumber(const QString &inventoryNumber)
{
    if (inventoryNumber.size() >= 2)
        return removeSpecialChars(inventoryNumber);
    // The cleaning leaves texts under two characters alone; two neutral characters in front make
    // it treat this one like any other (a ":" in third place is no drive letter).
    return removeSpecialChars(QStringLiteral("__") + inventoryNumber).mid(2);
}

QString articleFolderName(const QString &articleNumber)
{
    QString result = articleNumber;
    for (QChar &c : result) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    bool onlyDots = !result.isEmpty();
    for (QChar c : result) {
        if (c != u'.')
            onlyDots = false;
    }
    if (onlyDots)
        result = QStringLiteral("_");
    return result;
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
