#pragma once

#include "report/model/RawAttributes.h"

#include <QString>

// A data set a template names: `component` is the name of the data component in the program
// that wrote it (may be empty), `alias` the name used in expressions ("Einzelartikel").
class ReportDataSetReference
{
public:
    QString component;
    QString alias;
    RawAttributes attributes;

    friend bool operator==(const ReportDataSetReference &, const ReportDataSetReference &) = default;
};
