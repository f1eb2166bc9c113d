/*
 * Looks up and edits the extra attributes as name/value pairs in a list, matching names exactly by
 * a linear scan from the front.
 */
#include "report/model/RawAttributes.h"

bool RawAttributes::contains(const QString &name) const
{
    for (const auto &a : extras)
        if (a.first == name)
            return true;
    return false;
}

QString RawAttributes::value(const QString &name) const
{
    for (const auto &a : extras)
        if (a.first == name)
            return a.second;
    // A missing name reads as an empty string.
    return {};
}

void RawAttributes::set(const QString &name, const QString &value)
{
    for (auto &a : extras) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    extras.append({name, value});
}

void RawAttributes::remove(const QString &name)
{
    // Removes every pair with that name.
    extras.removeIf([&](const QPair<QString, QString> &a) { return a.first == name; });
}
