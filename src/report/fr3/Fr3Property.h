#pragma once

#include "report/fr3/Fr3Text.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// How numbers are written into a template file (the decimal separator follows the file).
struct Fr3Context
{
    QChar decimalSeparator = QLatin1Char(',');
};

// One attribute of an element type and how it maps onto a field of the model.
template <typename T> struct Fr3Property
{
    QString name;
    // Stores the attribute's text; false when the text is not understood (the caller keeps it raw).
    std::function<bool(T &, const QString &)> read;
    std::function<QString(const T &, const Fr3Context &)> write;
    std::function<bool(const T &)> isDefault;
    // Written for new elements even when it has the default value, so that other programs
    // reading the file with their own defaults see what we mean.
    bool alwaysWrite = false;
    // Set on a second name for a field that the property named here writes: the alias is read,
    // and written only where the file had it (then in place of the main name).
    QString aliasOf;
};

template <typename T> Fr3Property<T> asAliasOf(const char *mainName, Fr3Property<T> property)
{
    property.aliasOf = QString::fromLatin1(mainName);
    property.alwaysWrite = false;
    return property;
}

namespace Fr3Properties {

template <typename T, typename Access>
Fr3Property<T> text(const char *name, Access access, bool alwaysWrite = false, QString def = {})
{
    return {QString::fromLatin1(name),
            [access](T &o, const QString &v) {
                access(o) = v;
                return true;
            },
            [access](const T &o, const Fr3Context &) { return QString(access(o)); },
            [access, def](const T &o) { return access(o) == def; },
            alwaysWrite,
            QString()};
}

template <typename T, typename Access>
Fr3Property<T> number(const char *name, Access access, double def, bool alwaysWrite = false)
{
    return {QString::fromLatin1(name),
            [access](T &o, const QString &v) {
                bool ok = false;
                const double d = Fr3Text::toNumber(v, &ok);
                if (ok)
                    access(o) = d;
                return ok;
            },
            [access](const T &o, const Fr3Context &c) {
                return Fr3Text::fromNumber(access(o), c.decimalSeparator);
            },
            [access, def](const T &o) { return access(o) == def; },
            alwaysWrite,
            QString()};
}

template <typename T, typename Access>
Fr3Property<T> integer(const char *name, Access access, qint64 def, bool alwaysWrite = false)
{
    return {QString::fromLatin1(name),
            [access](T &o, const QString &v) {
                bool ok = false;
                const qint64 n = v.trimmed().toLongLong(&ok);
                if (ok)
                    access(o) = static_cast<std::remove_reference_t<decltype(access(o))>>(n);
                return ok;
            },
            [access](const T &o, const Fr3Context &) { return QString::number(qint64(access(o))); },
            [access, def](const T &o) { return qint64(access(o)) == def; },
            alwaysWrite,
            QString()};
}

template <typename T, typename Access>
Fr3Property<T> boolean(const char *name, Access access, bool def, bool alwaysWrite = false)
{
    return {QString::fromLatin1(name),
            [access](T &o, const QString &v) {
                bool ok = false;
                const bool b = Fr3Text::toBool(v, &ok);
                if (ok)
                    access(o) = b;
                return ok;
            },
            [access](const T &o, const Fr3Context &) { return Fr3Text::fromBool(access(o)); },
            [access, def](const T &o) { return access(o) == def; },
            alwaysWrite,
            QString()};
}

template <typename T, typename Access, typename Color>
Fr3Property<T> color(const char *name, Access access, Color def, bool alwaysWrite = false)
{
    return {QString::fromLatin1(name),
            [access](T &o, const QString &v) {
                bool ok = false;
                const qint64 n = v.trimmed().toLongLong(&ok);
                if (ok)
                    access(o) = Color(n);
                return ok;
            },
            [access](const T &o, const Fr3Context &) { return QString::number(access(o).value()); },
            [access, def](const T &o) { return access(o) == def; },
            alwaysWrite,
            QString()};
}

// An enumeration stored by name; `names` pairs each value with its text.
template <typename T, typename Access, typename E>
Fr3Property<T> enumeration(const char *name, Access access, QList<QPair<E, const char *>> names, E def,
                           bool alwaysWrite = false)
{
    return {QString::fromLatin1(name),
            [access, names](T &o, const QString &v) {
                for (const auto &n : names) {
                    if (v.compare(QLatin1String(n.second), Qt::CaseInsensitive) == 0) {
                        access(o) = n.first;
                        return true;
                    }
                }
                return false;
            },
            [access, names](const T &o, const Fr3Context &) {
                for (const auto &n : names)
                    if (n.first == access(o))
                        return QString::fromLatin1(n.second);
                return QString();
            },
            [access, def](const T &o) { return access(o) == def; },
            alwaysWrite,
            QString()};
}

// Anything else: explicit reader, writer and default test.
template <typename T>
Fr3Property<T> custom(const char *name, std::function<bool(T &, const QString &)> read,
                      std::function<QString(const T &, const Fr3Context &)> write,
                      std::function<bool(const T &)> isDefault, bool alwaysWrite = false)
{
    return {QString::fromLatin1(name), std::move(read), std::move(write),
            std::move(isDefault),      alwaysWrite,     QString()};
}

} // namespace Fr3Properties
