#pragma once

#include <QString>

struct JobContext;
struct PrintJob;

// The printing routine of one job kind, called by the job loop for every unprinted job of that
// kind whose department exists.
class JobPrinter
{
public:
    virtual ~JobPrinter() = default;

    // True when the job is done (the loop then marks it printed or deletes it). False when it is
    // not, with the reason for the operator in `lastErrorMessage` (may stay empty); the job is
    // then marked failed with that note. An error that was already shown (SilentAbort) or any
    // other exception passes on: the cycle ends and the job keeps its status.
    virtual bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) = 0;
};
