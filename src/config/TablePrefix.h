#pragma once

#include <QString>

// The configured table prefix (owner or schema) in the form the statements use: trimmed, and
// either empty or ending in exactly the "." that joins it to the table name. A lone "." is no prefix.
QString normalizeTablePrefix(const QString &configured);
