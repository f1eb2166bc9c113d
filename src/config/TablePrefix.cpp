#include "config/TablePrefix.h"

#include "config/ConfigText.h"

QString normalizeTablePrefix(const QString &configured)
{
    const QString prefix = trimControl(configured);
    if (prefix.isEmpty() || prefix == QLatin1String("."))
        return {};
    if (prefix.endsWith(u'.'))
        return prefix;
    return prefix + u'.';
}
