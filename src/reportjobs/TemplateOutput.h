#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct JobContext;
class ReportDataSet;

// Renders one template with the job's data sets and sends it out: optionally a PDF file first,
// then the printer. Every failure the operator can fix (template missing or unreadable, unknown
// printer, PDF not writable, an engine error while preparing or printing) comes back as a German
// note naming the file or printer, so the job is marked failed instead of counting as printed.
// Database errors are not caught here.
class TemplateOutput
{
public:
    struct Request
    {
        QString templatePath;
        QList<ReportDataSet *> dataSets; // not owned
        QString printer;                 // empty: the system's default printer
        int copies = 0;                  // below 1 prints one copy
        QString pdfPath;                 // empty: no PDF
        QString documentName;            // the print job's title; empty: the template's name
        QDateTime now;                   // for the templates' date and time values
    };

    // Loads and prepares the template, writes the PDF (when asked) and prints. A PDF written
    // before a failed print is removed again, so a retried job leaves one file. True when all
    // went out; otherwise false with the note in `note`. Engine notes go to the optional protocol.
    static bool run(const Request &request, JobContext &context, QString &note);
};
