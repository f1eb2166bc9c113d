#pragma once

#include "report/expression/EvaluationBudget.h"
#include "report/paint/PreparedReport.h"
#include "report/model/ReportResult.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>

class ReportDataSet;

// First render phase: expands a template with its data into finished pages. Title, page header
// and footer, data bands repeated per row of their data set (with headers, footers, groups,
// detail bands and child bands), objects placed directly on pages, page breaks, endless pages and
// multi-column pages. Scripts are not run.
//
// Problems that do not stop the report (a field the data lacks, an expression that cannot be
// evaluated) print as empty text and are reported once each on the protocol sink. A barcode whose
// value cannot be encoded or that cannot fit its box, a report variable that refers to itself and
// a limit reached stop the report with an error.
class ReportLayout
{
public:
    // How much one run may do, so that no template can stall the service or fill its memory;
    // reaching a limit fails the run with a German message. The defaults leave real reports far
    // below every limit (a label takes milliseconds).
    struct Limits
    {
        EvaluationBudget::Limits evaluation;
        // Wall-clock time to lay out one page (a label is one page) and the whole report.
        std::chrono::milliseconds perPage{1000};
        std::chrono::milliseconds total{10000};
        // Prepared items of all pages, and characters of all their texts.
        qsizetype items = 200000;
        qint64 textCharacters = 10000000;
    };

    struct Settings
    {
        QList<ReportDataSet *> dataSets;
        // Values the program sets for templates, found by name like report variables.
        QHash<QString, QVariant> variables;
        // "Now" for the Date, Time and Now values.
        QDateTime now = QDateTime::currentDateTime();
        ReportProtocolSink protocol;
        Limits limits;
    };

    explicit ReportLayout(Settings settings);
    ~ReportLayout();

    ReportResult run(std::shared_ptr<const ReportTemplate> source, PreparedReport &result);

private:
    class Engine;
    Settings m_settings;
};
