#pragma once

#include <QString>

class Dialogs;

// True when `path` is an existing folder; otherwise creates it (one level, not its parents) and,
// when that fails, plays the question sound and warns the operator, returning false.
bool ensureFolder(const QString &path, Dialogs &dialogs);
