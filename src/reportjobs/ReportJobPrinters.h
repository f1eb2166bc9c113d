#pragma once

class JobPrinterRegistry;

// Puts the template-printing routines into the job loop's registry: vehicle loading slips (4)
// and packing slips (5) with their template output after the order lookups, inspection slips (6),
// barcode labels (7) and QR-code labels (8). Call after registerStandardPrinters, whose kinds 4
// and 5 it replaces.
void registerReportJobPrinters(JobPrinterRegistry &registry);
