/*
 * Returns the first attribute with exactly this name, or an empty string.
 */
#include "report/model/RawElement.h"

QString RawElement::attribute(const QString &name) const
{
    for (const auto &a : attributes)
        if (a.first == name)
            return a.second;
    return {};
}
