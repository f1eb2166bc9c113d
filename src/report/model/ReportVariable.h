#pragma once

#include "report/model/RawAttributes.h"

#include <QString>

// A report variable: `value` is an expression text. Names beginning with a blank are categories.
class ReportVariable
{
public:
    QString name;
    QString value;
    RawAttributes attributes;

    friend bool operator==(const ReportVariable &, const ReportVariable &) = default;
};
