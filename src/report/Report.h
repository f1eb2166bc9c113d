#pragma once

#include "report/paint/PreparedReport.h"
#include "report/layout/ReportLayout.h"
#include "report/model/ReportResult.h"
#include "report/model/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ReportDataSet;

// The report engine as the program uses it: load a template, bind data sets, prepare the pages,
// then print them, write them as PDF or show one as an image. One object may be reused for many
// jobs; each load replaces the template and discards prepared pages.
//
//     Report report(protocolSink);
//     report.setDataSets({article.get()});
//     if (auto r = report.loadFromFile(path); !r) return r;
//     if (auto r = report.prepare(); !r) return r;
//     return report.print(printerName, copies);
class Report
{
public:
    explicit Report(ReportProtocolSink protocol = {});

    // Clears the template, then reads the file. A missing or unreadable file, or one that is not
    // a template, is an error naming the file; the template is empty afterwards.
    ReportResult loadFromFile(const QString &path);
    void setTemplate(ReportTemplate reportTemplate, const QString &sourceName = QString());
    const ReportTemplate &reportTemplate() const { return *m_template; }
    const QString &sourceName() const { return m_sourceName; }
    ReportResult saveToFile(const QString &path) const;

    // Data sets are not owned; they must live until the report is prepared.
    void setDataSets(const QList<ReportDataSet *> &dataSets) { m_dataSets = dataSets; }
    void addDataSet(ReportDataSet *dataSet) { m_dataSets.append(dataSet); }
    const QList<ReportDataSet *> &dataSets() const { return m_dataSets; }
    void setVariable(const QString &name, const QVariant &value) { m_variables.insert(name, value); }
    // "Now" for the Date, Time and Now values; the current time when not set.
    void setNow(const QDateTime &now) { m_now = now; }
    // What one preparation may do (time, evaluation steps, size); the defaults suit every job.
    void setLimits(const ReportLayout::Limits &limits) { m_limits = limits; }

    // Builds the pages from the template and the data sets' current rows, discarding earlier pages.
    ReportResult prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    int pageCount() const { return int(m_prepared.pages.size()); }

    // Output of the prepared pages. Copies below 1 print one.
    ReportResult print(const QString &printerName, int copies, const QString &documentName = QString()) const;
    ReportResult exportPdf(const QString &path, int copies = 1) const;
    // The prepared page `index` (from 0) as an image; a null image when there is no such page.
    QImage pageImage(int index, double dpi = 96.0) const;

    // Convenience for command lines: load, prepare and write a PDF in one call.
    static ReportResult renderToPdf(const QString &templatePath, const QList<ReportDataSet *> &dataSets,
                                    const QString &pdfPath, int copies = 1, ReportProtocolSink protocol = {});

private:
    ReportProtocolSink m_protocol;
    std::shared_ptr<ReportTemplate> m_template;
    QString m_sourceName;
    QList<ReportDataSet *> m_dataSets;
    QHash<QString, QVariant> m_variables;
    QDateTime m_now;
    ReportLayout::Limits m_limits;
    PreparedReport m_prepared;
};
