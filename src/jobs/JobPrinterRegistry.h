#pragma once

#include "jobs/JobPrinter.h"

#include <map>
#include <memory>

// Which routine prints which job kind. A kind without a routine counts as not printed, with an
// empty note. Routines are added once at start (registerStandardPrinters, and further kinds by
// the parts that print them) and replaced by registering the kind again.
class JobPrinterRegistry
{
public:
    void registerPrinter(int kind, std::unique_ptr<JobPrinter> printer);
    JobPrinter *printer(int kind) const;

    // Delivery notes, loading lists and return slips (form-print program).
    void registerStandardPrinters();

private:
    std::map<int, std::unique_ptr<JobPrinter>> m_printers;
};
