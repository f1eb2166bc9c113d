#pragma once

#include "report/model/RawAttributes.h"

// An element the model does not interpret, kept whole with its attributes and children.
class RawElement
{
public:
    QString tag;
    QList<QPair<QString, QString>> attributes;
    QList<RawElement> children;
    QString text;

    QString attribute(const QString &name) const;

    friend bool operator==(const RawElement &, const RawElement &) = default;
};
