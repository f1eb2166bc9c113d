#pragma once

#include "config/DatabaseType.h"

#include <QDate>
#include <QString>

#include <array>

// The filters the operator set for the queue: entered on or after `dateFrom` (or without entry
// date), of `department` when that is not empty, of the checked kinds.
struct JobQueueFilter
{
    QDate dateFrom;
    QString department;
    std::array<bool, 8> kinds{}; // index = kind code - 1
};

// The statements of the polling cycle, with the "~" table marker. Their texts are read by
// database administrators at the sites and compared by tests character for character.
namespace JobQueueStatements {

// The queue shown and walked: every column, filtered, in order of entry.
QString queue(const JobQueueFilter &filter, DatabaseType type);
// The where clause of queue().
QString whereClause(const JobQueueFilter &filter, DatabaseType type);
// An empty queue (no kind checked).
QString emptyQueue();
// The number of failed jobs of every date, department and kind, in column A.
QString failedCount();

} // namespace JobQueueStatements
