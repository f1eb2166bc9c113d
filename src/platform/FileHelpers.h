#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

// Makes a text usable inside a file name: ":" (except a drive letter's "C:"), "/", "&", blank,
// "+", "*", double quote, apostrophe, "´", "`", "?", "$", "|", ">", "<" become "_"; "." and line
// breaks are removed; "€" becomes "E", "(" "[" and ")" "]". Path separators ("\") are kept, and
// since every dot goes, pass a name without its extension.
QString removeSpecialChars(const QString &text);

// The names (without path) of the entries of `folder` matching `mask` (wildcards, case-insensitive)
// that are not directories, in the order the file system returns them.
QStringList listFolderFiles(const QString &folder, const QString &mask);

// True when the file `folder` + `fileName` exists (the folder ends with a separator; both parts are
// trimmed). With `showMessages`, an empty file name is reported in an error box and a missing file,
// after the question sound, in an information box.
bool fileExistsInFolder(Dialogs &dialogs, const QString &fileName, const QString &folder, bool showMessages);
