#pragma once

#include <QChar>
#include <QString>

// The values that may stand in a document-folder template. Empty values simply remove their
// placeholders.
struct FolderPlaceholderValues
{
    QString contact;       // {KONTAKT}
    QString orderNumber;   // {AUFTRNR} and {NR}
    QString eventName;     // {VANAME}
    QString eventPlace;    // {VAORT}
    QString statusText;    // {STATUS}
    QString branch;        // {FILIALE}
    QString articleNumber; // {ARTNR}
};

// Document folders are kept in TARPARAM as templates such as "D:\Dok\{KONTAKT}\{AUFTRNR}", shared
// with the product family's other programs.
namespace FolderPlaceholders {

// Replaces every placeholder, without regard to case, in the fixed order KONTAKT, AUFTRNR, NR,
// VANAME, VAORT, STATUS, FILIALE, ARTNR (a value containing a later placeholder is filled too),
// then collapses doubled separators (see collapseSeparators).
QString fill(const QString &folderTemplate, const FolderPlaceholderValues &values);

// One pass from left to right: every pair of backslashes becomes one, and where the platform's
// separator is another character, every pair of that one too. Empty placeholders and joined
// parts leave such pairs behind. A path that begins with two separators (a network share,
// "\\server\share") keeps them: collapsing them would name a different, local folder.
QString collapseSeparators(const QString &path);

} // namespace FolderPlaceholders
