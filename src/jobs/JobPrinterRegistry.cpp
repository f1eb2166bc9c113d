/*
 * Keeps one owned printer routine per job kind code. Registering a kind again destroys the routine
 * it had, and looking up an unknown kind gives null.
 */
#include "jobs/JobPrinterRegistry.h"

#include "jobs/FormProgramPrinter.h"
#include "jobs/JobKind.h"

void JobPrinterRegistry::registerPrinter(int kind, std::unique_ptr<JobPrinter> printer)
{
    m_printers[kind] = std::move(printer);
}

JobPrinter *JobPrinterRegistry::printer(int kind) const
{
    const auto found = m_printers.find(kind);
    return found == m_printers.end() ? nullptr : found->second.get();
}

void JobPrinterRegistry::registerStandardPrinters()
{
    // All three standard kinds get their own form-program routine, each built with its kind code.
    for (int kind : {JobKind::DeliveryNote, JobKind::LoadingList, JobKind::ReturnSlip})
        registerPrinter(kind, std::make_unique<FormProgramPrinter>(kind));
}
