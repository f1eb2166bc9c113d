#pragma once

#include "report/model/RawAttributes.h"
#include "report/model/RawElement.h"
#include "report/model/ReportDataSetReference.h"
#include "report/model/ReportPage.h"
#include "report/model/ReportVariable.h"

#include <QChar>
#include <QList>
#include <QString>

// A whole template: pages, the data sets and variables it names, and what the file carried
// beyond that. Reading and writing live in Fr3Reader and Fr3Writer.
class ReportTemplate
{
public:
    QString version;
    QList<ReportDataSetReference> dataSets;
    QList<ReportVariable> variables;
    QList<ReportPage> pages;
    RawAttributes attributes;
    // Elements of the report beside the pages (for example the data page), kept as read.
    QList<RawElement> rawChildren;
    // How numbers and line ends are written back: as the file had them, a comma and CR LF for new
    // templates (what the Windows designer writes on a German system).
    QChar decimalSeparator = QLatin1Char(',');
    QString lineBreak = QStringLiteral("\r\n");

    // A template with one A4 portrait page and 10 mm margins, as the designer starts.
    static ReportTemplate blank();

    bool isEmpty() const { return pages.isEmpty(); }

    friend bool operator==(const ReportTemplate &, const ReportTemplate &) = default;
};
