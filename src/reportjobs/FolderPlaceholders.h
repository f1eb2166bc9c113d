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

// A value made fit to stand in one folder or file name: control characters and the characters
// that separate or are refused in names on any platform (\ / : * ? " < > |) become "_", and a
// value of dots only ("." or "..", which would name this or the parent folder) becomes "_".
QString cleanName(const QString &value);

// Replaces every placeholder, without regard to case, in the fixed order KONTAKT, AUFTRNR, NR,
// VANAME, VAORT, STATUS, FILIALE, ARTNR (a value containing a later placeholder is filled too),
// then collapses doubled separators (see collapseSeparators). The values come from order and
// article data, so each is cleaned with cleanName first: a value can name a folder below the
// template's fixed part, never leave it or add levels of its own.
QString fill(const QString &folderTemplate, const FolderPlaceholderValues &values);

// The folder the template names before its first placeholder: its text up to the last separator
// in front of that placeholder (or, without placeholders, the template's parent folder), with
// doubled separators collapsed. Empty when that part has no separator. Document folders below it
// are created with all their levels; this one must exist already.
QString fixedParent(const QString &folderTemplate);

// One pass from left to right: every pair of backslashes becomes one, and where the platform's
// separator is another character, every pair of that one too. Empty placeholders and joined
// parts leave such pairs behind. A path that begins with two separators (a network share,
// "\\server\share") keeps them: collapsing them would name a different, local folder.
QString collapseSeparators(const QString &path);

// The job notes when a PDF is to be kept: no folder stored under TARPARAM DOKUMENTE/`key`, or the
// folder could not be created.
QString noDocumentFolderNote(const QString &key);
QString folderNotCreatedNote(const QString &folder);

} // namespace FolderPlaceholders
