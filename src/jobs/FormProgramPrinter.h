#pragma once

#include "jobs/JobPrinter.h"

#include <QString>

// Delivery notes (kind 1), loading lists (kind 2) and return slips (kind 3): the job is handed to
// the product family's form-print program with the printer, form and copies set for the job's
// department and kind, and the service waits until that program has ended. Its exit code is its
// own business and is not examined; a program ended by a signal (a crash) or killed after the
// configured time limit (Options/FormProgramTimeout) leaves the job failed with a note.
//
// While the program runs, the event loop keeps running (the window stays painted); the polling
// cycle stays in progress, so no second cycle starts.
//
// A program that is missing or cannot be started leaves the job unprinted: it is marked failed
// with a note saying so, rather than deleted as if it had been printed.
class FormProgramPrinter : public JobPrinter
{
public:
    explicit FormProgramPrinter(int kind);

    bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) override;

    struct RunResult
    {
        bool started = false; // the program ran and ended by itself (whatever its exit code)
        QString note;         // why not, for the job's note
    };

    // Runs the form-print program from the program folder with the given parameters (the text
    // is split into arguments as a Windows program would split it), in the configured program
    // folder as working folder, and waits until it has ended, at most the configured time. When
    // it is missing, offers to copy it from the update folder or tells the operator that it is
    // found nowhere.
    static RunResult runFormProgram(const QString &parameterText, JobContext &context);

    // The reason a program could not be started, in German.
    static QString startFailureReason(const QString &program, const QString &workingFolder,
                                      const QString &qtError);

private:
    static void offerCopyFromUpdateFolder(const QString &programFolder, JobContext &context);

    int m_kind;
};
