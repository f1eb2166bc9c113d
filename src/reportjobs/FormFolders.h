#pragma once

#include <QString>

class Dialogs;

// Each job kind keeps its report templates ("*.fr3") in a folder of its own below the configured
// form folder (Path/Form); both label kinds share "Etiketten".
namespace FormFolders {

// "Lieferschein", "Auftrag", "Rueckschein", "LagerFahrzeugLadeschein", "LagerPackzettel",
// "LagerPruefzettel", "Etiketten" (kinds 7 and 8); empty for other codes.
QString subfolder(int kind);

// The kind's folder: the form folder, a separator, the subfolder. Empty for unknown kinds.
QString folder(const QString &formPath, int kind);

// A template's full path: the kind's folder, a separator, the form file name.
QString templatePath(const QString &formPath, int kind, const QString &form);

// The start-up step: creates each missing folder of kinds 1 to 7 in this order (one level, with
// the operator's warning when that fails; kind 8 shares kind 7's folder). True when all exist.
bool ensureAll(const QString &formPath, Dialogs &dialogs);

} // namespace FormFolders
