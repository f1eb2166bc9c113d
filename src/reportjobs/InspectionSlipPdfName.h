#pragma once

#include <QChar>
#include <QDate>
#include <QDir>
#include <QString>
#include <QTime>

// The PDF file of a printed inspection slip: below the document folder, in a folder per article,
// named after the inventory number and the moment of printing, for example
// D:\Dok\A-100\INV_47112 10-12-2024-15-42-07.pdf. The file name alone is what the article's
// document list (MARTBILD.DATEINAME) records.
namespace InspectionSlipPdfName {

// The inventory number made fit for a file name (see removeSpecialChars), with backslashes and
// control characters also turned into "_". A single character is cleaned the same way a longer
// text is, so "/", "\" or "." cannot become the name.
QString cleanInventoryNumber(const QString &inventoryNumber);

// The article number as a folder name (FolderPlaceholders::cleanName): characters that cannot
// stand in a folder name or would lead out of the document folder ("\", "/", ":", "*", "?", "\"",
// "<", ">", "|", control characters) become "_", and a name of only dots becomes "_". Ordinary
// article numbers are unchanged.
QString articleFolderName(const QString &articleNumber);

// folder + sep + article + sep + cleaned inventory number + " dd-MM-yyyy-" + "hh-mm-ss" + ".pdf",
// then doubled separators collapsed. `separator` is the platform's; tests pass '\\' too.
QString path(const QString &documentFolder, const QString &articleNumber, const QString &inventoryNumber,
             const QDate &date, const QTime &time, QChar separator = QDir::separator());

// The part after the last separator ("\" or the platform's).
QString fileName(const QString &pdfPath);

} // namespace InspectionSlipPdfName
