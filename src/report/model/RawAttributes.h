#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Attributes of a template element beyond the ones the model interprets, kept so that a template
// written by another program loses nothing when it is saved again. `order` remembers the
// attribute names in the order they were read (interpreted ones included), so the writer can
// reproduce that order; it is empty for elements created in code.
class RawAttributes
{
public:
    QList<QPair<QString, QString>> extras;
    QStringList order;

    bool contains(const QString &name) const;
    QString value(const QString &name) const;
    void set(const QString &name, const QString &value);
    void remove(const QString &name);

    friend bool operator==(const RawAttributes &, const RawAttributes &) = default;
};
