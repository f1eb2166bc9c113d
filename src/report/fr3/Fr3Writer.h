#pragma once

#include "report/model/ReportResult.h"
#include "report/model/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Writes the model as .fr3 XML. The output of a template that was just read back from this
// writer's output is byte for byte the same (write → read → write is stable); attributes keep the
// order they were read in, kept raw attributes and elements are written back.
class Fr3Writer
{
public:
    QByteArray write(const ReportTemplate &report) const;
    // Writes through a temporary file so that a failed save leaves the old template intact.
    ReportResult writeFile(const ReportTemplate &report, const QString &path) const;
};
