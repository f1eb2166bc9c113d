/*
 * For example, " dbo " becomes "dbo.", "dbo." stays as it is, and "" or "." give an empty prefix.
 */
#include "config/TablePrefix.h"

#include "platform/TextCase.h"

QString normalizeTablePrefix(const QString &configured)
{
    const QString prefix = TextCase::trimControls(configured);
    if (prefix.isEmpty() || prefix == QLatin1String("."))
        return {};
    if (prefix.endsWith(u'.'))
        return prefix;
    return prefix + u'.';
}
