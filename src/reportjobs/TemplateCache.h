#pragma once

#include "report/model/ReportResult.h"

#include <QString>

class Report;

// Templates read from disk once and kept while the file stays as it was: a label queue prints the
// same template hundreds of times in a row. A file is read again when its size or modification
// time changes (or it is gone); what the reader wrote to the protocol while reading is written
// again for every job, so the protocol reads as if the file had been loaded each time.
// One thread only, as the job loop.
namespace TemplateCache {

// Puts the template at `path` into `report`, as Report::loadFromFile does; a failure is not kept.
ReportResult load(Report &report, const QString &path, const ReportProtocolSink &protocol);

// Forgets every kept template.
void clear();

} // namespace TemplateCache
