#pragma once

#include "report/PreparedReport.h"
#include "report/ReportResult.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ReportDataSet;

// First render phase: expands a template with its data into finished pages. Title, page header
// and footer, data bands repeated per row of their data set (with headers, footers, groups,
// detail bands and child bands), objects placed directly on pages, page breaks, endless pages and
// multi-column pages. Scripts are not run.
//
// Problems that do not stop the report (a field the data lacks, an expression that cannot be
// evaluated) print as empty text and are reported once each on the protocol sink; a barcode whose
// value cannot be encoded stops the report with an error naming the object.
class ReportLayout
{
public:
    struct Settings
    {
        QList<ReportDataSet *> dataSets;
        // Values the program sets for templates, found by name like report variables.
        QHash<QString, QVariant> variables;
        // "Now" for the Date, Time and Now values.
        QDateTime now = QDateTime::currentDateTime();
        ReportProtocolSink protocol;
    };

    explicit ReportLayout(Settings settings);
    ~ReportLayout();

    ReportResult run(std::shared_ptr<const ReportTemplate> source, PreparedReport &result);

private:
    class Engine;
    Settings m_settings;
};
