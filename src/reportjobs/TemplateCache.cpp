/*
 * Keeps parsed templates in a process-wide hash keyed by path and reuses one while its file's size
 * and modification time both match. Otherwise the file is read again with Fr3Reader and the result
 * stored. The protocol lines the reader produced are kept with the template and replayed to the
 * job's sink on each hit.
 */
#include "reportjobs/TemplateCache.h"

#include "report/fr3/Fr3Reader.h"
#include "report/Report.h"
#include "report/model/ReportTemplate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace TemplateCache {
namespace {

struct Entry
{
    qint64 size = -1;
    QDateTime modified;
    ReportTemplate reportTemplate;
    // Replayed in the same order on every later hit.
    QStringList protocolLines; // written by the reader while reading the file
};

// A few templates per job kind at most; beyond this the cache starts afresh.
constexpr qsizetype kMaximumEntries = 64;

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> cache;
    return cache;
}

} // namespace

ReportResult load(Report &report, const QString &path, const ReportProtocolSink &protocol)
{
    const QFileInfo file(path);
    QHash<QString, Entry> &cache = entries();
    // A path that is no regular file drops any kept entry and leaves the error message to
    // Report::loadFromFile.
    if (!file.isFile()) {
        cache.remove(path);
        return report.loadFromFile(path); // the reader's own message for a missing file
    }
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    const auto found = cache.constFind(path);
    if (found != cache.constEnd() && found->size == size && found->modified == modified) {
        if (protocol) {
            for (const QString &line : found->protocolLines)
                protocol(line);
        }
        report.setTemplate(found->reportTemplate, path);
        return ReportResult::success();
    }

    Entry entry;
    entry.size = size;
    entry.modified = modified;
    // Each reader line goes both into the entry, for later hits, and straight to this job's
    // protocol.
    Fr3Reader reader([&entry, &protocol](const QString &line) {
        entry.protocolLines.append(line);
        if (protocol)
            protocol(line);
    });
    const ReportResult result = reader.readFile(path, entry.reportTemplate);
    if (!result) {
        cache.remove(path);
        // The report gets an empty template under this path, and nothing is cached, so the next
        // job reads the file again.
        report.setTemplate(ReportTemplate(), path);
        return result;
    }
    report.setTemplate(entry.reportTemplate, path);
    // Reaching the limit empties the whole hash rather than evicting one entry: with 64 kept, the
    // next stored template first clears all 64 and leaves a single entry.
    if (cache.size() >= kMaximumEntries)
        cache.clear();
    cache.insert(path, std::move(entry));
    return result;
}

void clear()
{
    entries().clear();
}

} // namespace TemplateCache
